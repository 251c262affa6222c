// The kinds of finding of the drawing check and their severities, as the settings, the check and
// the front ends name them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace torvane {

enum class FindingKind {
    // Wiring.
    NearMiss,            // a line end near a line or mark that the trace does not join to it
    TJoint,              // a line end on another line's middle, no junction mark: two nets
    JunctionWithoutMark, // line ends meet without a mark and the trace keeps some apart
    MarkFewEnds,         // a junction mark joining fewer than three line ends
    DanglingEnd,         // a line end that reaches nothing
    NetCutShort,         // a net deeper than the trace's rounds through junction marks: split
    // Wire numbers.
    NumberOnNoNet,        // a wire-number block that no net's lookup finds
    NetTwoNumbers,        // a net carrying two different numbers
    NumberOnSeparateNets, // one number on nets of one drawing that are not joined: merged
    // Terminals.
    TerminalNumberTwice,   // a terminal number used twice in one drawing
    TerminalWithoutNumber, // a terminal without text whose net has no number
    // Relays.
    ContactWithoutCoil, // contacts of a relay that has no coil in any open drawing
    CoilNameTwice,      // one relay name on two coils
    // Drawing limits.
    LineOutsideLimits, // a listed net's line that sticks out of the limits
    NetOutsideLimits,  // a net with no line wholly inside the limits: not listed
    // What the lists leave out although the drawing seems to hold it.
    NetWithoutNumber,  // a listed net without a wire number in a drawing that numbers its nets
    LooksLikeWiring,   // a line, block or text that would join or number a net but for its layer, colour or case
    ContactNotTallied, // a contact block the relay tally does not count
};

inline constexpr std::array<FindingKind, 18> allFindingKinds{
    FindingKind::NearMiss,
    FindingKind::TJoint,
    FindingKind::JunctionWithoutMark,
    FindingKind::MarkFewEnds,
    FindingKind::DanglingEnd,
    FindingKind::NetCutShort,
    FindingKind::NumberOnNoNet,
    FindingKind::NetTwoNumbers,
    FindingKind::NumberOnSeparateNets,
    FindingKind::TerminalNumberTwice,
    FindingKind::TerminalWithoutNumber,
    FindingKind::ContactWithoutCoil,
    FindingKind::CoilNameTwice,
    FindingKind::LineOutsideLimits,
    FindingKind::NetOutsideLimits,
    FindingKind::NetWithoutNumber,
    FindingKind::LooksLikeWiring,
    FindingKind::ContactNotTallied,
};

enum class Severity {
    Warning, // probably wrong
    Error,   // the lists are wrong
};

// What the settings make of a kind's findings: the severity the check gives each, one severity
// for all of them, or none reported.
enum class SeverityRule { AsFound, Error, Warning, Off };

// "near-miss", "t-joint", ... as the CLI, the settings and scripts name the kinds.
std::string_view findingKindName(FindingKind kind);
std::optional<FindingKind> findingKindNamed(std::string_view name);
std::string_view severityName(Severity severity);

} // namespace torvane

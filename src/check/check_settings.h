// The drawing check's own settings: the distances it looks within, the names used on purpose on
// several nets, and the severity of each kind of finding, kept in the settings file beside the
// lists' settings, under sections of their own.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check/finding_kind.h"
#include "settings/settings.h"
#include "shell/user_text.h"

namespace torvane {

struct CheckSettings {
    // A wiring-line end this near another wiring line or a junction mark that the net trace
    // does not join to it is a near miss (drawing units).
    double NEARDIST = 1.0;
    // A wiring-line end this near a symbol's drawing (a block other than a wire-number block) is
    // connected to it: symbols often stop short of the wire.
    double SYMDIST = 1.0;
    // A wiring-line end this near a continuation text ("→2/3", "2-3", "/3.2") goes on to
    // another sheet or column.
    double CONTDIST = 5.0;
    // Wire numbers drawn on several nets on purpose (rails, earth), as wildcard patterns.
    std::string RAILNAMES = "P24,N24,P12,N12,PE,FG,E,L#,N,R,S,T";
    // Wire numbers of spare cores: on several nets, and their ends are open on purpose.
    std::string SPARENAMES = "予備,SPARE*";
    // By kind, in allFindingKinds' order.
    std::array<SeverityRule, allFindingKinds.size()> severities{};

    SeverityRule severityOf(FindingKind kind) const { return severities[static_cast<std::size_t>(kind)]; }

    friend bool operator==(const CheckSettings&, const CheckSettings&) = default;
};

inline constexpr std::string_view checkSettingsSection = "Check";
// The severity of each kind, keyed by the kind's name: error, warning or off; empty for the
// check's own severity.
inline constexpr std::string_view checkSeveritySection = "CheckSeverity";

struct CheckSettingField {
    using NumberMember = double CheckSettings::*;
    using TextMember = std::string CheckSettings::*;
    std::string_view key;
    std::variant<NumberMember, TextMember> member;
    double minimum; // the smallest value that makes sense (numbers)
    double maximum;
    TextPattern meaning; // what the value is, for messages
};

// The near-miss distance starts at the trace's own join tolerance: nearer ends are the trace's to
// judge, and the check reports them by what it did.
inline constexpr std::array<CheckSettingField, 5> checkSettingFields{{
    {"NEARDIST", &CheckSettings::NEARDIST, 0.1, 100.0, USER_TEXT("torvane", "near-miss distance of a wiring-line end")},
    {"SYMDIST", &CheckSettings::SYMDIST, 0.0, 20.0, USER_TEXT("torvane", "reach of a wiring-line end to a symbol")},
    {"CONTDIST", &CheckSettings::CONTDIST, 0.0, 50.0,
     USER_TEXT("torvane", "reach of a wiring-line end to a continuation text")},
    {"RAILNAMES", &CheckSettings::RAILNAMES, 0.0, 0.0,
     USER_TEXT("torvane", "wire numbers used on several nets on purpose")},
    {"SPARENAMES", &CheckSettings::SPARENAMES, 0.0, 0.0, USER_TEXT("torvane", "wire numbers of spare cores")},
}};

// The [Check] and [CheckSeverity] keys of the settings file: a missing file, section or key gives
// the default, and so does an empty value. Throws SettingsError naming the file when it cannot
// be read or is not a settings file (as loadSettings judges it), and naming the key when a
// distance is no number or lies outside its range, or a severity is not error, warning or off.
CheckSettings loadCheckSettings(const std::filesystem::path& file, SettingsFileRule rule,
                                char decimalSeparator = localeDecimalSeparator());

// Throws SettingsError naming the first key whose value lies outside its range, and the file.
void checkCheckSettings(const CheckSettings& settings, const std::filesystem::path& file);

// The keys with their values as the file holds them, in table order, then the severities, for
// saveSettings.
std::vector<SettingsEntry> checkSettingsEntries(const CheckSettings& settings,
                                                char decimalSeparator = localeDecimalSeparator());

} // namespace torvane

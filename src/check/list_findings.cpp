// The lists judged by what the lookups found: wire-number blocks no net finds, nets with two
// numbers or one number on nets that are not joined, terminal numbers used twice or missing, and
// relays whose contacts have no coil or whose name two coils share.
#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_set>

#include "check/check_model.h"
#include "shell/comma_text.h"
#include "shell/text.h"
#include "terminals/terminal_acquisition.h"
#include "wiring/drawing_items.h"

namespace torvane::check {
namespace {

std::string quoted(const std::string& text)
{
    // Wraps the text in double quotes as it stands; quotes inside the text are not escaped.
    return "\"" + text + "\"";
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The four-iterator form of equal returns false when the lengths differ. The chars go through
    // unsigned char so that bytes above 127 reach foldAsciiCase as non-negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return foldAsciiCase(static_cast<unsigned char>(x)) == foldAsciiCase(static_cast<unsigned char>(y));
    });
}

std::string joined(const std::vector<std::string>& texts, const std::string& separator)
{
    std::string out;
    // The separator goes only between items; an empty list gives an empty string.
    for (const std::string& t : texts)
        out += (out.empty() ? "" : separator) + t;
    return out;
}

// Groups of items joined pairwise by `linked` (a small union-find).
template <class Linked> std::vector<std::vector<std::size_t>> groups(std::size_t count, Linked linked)
{
    std::vector<std::size_t> parent(count);
    // Each item starts as its own root.
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Every pair is tested, so linked is called n(n−1)/2 times. Joining roots makes grouping
    // transitive: a–b and b–c put a and c together even if linked(a, c) is false.
    for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = a + 1; b < count; ++b)
            if (linked(a, b))
                parent[root(a)] = root(b);
    std::map<std::size_t, std::vector<std::size_t>> byRoot;
    // Members come out ascending because i ascends.
    for (std::size_t i = 0; i < count; ++i)
        byRoot[root(i)].push_back(i);
    std::vector<std::vector<std::size_t>> out;
    for (auto& [r, members] : byRoot)
        out.push_back(std::move(members));
    // Sorting orders the groups by their smallest member, so the result does not depend on which
    // item became the root. Example: count 4 with only (0, 2) linked gives {{0, 2}, {1}, {3}}.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Makes three passes. It reports the number blocks no net's lookup found, then the listed nets
// holding two numbers, then one number spread over nets that are not joined.
void CheckedDocument::judgeWireNumbers(FindingList& out)
{
    // The ids of every number block some traced net's lookup picked up.
    std::unordered_set<cad::ObjectId> found;
    for (const TracedNet& net : nets_)
        found.insert(net.numberBlocks.begin(), net.numberBlocks.end());

    // Each number block of the drawing outside that set yields exactly one finding.
    for (cad::ObjectId id : numberBlocks_) {
        if (found.contains(id))
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        cad::BlockRef& block = cad::requireBlockRef(*entity);
        const std::string text = readWireNumberText(block, settings_);
        const cad::Point at = block.insertionPoint();
        // An empty text leads to one of two findings. If an attribute's tag differs from the
        // setting only in letter case, it is an error of kind LooksLikeWiring. Otherwise it is a
        // warning that the block has no number text.
        if (text.empty()) {
            // A tag that differs in letter case only is read as no tag at all.
            std::string tag;
            // Of several case-only matches with text, the last one read is named.
            for (const auto& attribute : block.attributes())
                if (sameIgnoringAsciiCase(attribute->tag(), settings_.wireNumberTag) && !attribute->text().empty())
                    tag = attribute->tag();
            if (!tag.empty()) {
                noteLookAlikeNumber(at);
                out.add(finding(FindingKind::LooksLikeWiring, Severity::Error, at, {id},
                                UserText(USER_TEXT("torvane", "wire-number block's attribute tag \"%1\" is not %2 (the "
                                                              "letter case differs): the lookup reads no number from "
                                                              "it"),
                                         tag, settings_.wireNumberTag)));
            } else
                out.add(finding(FindingKind::NumberOnNoNet, Severity::Warning, at, {id},
                                UserText(USER_TEXT("torvane", "wire-number block without a %1 text: the lookup skips "
                                                              "it"),
                                         settings_.wireNumberTag)));
            continue;
        }
        // Why the lookup missed it: its insertion point off every wire, or its drawing away from
        // the fence the lookup runs above (left of) the wire.
        double onLine = -1.0, nearest = -1.0;
        // Searches within the larger of NEARDIST and FenceOffset around the insertion point. Only
        // ids present in lines_ are measured.
        for (cad::ObjectId lineId :
             around(walk_.wiringLineQuery(), at, std::max(checkSettings_.NEARDIST, FenceOffset))) {
            const auto it = lines_.find(lineId);
            if (it == lines_.end())
                continue;
            const WireLine& l = it->second;
            // The sum of the distances to both ends minus the segment's length is zero on the
            // segment and grows off it. Example: start (0,0), end (10,0); at (5,0) gives 5+5−10 =
            // 0, and at (5,1) gives about 0.198.
            const double measure =
                std::abs(distance2d(at, l.start) + distance2d(at, l.end) - distance2d(l.start, l.end));
            // −1 marks "no line measured yet" for both onLine and nearest.
            onLine = onLine < 0.0 ? measure : std::min(onLine, measure);
            const double d = segmentDistance(at, l.start, l.end);
            nearest = nearest < 0.0 ? d : std::min(nearest, d);
        }
        UserText why;
        // Chooses the first reason that applies. If the block sits within OnLineTolerance of a
        // line, its drawing is misplaced. Otherwise, if a line is within reach, the reason gives
        // the distance to the nearest one. Otherwise no line is within the search radius.
        if (onLine >= 0.0 && onLine < OnLineTolerance)
            why = UserText(USER_TEXT("torvane", "it sits on a wire, but its drawing is not where the lookup looks (%1 "
                                                "above a horizontal wire, left of a vertical one)"),
                           formatDistance(FenceOffset));
        else if (nearest >= 0.0)
            why = UserText(USER_TEXT("torvane", "its insertion point is %1 from the nearest wiring line (the lookup "
                                                "needs it on the wire)"),
                           formatDistance(nearest));
        else
            why = UserText(USER_TEXT("torvane", "there is no wiring line at its insertion point"));
        out.add(finding(
            FindingKind::NumberOnNoNet, Severity::Error, at, {id},
            UserText(USER_TEXT("torvane", "wire number %1 is found by no net: %2"), quoted(text), std::move(why))));
    }

    // Nets with two numbers, and numbers on several nets.
    std::map<std::string, std::vector<std::size_t>> byNumber;
    for (std::size_t n = 0; n < nets_.size(); ++n) {
        const TracedNet& net = nets_[n];
        // Unlisted nets and nets without numbers take part in neither check.
        if (!net.listed || net.numbers.empty())
            continue;
        byNumber[joinCommaText(net.numbers)].push_back(n);
        // A single-number net only feeds byNumber.
        if (net.numbers.size() < 2)
            continue;
        // The ids are the net's number blocks followed by its first line. The point is the first
        // number block's insertion point, or the first line's start when there is none.
        std::vector<cad::ObjectId> ids = net.numberBlocks;
        ids.push_back(net.lines.front());
        const cad::Point at =
            net.numberBlocks.empty() ? lines_.at(net.lines.front()).start : insertionOf(net.numberBlocks.front());
        // A net named by the terminals at its ends is only a warning. A net whose own blocks carry
        // two numbers is an error.
        if (net.namedByTerminals)
            out.add(finding(FindingKind::NetTwoNumbers, Severity::Warning, at, std::move(ids),
                            UserText(USER_TEXT("torvane", "net without a wire-number block ends at the terminals %1: "
                                                          "the list names it %2"),
                                     joined(net.numbers, ", "), quoted(joinCommaText(net.numbers)))));
        else
            out.add(finding(FindingKind::NetTwoNumbers, Severity::Error, at, std::move(ids),
                            UserText(USER_TEXT("torvane", "net carries the wire numbers %1: the list shows %2 as one "
                                                          "wire number"),
                                     joined(net.numbers, ", "), quoted(joinCommaText(net.numbers)))));
    }

    for (const auto& [number, nets] : byNumber) {
        // Rails, earth and spare cores carry their name on several nets on purpose.
        if (nets.size() < 2 || railNames_.matches(number) || spareNames_.matches(number))
            continue;
        // Nets that meet at one terminal, or at one terminal strip position (a terminal drawn
        // at both its sides), are one wire passing through the terminal strip.
        std::vector<std::unordered_set<std::string>> terminals(nets.size());
        // Collects, for each net, the terminal positions found within ProbeHalfSize of either end
        // of any of its lines.
        for (std::size_t k = 0; k < nets.size(); ++k)
            for (cad::ObjectId lineId : nets_[nets[k]].lines) {
                const WireLine& l = lines_.at(lineId);
                for (const cad::Point& p : {l.start, l.end})
                    for (cad::ObjectId t : around(*terminalCrossing_, p, ProbeHalfSize))
                        terminals[k].insert(terminalPosition(t));
            }
        // Nets that share a line are one wire the scan traced twice (reported at the joint).
        const std::vector<std::vector<std::size_t>> wires = groups(nets.size(), [&](std::size_t a, std::size_t b) {
            const TracedNet& netB = nets_[nets[b]];
            return std::any_of(terminals[a].begin(), terminals[a].end(),
                               [&](const std::string& t) { return terminals[b].contains(t); }) ||
                   std::any_of(nets_[nets[a]].lines.begin(), nets_[nets[a]].lines.end(), [&](cad::ObjectId l) {
                       return std::find(netB.lines.begin(), netB.lines.end(), l) != netB.lines.end();
                   });
        });
        // All nets joined into one wire: no finding.
        if (wires.size() < 2)
            continue;
        // The ids are the first line of each wire's lowest-index net, then the number blocks of
        // all the nets, each id once.
        std::vector<cad::ObjectId> ids;
        for (const std::vector<std::size_t>& wire : wires)
            ids.push_back(nets_[nets[wire.front()]].lines.front());
        for (std::size_t k : nets)
            for (cad::ObjectId b : nets_[k].numberBlocks)
                if (std::find(ids.begin(), ids.end(), b) == ids.end())
                    ids.push_back(b);
        // The point comes from the lowest-index net that carries the number.
        const TracedNet& first = nets_[nets.front()];
        const cad::Point at =
            first.numberBlocks.empty() ? lines_.at(first.lines.front()).start : insertionOf(first.numberBlocks.front());
        // The count reported is the number of separate wires, not of nets. Example: three nets
        // with two of them sharing a terminal give 2.
        out.add(finding(FindingKind::NumberOnSeparateNets, Severity::Warning, at, std::move(ids),
                        UserText(USER_TEXT("torvane", "wire number %1 is on %2 nets of this drawing that are not "
                                                      "joined (not even through a terminal): the list merges them into "
                                                      "one row"),
                                 quoted(number), wires.size())));
    }
}

std::string CheckedDocument::terminalPosition(cad::ObjectId terminal)
{
    // Gives the key under which nets meet at a terminal: its text, or the object id when it has
    // none.
    std::unique_ptr<cad::Entity> entity = document_.objectById(terminal);
    const std::string text = readTerminalText(cad::requireBlockRef(*entity), settings_);
    // A terminal without text is a place of its own.
    return text.empty() ? "#" + std::to_string(terminal) : text;
}

void CheckedDocument::judgeTerminals(FindingList& out)
{
    // A terminal that has a number: either its own text, or, when fromNet, the wire number of its
    // net, which then also fills wire.
    struct Numbered {
        cad::ObjectId id;
        cad::Point at;
        cad::Extents extents;
        std::string wire; // the wire number of its net
        bool fromNet;
    };
    std::map<std::string, std::vector<Numbered>> byNumber;
    for (cad::ObjectId id : selectAll(terminalFilter(settings_))) {
        // A stop ends the scan at once; the findings added so far stay and no duplicate check
        // runs.
        if (!goOn())
            return;
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        cad::BlockRef& block = cad::requireBlockRef(*entity);
        const cad::Point at = block.insertionPoint();
        std::string number = readTerminalText(block, settings_);
        const bool fromNet = number.empty();
        std::string wire;
        if (fromNet)
            number = wire = wireNumberAtTerminal(walk_, block);
        // Terminals with a number are grouped by it. Only those with no number at all are reported
        // here.
        if (!number.empty()) {
            byNumber[number].push_back({id, at, entity->extents(), wire, fromNet});
            continue;
        }
        // A terminal counts as wired if any wiring line lies within TerminalProbeHalfSize of its
        // insertion point. Wired gives an error, unwired a warning.
        const bool wired = !around(walk_.wiringLineQuery(), at, TerminalProbeHalfSize).empty();
        out.add(finding(FindingKind::TerminalWithoutNumber, wired ? Severity::Error : Severity::Warning, at, {id},
                        UserText(wired ? USER_TEXT("torvane", "terminal without text on a net without a wire number: "
                                                              "its row in the terminal list has no number")
                                       : USER_TEXT("torvane", "terminal without text and without wiring: its row in "
                                                              "the terminal list has no number"))));
    }
    // Bounding boxes are widened by SYMDIST when deciding whether two blocks sit at one place.
    const double reach = checkSettings_.SYMDIST;
    for (auto& [number, terminals] : byNumber) {
        // A number used by one terminal needs no further work.
        if (terminals.size() < 2)
            continue;
        // The wire through each (a terminal without text has it already).
        for (Numbered& t : terminals)
            if (!t.fromNet) {
                std::unique_ptr<cad::Entity> entity = document_.objectById(t.id);
                t.wire = wireNumberAtTerminal(walk_, cad::requireBlockRef(*entity));
            }
        // Blocks drawn at one place, or passing one wire, are one terminal drawn at both its
        // sides (top and bottom, panel and field).
        const std::vector<std::vector<std::size_t>> places =
            groups(terminals.size(), [&](std::size_t a, std::size_t b) {
                const Numbered& ta = terminals[a];
                const Numbered& tb = terminals[b];
                // The boxes overlap on both axes after widening by reach. Example: reach 2, a.x in
                // [0,4], b.x in [5,9]: 0 ≤ 11 and 5 ≤ 6, so they are together on x.
                const bool together =
                    ta.extents.min.x <= tb.extents.max.x + reach && tb.extents.min.x <= ta.extents.max.x + reach &&
                    ta.extents.min.y <= tb.extents.max.y + reach && tb.extents.min.y <= ta.extents.max.y + reach;
                return together || (!ta.wire.empty() && ta.wire == tb.wire);
            });
        // One place means one terminal drawn at both its sides: no finding.
        if (places.size() < 2)
            continue;
        std::vector<cad::ObjectId> ids;
        // If any of the terminals took its number from its net, the finding is only a warning.
        bool fromNet = false;
        for (const Numbered& t : terminals) {
            ids.push_back(t.id);
            fromNet = fromNet || t.fromNet;
        }
        // The count is the number of places, while the ids list every block with that number.
        out.add(finding(FindingKind::TerminalNumberTwice, fromNet ? Severity::Warning : Severity::Error,
                        terminals.front().at, std::move(ids),
                        UserText(fromNet ? USER_TEXT("torvane", "terminal number %1 is used by %2 terminals of this "
                                                                "drawing on different wires (terminals without text "
                                                                "take the wire number of their net)")
                                         : USER_TEXT("torvane", "terminal number %1 is used by %2 terminals of this "
                                                                "drawing on different wires"),
                                 quoted(number), places.size())));
    }
}

// Works across all drawings. A block may count as both coil and contact, and an empty relay name
// forms a group of its own.
void judgeRelays(const std::vector<RelayBlock>& relays, const std::vector<std::string>& documentNames, FindingList& out)
{
    std::map<std::string, std::vector<const RelayBlock*>> coils, contacts;
    for (const RelayBlock& r : relays) {
        if (r.coil)
            coils[r.relay].push_back(&r);
        if (r.contact)
            contacts[r.relay].push_back(&r);
    }
    const auto relayName = [](const std::string& name) {
        // An empty name is shown as "(no name)"; any other name is quoted verbatim.
        return name.empty() ? UserText(USER_TEXT("torvane", "(no name)")) : UserText::verbatim(quoted(name));
    };
    // One finding per drawing that holds the blocks.
    const auto report = [&](const std::vector<const RelayBlock*>& blocks, FindingKind kind, const UserText& text) {
        // One error finding per drawing. It lists the drawing's blocks in input order and is
        // placed at the first block's insertion point, with z set to 0.
        std::map<std::int32_t, std::vector<const RelayBlock*>> byDocument;
        for (const RelayBlock* b : blocks)
            byDocument[b->document].push_back(b);
        for (const auto& [document, inDocument] : byDocument) {
            std::vector<cad::ObjectId> ids;
            for (const RelayBlock* b : inDocument)
                ids.push_back(b->id);
            const cad::Point& at = inDocument.front()->insertion;
            out.add({kind,
                     Severity::Error,
                     document,
                     documentNames.at(static_cast<std::size_t>(document)),
                     {at.x, at.y, 0.0},
                     std::move(ids),
                     text.text(),
                     text});
        }
    };
    // A relay name with contacts but no coil in any drawing. The singular or plural text is chosen
    // by the number of contact blocks.
    for (const auto& [name, blocks] : contacts)
        if (!coils.contains(name))
            report(blocks, FindingKind::ContactWithoutCoil,
                   UserText(blocks.size() == 1
                                ? USER_TEXT("torvane", "relay %1 has %2 contact but no coil in any open drawing: the "
                                                       "relay list shows it without a coil and writes its breakdown "
                                                       "nowhere")
                                : USER_TEXT("torvane", "relay %1 has %2 contacts but no coil in any open drawing: the "
                                                       "relay list shows it without a coil and writes its breakdown "
                                                       "nowhere"),
                            relayName(name), blocks.size()));
    // Two or more coils with one name, even within one drawing. The list of where they are holds
    // each file name once, in first-seen order.
    for (const auto& [name, blocks] : coils) {
        if (blocks.size() < 2)
            continue;
        std::vector<std::string> where;
        for (const RelayBlock* b : blocks) {
            const std::string& file = documentNames.at(static_cast<std::size_t>(b->document));
            if (std::find(where.begin(), where.end(), file) == where.end())
                where.push_back(file);
        }
        report(
            blocks, FindingKind::CoilNameTwice,
            UserText(USER_TEXT("torvane", "relay name %1 is on %2 coils (%3): the relay list keeps the last one, and "
                                          "only it gets the breakdown"),
                     relayName(name), blocks.size(), joined(where, ", ")));
    }
}

} // namespace torvane::check

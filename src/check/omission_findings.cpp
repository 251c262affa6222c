// What the lists leave out although the drawing seems to hold it: nets without a wire number in
// a drawing that numbers its nets, lines and wire-number blocks that would join or number a net
// but for their layer or colour, and contact blocks the relay tally does not count.
#include <algorithm>
#include <unordered_set>

#include "check/check_model.h"
#include "relays/mask_list.h"
#include "relays/relay_tally.h"
#include "wiring/drawing_items.h"

namespace torvane::check {
namespace {

// What keeps an entity out of a selection by layer and colour: its layer, when the layer
// pattern does not take it, else its colour.
UserText whatDiffers(const std::string& layer, const std::string& layerPattern, const std::string& colourSetting)
{
    if (!geom::WildcardPattern(layerPattern).matches(layer))
        return UserText(USER_TEXT("torvane", "its layer \"%1\" is not %2"), layer, layerPattern);
    if (colourSetting == "256")
        return UserText(USER_TEXT("torvane", "its colour is not %1 (by layer)"), colourSetting);
    return UserText(USER_TEXT("torvane", "its colour is not %1"), colourSetting);
}

bool inside(const cad::Extents& e, const cad::Point& min, const cad::Point& max)
{
    return e.min.x >= min.x && e.min.y >= min.y && e.max.x <= max.x && e.max.y <= max.y;
}

} // namespace

void CheckedDocument::judgeNetsWithoutNumber(FindingList& out)
{
    // A drawing without wire-number blocks names its nets otherwise (or not at all).
    if (numberBlocks_.empty())
        return;
    for (std::size_t n = 0; n < nets_.size(); ++n) {
        const TracedNet& net = nets_[n];
        if (!net.listed || !net.numbers.empty() || net.namedByTerminals ||
            netsCutShort_.contains(static_cast<int>(n)) || netsWithLookAlikeNumber_.contains(static_cast<int>(n)))
            continue;
        const cad::ObjectId start = net.lines.front();
        out.add(finding(FindingKind::NetWithoutNumber, Severity::Warning, lines_.at(start).start, {start},
                        UserText(net.lines.size() == 1
                                     ? USER_TEXT("torvane", "net of %1 line has no wire number: the list has a row "
                                                            "without one and no tube marker for it")
                                     : USER_TEXT("torvane", "net of %1 lines has no wire number: the list has a row "
                                                            "without one and no tube marker for it"),
                                 net.lines.size())));
    }
}

void CheckedDocument::noteLookAlikeNumber(const cad::Point& at)
{
    for (const auto& [lineId, line] : linesNear(at, OnLineTolerance))
        if (segmentDistance(at, line->start, line->end) <= OnLineTolerance)
            line->nets.forEach([&](int n) { netsWithLookAlikeNumber_.insert(n); });
}

void CheckedDocument::judgeLookAlikes(FindingList& out)
{
    // Ends of the wiring, to tell the lines that meet it.
    std::unordered_set<PointKey, PointKeyHash> wiringEnds;
    for (const auto& [id, line] : lines_) {
        wiringEnds.insert({line.start.x, line.start.y});
        wiringEnds.insert({line.end.x, line.end.y});
    }
    for (const Mark& mark : marks_)
        wiringEnds.insert({mark.insertion.x, mark.insertion.y});
    for (cad::ObjectId id : selectAll(cad::Filter().add(0, "LINE"))) {
        if (lines_.contains(id))
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        const cad::Line& line = cad::requireLine(*entity);
        const cad::Point a = line.startPoint(), b = line.endPoint();
        const bool meets = wiringEnds.contains({a.x, a.y}) || wiringEnds.contains({b.x, b.y});
        if (!meets)
            continue;
        const cad::Point at = wiringEnds.contains({a.x, a.y}) ? a : b;
        lookAlikeEnds_.insert({at.x, at.y});
        out.add(finding(FindingKind::LooksLikeWiring, Severity::Error, at, {id},
                        UserText(USER_TEXT("torvane", "line meets the wiring but is no wiring line: %1, so the trace "
                                                      "does not follow it"),
                                 whatDiffers(entity->layer(), settings_.wiringLayers, settings_.wiringColour))));
    }
    // Wire-number blocks the lookup does not see: by name, on any layer.
    const std::unordered_set<cad::ObjectId> seen(numberBlocks_.begin(), numberBlocks_.end());
    for (cad::ObjectId id : selectAll(cad::Filter().add(0, "INSERT").add(2, settings_.wireNumberBlocks))) {
        if (seen.contains(id))
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        cad::BlockRef& block = cad::requireBlockRef(*entity);
        if (readWireNumberText(block, settings_).empty())
            continue;
        noteLookAlikeNumber(block.insertionPoint());
        out.add(
            finding(FindingKind::LooksLikeWiring, Severity::Error, block.insertionPoint(), {id},
                    UserText(USER_TEXT("torvane", "wire-number block \"%1\" is not read: its layer \"%2\" is not %3"),
                             readWireNumberText(block, settings_), entity->layer(), settings_.wireNumberLayers)));
    }
}

void CheckedDocument::judgeUntalliedContacts(const std::vector<RelayBlock>& tallied, FindingList& out)
{
    const MaskList aContacts(settings_.aContactBlocks, "RYACON");
    const MaskList bContacts(settings_.bContactBlocks, "RYBCON");
    std::unordered_set<cad::ObjectId> counted;
    for (const RelayBlock& r : tallied)
        counted.insert(r.id);
    // The contacts by name, on any layer and in any colour; the masks decide as the tally does.
    for (cad::ObjectId id :
         selectAll(cad::Filter().add(0, "INSERT").add(2, settings_.aContactBlocks + "," + settings_.bContactBlocks))) {
        if (counted.contains(id))
            continue;
        std::unique_ptr<cad::Entity> entity = document_.objectById(id);
        cad::BlockRef& block = cad::requireBlockRef(*entity);
        const std::string name = block.name();
        if (!aContacts.matches(name) && !bContacts.matches(name))
            continue;
        const std::string relay = readTerminalText(block, settings_);
        UserText why;
        if (!geom::WildcardPattern(settings_.relayLayers).matches(entity->layer()) ||
            inside(entity->extents(), limMin_, limMax_))
            why = whatDiffers(entity->layer(), settings_.relayLayers, settings_.wiringColour);
        else
            why = UserText(USER_TEXT("torvane", "it is not drawn wholly inside the drawing limits"));
        out.add(finding(FindingKind::ContactNotTallied, Severity::Error, block.insertionPoint(), {id},
                        UserText(USER_TEXT("torvane", "contact of relay \"%1\" is not counted by the relay tally: %2"),
                                 relay, std::move(why))));
    }
}

} // namespace torvane::check

#include "relays/relay_tally.h"

#include <charconv>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "cad/drawing_queries.h"
#include "commands/connection_prelude.h"
#include "commands/drawing_items.h"
#include "relays/contact_wire_numbers.h"
#include "relays/mask_list.h"
#include "shell/grid_layouts.h"
#include "shell/grid_sort.h"

namespace torvane {
namespace {

// A cell read as a decimal integer; nullopt when it is empty or not one.
std::optional<long long> cellInteger(const std::string& text)
{
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [p, ec] = std::from_chars(begin, end, value);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return value;
}

// Counts are kept as text: empty or non-numeric text counts as 0.
long long cellCount(const std::string& text)
{
    return cellInteger(text).value_or(0);
}

std::string progressText(std::size_t index, std::size_t count)
{
    return std::to_string(index + 1) + " / " + std::to_string(count);
}

// The indexes of the A contacts of each relay name, in list order.
std::unordered_map<std::string, std::vector<std::size_t>> contactsByName(const std::vector<RelayContact>& contacts)
{
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < contacts.size(); ++i)
        byName[contacts[i].relayName].push_back(i);
    return byName;
}

void readWireNumbers(RelayContact& contact, DocumentWalks& walks)
{
    NetWalk& walk = walks.in(contact.documentIndex);
    std::unique_ptr<cad::Entity> entity = walk.document().objectById(contact.objectId);
    cad::Point p1, p2;
    if (contactEndPoints(cad::requireBlockRef(*entity), p1, p2)) {
        contact.wireNumber1 = wireNumberAtContactPoint(walk, p1);
        contact.wireNumber2 = wireNumberAtContactPoint(walk, p2);
    }
    contact.wireNumbersRead = true;
}

// A name cut to its first 40 characters (whole UTF-8 sequences) with "..." after, for messages.
std::string shortenedForDisplay(const std::string& name)
{
    constexpr std::size_t MaxCharacters = 40;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == MaxCharacters)
            return name.substr(0, i) + "...";
    }
    return name;
}

bool shareWireNumber(const RelayContact& a, const RelayContact& b)
{
    return (!b.wireNumber1.empty() && (b.wireNumber1 == a.wireNumber1 || b.wireNumber1 == a.wireNumber2)) ||
           (!b.wireNumber2.empty() && (b.wireNumber2 == a.wireNumber1 || b.wireNumber2 == a.wireNumber2));
}

// One run of the tally: the grid is its working store, the contacts and the trace state live
// as long as the run.
class RelayTally {
public:
    RelayTally(cad::Application& app, const Settings& settings, Host& host, TextGrid& grid, bool writeCoils)
        : app_(app), settings_(settings), host_(host), grid_(grid), writeCoils_(writeCoils),
          coils_(settings.RYCOIL, "RYCOIL"), aContacts_(settings.RYACON, "RYACON"),
          bContacts_(settings.RYBCON, "RYBCON")
    {
    }
    RelayTally(const RelayTally&) = delete;
    RelayTally& operator=(const RelayTally&) = delete;

    void run(RelayTallyResult& result)
    {
        filter_ = relayBlockFilter(settings_);
        documents_ = app_.documents();
        const int documentCount = documents_->count();
        for (int r = 1; r < grid_.rowCount(); ++r)
            grid_.clearRowTexts(r);
        grid_.setRowCount(2);
        grid_.setCurrentRow(1);

        for (int d = 0; d < documentCount; ++d) {
            if (!goOn())
                break;
            scanDocument(d, documentCount);
        }

        // The C-contact stage has the bar to itself, as its label says.
        host_.setProgressPart(0, 1);
        host_.setLabel(HostLabel::RelayStage, "C接点線番取得中...");
        DocumentWalks walks(*documents_, settings_);
        readContactWireNumbers(contacts_, walks, host_);
        host_.setLabel(HostLabel::RelayStage, "C接点比較中...");
        pairCContacts(contacts_, host_);
        host_.setLabel(HostLabel::RelayStage, "集計中...");
        for (const RelayContact& b : contacts_.bContacts)
            if (b.pairedAsC)
                if (const std::optional<int> row = findRow(b.relayName))
                    addOne(*row, RelayC);

        // A stopped tally lists what it found, but its counts are partial: no coil gets them.
        summarize(result, !host_.keepRunning);
        result.warnings = std::move(warnings_);

        sortGridRows(grid_, RelayName, -1);
        host_.setLabel(HostLabel::RelayStage, "");
        host_.setLabel(HostLabel::RelayItemCounter, "");
        host_.setLabel(HostLabel::RelayScanDocument, "");
        host_.setProgressPosition(0);
    }

private:
    // Lets the front end handle its input; false once the stop request is there.
    bool goOn()
    {
        host_.pumpMessages();
        return host_.keepRunning;
    }

    void scanDocument(int d, int documentCount)
    {
        std::unique_ptr<cad::Document> document = documents_->item(d);
        document->regen(0);
        const cad::Point limMin = cad::variableAsPoint(document->getVariable("LIMMIN"), "LIMMIN");
        const cad::Point limMax = cad::variableAsPoint(document->getVariable("LIMMAX"), "LIMMAX");
        host_.setLabel(HostLabel::RelayScanDocument,
                       "[ " + std::to_string(d + 1) + " / " + std::to_string(documentCount) + " ] " + document->name());
        const std::string sheet = readSheetNumber(*document, settings_);

        SelectionSetGuard set(emptySelectionSet(*document, "SSINSERT"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter_);
        const int members = set->count();
        reportBlocksStickingOut(*document, *set, limMin, limMax);
        if (members > 0) {
            // Each document's two passes are two equal parts of the walk over the documents.
            host_.setProgressPart(2 * d, 2 * documentCount);
            host_.setProgressMaximum(members);
            host_.setProgressPosition(0);
            host_.setLabel(HostLabel::RelayStage, "ブロック選択中....");
            // Pass 1: the coils give their rows the sheet, document and object id.
            walkBlocks(*set, members, [&](cad::BlockRef& block) { takeCoil(block, d, sheet); });
            host_.setProgressPart(2 * d + 1, 2 * documentCount);
            host_.setProgressPosition(0);
            // Pass 2: the contacts are counted and listed for the C-contact search.
            walkBlocks(*set, members, [&](cad::BlockRef& block) { takeContact(block, d, sheet); });
            set->clear();
        }
        set.erase();
    }

    // Relay blocks placed inside the limits but not in the window: their drawn extent (a long
    // attribute text, say) reaches beyond the limits. They stay uncounted, as blocks outside the
    // limits do, but the user is told about each one.
    void reportBlocksStickingOut(cad::Document& document, cad::SelectionSet& inWindow, const cad::Point& limMin,
                                 const cad::Point& limMax)
    {
        std::unordered_set<cad::ObjectId> selected;
        for (int i = 0; i < inWindow.count(); ++i)
            selected.insert(inWindow.item(i)->objectId());
        SelectionSetGuard all(emptySelectionSet(document, "SSINSERTALL"));
        all->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter_);
        for (int i = 0; i < all->count(); ++i) {
            std::unique_ptr<cad::Entity> member = all->item(i);
            if (selected.count(member->objectId()) != 0)
                continue;
            cad::BlockRef& block = cad::requireBlockRef(*member);
            const cad::Point at = block.insertionPoint();
            const bool placedInside = at.x >= limMin.x && at.x <= limMax.x && at.y >= limMin.y && at.y <= limMax.y;
            if (!placedInside)
                continue;
            warnings_.push_back(document.name() + ": relay \"" +
                                shortenedForDisplay(readTerminalText(block, settings_)) + "\" (block " + block.name() +
                                ") is not counted: it is placed inside the drawing limits but its drawing reaches "
                                "beyond them");
        }
        all->clear();
        all.erase();
    }

    // One pass over the selected blocks; the stop request ends it.
    template <class Visit> void walkBlocks(cad::SelectionSet& set, int members, Visit visit)
    {
        for (int i = 0; i < members; ++i) {
            if (!goOn())
                break;
            host_.stepProgress();
            host_.setLabel(HostLabel::RelayItemCounter, progressText(static_cast<std::size_t>(i), members));
            std::unique_ptr<cad::Entity> member = set.item(i);
            visit(cad::requireBlockRef(*member));
        }
    }

    void takeCoil(cad::BlockRef& block, int d, const std::string& sheet)
    {
        const std::string relay = readTerminalText(block, settings_);
        if (!coils_.matches(block.name()))
            return;
        const std::optional<int> found = findRow(relay);
        const int row = found ? *found : createRow(relay);
        grid_.setCell(row, RelaySheet, sheet);
        grid_.setCell(row, RelayDocIds, std::to_string(d));
        grid_.setCell(row, RelayObjectIds, std::to_string(block.objectId()));
    }

    void takeContact(cad::BlockRef& block, int d, const std::string& sheet)
    {
        const std::string name = block.name();
        if (aContacts_.matches(name))
            addContact(contacts_.aContacts, RelayA, block, d, sheet);
        if (bContacts_.matches(name))
            addContact(contacts_.bContacts, RelayB, block, d, sheet);
    }

    void addContact(std::vector<RelayContact>& list, int countColumn, cad::BlockRef& block, int d,
                    const std::string& sheet)
    {
        RelayContact contact;
        contact.documentIndex = d;
        contact.relayName = readTerminalText(block, settings_);
        contact.objectId = block.objectId();
        if (const std::optional<int> row = findRow(contact.relayName)) {
            addOne(*row, countColumn);
        } else {
            const int created = createRow(contact.relayName);
            grid_.setCell(created, countColumn, "1");
            grid_.setCell(created, RelaySheet, "*" + sheet);
        }
        list.push_back(std::move(contact));
    }

    std::optional<int> findRow(const std::string& relay) const
    {
        const auto it = rows_.find(relay);
        if (it == rows_.end())
            return std::nullopt;
        return it->second;
    }

    int createRow(const std::string& relay)
    {
        ++n_;
        if (grid_.rowCount() < n_ + 1)
            grid_.setRowCount(n_ + 1);
        grid_.clearRowTexts(n_);
        grid_.setCell(n_, RelayNo, std::to_string(n_));
        grid_.setCell(n_, RelayName, relay);
        rows_.emplace(relay, n_);
        return n_;
    }

    void addOne(int row, int column)
    {
        grid_.setCell(row, column, std::to_string(cellCount(grid_.cell(row, column)) + 1));
    }

    // Totals and breakdown of every row; the breakdown goes into the coil's RYSPEC attribute and
    // the coil's TYPE and TYPE1 attributes into the row.
    void summarize(RelayTallyResult& result, bool stopped)
    {
        for (int r = 1; r < grid_.rowCount(); ++r) {
            const long long a = cellCount(grid_.cell(r, RelayA));
            const long long b = cellCount(grid_.cell(r, RelayB));
            const long long c = cellCount(grid_.cell(r, RelayC));
            grid_.setCell(r, RelayAPlusB, std::to_string(a + b));
            grid_.setCell(r, RelayTotal, std::to_string(a + b - c));
            const std::string breakdown = relayBreakdown(a, b, c);
            grid_.setCell(r, RelayBreakdown, breakdown);

            // Automation object ids may be negative 32-bit numbers: any id marks a coil.
            const std::optional<long long> coilId = cellInteger(grid_.cell(r, RelayObjectIds));
            if (!coilId || *coilId == 0)
                continue;
            const int documentIndex = static_cast<int>(cellCount(grid_.cell(r, RelayDocIds)));
            std::unique_ptr<cad::Document> document = documents_->item(documentIndex);
            std::unique_ptr<cad::Entity> entity = document->objectById(*coilId);
            cad::BlockRef& coil = cad::requireBlockRef(*entity);
            if (!coil.hasAttributes())
                continue;
            for (const std::unique_ptr<cad::AttributeRef>& attribute : coil.attributes()) {
                const std::string tag = attribute->tag();
                if (tag == settings_.RYSPEC && !stopped) {
                    const std::string value = "(" + breakdown + ")";
                    std::string old = attribute->text();
                    // An unchanged value is left alone, so the drawing stays unmodified.
                    if (old != value) {
                        if (writeCoils_)
                            attribute->setText(value);
                        result.coilWrites.push_back({documentIndex, document->name(), *coilId, grid_.cell(r, RelayName),
                                                     tag, std::move(old), value});
                    }
                }
                if (tag == "TYPE")
                    grid_.setCell(r, RelayType, attribute->text());
                if (tag == "TYPE1")
                    grid_.setCell(r, RelayType, grid_.cell(r, RelayType) + attribute->text());
            }
        }
    }

    cad::Application& app_;
    const Settings& settings_;
    Host& host_;
    TextGrid& grid_;
    const bool writeCoils_;
    const MaskList coils_;
    const MaskList aContacts_;
    const MaskList bContacts_;
    cad::Filter filter_;
    std::unique_ptr<cad::Documents> documents_;
    RelayContacts contacts_;
    std::vector<std::string> warnings_;
    // Relay name -> its row (rows do not move until the sort at the end).
    std::unordered_map<std::string, int> rows_;
    int n_ = 0;
};

} // namespace

cad::Filter relayBlockFilter(const Settings& settings)
{
    cad::Filter filter;
    filter.add(8, settings.RYLAY)
        .add(0, "INSERT")
        .add(62, settings.WICO)
        .add(2, settings.RYCOIL + "," + settings.RYACON + "," + settings.RYBCON);
    return filter;
}

std::string relayBreakdown(long long a, long long b, long long c)
{
    std::string text;
    if (a - c > 0)
        text += std::to_string(a - c) + "a,";
    if (b - c > 0)
        text += std::to_string(b - c) + "b,";
    if (c > 0)
        text += std::to_string(c) + "c";
    if (!text.empty() && text.back() == ',')
        text.pop_back();
    return text;
}

void readContactWireNumbers(RelayContacts& contacts, DocumentWalks& walks, Host& host)
{
    std::vector<RelayContact>& as = contacts.aContacts;
    std::vector<RelayContact>& bs = contacts.bContacts;
    if (as.empty() || bs.empty())
        return;
    host.setProgressPosition(0);
    host.setProgressMaximum(static_cast<int>(bs.size()));
    const auto aByName = contactsByName(as);
    for (std::size_t ib = 0; ib < bs.size(); ++ib) {
        RelayContact& b = bs[ib];
        host.stepProgress();
        host.pumpMessages();
        if (!host.keepRunning)
            break;
        host.setLabel(HostLabel::RelayItemCounter, progressText(ib, bs.size()));
        const auto same = aByName.find(b.relayName);
        if (same == aByName.end())
            continue;
        for (std::size_t ia : same->second) {
            RelayContact& a = as[ia];
            if (!b.wireNumbersRead)
                readWireNumbers(b, walks);
            if (!a.wireNumbersRead)
                readWireNumbers(a, walks);
            host.setLabel(HostLabel::RelayStage, "C接点線番取得中... [ " + b.relayName + " ] " + a.wireNumber1 + "," +
                                                     a.wireNumber2 + " / " + b.wireNumber1 + "," + b.wireNumber2);
        }
    }
}

void pairCContacts(RelayContacts& contacts, Host& host)
{
    std::vector<RelayContact>& as = contacts.aContacts;
    const auto aByName = contactsByName(as);
    for (RelayContact& b : contacts.bContacts) {
        const auto same = aByName.find(b.relayName);
        if (same == aByName.end())
            continue;
        for (std::size_t ia : same->second) {
            host.setLabel(HostLabel::RelayItemCounter, progressText(ia, as.size()));
            RelayContact& a = as[ia];
            if (a.pairedAsC || !shareWireNumber(a, b))
                continue;
            a.pairedAsC = true;
            b.pairedAsC = true;
            break;
        }
    }
}

RelayTallyResult tallyRelayContacts(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid,
                                    const RelayTallyOptions& options)
{
    RelayTallyResult result;
    cad::Application* app = runConnectionPrelude(connector, host, std::string(RelayTallyQuestion), result.end);
    if (!app)
        return result;

    LongCommandControls controls(host, HostControl::RelayTallyButton);
    RelayTally tally(*app, settings, host, grid, options.writeCoils);
    tally.run(result);
    result.relays = relayEntries(grid);
    result.end = controls.end();
    return result;
}

std::vector<RelayEntry> relayEntries(const TextGrid& grid)
{
    std::vector<RelayEntry> entries;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(r, RelayName).empty() && grid.cell(r, RelayNo).empty())
            continue;
        entries.push_back({grid.cell(r, RelayName), grid.cell(r, RelaySheet), cellCount(grid.cell(r, RelayA)),
                           cellCount(grid.cell(r, RelayB)), cellCount(grid.cell(r, RelayC)),
                           cellCount(grid.cell(r, RelayTotal)), grid.cell(r, RelayType), grid.cell(r, RelayBreakdown)});
    }
    return entries;
}

} // namespace torvane

/*
 * Counts A, B and C contacts per relay name over all open drawings and writes each relay's
 * breakdown back into its coil. tallyRelayContacts connects, then RelayTally::run scans each
 * document's relay blocks inside its limits in two passes, coils first and contacts second. It
 * then reads the wire numbers of A and B contacts of the same relay, pairs those sharing a number
 * as C contacts, and sums up each row. The tally's rows, contact lists, warnings and open
 * documents live in one RelayTally object for the run; on an error the rows found so far are
 * written unsorted before the error goes on.
 */
#include "relays/relay_tally.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "cad/drawing_queries.h"
#include "commands/connection_prelude.h"
#include "relays/contact_wire_numbers.h"
#include "relays/mask_list.h"
#include "wiring/drawing_items.h"

namespace torvane {
namespace {

// Shows a zero-based index one-based: index 0 of 5 gives "1 / 5".
std::string progressText(std::size_t index, std::size_t count)
{
    return std::to_string(index + 1) + " / " + std::to_string(count);
}

// The indexes of the A contacts of each relay name, in list order.
std::unordered_map<std::string, std::vector<std::size_t>> contactsByName(const std::vector<RelayContact>& contacts)
{
    // Indexes are pushed in increasing order, so each name's list keeps list order, which
    // pairCContacts relies on to try A contacts first-found first.
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < contacts.size(); ++i)
        byName[contacts[i].relayName].push_back(i);
    return byName;
}

// The contact's own document walk is used. When contactEndPoints fails, the wire numbers stay
// empty, yet the contact is still marked read so it is not looked up again.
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
    // Only lead bytes are counted, not continuation bytes (10xxxxxx). The cut happens at the 41st
    // lead byte, so a 45-character name becomes its first 40 characters plus "...", and one of
    // exactly 40 is returned whole.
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
    // Any of the four end pairings may match; b's empty numbers are excluded, and an empty number
    // of a can never equal a non-empty one of b, so empty never matches.
    return (!b.wireNumber1.empty() && (b.wireNumber1 == a.wireNumber1 || b.wireNumber1 == a.wireNumber2)) ||
           (!b.wireNumber2.empty() && (b.wireNumber2 == a.wireNumber1 || b.wireNumber2 == a.wireNumber2));
}

// One run of the tally: its rows, the contacts and the trace state live as long as the run.
class RelayTally {
public:
    // The three mask lists are parsed here, so a malformed mask throws MaskError, named by its
    // setting key, before any document is scanned.
    RelayTally(cad::Application& app, const Settings& settings, Host& host, bool writeCoils)
        : app_(app), settings_(settings), host_(host), writeCoils_(writeCoils), coils_(settings.coilBlocks, "RYCOIL"),
          aContacts_(settings.aContactBlocks, "RYACON"), bContacts_(settings.bContactBlocks, "RYBCON")
    {
    }
    RelayTally(const RelayTally&) = delete;
    RelayTally& operator=(const RelayTally&) = delete;

    // The rows so far, unsorted, and how many of them were summed up.
    const std::vector<RelayEntry>& entries() const { return entries_; }
    std::size_t summarized() const { return summarized_; }

    // The list in the grid is emptied once the drawings are there.
    void run(RelayTallyResult& result, TextGrid& grid)
    {
        filter_ = relayBlockFilter(settings_);
        documents_ = app_.documents();
        const int documentCount = documents_->count();
        // Empties the grid to one empty data row before the scan begins.
        writeUnfinishedRelayList({}, 0, grid);

        for (int d = 0; d < documentCount; ++d) {
            // A stop is checked before each document; documents not yet reached are not scanned.
            if (!goOn())
                break;
            scanDocument(d, documentCount);
        }

        // The C-contact stage has the bar to itself, as its label says.
        host_.setProgressPart(0, 1);
        host_.setLabelText(HostLabel::RelayStage, UserText(USER_TEXT("torvane", "C接点線番取得中...")));
        DocumentWalks walks(*documents_, settings_);
        readContactWireNumbers(contacts_, walks, host_);
        host_.setLabelText(HostLabel::RelayStage, UserText(USER_TEXT("torvane", "C接点比較中...")));
        pairCContacts(contacts_, host_);
        host_.setLabelText(HostLabel::RelayStage, UserText(USER_TEXT("torvane", "集計中...")));
        // A B contact is paired at most once, so each pair adds exactly one to its relay's C
        // count.
        for (const RelayContact& b : contacts_.bContacts)
            if (b.pairedAsC)
                if (RelayEntry* entry = findEntry(b.relayName))
                    ++entry->c;

        // A stopped tally lists what it found, but its counts are partial: no coil gets them.
        summarize(result, !host_.keepRunning);
        // The untranslated copy is taken before the texts are moved out.
        result.warnings = warnings_;
        result.warningTexts = std::move(warnings_);

        // Sorting comes after summarize and after every findEntry call, because rows_ holds
        // positions in the unsorted order.
        sortRelayEntries(entries_);
        result.relays = std::move(entries_);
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

        // The guard takes the selection set, and the window selection uses the same filter as the
        // all-drawing check below.
        SelectionSetGuard set(emptySelectionSet(*document, "SSINSERT"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter_);
        const int members = set->count();
        reportBlocksStickingOut(*document, *set, limMin, limMax);
        // A document without relay blocks in its window takes no share of the progress bar.
        if (members > 0) {
            // Each document's two passes are two equal parts of the walk over the documents.
            host_.setProgressPart(2 * d, 2 * documentCount);
            host_.setProgressMaximum(members);
            host_.setProgressPosition(0);
            host_.setLabelText(HostLabel::RelayStage, UserText(USER_TEXT("torvane", "ブロック選択中....")));
            // Pass 1: the coils give their rows the sheet, document and object id.
            walkBlocks(*set, members, [&](cad::BlockRef& block) { takeCoil(*document, block, d, sheet); });
            host_.setProgressPart(2 * d + 1, 2 * documentCount);
            host_.setProgressPosition(0);
            // Pass 2: the contacts are counted and listed for the C-contact search.
            walkBlocks(*set, members, [&](cad::BlockRef& block) { takeContact(block, d, sheet); });
            // The set is cleared only when it has members, but it is erased in both cases.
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
        // Ids of the blocks in the window, to tell apart those the window missed.
        std::unordered_set<cad::ObjectId> selected;
        for (int i = 0; i < inWindow.count(); ++i)
            selected.insert(inWindow.itemId(i));
        SelectionSetGuard all(emptySelectionSet(document, "SSINSERTALL"));
        all->select(cad::SelectMode::All, std::nullopt, std::nullopt, filter_);
        for (int i = 0; i < all->count(); ++i) {
            std::unique_ptr<cad::Entity> member = all->item(i);
            if (selected.count(member->objectId()) != 0)
                continue;
            cad::BlockRef& block = cad::requireBlockRef(*member);
            const cad::Point at = block.insertionPoint();
            // The limits are inclusive. Blocks whose insertion point lies outside them are skipped
            // without a warning.
            const bool placedInside = at.x >= limMin.x && at.x <= limMax.x && at.y >= limMin.y && at.y <= limMax.y;
            if (!placedInside)
                continue;
            warnings_.push_back(
                UserText(USER_TEXT("torvane", "%1: relay \"%2\" (block %3) is not counted: it is placed "
                                              "inside the drawing limits but its drawing reaches beyond "
                                              "them"),
                         document.name(), shortenedForDisplay(readTerminalText(block, settings_)), block.name()));
        }
        all->clear();
        all.erase();
    }

    // One pass over the selected blocks; the stop request ends it.
    template <class Visit> void walkBlocks(cad::SelectionSet& set, int members, Visit visit)
    {
        // The stop is checked before each block, and the progress is stepped before the block is
        // visited.
        for (int i = 0; i < members; ++i) {
            if (!goOn())
                break;
            host_.stepProgress();
            host_.setLabel(HostLabel::RelayItemCounter, progressText(static_cast<std::size_t>(i), members));
            std::unique_ptr<cad::Entity> member = set.item(i);
            visit(cad::requireBlockRef(*member));
        }
    }

    void takeCoil(const cad::Document& document, cad::BlockRef& block, int d, const std::string& sheet)
    {
        // Any filtered block reaches this pass; only names matching the coil masks go on. When a
        // relay has several coils, the last one met sets the sheet, document and id.
        const std::string relay = readTerminalText(block, settings_);
        if (!coils_.matches(block.name()))
            return;
        RelayEntry* found = findEntry(relay);
        RelayEntry& entry = found ? *found : createEntry(relay);
        entry.sheet = sheet;
        entry.hasCoil = true;
        entry.coilDocument = d;
        entry.coilId = document.listedId(block.objectId());
    }

    void takeContact(cad::BlockRef& block, int d, const std::string& sheet)
    {
        const std::string name = block.name();
        // The two tests are independent: a block name matching both an A and a B mask counts once
        // as each.
        if (aContacts_.matches(name))
            addContact(contacts_.aContacts, &RelayEntry::a, block, d, sheet);
        if (bContacts_.matches(name))
            addContact(contacts_.bContacts, &RelayEntry::b, block, d, sheet);
    }

    // The pointer to member picks the A or B count to raise. A row created here gets count 1 and a
    // "*" sheet, which a coil met later overwrites.
    void addContact(std::vector<RelayContact>& list, long long RelayEntry::*count, cad::BlockRef& block, int d,
                    const std::string& sheet)
    {
        RelayContact contact;
        contact.documentIndex = d;
        contact.relayName = readTerminalText(block, settings_);
        contact.objectId = block.objectId();
        if (RelayEntry* entry = findEntry(contact.relayName)) {
            ++(entry->*count);
        } else {
            RelayEntry& created = createEntry(contact.relayName);
            created.*count = 1;
            created.sheet = "*" + sheet;
        }
        list.push_back(std::move(contact));
    }

    RelayEntry* findEntry(const std::string& relay)
    {
        // The pointer stays valid only until the next createEntry, whose emplace_back may
        // reallocate entries_.
        const auto it = rows_.find(relay);
        return it == rows_.end() ? nullptr : &entries_[it->second];
    }

    RelayEntry& createEntry(const std::string& relay)
    {
        // The row number is the size after the append, so the first relay met gets 1.
        rows_.emplace(relay, entries_.size());
        RelayEntry& entry = entries_.emplace_back();
        entry.name = relay;
        entry.row = static_cast<int>(entries_.size());
        return entry;
    }

    // Totals and breakdown of every row; the breakdown goes into the coil's RYSPEC attribute and
    // the coil's TYPE and TYPE1 attributes into the row.
    void summarize(RelayTallyResult& result, bool stopped)
    {
        for (RelayEntry& entry : entries_) {
            // For example, a=3, b=2, c=1 gives total 4 and breakdown "2a,1b,1c".
            entry.total = entry.a + entry.b - entry.c;
            entry.breakdown = relayBreakdown(entry.a, entry.b, entry.c);
            // The count rises before the coil is opened, so if the coil lookup throws, this row
            // still counts as summed, and its total and breakdown are set.
            ++summarized_;

            // Automation object ids may be negative 32-bit numbers: any id marks a coil.
            if (!entry.hasCoil || entry.coilId == 0)
                continue;
            std::unique_ptr<cad::Document> document = documents_->item(entry.coilDocument);
            std::unique_ptr<cad::Entity> found = document->objectById(entry.coilId);
            cad::BlockRef& coil = cad::requireBlockRef(*found);
            if (!coil.hasAttributes())
                continue;
            for (const std::unique_ptr<cad::AttributeRef>& attribute : coil.attributes()) {
                const std::string tag = attribute->tag();
                // The value is listed in coilWrites whether or not it is written.
                if (tag == settings_.coilTallyTag && !stopped) {
                    const std::string value = "(" + entry.breakdown + ")";
                    std::string old = attribute->text();
                    // An unchanged value is left alone, so the drawing stays unmodified.
                    if (old != value) {
                        if (writeCoils_)
                            attribute->setText(value);
                        result.coilWrites.push_back({entry.coilDocument, document->name(), entry.coilId, entry.name,
                                                     tag, std::move(old), value});
                    }
                }
                // TYPE replaces and TYPE1 appends, so the result depends on attribute order: TYPE1
                // "X" before TYPE "Y" gives "Y". Rows without a coil or attributes keep an empty
                // type.
                if (tag == "TYPE")
                    entry.type = attribute->text();
                if (tag == "TYPE1")
                    entry.type += attribute->text();
            }
        }
    }

    cad::Application& app_;
    const Settings& settings_;
    Host& host_;
    const bool writeCoils_;
    const MaskList coils_;
    const MaskList aContacts_;
    const MaskList bContacts_;
    cad::Filter filter_;
    std::unique_ptr<cad::Documents> documents_;
    RelayContacts contacts_;
    Warnings warnings_;
    // The rows in the order met; relay name -> its index there.
    std::vector<RelayEntry> entries_;
    std::unordered_map<std::string, std::size_t> rows_;
    std::size_t summarized_ = 0;
};

} // namespace

cad::Filter relayBlockFilter(const Settings& settings)
{
    cad::Filter filter;
    // Group codes follow DXF: 8 layer, 0 entity type, 62 colour, 2 block name, with the three mask
    // lists joined into one comma list.
    filter.add(8, settings.relayLayers)
        .add(0, "INSERT")
        .add(62, settings.wiringColour)
        .add(2, settings.coilBlocks + "," + settings.aContactBlocks + "," + settings.bContactBlocks);
    return filter;
}

std::string relayBreakdown(long long a, long long b, long long c)
{
    std::string text;
    // Only positive remainders are written, each followed by a comma that is removed if it ends
    // the text: a=2, b=1, c=1 gives "1a,1c"; all zero gives "".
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
    // With no A or no B contacts no C contact is possible, so nothing is read and the progress bar
    // is left as it is.
    if (as.empty() || bs.empty())
        return;
    host.setProgressPosition(0);
    host.setProgressMaximum(static_cast<int>(bs.size()));
    const auto aByName = contactsByName(as);
    for (std::size_t ib = 0; ib < bs.size(); ++ib) {
        RelayContact& b = bs[ib];
        host.stepProgress();
        // The stop is checked after the step, so a stopped read leaves later contacts unread and
        // their numbers empty, and they then cannot pair.
        host.pumpMessages();
        if (!host.keepRunning)
            break;
        host.setLabel(HostLabel::RelayItemCounter, progressText(ib, bs.size()));
        const auto same = aByName.find(b.relayName);
        if (same == aByName.end())
            continue;
        // The read is lazy and happens once per contact; a B contact with no A contact of its name
        // is never read.
        for (std::size_t ia : same->second) {
            RelayContact& a = as[ia];
            if (!b.wireNumbersRead)
                readWireNumbers(b, walks);
            if (!a.wireNumbersRead)
                readWireNumbers(a, walks);
            host.setLabelText(HostLabel::RelayStage,
                              UserText(USER_TEXT("torvane", "C接点線番取得中... [ %1 ] %2,%3 / %4,%5"), b.relayName,
                                       a.wireNumber1, a.wireNumber2, b.wireNumber1, b.wireNumber2));
        }
    }
}

void pairCContacts(RelayContacts& contacts, Host& host)
{
    std::vector<RelayContact>& as = contacts.aContacts;
    const auto aByName = contactsByName(as);
    // For example, A1 (10,11) and A2 (11,12) against B (11,20): A1 is tried first and paired, and
    // A2 stays free for a later B.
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
            // Stops at the first match so that each B contact pairs with at most one A contact.
            break;
        }
    }
}

RelayTallyResult tallyRelayContacts(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid,
                                    const RelayTallyOptions& options)
{
    RelayTallyResult result;
    cad::Application* app = runConnectionPrelude(
        connector, host,
        Confirmation{UserText::marked(RelayTallyQuestion), UserText::marked(RelayTallyOwnDrawingsQuestion)},
        result.end);
    // When the prelude gives no application, the result keeps the end the prelude set and the grid
    // is not touched.
    if (!app)
        return result;

    LongCommandRun controls(host, LongCommand::RelayTally);
    RelayTally tally(*app, settings, host, options.writeCoils);
    try {
        tally.run(result, grid);
    } catch (...) {
        // entries_ is moved into the result only at the end of run, so only an error before that
        // point writes rows here; they are unsorted, with totals only for the rows already summed.
        if (!tally.entries().empty())
            writeUnfinishedRelayList(tally.entries(), tally.summarized(), grid);
        throw;
    }
    writeRelayList(result.relays, grid);
    result.end = controls.end();
    return result;
}

} // namespace torvane

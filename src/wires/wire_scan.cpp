/*
 * Scans every open document for wiring nets and writes them into the wire list, and traces one
 * list row's nets again for display. scanWireNumbers goes through the documents in order and hands
 * each one to WireScan::scanDocument. That method selects the wiring lines inside the drawing
 * limits, walks the net of each line not yet reached, and appends one ScannedWireNet per net.
 * After the loop the nets are sorted, merged and written to the grid. On an exception they are
 * written unsorted instead, and the exception is rethrown. traceWireListRow reads a row's hidden
 * id columns back and retraces each listed start line through per-document walks.
 */
#include "wires/wire_scan.h"

#include <utility>

#include "cad/drawing_queries.h"
#include "commands/connection_prelude.h"
#include "net/net_walk.h"
#include "settings/decimal_text.h"
#include "wiring/drawing_items.h"

namespace torvane {

namespace {

// One run of the scan: the nets found, in the order found.
class WireScan {
public:
    WireScan(const Settings& settings, Host& host) : settings_(settings), host_(host) {}

    // Scans one document: its nets join the list, one entry per net. A stop request ends the
    // line loop; the set is still emptied and deleted.
    void scanDocument(cad::Document& document, int i, int documentCount)
    {
        document.regen(0);
        // Only lines inside the window LIMMIN to LIMMAX become start lines; wiring outside the
        // drawing limits is not scanned.
        const cad::Point limMin = cad::variableAsPoint(document.getVariable("LIMMIN"), "LIMMIN");
        const cad::Point limMax = cad::variableAsPoint(document.getVariable("LIMMAX"), "LIMMAX");
        host_.setLabel(HostLabel::WireScanDocument,
                       "[ " + std::to_string(i + 1) + " / " + std::to_string(documentCount) + " ] " + document.name());
        const std::string sheet = readSheetNumber(document, settings_);

        SelectionSetGuard set(emptySelectionSet(document, "SSWIRE"));
        set->select(cad::SelectMode::Window, limMin, limMax, filter_);
        const int members = set->count();
        if (members > 0) {
            host_.setProgressMaximum(members);
            NetWalk walk(document, i, settings_);
            std::vector<CheckedLine> startLines;
            startLines.reserve(static_cast<std::size_t>(members));
            // Every member starts unchecked. Index k in the walk's list is member k of the set,
            // which is what scanLineChecked(k) relies on.
            for (int k = 0; k < members; ++k)
                startLines.push_back({set->itemId(k), false});
            walk.beginScan(std::move(startLines));
            // At most one net per start line.
            nets_.reserve(nets_.size() + static_cast<std::size_t>(members));

            const NetLookup lookup{.terminalsAtLineEnds = true, .stopHost = &host_};
            for (int k = 0; k < members; ++k) {
                // Pumping lets a click on the stop button be seen between lines; keepRunning then
                // reads false and the loop ends.
                host_.pumpMessages();
                if (!host_.keepRunning)
                    break;
                host_.setLabel(HostLabel::WireScanProgress,
                               std::to_string(k + 1) + " / " + std::to_string(set->count()));
                host_.stepProgress();
                // A line already reached while tracing an earlier net of this document counts as
                // checked. For example, a net of three selected lines gives one entry, started
                // from whichever of them comes first in the set.
                if (walk.state().scanLineChecked(static_cast<std::size_t>(k)))
                    continue;

                std::unique_ptr<cad::Entity> member = set->item(k);
                cad::Line& line = cad::requireLine(*member);
                const std::string text = walk.wireNumberOfNet(line, lookup);
                // addNet copies the state's current net before the lists are cleared; swapping
                // these two lines would record empty nets.
                addNet(document, i, sheet, text, line.objectId(), walk.state());
                walk.state().clearNetLists();
            }
            walk.endScan();
            set->clear();
        }
        set.erase();
    }

    const std::vector<ScannedWireNet>& nets() const { return nets_; }

private:
    void addNet(const cad::Document& document, int i, const std::string& sheet, const std::string& text,
                cad::ObjectId lineId, const TraceState& state)
    {
        ScannedWireNet net;
        // Numbering runs across all documents and starts at 1. If the first document gives two
        // nets, the second document's first net is row 3.
        net.row = static_cast<int>(nets_.size()) + 1;
        net.number = text;
        // For example, three junction marks give 2 * 3 + 2 = 8 markers. The count is widened
        // before the multiply so a large mark list cannot overflow int.
        net.markers = 2 * static_cast<long long>(state.netMarks.size()) + 2;
        // The start line and every block id are stored in the form document.listedId gives, so
        // both hidden column pairs read back the same way.
        net.net = {i, document.listedId(lineId), state.netWireNumberBlocks, sheet};
        for (WireNumberBlock& block : net.net.numberBlocks)
            block.objectId = document.listedId(block.objectId);
        nets_.push_back(std::move(net));
    }

    const Settings& settings_;
    Host& host_;
    const cad::Filter filter_ = wiringLineFilter(settings_);
    std::vector<ScannedWireNet> nets_;
};

} // namespace

WireScanResult scanWireNumbers(CadConnector& connector, const Settings& settings, Host& host, TextGrid& grid)
{
    WireScanResult result;
    // The prelude asks the question and connects. A null application leaves the grid untouched,
    // with result.end set by the prelude.
    cad::Application* app = runConnectionPrelude(
        connector, host,
        Confirmation{UserText::marked(WireScanQuestion), UserText::marked(WireScanOwnDrawingsQuestion)}, result.end);
    if (!app)
        return result;

    const std::uint32_t start = host.tickCount();
    LongCommandRun controls(host, LongCommand::WireScan);
    std::unique_ptr<cad::Documents> documents = app->documents();
    // The grid is cleared to its single empty row before the first document is scanned.
    writeWireList({}, grid);

    WireScan scan(settings, host);
    try {
        const int documentCount = documents->count();
        for (int i = 0; i < documentCount; ++i) {
            host.pumpMessages();
            // A stop request between documents ends the loop. A document whose line loop was cut
            // short still counts as scanned.
            if (!host.keepRunning)
                break;
            std::unique_ptr<cad::Document> document = documents->item(i);
            // Document i gets the slice i/n to (i+1)/n of the bar; the desktop tests check the bar
            // against this.
            host.setProgressPart(i, documentCount);
            scan.scanDocument(*document, i, documents->count());
            ++result.documentsScanned;
        }
    } catch (...) {
        // On failure the bar goes back to one whole part and the nets found so far are written
        // raw; the exception then continues.
        host.setProgressPart(0, 1);
        writeScannedWireNets(scan.nets(), grid);
        throw;
    }

    host.setProgressPart(0, 1);
    result.wires = sortAndMergeWireNets(scan.nets());
    writeWireList(result.wires, grid);
    host.setProgressPosition(0);
    host.setLabel(HostLabel::WireScanDocument, "");
    host.setLabel(HostLabel::WireScanProgress, "");
    // The unsigned 32-bit subtraction still gives the right span when the tick counter wraps: a
    // start of 4294967000 and a now of 296 give 592 ms.
    host.showText(elapsedText(host.tickCount() - start, localeDecimalSeparator()));
    result.end = controls.end();
    return result;
}

ObjectsByDocument traceWireListRow(cad::Documents& documents, const Settings& settings, const TextGrid& wireList,
                                   int row)
{
    ObjectsByDocument net;
    const std::vector<ListedEntity> startLines = wireListEntities(wireList, row, WireListPart::StartLines);
    // Named blocks go in as listed, without being traced; unnamed entries are skipped.
    for (const ListedEntity& block : wireListEntities(wireList, row, WireListPart::NumberBlocks))
        if (block.named())
            net[block.document].push_back(block.id);

    DocumentWalks walks(documents, settings);
    for (const ListedEntity& line : startLines) {
        // An unnamed entry, or a document index at or beyond the open count, has no document to
        // trace in.
        if (!line.named() || line.document >= documents.count())
            continue;
        try {
            NetWalk& walk = walks.in(line.document);
            const std::unique_ptr<cad::Entity> entity = walk.document().objectById(line.id);
            // Clearing first makes the walk's lists hold only this net, since one document's walk
            // can serve several start lines of the row.
            walk.state().clearNetLists();
            walk.traceNet(cad::requireLine(*entity), nullptr);
            std::vector<cad::ObjectId>& ids = net[line.document];
            for (const CheckedLine& traced : walk.state().netLines)
                ids.push_back(traced.lineId);
            // Each document's ids keep their order: listed blocks first, then each net's lines
            // followed by its junction marks.
            ids.insert(ids.end(), walk.state().netMarks.begin(), walk.state().netMarks.end());
        } catch (const Error&) {
            // An entry that no longer names a line of an open drawing has no net to show.
        }
    }
    return net;
}

} // namespace torvane

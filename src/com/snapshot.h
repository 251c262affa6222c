// The drawings open in the CAD read in bulk: each document is exported once as a DXF copy
// (Document.Export, which writes the whole drawing to a new file and leaves the open document,
// its name and its path as they were), read by the embedded engine, and the commands' selections
// and reads are answered from that copy. What leaves the copy stays the CAD's own:
// - object ids: inside a command's run an entity goes by an id of the copy; a command's results
//   keep the CAD's own (Document::listedId), asked of the CAD by the entity's handle only for the
//   entities a result names (Document.HandleToObject, then ObjectID), and an id from the CAD
//   finds its entity in the copy by the handle the CAD gives for it;
// - writes (attribute texts, added entities), picks and the view go to the CAD, one call each as
//   over the walk; an attribute text written is written into the copy too, so that it reads back
//   as written. A layer's lock is changed in the copy, and in the CAD only before something is
//   written to it or when the command lets go of the layer with the flag still changed (the
//   CAD's selections, which the flag is changed for, are answered by the copy);
// - a regeneration, which readies the CAD's display for its own selections, is left out.
// A document that cannot be exported (a CAD without the call, or a copy whose entities lack
// handles) is walked call by call instead; so are all documents with the walk route.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/cad.h"
#include "com/com_application.h"

namespace torvane::engine {
class EmbeddedApplication;
class InteractivePort;
} // namespace torvane::engine

namespace torvane::com {

struct DocumentSnapshot;

class SnapshotApplication final : public cad::Application {
public:
    // cad must outlive this application.
    explicit SnapshotApplication(ComApplication& cad);
    ~SnapshotApplication() override;
    SnapshotApplication(const SnapshotApplication&) = delete;
    SnapshotApplication& operator=(const SnapshotApplication&) = delete;

    std::unique_ptr<cad::Document> activeDocument() override;
    std::unique_ptr<cad::Documents> documents() override;
    std::intptr_t mainWindowHandle() const override { return cad_.mainWindowHandle(); }
    void zoomCenter(double x, double y, double magnification) override { cad_.zoomCenter(x, y, magnification); }

    // Documents read from an exported copy, and documents walked call by call so far.
    int snapshotsTaken() const noexcept { return snapshotsTaken_; }
    int documentsWalked() const noexcept { return documentsWalked_; }

    // The document as the commands see it: its copy, or the CAD's document itself.
    std::unique_ptr<cad::Document> documentFor(std::unique_ptr<cad::Document> cadDocument);

private:
    struct Known {
        std::unique_ptr<cad::Document> cadDocument;
        std::shared_ptr<DocumentSnapshot> snapshot; // null: walked
    };
    std::shared_ptr<DocumentSnapshot> take(cad::Document& cadDocument);

    ComApplication& cad_;
    std::unique_ptr<engine::EmbeddedApplication> copies_;
    std::vector<std::shared_ptr<DocumentSnapshot>> snapshots_;
    std::unique_ptr<engine::InteractivePort> picks_;
    std::vector<Known> known_;
    int snapshotsTaken_ = 0;
    int documentsWalked_ = 0;
};

} // namespace torvane::com

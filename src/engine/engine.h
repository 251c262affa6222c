// The embedded drawing engine: DXF files opened as the documents of an in-process CAD
// application that answers the same calls as a running CAD program would.
//
// Selection semantics (the tests beside this engine state them case by case):
//   window            entities whose every drawn primitive lies inside the box
//   crossing polygon  entities with a primitive that crosses the polygon's outline or lies inside
//   fence             entities with a primitive that the fence polyline crosses or touches
//   all               every model-space entity that passes the filter
// Window, crossing and fence skip entities on layers that are off or frozen. Members are added
// in drawing order, and an entity already in the set is not added again. An R-tree over entity
// bounds gives the candidates (for the small queries of a filter used often, a bucket grid over
// the entities it takes); exact geometry decides.
//
// The answers of repeated questions, a filter's bucket grid and its compiled form are kept for
// the next queries: with a prepared query (Document::prepareQuery), which owns them, or with a
// short list of the document's recent filters for plain selections. They count only at the
// drawing's revision they were made at, and go with the document when it is closed.
//
// Filters: group 0 (entity type), 2 (block name), 8 (layer) with the CAD's wildcard patterns,
// case-insensitive; 62 (colour) compares the entity's own colour number (256 = BYLAYER). All
// entries must hold. Any other group code is a CadError.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "dxf/load_findings.h"
#include "shell/atomic_file.h"

namespace torvane::dxf {
class Drawing;
}

namespace torvane::engine {

struct ApplicationCaches;
struct DocumentState;

// The interactive parts of the CAD: what the person at the drawing picks, and where the view
// goes. The GUI's drawing view implements it; tests and the CLI script it.
class InteractivePort {
public:
    virtual ~InteractivePort() = default;
    // Entities the user picks in the given document; the engine keeps those passing the filter.
    virtual std::vector<cad::ObjectId> pickEntities(int documentIndex, const cad::Filter& filter) = 0;
    // A picked point, or nullopt when the user cancels.
    virtual std::optional<cad::Point> pickPoint(int documentIndex, const std::string& prompt) = 0;
    virtual void documentActivated(int /*documentIndex*/) {}
    virtual void zoomed(int /*documentIndex*/, double /*x*/, double /*y*/, double /*magnification*/) {}
};

// A port that answers from prepared lists: each pick takes the next entry.
class ScriptedPort : public InteractivePort {
public:
    std::vector<std::vector<cad::ObjectId>> entityPicks;
    std::vector<std::optional<cad::Point>> pointPicks;
    std::vector<std::string> prompts;

    std::vector<cad::ObjectId> pickEntities(int documentIndex, const cad::Filter& filter) override;
    std::optional<cad::Point> pickPoint(int documentIndex, const std::string& prompt) override;

private:
    std::size_t nextEntityPick_ = 0;
    std::size_t nextPointPick_ = 0;
};

// What the engine's caches did since the application was made; tests and benchmarks read it to
// see that repeated queries are answered from what earlier ones left.
struct QueryStatistics {
    std::uint64_t spatialQueries = 0;  // window, fence and crossing polygon selections run
    std::uint64_t keptAnswers = 0;     // of those, answered as the same question was before
    std::uint64_t gridCandidates = 0;  // of those, given their candidates by a filter's bucket grid
    std::uint64_t gridsMade = 0;       // bucket grids made for filters
    std::uint64_t filtersCompiled = 0; // filters compiled (plain selections' and prepared queries')
};

class EmbeddedApplication : public cad::Application {
public:
    // port may be null: picks then find nothing and point picks are cancelled.
    explicit EmbeddedApplication(InteractivePort* port = nullptr);
    ~EmbeddedApplication() override;
    EmbeddedApplication(const EmbeddedApplication&) = delete;
    EmbeddedApplication& operator=(const EmbeddedApplication&) = delete;

    // Opens a drawing as the next document (it becomes the active one). Returns its index.
    // Throws IoError or DxfError naming the file. What the load had to assume is appended to
    // findings when given.
    int open(const std::filesystem::path& path, dxf::LoadFindings* findings = nullptr);
    // Closes a document: the later ones move up by one, as in the CAD's document collection.
    // The active document stays the one it was; when that was the closed one, the document
    // before it becomes active (the first, or none when no document is left). Every handle of
    // the closed document (document, selection sets, entities, layers, prepared queries) throws
    // CadError when used afterwards. Unsaved edits are dropped. CadError for an unknown index.
    void close(int documentIndex);
    // A drawing already in memory, under the given name.
    int adopt(std::unique_ptr<dxf::Drawing> drawing);
    int documentCount() const noexcept;
    dxf::Drawing& drawing(int documentIndex);
    const dxf::Drawing& drawing(int documentIndex) const;
    // The drawing's entity index that an object id of the document names (the ids count the
    // entities from 1); nullopt for an id that names none.
    std::optional<std::size_t> entityIndex(int documentIndex, cad::ObjectId id) const;
    // Where an entity is in its file, as a CAD user finds it again: its handle (empty when the
    // drawing has none) and the line of the file it starts on. Nullopt for an id that names none.
    struct EntityPlace {
        std::string handle;
        std::int64_t line = 0;
    };
    std::optional<EntityPlace> entityPlace(int documentIndex, cad::ObjectId id) const;
    // Writes the document back to its file when it was modified (atomic, previous file kept as
    // .bak). Layer lock flags changed through the CAD interface count only when they differ
    // from the drawing's at this point. Returns whether it wrote. A read-only file is replaced
    // only with overwriteReadOnly; the write's warnings (shell/atomic_file.h) are added to
    // `warnings` when given.
    bool saveIfModified(int documentIndex, bool overwriteReadOnly = false, Warnings* warnings = nullptr);
    // saveIfModified in two steps, so that every document is checked before any is written:
    // the modified document's file found and checked (dxf::Drawing::prepareSave: unchanged since
    // it was read), nullopt when it is not modified; then written.
    // With replaceChanged, a file changed since it was read is replaced all the same.
    std::optional<FileReplacement> prepareSave(int documentIndex, bool overwriteReadOnly, bool replaceChanged = false,
                                               UserText readOnlyHint = {});
    Warnings finishSave(int documentIndex, FileReplacement& replacement);
    // The object id of the model-space entity with that handle (hex, any case), if any.
    std::optional<cad::ObjectId> findByHandle(int documentIndex, const std::string& handle) const;
    // For benchmarks: answer spatial selections by testing every entity instead of the index.
    void setUseSpatialIndex(bool use);
    void setPort(InteractivePort* port) noexcept { port_ = port; }
    // A flag the front end raises to stop the running command (the stop button, Ctrl-C; it may
    // be raised from another thread or a signal handler). While it is raised, window, crossing,
    // fence and all selections end at the next entity they test, with what they found so far
    // (such an answer is not kept for the next queries): the command sees the stop request at
    // its next step. Null (the default): selections always run to their end.
    void setStopRequest(const std::atomic<bool>* stopRequested) noexcept;
    const QueryStatistics& statistics() const noexcept;

    std::unique_ptr<cad::Document> activeDocument() override;
    std::unique_ptr<cad::Documents> documents() override;
    std::intptr_t mainWindowHandle() const override { return 0; }
    void zoomCenter(double x, double y, double magnification) override;

private:
    friend class EmbeddedDocument;
    // Gives up the application's reference to a document's state.
    struct Release {
        void operator()(DocumentState* state) const noexcept;
    };
    DocumentState& state(int documentIndex) const;
    std::unique_ptr<cad::Document> documentHandle(int documentIndex);
    friend class EmbeddedDocuments;
    std::unique_ptr<ApplicationCaches> caches_;
    std::vector<std::unique_ptr<DocumentState, Release>> documents_;
    std::uint64_t documentsOpened_ = 0;
    int active_ = -1;
    InteractivePort* port_;
    bool useIndex_ = true;
};

// Entity object ids of the engine: the model-space index plus one.
constexpr cad::ObjectId objectIdOf(std::size_t entityIndex) noexcept
{
    return static_cast<cad::ObjectId>(entityIndex) + 1;
}

} // namespace torvane::engine

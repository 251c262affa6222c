#include "com/snapshot.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "cad/drawing_queries.h"
#include "com/com_roles.h"
#include "dxf/drawing.h"
#include "engine/engine.h"

namespace torvane::com {

// Inside a command's run an entity of a copy goes by the copy's id moved into a range no CAD
// hands out (its ids are 32-bit numbers or addresses of its process), so that asking the CAD for
// its own id waits until a result needs it, and objectById tells the two kinds apart.
namespace {
constexpr cad::ObjectId CopyIdBase = cad::ObjectId{1} << 62;
constexpr cad::ObjectId CopyIdEnd = CopyIdBase + (cad::ObjectId{1} << 32);

bool isCopyId(cad::ObjectId id)
{
    return id >= CopyIdBase && id < CopyIdEnd;
}
} // namespace

// One CAD document and its exported copy, a document of the copies' engine.
struct DocumentSnapshot {
    std::unique_ptr<cad::Document> cad; // the CAD's own document (writes, picks, the view)
    Dispatch cadObject;                 // its automation object
    engine::EmbeddedApplication* copies = nullptr;
    int copyIndex = -1;
    std::unique_ptr<cad::Document> copy;
    std::string name;
    std::unordered_map<cad::ObjectId, cad::ObjectId> cadIds;  // by the copy's id
    std::unordered_map<cad::ObjectId, cad::ObjectId> copyIds; // by the CAD's id

    // The CAD's id of an entity of the copy (two calls the first time it is asked).
    cad::ObjectId cadIdOf(cad::ObjectId copyId)
    {
        if (auto it = cadIds.find(copyId); it != cadIds.end())
            return it->second;
        const std::string handle = copies->drawing(copyIndex).entityHandle(static_cast<std::size_t>(copyId - 1));
        const Dispatch object = Dispatch::fromResult(
            cadObject.sharedSession(), cadObject.call("HandleToObject", arguments(Variant::ofText(handle))), "Entity",
            "Document.HandleToObject");
        const cad::ObjectId id = objectIdOf(*object.get("ObjectID"), object.session());
        cadIds.emplace(copyId, id);
        copyIds.emplace(id, copyId);
        return id;
    }

    // The entity of the copy an id names: an id of the run, or the CAD's own (two calls the first
    // time such an id is asked).
    cad::ObjectId copyIdOf(cad::ObjectId id)
    {
        if (isCopyId(id))
            return id - CopyIdBase;
        if (auto it = copyIds.find(id); it != copyIds.end())
            return it->second;
        const Dispatch object = Dispatch::fromResult(
            cadObject.sharedSession(),
            cadObject.call("ObjectIdToObject", arguments(objectIdArgument(id, cadObject.session()))), "Entity",
            "Document.ObjectIdToObject");
        const std::string handle = textOf(*object.get("Handle"), "Entity.Handle");
        const std::optional<cad::ObjectId> copyId = copies->findByHandle(copyIndex, handle);
        if (!copyId)
            throw CadError(name + ": object " + std::to_string(id) + " is not a model-space entity");
        cadIds.emplace(*copyId, id);
        copyIds.emplace(id, *copyId);
        return *copyId;
    }

    // The id a list keeps: the CAD's own.
    cad::ObjectId listedId(cad::ObjectId id) { return isCopyId(id) ? cadIdOf(id - CopyIdBase) : id; }

    // A layer's lock changed in the copy. The CAD's own selections are what a lock change is
    // made for in a run, and the copy answers those; so the CAD is told only before something is
    // written to it, or when the command lets go of the layer with its flag still changed.
    void lockChanged(const std::string& layerName, bool wasLocked, bool locked)
    {
        lockFlags.try_emplace(layerName, LockFlags{wasLocked, locked}).first->second.copy = locked;
    }

    // Brings the CAD's layer locks to the copy's.
    void sendLocks()
    {
        for (auto& [layerName, flags] : lockFlags) {
            if (flags.cad == flags.copy)
                continue;
            cadLayer(layerName).put("Lock", Variant::ofBool(flags.copy));
            flags.cad = flags.copy;
        }
    }

private:
    // The CAD's layer of that name (asked once per name).
    const Dispatch& cadLayer(const std::string& layerName)
    {
        if (auto it = cadLayers.find(layerName); it != cadLayers.end())
            return it->second;
        if (!cadLayerTable)
            cadLayerTable = cadObject.object("Layers", "Layers");
        Dispatch layer = cadLayerTable.object("Item", "Layer", arguments(Variant::ofText(layerName)));
        return cadLayers.emplace(layerName, std::move(layer)).first->second;
    }

    struct LockFlags {
        bool cad;
        bool copy;
    };
    Dispatch cadLayerTable;
    std::map<std::string, Dispatch> cadLayers;
    std::map<std::string, LockFlags> lockFlags;
};

namespace {

using SnapshotRef = std::shared_ptr<DocumentSnapshot>;

std::unique_ptr<cad::Entity> wrapEntity(std::unique_ptr<cad::Entity> copy, const SnapshotRef& snapshot);

// An entity of the copy: read from it, its id the CAD's, its writing roles the CAD's entity.
template <class Role> class CopiedEntity : public Role {
public:
    CopiedEntity(std::unique_ptr<cad::Entity> copy, SnapshotRef snapshot)
        : copy_(std::move(copy)), snapshot_(std::move(snapshot))
    {
    }

    cad::ObjectId objectId() const override { return CopyIdBase + copy_->objectId(); }
    std::string layer() const override { return copy_->layer(); }
    cad::Extents extents() const override { return copy_->extents(); }
    cad::Polyline* asPolyline() override { return copy_->asPolyline() ? cadEntity().asPolyline() : nullptr; }
    cad::Text* asText() override { return copy_->asText() ? cadEntity().asText() : nullptr; }

protected:
    cad::Entity& cadEntity()
    {
        snapshot_->sendLocks();
        if (!cadEntity_)
            cadEntity_ = snapshot_->cad->objectById(snapshot_->cadIdOf(copy_->objectId()));
        return *cadEntity_;
    }

    std::unique_ptr<cad::Entity> copy_;
    SnapshotRef snapshot_;
    std::unique_ptr<cad::Entity> cadEntity_;
};

class CopiedLine final : public CopiedEntity<cad::Line> {
public:
    using CopiedEntity::CopiedEntity;
    cad::Point startPoint() const override { return copy_->asLine()->startPoint(); }
    cad::Point endPoint() const override { return copy_->asLine()->endPoint(); }
};

// The CAD's attribute references of one block reference, asked for when the first is written.
class CadAttributes {
public:
    CadAttributes(SnapshotRef snapshot, cad::ObjectId copyId) : snapshot_(std::move(snapshot)), copyId_(copyId) {}

    cad::AttributeRef& at(std::size_t index, const std::string& tag)
    {
        snapshot_->sendLocks();
        if (!block_) {
            block_ = snapshot_->cad->objectById(snapshot_->cadIdOf(copyId_));
            list_ = cad::requireBlockRef(*block_).attributes();
        }
        if (index >= list_.size() || list_[index]->tag() != tag)
            throw CadError(snapshot_->name + ": the attribute " + tag +
                           " is no longer where the drawing's copy has it; run the command again");
        return *list_[index];
    }

private:
    SnapshotRef snapshot_;
    cad::ObjectId copyId_;
    std::unique_ptr<cad::Entity> block_;
    std::vector<std::unique_ptr<cad::AttributeRef>> list_;
};

// An attribute of the copy: written in the CAD and in the copy.
class CopiedAttribute final : public cad::AttributeRef {
public:
    CopiedAttribute(std::unique_ptr<cad::AttributeRef> copy, std::size_t index, std::shared_ptr<CadAttributes> cad)
        : copy_(std::move(copy)), index_(index), cad_(std::move(cad))
    {
    }
    std::string tag() const override { return copy_->tag(); }
    std::string text() const override { return copy_->text(); }
    void setText(const std::string& value) override
    {
        cad_->at(index_, copy_->tag()).setText(value);
        copy_->setText(value);
    }

private:
    std::unique_ptr<cad::AttributeRef> copy_;
    std::size_t index_;
    std::shared_ptr<CadAttributes> cad_;
};

class CopiedBlockRef final : public CopiedEntity<cad::BlockRef> {
public:
    using CopiedEntity::CopiedEntity;
    std::string name() const override { return block().name(); }
    cad::Point insertionPoint() const override { return block().insertionPoint(); }
    bool hasAttributes() const override { return block().hasAttributes(); }
    std::vector<std::unique_ptr<cad::AttributeRef>> attributes() const override
    {
        auto cad = std::make_shared<CadAttributes>(snapshot_, copy_->objectId());
        std::vector<std::unique_ptr<cad::AttributeRef>> copies = block().attributes();
        std::vector<std::unique_ptr<cad::AttributeRef>> out;
        for (std::size_t i = 0; i < copies.size(); ++i)
            out.push_back(std::make_unique<CopiedAttribute>(std::move(copies[i]), i, cad));
        return out;
    }
    // Attribute definitions of the block: in block coordinates, not model-space entities.
    std::vector<std::unique_ptr<cad::Entity>> constantAttributes() const override
    {
        return block().constantAttributes();
    }
    cad::BlockPlacement placement() const override { return block().placement(); }

private:
    cad::BlockRef& block() const { return *copy_->asBlockRef(); }
};

std::unique_ptr<cad::Entity> wrapEntity(std::unique_ptr<cad::Entity> copy, const SnapshotRef& snapshot)
{
    if (copy->asLine())
        return std::make_unique<CopiedLine>(std::move(copy), snapshot);
    if (copy->asBlockRef())
        return std::make_unique<CopiedBlockRef>(std::move(copy), snapshot);
    return std::make_unique<CopiedEntity<cad::Entity>>(std::move(copy), snapshot);
}

class CopiedSelectionSet final : public cad::SelectionSet {
public:
    CopiedSelectionSet(std::unique_ptr<cad::SelectionSet> copy, SnapshotRef snapshot)
        : copy_(std::move(copy)), snapshot_(std::move(snapshot))
    {
    }
    std::string name() const override { return copy_->name(); }
    int count() const override { return copy_->count(); }
    std::unique_ptr<cad::Entity> item(int index) const override { return wrapEntity(copy_->item(index), snapshot_); }
    void clear() override { copy_->clear(); }
    void erase() override { copy_->erase(); }
    void select(cad::SelectMode mode, const std::optional<cad::Point>& corner1,
                const std::optional<cad::Point>& corner2, const cad::Filter& filter) override
    {
        copy_->select(mode, corner1, corner2, filter);
    }
    void selectByPolygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter) override
    {
        copy_->selectByPolygon(mode, points, filter);
    }
    // The copies' engine asks its port, which lets the user pick in the CAD.
    void selectOnScreen(const cad::Filter& filter) override { copy_->selectOnScreen(filter); }

    cad::SelectionSet& copy() { return *copy_; }

private:
    std::unique_ptr<cad::SelectionSet> copy_;
    SnapshotRef snapshot_;
};

class CopiedSelectionSets final : public cad::SelectionSets {
public:
    CopiedSelectionSets(std::unique_ptr<cad::SelectionSets> copy, SnapshotRef snapshot)
        : copy_(std::move(copy)), snapshot_(std::move(snapshot))
    {
    }
    int count() const override { return copy_->count(); }
    std::unique_ptr<cad::SelectionSet> item(int index) const override
    {
        return std::make_unique<CopiedSelectionSet>(copy_->item(index), snapshot_);
    }
    std::unique_ptr<cad::SelectionSet> add(const std::string& name) override
    {
        return std::make_unique<CopiedSelectionSet>(copy_->add(name), snapshot_);
    }

private:
    std::unique_ptr<cad::SelectionSets> copy_;
    SnapshotRef snapshot_;
};

class CopiedQuery final : public cad::PreparedQuery {
public:
    explicit CopiedQuery(std::unique_ptr<cad::PreparedQuery> copy) : copy_(std::move(copy)) {}
    cad::SelectMode mode() const override { return copy_->mode(); }
    void run(cad::SelectionSet& set, const cad::PointList& points) override
    {
        auto* copied = dynamic_cast<CopiedSelectionSet*>(&set);
        if (!copied)
            throw CadError("a query of a drawing's copy runs on a selection set of that copy");
        copy_->run(copied->copy(), points);
    }

private:
    std::unique_ptr<cad::PreparedQuery> copy_;
};

// A layer as the copy has it; a change of its lock reaches the CAD as DocumentSnapshot::lockChanged says.
class CopiedLayer final : public cad::Layer {
public:
    CopiedLayer(std::unique_ptr<cad::Layer> copy, SnapshotRef snapshot)
        : copy_(std::move(copy)), snapshot_(std::move(snapshot))
    {
    }
    ~CopiedLayer() override
    {
        try {
            snapshot_->sendLocks();
        } catch (const std::exception&) {
            // The CAD refused: its lock stays as it was, as when a restore of the lock fails.
        }
    }
    CopiedLayer(const CopiedLayer&) = delete;
    CopiedLayer& operator=(const CopiedLayer&) = delete;

    std::string name() const override { return copy_->name(); }
    bool locked() const override { return copy_->locked(); }
    void setLocked(bool locked) override
    {
        snapshot_->lockChanged(copy_->name(), copy_->locked(), locked);
        copy_->setLocked(locked);
    }

private:
    std::unique_ptr<cad::Layer> copy_;
    SnapshotRef snapshot_;
};

class CopiedLayers final : public cad::Layers {
public:
    CopiedLayers(std::unique_ptr<cad::Layers> copy, SnapshotRef snapshot)
        : copy_(std::move(copy)), snapshot_(std::move(snapshot))
    {
    }
    int count() const override { return copy_->count(); }
    std::unique_ptr<cad::Layer> item(int index) const override
    {
        return std::make_unique<CopiedLayer>(copy_->item(index), snapshot_);
    }

private:
    std::unique_ptr<cad::Layers> copy_;
    SnapshotRef snapshot_;
};

class CopiedDocument final : public cad::Document {
public:
    explicit CopiedDocument(SnapshotRef snapshot) : snapshot_(std::move(snapshot)) {}

    std::string name() const override { return snapshot_->name; }
    cad::Variable getVariable(const std::string& name) const override { return copy().getVariable(name); }
    // A regeneration brings the CAD's display up to date for its own selections; the copy's
    // selections need none.
    void regen(int) override {}
    void activate() override { snapshot_->cad->activate(); }
    std::unique_ptr<cad::Entity> objectById(cad::ObjectId id) const override
    {
        return wrapEntity(copy().objectById(snapshot_->copyIdOf(id)), snapshot_);
    }
    std::unique_ptr<cad::SelectionSets> selectionSets() override
    {
        return std::make_unique<CopiedSelectionSets>(copy().selectionSets(), snapshot_);
    }
    std::unique_ptr<cad::Layers> layers() override
    {
        return std::make_unique<CopiedLayers>(copy().layers(), snapshot_);
    }
    std::unique_ptr<cad::ModelSpace> modelSpace() override
    {
        snapshot_->sendLocks();
        return snapshot_->cad->modelSpace();
    }
    std::unique_ptr<cad::Utility> utility() override { return snapshot_->cad->utility(); }
    bool sameDocument(const cad::Document& other) const override
    {
        if (const auto* theirs = dynamic_cast<const CopiedDocument*>(&other))
            return theirs->snapshot_ == snapshot_;
        return snapshot_->cad->sameDocument(other);
    }
    std::unique_ptr<cad::PreparedQuery> prepareQuery(cad::SelectMode mode, const cad::Filter& filter) override
    {
        return std::make_unique<CopiedQuery>(copy().prepareQuery(mode, filter));
    }
    cad::ObjectId listedId(cad::ObjectId id) const override { return snapshot_->listedId(id); }

private:
    cad::Document& copy() const { return *snapshot_->copy; }
    SnapshotRef snapshot_;
};

class SnapshotDocuments final : public cad::Documents {
public:
    SnapshotDocuments(SnapshotApplication& app, std::unique_ptr<cad::Documents> cad) : app_(app), cad_(std::move(cad))
    {
    }
    int count() const override { return cad_->count(); }
    std::unique_ptr<cad::Document> item(int index) const override { return app_.documentFor(cad_->item(index)); }

private:
    SnapshotApplication& app_;
    std::unique_ptr<cad::Documents> cad_;
};

// What the user picks in the CAD, handed to the copies' engine as entities of the copy.
class PicksInCad final : public engine::InteractivePort {
public:
    explicit PicksInCad(const std::vector<std::shared_ptr<DocumentSnapshot>>& snapshots) : snapshots_(snapshots) {}

    std::vector<cad::ObjectId> pickEntities(int documentIndex, const cad::Filter& filter) override
    {
        DocumentSnapshot& snapshot = of(documentIndex);
        SelectionSetGuard set(emptySelectionSet(*snapshot.cad, "TORVANE_PICK"));
        set->selectOnScreen(filter);
        std::vector<cad::ObjectId> ids;
        for (int k = 0; k < set->count(); ++k)
            ids.push_back(snapshot.copyIdOf(set->item(k)->objectId()));
        set.erase();
        return ids;
    }
    std::optional<cad::Point> pickPoint(int documentIndex, const std::string& prompt) override
    {
        return of(documentIndex).cad->utility()->getPoint(prompt);
    }

private:
    DocumentSnapshot& of(int documentIndex)
    {
        for (const auto& s : snapshots_)
            if (s->copyIndex == documentIndex)
                return *s;
        throw CadError("no drawing's copy " + std::to_string(documentIndex));
    }
    const std::vector<std::shared_ptr<DocumentSnapshot>>& snapshots_;
};

// A file name in the temporary folder for one exported copy, without its extension.
std::filesystem::path copyBaseName()
{
    static std::atomic<unsigned> counter{0};
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    const std::filesystem::path base = n ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    return base / (L"torvane-copy-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
}

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty selection set of the CAD's document for Export: one Add call unless the name is taken.
std::unique_ptr<cad::SelectionSet> exportSelectionSet(cad::Document& cadDocument)
{
    const std::string name = "TORVANE_EXPORT";
    try {
        return cadDocument.selectionSets()->add(name);
    } catch (const AutomationError&) {
        return emptySelectionSet(cadDocument, name);
    }
}

// True when the CAD does not know the member at all (an older or other CAD).
bool unknownMember(const AutomationError& e)
{
    return e.result() == DISP_E_UNKNOWNNAME || e.result() == DISP_E_MEMBERNOTFOUND;
}

} // namespace

SnapshotApplication::SnapshotApplication(ComApplication& cad)
    : cad_(cad), copies_(std::make_unique<engine::EmbeddedApplication>()),
      picks_(std::make_unique<PicksInCad>(snapshots_))
{
    copies_->setPort(picks_.get());
}

SnapshotApplication::~SnapshotApplication() = default;

std::unique_ptr<cad::Document> SnapshotApplication::activeDocument()
{
    return documentFor(cad_.activeDocument());
}

std::unique_ptr<cad::Documents> SnapshotApplication::documents()
{
    return std::make_unique<SnapshotDocuments>(*this, cad_.documents());
}

std::unique_ptr<cad::Document> SnapshotApplication::documentFor(std::unique_ptr<cad::Document> cadDocument)
{
    for (const Known& known : known_)
        if (known.cadDocument->sameDocument(*cadDocument))
            return known.snapshot ? std::make_unique<CopiedDocument>(known.snapshot) : std::move(cadDocument);
    std::shared_ptr<DocumentSnapshot> snapshot = take(*cadDocument);
    if (!snapshot) {
        ++documentsWalked_;
        const Dispatch* object = automationObjectOf(*cadDocument);
        known_.push_back({object ? makeDocument(*object) : nullptr, nullptr});
        if (!known_.back().cadDocument)
            known_.pop_back();
        return cadDocument;
    }
    ++snapshotsTaken_;
    snapshots_.push_back(snapshot);
    known_.push_back({std::move(cadDocument), snapshot});
    return std::make_unique<CopiedDocument>(snapshot);
}

std::shared_ptr<DocumentSnapshot> SnapshotApplication::take(cad::Document& cadDocument)
{
    const Dispatch* object = automationObjectOf(cadDocument);
    if (!object)
        return nullptr;
    auto snapshot = std::make_shared<DocumentSnapshot>();
    snapshot->cadObject = *object;
    snapshot->name = cadDocument.name();
    const std::filesystem::path base = copyBaseName();
    std::filesystem::path file = base;
    file += L".dxf";
    std::string bytes;
    {
        // Export takes a selection set, which it ignores for DXF: an empty one of the document's,
        // deleted again (a set of the name left over from a run that could not delete it is
        // emptied and reused).
        SelectionSetGuard guard(exportSelectionSet(cadDocument));
        const Dispatch& set = *automationObjectOf(*guard);
        try {
            object->call("Export", arguments(Variant::ofText(utf8FromWide(base.c_str(), base.native().size())),
                                             Variant::ofText("DXF"), Variant::ofObject(set.raw())));
        } catch (const AutomationError& e) {
            if (!unknownMember(e))
                throw;
            guard.erase();
            return nullptr; // a CAD without the export: walked
        }
        guard.erase();
        bytes = readWhole(file);
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    if (bytes.empty())
        throw CadError(snapshot->name + ": the CAD wrote no copy of the drawing to " +
                       utf8FromWide(file.c_str(), file.native().size()));
    std::unique_ptr<dxf::Drawing> drawing = dxf::Drawing::readBytes(std::move(bytes), snapshot->name);
    // Entities are found again in the CAD by their handles: a copy without them is of no use.
    for (std::size_t e = 0; e < drawing->entityCount(); ++e)
        if (drawing->entityHandle(e).empty())
            return nullptr;
    snapshot->cad = makeDocument(*object);
    snapshot->copies = copies_.get();
    snapshot->copyIndex = copies_->adopt(std::move(drawing));
    snapshot->copy = copies_->documents()->item(snapshot->copyIndex);
    return snapshot;
}

} // namespace torvane::com

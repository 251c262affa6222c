// Named selection sets of a document and the prepared queries that fill them.
#pragma once

#include <memory>
#include <string>

#include "cad/cad.h"
#include "engine/document_state.h"
#include "engine/handle_memory.h"
#include "engine/spatial_selection.h"

namespace torvane::engine {

class InteractivePort;

class EmbeddedSelectionSet final : public cad::SelectionSet, public PooledHandle {
public:
    EmbeddedSelectionSet(const DocumentRef& doc, std::shared_ptr<SetData> set, bool useIndex, InteractivePort* port)
        : doc_(doc), set_(std::move(set)), useIndex_(useIndex), port_(port)
    {
    }

    std::string name() const override { return live().name; }
    int count() const override { return static_cast<int>(live().members.size()); }
    std::unique_ptr<cad::Entity> item(int index) const override;
    cad::ObjectId itemId(int index) const override;
    void clear() override { live().clear(); }
    void erase() override;
    void select(cad::SelectMode mode, const std::optional<cad::Point>& c1, const std::optional<cad::Point>& c2,
                const cad::Filter& filter) override;
    void selectByPolygon(cad::SelectMode mode, const cad::PointList& points, const cad::Filter& filter) override;
    void selectOnScreen(const cad::Filter& filter) override;

    // The members, once the document is known to be open and the set not deleted; CadError
    // otherwise.
    SetData& live() const;
    const DocumentRef& document() const noexcept { return doc_; }

private:
    // The entity index of a member; CadError when there is no such member.
    std::uint32_t member(int index) const;

    DocumentRef doc_;
    std::shared_ptr<SetData> set_;
    bool useIndex_;
    InteractivePort* port_;
};

class EmbeddedSelectionSets : public cad::SelectionSets, public PooledHandle {
public:
    EmbeddedSelectionSets(const DocumentRef& doc, bool useIndex, InteractivePort* port)
        : doc_(doc), useIndex_(useIndex), port_(port)
    {
    }
    int count() const override { return static_cast<int>(doc_.live().sets.size()); }
    std::unique_ptr<cad::SelectionSet> item(int index) const override;
    std::unique_ptr<cad::SelectionSet> add(const std::string& name) override;

private:
    DocumentRef doc_;
    bool useIndex_;
    InteractivePort* port_;
};

// A filter and mode asked of a document once: it owns the filter's query cache (the filter
// compiled, its bucket grid and its recent answers) and the scratch of its polygons, so a run
// shares nothing with other queries. Run after its document was closed it throws CadError.
class EmbeddedPreparedQuery final : public cad::PreparedQuery {
public:
    // CadError for a mode other than window, fence, crossing polygon and all, or a filter the
    // engine does not take.
    EmbeddedPreparedQuery(const DocumentRef& doc, cad::SelectMode mode, const cad::Filter& filter, bool useIndex);

    cad::SelectMode mode() const override { return mode_; }
    void run(cad::SelectionSet& set, const cad::PointList& points) override;

private:
    DocumentRef doc_;
    cad::SelectMode mode_;
    std::shared_ptr<QueryCache> cache_;
    PolygonScratch scratch_;
    bool useIndex_;
};

} // namespace torvane::engine

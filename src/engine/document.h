// A document of the embedded engine as the CAD interface shows it.
#pragma once

#include <memory>
#include <string>

#include "cad/cad.h"
#include "engine/document_state.h"

namespace torvane::engine {

class EmbeddedApplication;

class EmbeddedDocument : public cad::Document {
public:
    EmbeddedDocument(EmbeddedApplication& app, const DocumentRef& doc);

    std::string name() const override;
    cad::Variable getVariable(const std::string& name) const override;
    void regen(int viewports) override;
    void activate() override;
    std::unique_ptr<cad::Entity> objectById(cad::ObjectId id) const override;
    std::unique_ptr<cad::SelectionSets> selectionSets() override;
    std::unique_ptr<cad::Layers> layers() override;
    std::unique_ptr<cad::ModelSpace> modelSpace() override;
    std::unique_ptr<cad::Utility> utility() override;
    bool sameDocument(const cad::Document& other) const override;
    // A query that owns the filter's compiled form, its bucket grid and its recent answers.
    std::unique_ptr<cad::PreparedQuery> prepareQuery(cad::SelectMode mode, const cad::Filter& filter) override;

private:
    EmbeddedApplication& app_;
    DocumentRef doc_;
};

} // namespace torvane::engine

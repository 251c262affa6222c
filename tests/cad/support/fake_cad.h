// A small scripted CAD for tests of the drawing queries: documents with layers, lines and block
// references, named selection sets, a scripted answer to every selection, and failures injected
// by operation name. Every call is logged so tests can check what was done to the drawing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cad/cad.h"

namespace torvane::fake {

struct FakeAttribute {
    std::string tag;
    std::string text;
};

struct FakeEntity {
    cad::ObjectId id = 0;
    std::string type; // "LINE", "INSERT", ...
    std::string layer = "0";
    cad::Point start, end; // LINE
    std::string blockName; // INSERT
    cad::Point insertion;  // INSERT
    std::vector<FakeAttribute> attributes;
};

struct FakeLayer {
    std::string name;
    bool locked = false;
};

struct FakeSelectionSetData {
    std::string name;
    std::vector<cad::ObjectId> members;
};

struct SelectCall {
    cad::SelectMode mode;
    cad::PointList points;
    cad::Filter filter;
};

struct FakeDocumentData {
    std::string name = "drawing.dxf";
    std::vector<FakeLayer> layers;
    std::vector<FakeEntity> entities;
    std::vector<FakeSelectionSetData> selectionSets;
    // The members a selection finds; by default every entity, in order.
    std::function<std::vector<cad::ObjectId>(const SelectCall&)> selector;
    // Operations (as logged, e.g. "select", "layer.setLocked") that throw CadError.
    std::set<std::string> failOn;
    std::vector<std::string> log;

    FakeEntity& addLine(cad::ObjectId id, cad::Point a, cad::Point b, std::string layer = "WIRE");
    FakeEntity& addBlock(cad::ObjectId id, std::string blockName, cad::Point insertion,
                         std::vector<FakeAttribute> attributes = {}, std::string layer = "0");
    const FakeSelectionSetData* findSet(const std::string& setName) const;
    void touch(const std::string& operation);
};

class FakeDocument;

std::unique_ptr<cad::Document> makeDocument(std::shared_ptr<FakeDocumentData> data);

class FakeApplication : public cad::Application {
public:
    std::vector<std::shared_ptr<FakeDocumentData>> documents_;
    int active = 0;

    std::unique_ptr<cad::Document> activeDocument() override;
    std::unique_ptr<cad::Documents> documents() override;
    std::intptr_t mainWindowHandle() const override { return 0x1234; }
    void zoomCenter(double, double, double) override {}
};

} // namespace torvane::fake

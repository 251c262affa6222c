// The CAD a command test runs its command on and reads its results back through. The test's
// drawings live in an embedded engine; the command reaches them either through the engine itself
// (the core's test programs) or, in the automation client's test build, through the automation
// client talking to the mock BricsCAD that answers from the same engine. The table of cases is
// the same for both.
#pragma once

#include <memory>
#include <optional>

#include "cad/cad.h"
#include "cad/connection.h"
#include "engine/engine.h"

namespace torvane::testing {

class CadUnderTest {
public:
    explicit CadUnderTest(engine::EmbeddedApplication& engine);
    ~CadUnderTest();
    CadUnderTest(const CadUnderTest&) = delete;
    CadUnderTest& operator=(const CadUnderTest&) = delete;

    // What the command connects through.
    CadConnector& connector() { return *connector_; }
    // The same application, for reading the results back.
    cad::Application& application() { return *application_; }

private:
    // What stands between the test and the engine (nothing for the engine itself).
    struct Link;
    std::unique_ptr<Link> link_;
    cad::Application* application_ = nullptr;
    std::optional<FixedConnector> connector_;
};

} // namespace torvane::testing

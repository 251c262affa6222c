// The automation client's build of the command tests: the engine behind the mock BricsCAD in
// this process, reached through the automation client (every call a late-bound IDispatch call).
#include <memory>

#include "com/com_application.h"
#include "com/support/mock_bricscad.h"
#include "support/cad_under_test.h"

namespace torvane::testing {

struct CadUnderTest::Link {
    explicit Link(engine::EmbeddedApplication& engine)
        : app(com::Dispatch(std::make_shared<com::Session>(), makeMockApplication(engine, state), "Application"))
    {
    }
    com::ComApartment apartment;
    MockServerState state;
    com::ComApplication app;
};

CadUnderTest::CadUnderTest(engine::EmbeddedApplication& engine) : link_(std::make_unique<Link>(engine))
{
    application_ = &link_->app;
    connector_.emplace(link_->app);
}

CadUnderTest::~CadUnderTest() = default;

} // namespace torvane::testing

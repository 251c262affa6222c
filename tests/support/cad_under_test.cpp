// The core's test programs: commands run on the embedded engine directly.
#include "support/cad_under_test.h"

namespace torvane::testing {

struct CadUnderTest::Link {};

CadUnderTest::CadUnderTest(engine::EmbeddedApplication& engine) : application_(&engine)
{
    connector_.emplace(engine);
}

CadUnderTest::~CadUnderTest() = default;

} // namespace torvane::testing

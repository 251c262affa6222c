#include <gtest/gtest.h>

#include "cad/connection.h"
#include "cad/support/fake_cad.h"

using namespace torvane;

namespace {

// Stands for a running CAD program: found or not, and how often it was asked.
class CountingConnector : public CadConnector {
public:
    cad::Application* found = nullptr;
    int asked = 0;
    cad::Application* connect(ConnectionFailure& failure) override
    {
        ++asked;
        if (!found)
            failure = ConnectionFailure::NotFound;
        return found;
    }
};

// The commands work on the program's own drawings once one is open, and only then: before, the
// running CAD program is asked, and its failure is the command's.
TEST(OwnDrawingsFirstConnector, OwnDrawingsOnceOneIsOpen)
{
    fake::FakeApplication own;
    fake::FakeApplication running;
    CountingConnector other;
    OwnDrawingsFirstConnector choice(own, other);
    struct Case {
        const char* name;
        bool ownDrawingOpen;
        bool cadRunning;
        cad::Application* expected;
        int asked;
    };
    for (const Case& c : {Case{"nothing open, no CAD", false, false, nullptr, 1},
                          Case{"nothing open, CAD running", false, true, &running, 1},
                          Case{"a drawing open, CAD running", true, true, &own, 0},
                          Case{"a drawing open, no CAD", true, false, &own, 0}}) {
        SCOPED_TRACE(c.name);
        own.documents_.clear();
        if (c.ownDrawingOpen)
            own.documents_.push_back(std::make_shared<fake::FakeDocumentData>());
        other.found = c.cadRunning ? &running : nullptr;
        other.asked = 0;
        ConnectionFailure failure = ConnectionFailure::Unsupported;
        EXPECT_EQ(choice.connect(failure), c.expected);
        EXPECT_EQ(other.asked, c.asked);
        if (!c.expected) {
            EXPECT_EQ(failure, ConnectionFailure::NotFound);
        }
    }
}

} // namespace

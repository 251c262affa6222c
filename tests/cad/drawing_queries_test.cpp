/*
 * Checks that emptySelectionSet empties and returns a set whose name matches exactly, leaving the
 * other sets alone, and adds a new empty set when no name matches.
 */
#include <gtest/gtest.h>

#include "cad/drawing_queries.h"
#include "cad/support/fake_cad.h"

using namespace torvane;
using torvane::fake::FakeDocumentData;

namespace {

TEST(emptySelectionSet, ReusesAnExistingSetEmptiedOrAddsANewOne)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->selectionSets = {{"SSOTHER", {1}}, {"SSWIRE", {1, 2, 3}}, {"sswire2", {}}};
    auto doc = fake::makeDocument(d);

    auto existing = emptySelectionSet(*doc, "SSWIRE");
    EXPECT_EQ(existing->name(), "SSWIRE");
    EXPECT_EQ(existing->count(), 0);
    // Still three sets, so no extra set was added next to the one that was emptied.
    EXPECT_EQ(d->selectionSets.size(), 3u);
    EXPECT_EQ(d->findSet("SSOTHER")->members.size(), 1u) << "other sets are left alone";

    // Names compare case-sensitively: "sswire" is not "SSWIRE" and gets a set of its own.
    auto fresh = emptySelectionSet(*doc, "sswire");
    EXPECT_EQ(fresh->name(), "sswire");
    EXPECT_EQ(d->selectionSets.size(), 4u);
}

} // namespace

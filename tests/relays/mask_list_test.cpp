// Block-name mask lists: how a list splits into masks, what each mask matches, and which masks
// are malformed.
#include <gtest/gtest.h>

#include "geometry/wildcard.h"
#include "relays/mask_list.h"

using namespace torvane;

namespace {

TEST(matchesMaskList, Table)
{
    struct Case {
        const char* name;
        const char* list;
        bool expected;
    };
    const Case cases[] = {
        // The default masks.
        {"COIL12", "COIL*,CR2*,THR2*", true},
        {"coil12", "COIL*,CR2*,THR2*", true}, // a to z without case
        {"CR2", "COIL*,CR2*,THR2*", true},    // * may stand for nothing
        {"XCOIL", "COIL*,CR2*,THR2*", false}, // the whole name must match
        {"CR21", "CR2?", true},
        {"CR2", "CR2?", false}, // ? is exactly one character
        {"CR212", "CR2?", false},
        // Splitting the list.
        {"CR25", "COIL*, CR2*", true}, // blanks after a comma are skipped
        {"MY", "MY COIL", true},       // a blank ends an entry: two masks MY and COIL
        {"COIL", "MY COIL", true},
        {"MY COIL", "MY COIL", false},
        {"MY COIL", "\"MY COIL\"", true}, // a quoted entry keeps its blank
        {"A\"B", "\"A\"\"B\"", true},     // a doubled quote stands for one
        {"", "A,", true},                 // a trailing comma adds an empty mask
        {"", "A", false},
        {"", "", false}, // an empty list matches nothing
        {"A", "", false},
        {"B", ",B", true},
        // Wildcards.
        {"ACON1", "*", true},
        {"", "*", true},
        {"AXXB", "A*B", true},
        {"AB", "A**B", true},
        {"ABAB", "*AB", true},
        {"ABAC", "*AB", false},
        {"AXBXC", "A*B*C", true},
        {"AXBX", "A*B*C", false},
        {"K12", "K??", true},
        {"K1", "K?*", true},
        {"K", "K?*", false},
        // Sets.
        {"R3", "R[1-5]", true},
        {"R6", "R[1-5]", false},
        {"R6", "R[!1-5]", true},
        {"R3", "R[!1-5]", false},
        {"RB", "R[abc]", true}, // letters in sets ignore case too
        {"Rb", "R[A-C]", true},
        {"RD", "R[a-c]", false},
        {"R-", "R[!a]", true},
        {"R!", "R[a!]", true}, // ! anywhere but first is itself
        {"R[", "R[[]", true},
        {"RX]", "RX]", true},  // ] outside a set is itself
        {"R", "R[!a]", false}, // a set takes one character
        // Characters beyond ASCII: one character each, matched exactly.
        {"リレー1", "リレー?", true},
        {"リレー1", "リ*", true},
        {"ÄCON", "äCON", false}, // only a to z ignore case
        {"R³", "R[²-³]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " against " + c.list);
        EXPECT_EQ(matchesMaskList(c.name, c.list), c.expected);
    }
}

TEST(matchesMaskList, MalformedMasksAreErrorsNamingTheMask)
{
    struct Case {
        const char* list;
        const char* fault;
    };
    const Case cases[] = {
        {"COIL[12", "no closing"}, {"COIL*,R[", "no closing"}, {"R[]", "is empty"}, {"R[!]", "is empty"},
        {"R[-5]", "no start"},     {"R[!-5]", "no start"},     {"R[1-]", "no end"}, {"A,R[1-", "no closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        try {
            matchesMaskList("R1", c.list);
            ADD_FAILURE() << "no error";
        } catch (const MaskError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
            EXPECT_NE(what.find("malformed mask"), std::string::npos) << what;
        }
    }
}

// A reversed range holds no character, in the relay masks as in the CAD's layer and block
// filters; the set's other members still count. The masks negate a set with "!", the CAD
// patterns with "~".
TEST(ReversedRange, MatchesNothingInMasksAndCadPatterns)
{
    struct Case {
        const char* mask;
        const char* cadPattern;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"[Z-A]", "[Z-A]", "M", false},      {"[Z-A]", "[Z-A]", "Z", false},     {"[Z-A]", "[Z-A]", "A", false},
        {"[Z-A]", "[Z-A]", "", false},       {"[!Z-A]", "[~Z-A]", "M", true},    {"[!Z-A]", "[~Z-A]", "Z", true},
        {"R[9-1X]", "R[9-1X]", "R5", false}, {"R[9-1X]", "R[9-1X]", "Rx", true}, {"R[1-3]", "R[1-3]", "R2", true},
        {"[я-а]*", "[я-а]*", "бит", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " against " + c.name);
        EXPECT_EQ(MaskList(c.mask).matches(c.name), c.expected);
        EXPECT_EQ(geom::WildcardPattern(c.cadPattern).matches(c.name), c.expected);
    }
}

TEST(MaskList, MessageNamesTheSettingTheMaskAndTheList)
{
    try {
        MaskList("COIL*,CR[2", "RYCOIL");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "RYCOIL: malformed mask \"CR[2\" in the list \"COIL*,CR[2\": a set has no closing \"]\"");
    }
    EXPECT_TRUE(MaskList("ACON*,", "RYACON").matches("acon7"));
}

} // namespace

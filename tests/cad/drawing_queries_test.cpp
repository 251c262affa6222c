#include "cad/drawing_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "shell/text.h"

#include "cad/support/fake_cad.h"

using namespace torvane;
using torvane::fake::FakeAttribute;
using torvane::fake::FakeDocumentData;

namespace {

std::shared_ptr<FakeDocumentData> titleDrawing(bool titleLocked)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->layers = {{"0", false}, {"TITLE", titleLocked}, {"WIRE", true}};
    d->addBlock(10, "TITLE", {0, 0, 0}, {{"DRAWN", "k"}, {"ZSHEET", "12"}, {"ZSHEET", "99"}}, "TITLE");
    return d;
}

bool contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

TEST(emptySelectionSet, ReusesAnExistingSetEmptiedOrAddsANewOne)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->selectionSets = {{"SSOTHER", {1}}, {"SSWIRE", {1, 2, 3}}, {"sswire2", {}}};
    auto doc = fake::makeDocument(d);

    auto existing = emptySelectionSet(*doc, "SSWIRE");
    EXPECT_EQ(existing->name(), "SSWIRE");
    EXPECT_EQ(existing->count(), 0);
    EXPECT_EQ(d->selectionSets.size(), 3u);
    EXPECT_EQ(d->findSet("SSOTHER")->members.size(), 1u) << "other sets are left alone";

    // Names compare case-sensitively: "sswire" is not "SSWIRE" and gets a set of its own.
    auto fresh = emptySelectionSet(*doc, "sswire");
    EXPECT_EQ(fresh->name(), "sswire");
    EXPECT_EQ(d->selectionSets.size(), 4u);
}

TEST(readSheetNumber, ReadsTheFirstTitleBlockAndRestoresTheLayerLock)
{
    struct Case {
        const char* name;
        bool titleLocked;
    };
    for (const Case& c : {Case{"locked title layer", true}, Case{"unlocked title layer", false}}) {
        SCOPED_TRACE(c.name);
        auto d = titleDrawing(c.titleLocked);
        d->addBlock(11, "TITLE", {0, 0, 0}, {{"ZSHEET", "second"}}, "TITLE");
        Settings s;
        EXPECT_EQ(readSheetNumber(*fake::makeDocument(d), s), "12") << "first member, first ZSHEET";
        EXPECT_EQ(d->layers[1].locked, c.titleLocked);
        EXPECT_TRUE(d->layers[2].locked) << "other layers are never touched";
        EXPECT_EQ(d->findSet("SSSHEET"), nullptr) << "the selection set is deleted";
        EXPECT_TRUE(contains(d->log, "layer.setLocked") == c.titleLocked)
            << "an unlocked layer needs no change at all";
    }
}

TEST(readSheetNumber, EmptyWhenNothingMatches)
{
    struct Case {
        const char* name;
        std::vector<FakeAttribute> attributes;
        std::string blockName;
        std::string shname;
    };
    const Case cases[] = {
        {"no ZSHEET attribute", {{"OTHER", "1"}}, "TITLE", "TITLE"},
        {"no attributes", {}, "TITLE", "TITLE"},
        {"tag differs in case", {{"zsheet", "1"}}, "TITLE", "TITLE"},
        {"wildcard block name setting never matches exactly", {{"ZSHEET", "1"}}, "TITLE", "TIT*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = std::make_shared<FakeDocumentData>();
        d->addBlock(10, c.blockName, {}, c.attributes, "TITLE");
        Settings s;
        s.SHNAME = c.shname;
        EXPECT_EQ(readSheetNumber(*fake::makeDocument(d), s), "");
    }

    auto empty = std::make_shared<FakeDocumentData>();
    empty->selector = [](const fake::SelectCall&) { return std::vector<cad::ObjectId>{}; };
    EXPECT_EQ(readSheetNumber(*fake::makeDocument(empty), Settings{}), "") << "no title block, no TITLE layer";
    EXPECT_FALSE(contains(empty->log, "layer.setLocked"));
}

TEST(readSheetNumber, PassesTheTitleFilterAndSelectsAll)
{
    auto d = titleDrawing(false);
    fake::SelectCall seen{};
    d->selector = [&](const fake::SelectCall& call) {
        seen = call;
        return std::vector<cad::ObjectId>{10};
    };
    Settings s;
    s.SHLAY = "TIT*";
    readSheetNumber(*fake::makeDocument(d), s);
    EXPECT_EQ(seen.mode, cad::SelectMode::All);
    EXPECT_EQ(seen.filter.codes(), (std::vector<std::int16_t>{8, 0, 2}));
    EXPECT_EQ(seen.filter.values(), (std::vector<std::string>{"TIT*", "INSERT", "TITLE"}));
}

TEST(readSheetNumber, ErrorsLeaveTheLayerAndTheSetAsTheyWere)
{
    for (bool locked : {true, false}) {
        for (const char* failing : {"select", "set.item", "block.attributes"}) {
            SCOPED_TRACE(std::string(failing) + (locked ? " locked" : " unlocked"));
            auto d = titleDrawing(locked);
            d->failOn = {failing};
            EXPECT_THROW(readSheetNumber(*fake::makeDocument(d), Settings{}), CadError);
            EXPECT_EQ(d->layers[1].locked, locked);
            EXPECT_EQ(d->findSet("SSSHEET"), nullptr);
        }
    }
}

TEST(readSheetNumber, AMemberThatIsNotABlockIsAnError)
{
    auto d = std::make_shared<FakeDocumentData>();
    d->layers = {{"TITLE", true}};
    d->addLine(5, {}, {1, 1, 0}, "TITLE");
    EXPECT_THROW(readSheetNumber(*fake::makeDocument(d), Settings{}), CadError);
    EXPECT_TRUE(d->layers[0].locked);
    EXPECT_EQ(d->findSet("SSSHEET"), nullptr);
}

TEST(readTerminalText, JoinsNameAndName1InBlockOrder)
{
    struct Case {
        const char* name;
        std::vector<FakeAttribute> attributes;
        const char* expected;
    };
    const Case cases[] = {
        {"NAME then NAME1", {{"NAME", "X1-"}, {"NAME1", "12"}}, "X1-12"},
        {"NAME1 before NAME stops the walk", {{"NAME1", "12"}, {"NAME", "X1-"}}, "12"},
        {"only NAME1", {{"NAME1", "7"}}, "7"},
        {"two NAMEs, the last wins", {{"NAME", "A"}, {"NAME", "B"}}, "B"},
        {"other tags ignored", {{"OTHER", "Q"}, {"NAME", "T"}, {"X", "Y"}}, "T"},
        {"tags compare case-sensitively", {{"name", "T"}, {"Name1", "1"}}, ""},
        {"no attributes", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = std::make_shared<FakeDocumentData>();
        d->addBlock(1, "INCIR1", {}, c.attributes);
        auto doc = fake::makeDocument(d);
        auto entity = doc->objectById(1);
        EXPECT_EQ(readTerminalText(cad::requireBlockRef(*entity), Settings{}), c.expected);
    }
}

std::vector<std::string> column(const TextGrid& g, int col)
{
    std::vector<std::string> out;
    for (int r = 1; r < g.rowCount(); ++r)
        out.push_back(g.cell(r, col));
    return out;
}

TextGrid gridOf(const std::vector<std::pair<std::string, std::string>>& rows)
{
    TextGrid g(3, static_cast<int>(rows.size()) + 1);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        g.setCell(r, 0, rows[static_cast<std::size_t>(r - 1)].first);
        g.setCell(r, 2, rows[static_cast<std::size_t>(r - 1)].second);
        g.setObject(r, 2, r);
    }
    return g;
}

TEST(sortGridRows, OrdersByUtf16TextsWithTheExchangeOrderForEqualKeys)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;  // (tag, key)
        std::vector<std::string> expectedTags;
    };
    const Case cases[] = {
        {"equal keys B, B, A end as A, B(second), B(first)", {{"b1", "B"}, {"b2", "B"}, {"a", "A"}}, {"a", "b2", "b1"}},
        {"texts, not numbers: 10 before 9", {{"9", "9"}, {"10", "10"}, {"100", "100"}}, {"10", "100", "9"}},
        {"empty keys first", {{"x", "X"}, {"e", ""}, {"a", "A"}}, {"e", "a", "x"}},
        {"case matters: upper before lower", {{"l", "a"}, {"u", "B"}}, {"u", "l"}},
        {"a prefix is smaller", {{"long", "R10"}, {"short", "R1"}}, {"short", "long"}},
        {"UTF-16 order: U+FF21 after U+1F600", {{"fw", "Ａ"}, {"emoji", "\xF0\x9F\x98\x80"}}, {"emoji", "fw"}},
        {"one data row unchanged", {{"only", "Z"}}, {"only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid g = gridOf(c.rows);
        sortGridRows(g, 2, -1);
        EXPECT_EQ(column(g, 0), c.expectedTags);
        for (int r = 1; r < g.rowCount(); ++r)
            EXPECT_EQ(g.object(r, 2), std::find_if(c.rows.begin(), c.rows.end(),
                                                   [&](const auto& p) { return p.first == g.cell(r, 0); }) -
                                          c.rows.begin() + 1)
                << "object slots travel with their rows";
    }
}

TEST(sortGridRows, TwoKeyColumnsAreConcatenated)
{
    TextGrid g(3, 4);
    const char* rows[][3] = {{"r1", "B", "1"}, {"r2", "A", "2"}, {"r3", "A", "10"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 3; ++c)
            g.setCell(r, c, rows[r - 1][c]);
    sortGridRows(g, 1, 2);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"r3", "r2", "r1"}));
    sortGridRows(g, -1, 2);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"r1", "r3", "r2"}));
}

}  // namespace

namespace {

// The exchange sort written out literally, as the reference the fast sort must equal.
void referenceExchangeSort(TextGrid& g, int column)
{
    for (int i = 1; i <= g.rowCount() - 2; ++i) {
        std::string k = g.cell(i, column);
        for (int j = i + 1; j <= g.rowCount() - 1; ++j) {
            if (compareOrdinalUtf16(k, g.cell(j, column)) > 0) {
                g.swapRows(i, j);
                k = g.cell(i, column);
            }
        }
    }
}

TEST(sortGridRows, EqualsTheLiteralExchangeSortOnRandomLists)
{
    std::mt19937 random(7);
    const std::vector<std::string> alphabet = {"", "1", "10", "9", "A", "a", "B", "101", "線番", "Ａ"};
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + static_cast<int>(random() % 40);
        TextGrid fast(2, rows + 1), literal(2, rows + 1);
        for (int r = 1; r <= rows; ++r) {
            const std::string key = alphabet[random() % (round % 2 ? 3 : alphabet.size())];
            for (TextGrid* g : {&fast, &literal}) {
                g->setCell(r, 1, key);
                g->setObject(r, 1, r);
            }
        }
        if (round % 5 == 0)  // already sorted input as well
            sortGridRows(literal, 1, -1), sortGridRows(fast, 1, -1);
        sortGridRows(fast, 1, -1);
        referenceExchangeSort(literal, 1);
        for (int r = 1; r <= rows; ++r)
            ASSERT_EQ(fast.object(r, 1), literal.object(r, 1)) << "round " << round << " row " << r;
    }
}

}  // namespace

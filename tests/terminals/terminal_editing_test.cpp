// Editing the terminal list: moving marked rows, the split between the inscription lines, blank
// rows, deleting and clearing. Lists are written as terminal numbers, "*" in front of a marked row.
#include <gtest/gtest.h>

#include "commands/list_layouts.h"
#include "scripted/scripted_host.h"
#include "terminals/terminal_editing.h"

using namespace torvane;

namespace {

using List = std::vector<std::string>;

// A list whose rows carry the numbers 1, 2, ... in "No.".
TextGrid makeList(const List& rows)
{
    TextGrid grid;
    layOutTerminalList(grid);
    // Row 0 is the header, so n list entries need n + 1 grid rows; {"T1", "*T2"} fills rows 1 and
    // 2 of a three-row grid.
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        // The emptiness test comes before the first character is read, so "" is an unmarked blank
        // row and "*" alone is a marked blank row, as the last move case uses.
        const bool marked = !rows[i].empty() && rows[i][0] == '*';
        // No. gets the row's own number as text, so numbersOf can show whether a command rewrote
        // it.
        grid.setCell(r, TerminalNo, std::to_string(r));
        grid.setCell(r, TerminalNumber, marked ? rows[i].substr(1) : rows[i]);
        setTerminalRowMarked(grid, r, marked);
    }
    return grid;
}

List listOf(const TextGrid& grid)
{
    // Reverses makeList by putting "*" back before the terminal number of each marked row, so an
    // unchanged list comes back exactly as it was written.
    List rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows.push_back((isTerminalRowMarked(grid, r) ? "*" : "") + grid.cell(r, TerminalNumber));
    return rows;
}

List numbersOf(const TextGrid& grid)
{
    // Reads No. from row 1 on, leaving out the header row.
    List numbers;
    for (int r = 1; r < grid.rowCount(); ++r)
        numbers.push_back(grid.cell(r, TerminalNo));
    return numbers;
}

TEST(TerminalEditing, UpAndDownMoveMarkedRowsOnePlace)
{
    struct Case {
        List before, up, down;
    };
    // Each case reads: before, after UP, after DOWN. Marked rows move past the unmarked row next
    // to them as a block, and a marked row already at the edge stays: in {"*T1", "T2", "*T3"} UP
    // leaves T1 and moves T3 over T2, and DOWN leaves T3 and moves T1 under T2. With no marks or
    // all marks nothing moves, and a marked blank row moves like a filled one.
    const std::vector<Case> cases{
        {{"T1", "*T2", "*T3", "T4"}, {"*T2", "*T3", "T1", "T4"}, {"T1", "T4", "*T2", "*T3"}},
        {{"*T1", "*T2", "T3"}, {"*T1", "*T2", "T3"}, {"T3", "*T1", "*T2"}},
        {{"*T1", "T2", "*T3"}, {"*T1", "*T3", "T2"}, {"T2", "*T1", "*T3"}},
        {{"T1", "T2"}, {"T1", "T2"}, {"T1", "T2"}},
        {{"*T1", "*T2"}, {"*T1", "*T2"}, {"*T1", "*T2"}},
        {{"T1", "*", "T3", "*T4", "T5"}, {"*", "T1", "*T4", "T3", "T5"}, {"T1", "T3", "*", "T5", "*T4"}},
    };
    for (const Case& c : cases) {
        // UP and DOWN each start from a fresh grid built from the same list, so neither result
        // depends on the other.
        TextGrid up = makeList(c.before);
        moveTerminalRowsUp(up);
        EXPECT_EQ(listOf(up), c.up) << "UP on " << ::testing::PrintToString(c.before);
        TextGrid down = makeList(c.before);
        moveTerminalRowsDown(down);
        EXPECT_EQ(listOf(down), c.down) << "DOWN on " << ::testing::PrintToString(c.before);
    }
}

TEST(TerminalEditing, UpAndDownRenumberEveryRowButNotASingleRow)
{
    TextGrid grid = makeList({"T1", "", "*T3"});
    // No. is spoiled on two rows so that a rewrite to 1, 2, 3 is visible.
    grid.setCell(1, TerminalNo, "7");
    grid.setCell(2, TerminalNo, "");
    moveTerminalRowsUp(grid);
    EXPECT_EQ(numbersOf(grid), (List{"1", "2", "3"})) << "the blank row is numbered too";
    // No. is spoiled again so that DOWN's own renumbering is checked. After UP the list is T1,
    // *T3, blank, and DOWN puts T3 back last.
    grid.setCell(3, TerminalNo, "x");
    moveTerminalRowsDown(grid);
    EXPECT_EQ(numbersOf(grid), (List{"1", "2", "3"}));

    TextGrid single = makeList({"*T1"});
    // With one row neither command moves anything, and the No. "9" survives both, unlike in the
    // three-row list above.
    single.setCell(1, TerminalNo, "9");
    moveTerminalRowsUp(single);
    moveTerminalRowsDown(single);
    EXPECT_EQ(numbersOf(single), (List{"9"}));
    EXPECT_EQ(listOf(single), (List{"*T1"}));
}

// Ten rows T1..T10 with the given rows marked, a view of three rows from topBefore; the top row
// after the command.
struct ScrollCase {
    const char* name;
    // 1-based row numbers among T1..T10 to mark.
    std::vector<int> marked;
    // Grid top rows before and after the command.
    int topBefore, topAfter;
};

int topRowAfter(void (*command)(TextGrid&), const ScrollCase& c)
{
    List rows;
    for (int r = 1; r <= 10; ++r)
        rows.push_back("T" + std::to_string(r));
    for (int r : c.marked)
        rows[static_cast<std::size_t>(r - 1)].insert(0, "*");
    TextGrid grid = makeList(rows);
    // With three visible rows and top t, the view shows rows t to t + 2.
    grid.setVisibleRowCount(3);
    grid.setTopRow(c.topBefore);
    command(grid);
    return grid.topRow();
}

TEST(TerminalEditing, UpScrollsBackToAMarkedRowAboveTheView)
{
    // With {7} from top 5, T7 moves to row 6, still inside 5 to 7. With {5}, T5 moves to row 4
    // above the view, so the top follows to 4. With {3, 9}, T3 goes to row 2 and T9 to row 8, and
    // the top goes to 2. With {9} from top 2, the row lands at 8 below the view and the top stays.
    for (const ScrollCase& c : {ScrollCase{"a marked row that stays in view", {7}, 5, 5},
                                ScrollCase{"a marked row that leaves the view upwards", {5}, 5, 4},
                                ScrollCase{"the first marked row above the view wins", {3, 9}, 5, 2},
                                ScrollCase{"marked rows below the view do not scroll", {9}, 2, 2}})
        EXPECT_EQ(topRowAfter(moveTerminalRowsUp, c), c.topAfter) << c.name;
}

// From top 1 the view is rows 1 to 3. With {3} the row lands at 4 and no scroll happens. With {4}
// it lands at 5, so the top becomes 5 - 3 = 2. With {4, 8} the lower row lands at 9, giving 9 - 3
// = 6. With {1} from top 5, it lands at 2, above the view, and the view stays.
TEST(TerminalEditing, DownScrollsToAMarkedRowMoreThanOneBelowTheView)
{
    // The view shows the top row and the next V - 1; a row that lands at top + V, just below it,
    // does not scroll, and a scroll puts the row at top + V again.
    for (const ScrollCase& c :
         {ScrollCase{"lands just below the view", {3}, 1, 1}, ScrollCase{"lands two below the view", {4}, 1, 2},
          ScrollCase{"the lowest marked row wins", {4, 8}, 1, 6},
          ScrollCase{"marked rows above the view do not scroll", {1}, 5, 5}})
        EXPECT_EQ(topRowAfter(moveTerminalRowsDown, c), c.topAfter) << c.name;
}

TEST(TerminalEditing, MarksToggleOnTheTerminalNumberCellWithTheLeftButtonAndFreeClearsThem)
{
    TextGrid grid = makeList({"T1", "T2"});
    // A left-button click on the terminal number of a data row toggles that row's mark and returns
    // true.
    EXPECT_TRUE(toggleTerminalMarkAt(grid, 2, TerminalNumber));
    // The mark is stored as the object value of the terminal number cell.
    EXPECT_EQ(grid.object(2, TerminalNumber), 1) << "a mark is the value 1";
    // false as the fourth argument is the right button. That click, any other column, header row 0
    // and row 3 past the last of two rows all return false and leave the marks as they were.
    EXPECT_FALSE(toggleTerminalMarkAt(grid, 1, TerminalNumber, false)) << "right button";
    EXPECT_FALSE(toggleTerminalMarkAt(grid, 1, TerminalInscription1));
    EXPECT_FALSE(toggleTerminalMarkAt(grid, 0, TerminalNumber)) << "header";
    EXPECT_FALSE(toggleTerminalMarkAt(grid, 3, TerminalNumber)) << "below the last row";
    EXPECT_EQ(listOf(grid), (List{"T1", "*T2"}));
    // A second click on the same cell removes the mark again.
    EXPECT_TRUE(toggleTerminalMarkAt(grid, 2, TerminalNumber));
    EXPECT_EQ(listOf(grid), (List{"T1", "T2"}));

    TextGrid marked = makeList({"*T1", "T2", "*T3"});
    // Every mark goes, and No. keeps the 1, 2, 3 that makeList wrote.
    clearTerminalMarks(marked);
    EXPECT_EQ(listOf(marked), (List{"T1", "T2", "T3"}));
    EXPECT_EQ(numbersOf(marked), (List{"1", "2", "3"}));
}

TEST(TerminalEditing, SplitMovesOneCharacterBetweenTheInscriptionLines)
{
    struct Case {
        const char* name;
        std::string first, second;
        bool right; // "<" (記名１ grows) or ">"
        std::string firstAfter, secondAfter;
    };
    const std::string pair = "\U0001D7D9"; // two UTF-16 units
    // Trace: "TB1" with "-12" under "<" takes the first character of 記名２, giving "TB1-" and "12";
    // ">" does the reverse with the last character of 記名１. Moves count characters, not bytes or
    // UTF-16 units. ">" never leaves 記名１ empty, so a one-character 記名１ stays as it is.
    const std::vector<Case> cases{
        {"< moves the first character of 記名２", "TB1", "-12", true, "TB1-", "12"},
        {"< may empty 記名２", "TB1-", "2", true, "TB1-2", ""},
        {"< on an empty 記名２ does nothing", "TB1", "", true, "TB1", ""},
        {"< fills an empty 記名１", "", "AB", true, "A", "B"},
        {"< moves a surrogate pair whole", "X", pair + "2", true, "X" + pair, "2"},
        {"< counts a wide character as one", "端子", "台１", true, "端子台", "１"},
        {"> moves the last character of 記名１", "TB1-", "12", false, "TB1", "-12"},
        {"> on a one-character 記名１ does nothing", "T", "12", false, "T", "12"},
        {"> on an empty 記名１ does nothing", "", "12", false, "", "12"},
        {"> moves a surrogate pair whole", "AB" + pair, "C", false, "AB", pair + "C"},
        {"> fills an empty 記名２", "A" + pair, "", false, "A", pair},
        {"> never empties 記名１, not even for a pair", pair, "C", false, pair, "C"},
    };
    for (const Case& c : cases) {
        TextGrid grid = makeList({"N"});
        grid.setCell(1, TerminalInscription1, c.first);
        grid.setCell(1, TerminalInscription2, c.second);
        // right selects moveInscriptionSplitLeft, the "<" command, on the row range 1 to 1.
        if (c.right)
            moveInscriptionSplitLeft(grid, 1, 1);
        else
            moveInscriptionSplitRight(grid, 1, 1);
        EXPECT_EQ(grid.cell(1, TerminalInscription1), c.firstAfter) << c.name;
        EXPECT_EQ(grid.cell(1, TerminalInscription2), c.secondAfter) << c.name;
        // The split only touches the two inscription cells.
        EXPECT_EQ(grid.cell(1, TerminalNumber), "N") << c.name;
    }
}

TEST(TerminalEditing, SplitActsOnEachRowOfTheSelection)
{
    TextGrid grid = makeList({"A", "B", "C", "D"});
    const std::vector<std::pair<std::string, std::string>> marks{{"TB1", "-12"}, {"X1-", ""}, {"TB", "3"}, {"Q1", "9"}};
    for (int r = 1; r <= 4; ++r) {
        grid.setCell(r, TerminalInscription1, marks[static_cast<std::size_t>(r - 1)].first);
        grid.setCell(r, TerminalInscription2, marks[static_cast<std::size_t>(r - 1)].second);
    }
    // "<" on rows 1 to 3 gives "TB1-"/"12" and leaves "X1-"/"" because its 記名２ is empty. It also
    // turns "TB"/"3" into "TB3"/"".
    moveInscriptionSplitLeft(grid, 1, 3);
    // ">" with the range given from 4 down to 2 still covers rows 2 to 4. "X1-" gives up "-",
    // "TB3" gives back "3", and "Q1"/"9" becomes "Q"/"19". Row 1 keeps the result of "<".
    moveInscriptionSplitRight(grid, 4, 2); // a selection dragged upwards
    List first, second;
    for (int r = 1; r <= 4; ++r) {
        first.push_back(grid.cell(r, TerminalInscription1));
        second.push_back(grid.cell(r, TerminalInscription2));
    }
    EXPECT_EQ(first, (List{"TB1-", "X1", "TB", "Q"}));
    EXPECT_EQ(second, (List{"12", "-", "3", "19"}));

    // Row 0 and rows beyond 4 are left out: the header stays, and row 2 takes back its "-" from
    // 記名２.
    moveInscriptionSplitLeft(grid, 0, 99); // a range reaching past the list stays within its rows
    EXPECT_EQ(grid.header(TerminalInscription1), "記名１");
    EXPECT_EQ(grid.cell(2, TerminalInscription1), "X1-");
}

TEST(TerminalEditing, InsertingABlankRowKeepsTheMarkOfTheRowItIsInsertedAt)
{
    ScriptedHost host;
    // defaultAnswer true makes every confirmation answer yes.
    host.defaultAnswer = true;
    TextGrid grid = makeList({"T1", "*T2", "T3"});
    grid.setCell(2, TerminalInscription1, "T2");
    grid.setCurrentRow(2);
    insertBlankTerminalRow(host, grid);
    // The blank row takes the current row's place and its mark. The old row 2 moves down to row 3
    // with its mark and inscription.
    EXPECT_EQ(listOf(grid), (List{"T1", "*", "*T2", "T3"}));
    EXPECT_EQ(numbersOf(grid), (List{"1", "", "2", "3"})) << "numbers are not rewritten";
    EXPECT_EQ(grid.cell(3, TerminalInscription1), "T2");
    EXPECT_EQ(host.questions, (List{"空白行を追加しますか？"}));

    TextGrid last = makeList({"T1", "T2"});
    last.setCurrentRow(2);
    // On an unmarked current row the inserted blank row is unmarked too. The same host is reused,
    // so its questions are not checked again.
    insertBlankTerminalRow(host, last);
    EXPECT_EQ(listOf(last), (List{"T1", "", "T2"}));
}

TEST(TerminalEditing, DeletingTheCurrentRow)
{
    ScriptedHost host;
    host.defaultAnswer = true;
    TextGrid grid = makeList({"T1", "*T2", "T3"});
    grid.setCurrentRow(2);
    deleteTerminalRow(host, grid);
    EXPECT_EQ(listOf(grid), (List{"T1", "T3"}));
    // Deleting T2 leaves T3 with its old No. 3.
    EXPECT_EQ(numbersOf(grid), (List{"1", "3"})) << "numbers are not rewritten";

    grid.setCurrentRow(2);
    deleteTerminalRow(host, grid);
    EXPECT_EQ(listOf(grid), (List{"T1"}));

    TextGrid only = makeList({"*T1"});
    // With one row left, deleting empties that row instead of removing it, so the grid keeps the
    // header plus one row.
    deleteTerminalRow(host, only);
    EXPECT_EQ(only.rowCount(), 2);
    EXPECT_EQ(listOf(only), (List{""})) << "the only row is emptied, and its mark goes with it";
    EXPECT_EQ(numbersOf(only), (List{""}));
    // One confirmation is asked per deletion, three in all.
    EXPECT_EQ(host.questions, (List{"現在行を削除しますか？", "現在行を削除しますか？", "現在行を削除しますか？"}));
}

TEST(TerminalEditing, ClearingLeavesOneEmptyUnmarkedRow)
{
    ScriptedHost host;
    // answers holds a single yes. TerminalCount is the only one of the three labels that clearing
    // empties.
    host.answers = {true};
    host.labels[HostLabel::TerminalCount] = "端子数 = 12";
    host.labels[HostLabel::TerminalSelectionCount] = "選択数 = 3";
    host.labels[HostLabel::CurrentTerminalNumber] = "T2";
    TextGrid grid = makeList({"*T1", "T2", "*T3"});
    clearTerminalList(host, grid);
    EXPECT_EQ(listOf(grid), (List{""}));
    EXPECT_EQ(numbersOf(grid), (List{""}));
    EXPECT_EQ(host.labels[HostLabel::TerminalCount], "");
    EXPECT_EQ(host.labels[HostLabel::TerminalSelectionCount], "選択数 = 3") << "kept until the next add";
    EXPECT_EQ(host.labels[HostLabel::CurrentTerminalNumber], "T2") << "kept until the next click";
    EXPECT_EQ(host.questions, (List{"クリアしますか？"}));
}

TEST(TerminalEditing, AnsweringNoChangesNothing)
{
    using Command = CommandEnd (*)(Host&, TextGrid&);
    // Each command gets a fresh host and grid. The single "no" answer must make it return
    // Cancelled after asking exactly once, with the rows, the row count of header plus two and the
    // count label all unchanged.
    for (Command command : {Command{insertBlankTerminalRow}, Command{deleteTerminalRow}, Command{clearTerminalList}}) {
        ScriptedHost host;
        host.answers = {false};
        host.labels[HostLabel::TerminalCount] = "端子数 = 3";
        TextGrid grid = makeList({"T1", "*T2"});
        grid.setCurrentRow(2);
        const List before = listOf(grid);
        EXPECT_EQ(command(host, grid), CommandEnd::Cancelled);
        EXPECT_EQ(listOf(grid), before);
        EXPECT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(host.labels[HostLabel::TerminalCount], "端子数 = 3");
        EXPECT_EQ(host.questions.size(), 1u);
    }
}

TEST(TerminalEditing, AClickShowsTheCurrentTerminalNumber)
{
    ScriptedHost host;
    TextGrid grid = makeList({"T1", "X1-12"});
    grid.setCurrentRow(2);
    // The label gets the terminal number of the current row, "X1-12" here.
    showCurrentTerminalNumber(host, grid);
    EXPECT_EQ(host.labels[HostLabel::CurrentTerminalNumber], "X1-12");
}

} // namespace

/*
 * Lays out the three list grids: wires with 10 columns, terminals with 5 and relays with 12. Each
 * layout function hands layOut its columns as header and width pairs. layOut sets the column
 * count, then fills each header and width from column 0 rightwards, and leaves the grid with two
 * rows and row 1 current.
 */
#include "commands/list_layouts.h"

#include <initializer_list>
#include <utility>

#include "shell/user_text.h"

namespace torvane {
namespace {

void layOut(TextGrid& grid, std::initializer_list<std::pair<const char*, int>> columns)
{
    // The count is set before any header or width, so that every column the loop writes exists.
    grid.setColumnCount(static_cast<int>(columns.size()));
    int column = 0;
    for (const auto& [header, width] : columns) {
        grid.setHeader(column, header);
        grid.setColumnWidth(column, width);
        ++column;
    }
    // Every grid starts with the same two rows and the same current row, whatever its columns.
    grid.setRowCount(2);
    grid.setCurrentRow(1);
}

} // namespace

// The headers of the visible columns are marked for translation: a front end shows each header
// translated; the hidden ones are names the program reads back.
void layOutWireList(TextGrid& grid)
{
    // The unmarked names "DocID", "ObjectID", "DocId" and "SenbanID" are read back by the program
    // as they are spelled here, so a change in spelling or order of these names must match what
    // reads them.
    layOut(grid, {{USER_TEXT("torvane", "No.").source, 120},
                  {USER_TEXT("torvane", "シート").source, 200},
                  {USER_TEXT("torvane", "線番").source, 60},
                  {USER_TEXT("torvane", "作成数").source, 60},
                  {USER_TEXT("torvane", "１行目").source, -1},
                  {USER_TEXT("torvane", "２行目").source, -1},
                  {"DocID", -1},
                  {"ObjectID", -1},
                  {"DocId", -1},
                  {"SenbanID", -1}});
}

// The terminal list has no hidden columns; every header is marked for translation.
void layOutTerminalList(TextGrid& grid)
{
    layOut(grid, {{USER_TEXT("torvane", "No.").source, 40},
                  {USER_TEXT("torvane", "シート").source, 60},
                  {USER_TEXT("torvane", "端子番号").source, 100},
                  {USER_TEXT("torvane", "記名１").source, 60},
                  {USER_TEXT("torvane", "記名２").source, 60}});
}

void layOutRelayList(TextGrid& grid)
{
    // The relay list keeps "DocID" and "ObjectID" in its 9th and 10th columns, followed by two
    // marked columns.
    layOut(grid, {{USER_TEXT("torvane", "No.").source, 40},
                  {USER_TEXT("torvane", "シート").source, 60},
                  {USER_TEXT("torvane", "リレー名").source, 60},
                  {USER_TEXT("torvane", "A接点").source, 40},
                  {USER_TEXT("torvane", "B接点").source, 40},
                  {USER_TEXT("torvane", "A + B").source, 40},
                  {USER_TEXT("torvane", "C接点").source, 40},
                  {USER_TEXT("torvane", "合計").source, 40},
                  {"DocID", -1},
                  {"ObjectID", -1},
                  {USER_TEXT("torvane", "TYPE").source, 80},
                  {USER_TEXT("torvane", "内訳").source, 60}});
}

} // namespace torvane

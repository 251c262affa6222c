#include "commands/list_layouts.h"

#include <initializer_list>
#include <utility>

namespace torvane {
namespace {

void layOut(TextGrid& grid, std::initializer_list<std::pair<const char*, int>> columns)
{
    grid.setColumnCount(static_cast<int>(columns.size()));
    int column = 0;
    for (const auto& [header, width] : columns) {
        grid.setHeader(column, header);
        grid.setColumnWidth(column, width);
        ++column;
    }
    grid.setRowCount(2);
    grid.setCurrentRow(1);
}

} // namespace

void layOutWireList(TextGrid& grid)
{
    layOut(grid, {{"No.", 120},
                  {"シート", 200},
                  {"線番", 60},
                  {"作成数", 60},
                  {"１行目", -1},
                  {"２行目", -1},
                  {"DocID", -1},
                  {"ObjectID", -1},
                  {"DocId", -1},
                  {"SenbanID", -1}});
}

void layOutTerminalList(TextGrid& grid)
{
    layOut(grid, {{"No.", 40}, {"シート", 60}, {"端子番号", 100}, {"記名１", 60}, {"記名２", 60}});
}

void layOutRelayList(TextGrid& grid)
{
    layOut(grid, {{"No.", 40},
                  {"シート", 60},
                  {"リレー名", 60},
                  {"A接点", 40},
                  {"B接点", 40},
                  {"A + B", 40},
                  {"C接点", 40},
                  {"合計", 40},
                  {"DocID", -1},
                  {"ObjectID", -1},
                  {"TYPE", 80},
                  {"内訳", 60}});
}

} // namespace torvane

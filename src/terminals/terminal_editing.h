// Editing the terminal list by hand on terminalList: marks, moving marked rows, moving the split
// between the inscription lines, blank rows, deleting and clearing. Nothing here reaches the
// CAD; the front end finds the cell or the selection and calls these.
//
// A row's mark lives in the object slot of its 端子番号 cell (0: unmarked, 1: marked) and travels
// with the row through every whole-row move.
#pragma once

#include <string>
#include <vector>

#include "commands/command_outcome.h"
#include "shell/host.h"
#include "shell/text_grid.h"

namespace torvane {

inline constexpr const char* InsertBlankRowQuestion = USER_TEXT("torvane", "空白行を追加しますか？").source;
inline constexpr const char* DeleteRowQuestion = USER_TEXT("torvane", "現在行を削除しますか？").source;
inline constexpr const char* ClearListQuestion = USER_TEXT("torvane", "クリアしますか？").source;

bool isTerminalRowMarked(const TextGrid& grid, int row);
void setTerminalRowMarked(TextGrid& grid, int row, bool marked);

// Left mouse button down on cell (row, column): flips the row's mark when the cell is a 端子番号
// cell of a data row. Returns whether it did; other buttons and cells are the grid's own.
bool toggleTerminalMarkAt(TextGrid& terminalList, int row, int column, bool leftButton = true);

// UP: every marked row moves one place up past the nearest unmarked row above it; runs of marked
// rows move as a block. Then "No." is renumbered and the view scrolls back to a marked row that
// went above it. Nothing happens with fewer than two data rows.
void moveTerminalRowsUp(TextGrid& terminalList);
// DOWN: the same downwards; the view follows a marked row that went below it.
void moveTerminalRowsDown(TextGrid& terminalList);
// FREE: clears every mark.
void clearTerminalMarks(TextGrid& terminalList);

// "<": on each row from firstRow to lastRow (the selection), the first character of 記名２ moves
// to the end of 記名１. A character outside the Basic Multilingual Plane moves whole.
void moveInscriptionSplitLeft(TextGrid& terminalList, int firstRow, int lastRow);
// ">": on each row of the selection, the last character of 記名１ moves to the front of 記名２,
// as long as 記名１ keeps at least one code unit.
void moveInscriptionSplitRight(TextGrid& terminalList, int firstRow, int lastRow);

// The edits that ask first give Done, or Cancelled when the answer is not Yes.
// "空白行挿入" (and "SPACE"): after Yes, a row with empty texts is inserted at the current row;
// it keeps the current row's mark. "No." is not rewritten.
CommandEnd insertBlankTerminalRow(Host& host, TextGrid& terminalList);
// "現在行削除" (and "DELETE"): after Yes, the current row is removed; the only data row is emptied
// instead, mark included. "No." is not rewritten.
CommandEnd deleteTerminalRow(Host& host, TextGrid& terminalList);
// "クリア": after Yes, the list becomes one empty, unmarked row and the terminal count label is
// emptied.
CommandEnd clearTerminalList(Host& host, TextGrid& terminalList);

// A click on the grid shows the current row's terminal number.
void showCurrentTerminalNumber(Host& host, const TextGrid& terminalList);

} // namespace torvane

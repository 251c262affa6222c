// The fonts of the window, by the names the tool was drawn with and the similar faces that stand
// in where those are missing (the Japanese ones by Noto Sans CJK JP).
#pragma once

#include <QFont>

namespace torvane::app {

// "Tahoma": the proportional face of the window and its dialogs.
QFont tahomaFont(int pixelSize);
// "ＭＳ ゴシック": the fixed-pitch Japanese face of the grids and the wire tab's labels.
QFont gothicFont(int pixelSize);
// "MS Sans Serif": the about box.
QFont sansSerifFont(int pixelSize);

} // namespace torvane::app

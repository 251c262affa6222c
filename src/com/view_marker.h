// The marker on BricsCAD's drawing view: a small triangle drawn by inverting the pixels under
// its outline, its tip on the centre of the view. Drawing it a second time at the same place
// removes it; BricsCAD's next repaint of the view does too. Not part of the drawing.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

namespace torvane::com {

inline constexpr const char* NoViewWindowMessage = "グラフィックウィンドウ取得失敗";

// The window classes of BricsCAD's drawing views, in the order they are tried. A BricsCAD
// version with another class needs its name added here.
inline constexpr std::array<const wchar_t*, 4> ViewWindowClasses = {L"AfxFrameOrView100u", L"AfxFrameOrView110u",
                                                                    L"AfxFrameOrView120u", L"AfxFrameOrView140u"};

// The view window under the main window: the first child of the first child of its first child
// with one of the classes, tried in order; nullptr when there is none.
HWND findViewWindow(HWND mainWindow, std::span<const wchar_t* const> classes = ViewWindowClasses);

// The marker's tip in the view's pixels for a view screenWidth pixels wide (the drawing
// variable SCREENSIZE) shown in a window width by height.
POINT markerTip(double screenWidth, int width, int height);

// Draws the marker on the view window of the application's main window; false when there is
// no view window (the caller shows NoViewWindowMessage).
bool drawViewMarker(std::intptr_t mainWindow, double screenWidth);

} // namespace torvane::com

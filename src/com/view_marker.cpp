/*
 * Finds the CAD's drawing view below its main window and draws the marker there, its tip placed by
 * markerTip. The outline is drawn by inverting pixels, so drawing it again at the same place
 * removes it.
 */
#include "com/view_marker.h"

namespace torvane::com {

HWND findViewWindow(HWND mainWindow, std::span<const wchar_t* const> classes)
{
    // The classes are looked for only among the children of the main window's first child's first
    // child.
    const HWND frame = GetWindow(mainWindow, GW_CHILD);
    const HWND client = frame ? GetWindow(frame, GW_CHILD) : nullptr;
    if (!client)
        return nullptr;
    for (const wchar_t* windowClass : classes) {
        const HWND view = FindWindowExW(client, nullptr, windowClass, nullptr);
        if (view && IsWindow(view))
            return view;
    }
    return nullptr;
}

POINT markerTip(double screenWidth, int width, int height)
{
    // A zero width gives ratio 0 and a tip at (0, 0). Example: width 801, height 600 and
    // screenWidth 1602 give ratio 2; width/2 is integer division, so 400, and the tip is (800,
    // 600).
    const double ratio = width != 0 ? screenWidth / width : 0.0;
    return {static_cast<LONG>((width / 2) * ratio), static_cast<LONG>((height / 2) * ratio)};
}

bool drawViewMarker(std::intptr_t mainWindow, double screenWidth)
{
    const HWND view = findViewWindow(reinterpret_cast<HWND>(mainWindow));
    if (!view)
        return false;
    RECT r{};
    GetWindowRect(view, &r);
    const POINT tip = markerTip(screenWidth, r.right - r.left, r.bottom - r.top);
    const HDC dc = GetDC(view);
    if (!dc)
        return true;
    if (GetROP2(dc) != R2_NOT)
        SetROP2(dc, R2_NOT);
    MoveToEx(dc, tip.x, tip.y, nullptr);
    // The outline goes from the tip to offsets (-30, +15), then (-15, +30), then back to the tip.
    LineTo(dc, tip.x - 30, tip.y + 15);
    LineTo(dc, tip.x - 15, tip.y + 30);
    LineTo(dc, tip.x, tip.y);
    ReleaseDC(view, dc);
    return true;
}

} // namespace torvane::com

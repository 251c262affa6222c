// The marker on a window tree laid out like BricsCAD's: main window, frame, client, view.
#include <gtest/gtest.h>

#include <vector>

#include "com/view_marker.h"

namespace torvane {
namespace {

// Registers a class that uses the default window procedure and a white background brush.
// Registering a name a second time fails, and the result is ignored, so each WindowTree can
// register the same names again.
void registerClass(const wchar_t* name)
{
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = name;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassW(&c);
}

// main → frame → client → the views given, each 200 × 100 pixels.
class WindowTree {
public:
    // Main is a visible top-level window; frame and client share the test class. One view is then
    // added under client for each given class, in list order, so views[i] has the i-th class name.
    explicit WindowTree(std::initializer_list<const wchar_t*> viewClasses)
    {
        registerClass(L"TorvaneTestWindow");
        main = CreateWindowExW(0, L"TorvaneTestWindow", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        const HWND frame = child(main, L"TorvaneTestWindow");
        client = child(frame, L"TorvaneTestWindow");
        for (const wchar_t* c : viewClasses) {
            registerClass(c);
            views.push_back(child(client, c));
        }
    }
    // Destroying the top window destroys all its children too, so the frame and views need no
    // handles kept for cleanup.
    ~WindowTree() { DestroyWindow(main); }

    HWND main = nullptr;
    HWND client = nullptr;
    std::vector<HWND> views;

private:
    // Each child sits at its parent's origin and is 200 × 100. That is the screen size the tests
    // pass to markerTip.
    static HWND child(HWND parent, const wchar_t* windowClass)
    {
        return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
};

// The view's pixels in the marker's neighbourhood, the view painted white first when asked.
std::vector<COLORREF> pixelsNearTip(HWND view, POINT tip, bool paintWhite)
{
    const HDC dc = GetDC(view);
    if (paintWhite) {
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Samples 35 × 35 pixels, row by row, from 32 left of the tip to 2 right of it and from 2
    // above to 32 below. Both calls sample in the same order, so indices match.
    std::vector<COLORREF> pixels;
    for (int y = tip.y - 2; y <= tip.y + 32; ++y)
        for (int x = tip.x - 32; x <= tip.x + 2; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(view, dc);
    return pixels;
}

TEST(ViewMarker, FindsTheViewByClassInOrder)
{
    // The views are created 140u first, but the default class list tries 120u earlier, so the
    // second view is the one found.
    WindowTree tree({L"AfxFrameOrView140u", L"AfxFrameOrView120u"});
    EXPECT_EQ(com::findViewWindow(tree.main), tree.views[1]) << "120u comes before 140u in the list";
    const wchar_t* only140[] = {L"AfxFrameOrView140u"};
    // With a list holding only 140u, the first view is found instead.
    EXPECT_EQ(com::findViewWindow(tree.main, only140), tree.views[0]);

    WindowTree without({L"SomethingElse"});
    EXPECT_EQ(com::findViewWindow(without.main), nullptr);
    // With no matching view there is nothing to draw on, so drawing reports false.
    EXPECT_FALSE(com::drawViewMarker(reinterpret_cast<std::intptr_t>(without.main), 200.0));
    EXPECT_EQ(com::findViewWindow(nullptr), nullptr);
}

TEST(ViewMarker, TipFromTheScreenSize)
{
    // A screen size equal to the 200-pixel width gives a ratio of 1, so the tip is the view's
    // centre (100, 50).
    EXPECT_EQ(com::markerTip(200.0, 200, 100).x, 100);
    EXPECT_EQ(com::markerTip(200.0, 200, 100).y, 50);
    // Half of an odd size is rounded down before the ratio applies; the product is truncated.
    const POINT scaled = com::markerTip(300.0, 201, 101);
    // 201 / 2 = 100 and 300 / 201 ≈ 1.4925, so x = 149. The ratio comes from the width for y as
    // well: 101 / 2 = 50 gives y = 74.
    EXPECT_EQ(scaled.x, static_cast<LONG>(100 * (300.0 / 201)));
    EXPECT_EQ(scaled.y, static_cast<LONG>(50 * (300.0 / 201)));
}

TEST(ViewMarker, DrawnInvertedAndRemovedByTheSecondDrawing)
{
    WindowTree tree({L"AfxFrameOrView140u"});
    const HWND view = tree.views[0];
    const POINT tip = com::markerTip(200.0, 200, 100);
    // Painting white first fixes the baseline, so every inverted pixel must come out black.
    const std::vector<COLORREF> before = pixelsNearTip(view, tip, true);

    ASSERT_TRUE(com::drawViewMarker(reinterpret_cast<std::intptr_t>(tree.main), 200.0));
    const std::vector<COLORREF> marked = pixelsNearTip(view, tip, false);
    int inverted = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (marked[i] != before[i]) {
            EXPECT_EQ(marked[i], RGB(0, 0, 0)) << "white inverts to black";
            ++inverted;
        }
    EXPECT_GT(inverted, 60) << "the outline of the triangle";
    const HDC dc = GetDC(view);
    EXPECT_EQ(GetPixel(dc, tip.x, tip.y), RGB(0, 0, 0)) << "the tip";
    ReleaseDC(view, dc);

    // Drawing again inverts the same pixels back, so the neighbourhood matches the white baseline.
    ASSERT_TRUE(com::drawViewMarker(reinterpret_cast<std::intptr_t>(tree.main), 200.0));
    EXPECT_EQ(pixelsNearTip(view, tip, false), before);
}

} // namespace
} // namespace torvane

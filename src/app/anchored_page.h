// A page whose children keep the places they were designed at and follow the page's edges they
// are anchored to as it grows: a child anchored left and right grows in width, one anchored
// right only moves along, and so on down.
#pragma once

#include <QSize>
#include <QWidget>
#include <vector>

namespace torvane::app {

enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
inline constexpr unsigned AnchorTopLeft = AnchorLeft | AnchorTop;
inline constexpr unsigned AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
inline constexpr unsigned AnchorTopRight = AnchorTop | AnchorRight;

class AnchoredPage : public QWidget {
    Q_OBJECT
public:
    // designSize: the page's size the children's places are given for.
    AnchoredPage(QSize designSize, QWidget* parent = nullptr);

    // Puts child at its designed place (left, top, width, height) with the anchors.
    void place(QWidget* child, int left, int top, int width, int height, unsigned anchors = AnchorTopLeft);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QWidget* widget;
        QRect designed;
        unsigned anchors;
    };
    void apply(const Placement& p);

    QSize designSize_;
    std::vector<Placement> placements_;
};

} // namespace torvane::app

/*
 * Places children at design-time rectangles and, on every resize, moves or stretches each one by
 * how far the page's size differs from its design size, according to its anchor bits. place
 * records the child and applies it at once, and resizeEvent reapplies every record.
 */
#include "app/anchored_page.h"

#include <QResizeEvent>

namespace torvane::app {

AnchoredPage::AnchoredPage(QSize designSize, QWidget* parent) : QWidget(parent), designSize_(designSize) {}

void AnchoredPage::place(QWidget* child, int left, int top, int width, int height, unsigned anchors)
{
    child->setParent(this);
    placements_.push_back({child, QRect(left, top, width, height), anchors});
    apply(placements_.back());
}

void AnchoredPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const Placement& p : placements_)
        apply(p);
}

void AnchoredPage::apply(const Placement& p)
{
    const int dx = width() - designSize_.width();
    const int dy = height() - designSize_.height();
    QRect r = p.designed;
    if (p.anchors & AnchorRight) {
        // With both edges anchored the child stretches, clamped to 8 pixels; with the right edge
        // only it slides, so a page 40 wider moves a child at left 100 to 140.
        if (p.anchors & AnchorLeft)
            r.setWidth(std::max(8, r.width() + dx));
        else
            r.moveLeft(r.left() + dx);
    }
    if (p.anchors & AnchorBottom) {
        if (p.anchors & AnchorTop)
            r.setHeight(std::max(8, r.height() + dy));
        else
            r.moveTop(r.top() + dy);
    }
    p.widget->setGeometry(r);
}

} // namespace torvane::app

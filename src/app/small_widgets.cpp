/*
 * Implements the up-down spinner and the middle-eliding label. UpDown keeps a position clamped to
 * its range and writes it into the buddy edit box every time it is set, whether by setRange,
 * setPosition, an arrow button or an arrow key, and emits clicked after every step. placeLabel
 * places a label sized to its text, and PathLabel paints its text elided in the middle to fit its
 * contents rectangle.
 */
#include "app/small_widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace torvane::app {

UpDown::UpDown(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        // The buttons never take focus, so focus stays on the widget and keyPressEvent keeps
        // getting the Up and Down keys.
        b->setFocusPolicy(Qt::NoFocus);
        // Holding a button down repeats clicked, and each repeat is one step.
        b->setAutoRepeat(true);
    }
    up_->setAccessibleName(tr("Up"));
    down_->setAccessibleName(tr("Down"));
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    setPosition(1);
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    // Re-clamps the current position into the new range. For example, position 7 after setRange(1,
    // 5) becomes 5, and setRange(5, 2) collapses the range to 5..5.
    setPosition(position_);
}

void UpDown::setPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

void UpDown::step(int delta)
{
    setPosition(position_ + delta);
    // Emitted even when clamping left the position where it was.
    emit clicked();
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the remainder, so a height of 21 gives buttons of 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace torvane::app

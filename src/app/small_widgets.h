// Two small controls the window needs that Qt has no exact match for: an up-down spinner that
// steps the number in a buddy edit box, and a label that shortens long texts in the middle.
#pragma once

#include <QLabel>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace torvane::app {

// Two arrow buttons stacked; the position runs from minimum to maximum and is written into the
// buddy as decimal text (no thousands separator). Up and Down keys step it when it has focus.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QLineEdit* buddy, QWidget* parent = nullptr);

    int minimum() const noexcept { return minimum_; }
    int maximum() const noexcept { return maximum_; }
    int position() const noexcept { return position_; }
    void setRange(int minimum, int maximum);
    void setPosition(int position);
    // One step up (+1) or down (-1), as the arrow buttons do.
    void step(int delta);

signals:
    // An arrow was pressed (also when the position stayed at its end).
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 1;
    int maximum_ = 1;
    int position_ = 1;
};

// A one-line label that shows a text too long for it with an ellipsis in the middle, as a path.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label with that name and text at (left, top), as wide as its text.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, int left, int top);

} // namespace torvane::app

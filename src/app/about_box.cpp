/*
 * Builds a fixed-size about dialog: a raised panel holding the program icon, product name,
 * version, a description line and the Qt version, with an OK button below that accepts the dialog.
 * Every child sits at a fixed pixel position and gets an object name.
 */
#include "app/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/small_widgets.h"
#include "app/ui_fonts.h"

namespace torvane::app {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("バージョン情報"));
    setFont(sansSerifFont(11));
    setFixedSize(230, 157);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setGeometry(8, 8, 217, 113);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(25, 20, 57, 45);
    // Falls back to the style's standard computer icon when the application has no window icon, so
    // the label never shows an empty pixmap.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(57, 45));
    icon->setScaledContents(true);
    icon->setAlignment(Qt::AlignCenter);

    QLabel* product = placeLabel(panel, "ProductName", QStringLiteral("Torvane"), 88, 16);
    product->setFont(sansSerifFont(19));
    // Resized after the font change so the label fits the 19-point text.
    product->adjustSize();
    placeLabel(panel, "Version", QStringLiteral("Ver.1.3"), 88, 46);
    placeLabel(panel, "Copyright", tr("Wire, terminal and relay lists"), 8, 71);
    placeLabel(panel, "Comments", QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), 8, 90);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(79, 127, 75, 25);
    // As the default button, it accepts the dialog when Enter is pressed.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace torvane::app

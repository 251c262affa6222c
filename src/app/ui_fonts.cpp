/*
 * Builds the window's three fonts, each from a list of families tried in order, with a style hint
 * to fall back on when none of them is installed.
 */
#include "app/ui_fonts.h"

#include <QStringList>

namespace torvane::app {
namespace {

QFont fontOf(const QStringList& families, int pixelSize, QFont::StyleHint hint)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    // The size is set in pixels rather than points, so the text keeps the pixel size the layouts
    // were drawn for.
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont tahomaFont(int pixelSize)
{
    // Noto Sans CJK JP's Latin letters are about as narrow as Tahoma's; DejaVu Sans runs wider.
    return fontOf({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("DejaVu Sans")},
                  pixelSize, QFont::SansSerif);
}

QFont gothicFont(int pixelSize)
{
    return fontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("DejaVu Sans Mono")},
                  pixelSize, QFont::Monospace);
}

QFont sansSerifFont(int pixelSize)
{
    return fontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")},
                  pixelSize, QFont::SansSerif);
}

} // namespace torvane::app

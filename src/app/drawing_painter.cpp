#include "app/drawing_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dxf/drawing.h"

namespace torvane::app {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
// Texts lower than this many pixels are drawn as their baseline.
constexpr double SmallestTextPixels = 4.0;
// Block inserts smaller than this many pixels are drawn as their bounds.
constexpr double SmallestBlockPixels = 4.0;
const QColor HighlightColour(255, 160, 0);

double length(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// The lines an MTEXT shows: paragraph breaks split them, formatting codes are dropped.
QStringList mtextLines(const std::string& text)
{
    const QString s = QString::fromStdString(text);
    QStringList lines{QString()};
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c != u'\\' || i + 1 >= s.size()) {
            lines.back() += c;
            continue;
        }
        const QChar code = s[++i];
        if (code == u'\\' || code == u'{' || code == u'}') {
            lines.back() += code;
        } else if (code == u'P') {
            lines << QString();
        } else if (QStringLiteral("fFHWQTACcpS").contains(code)) {
            const qsizetype end = s.indexOf(u';', i);
            i = end < 0 ? s.size() : end;
        }
        // Other one-letter switches (\L \l \O \o \K \k ...) change only the look.
    }
    return lines;
}

// A text fitted into its box: baseline from corner 0 to corner 1, height up to corner 3.
void drawFittedText(QPainter& painter, const ViewTransform& view, const geom::Quad& box, const QString& text)
{
    const QPointF p0 = view.toScreen(box[0]);
    const QPointF p1 = view.toScreen(box[1]);
    const QPointF p3 = view.toScreen(box[3]);
    const double height = length(p0, p3);
    if (height < SmallestTextPixels || text.isEmpty()) {
        painter.drawLine(p0, p1);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 1.15))));
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    painter.save();
    painter.setFont(font);
    painter.translate(p0);
    painter.rotate(std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180.0 / std::numbers::pi);
    const double width = length(p0, p1);
    if (advance > 0 && width > 0)
        painter.scale(width / advance, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// An MTEXT: its lines from the top-left corner of its box down, each as wide as the font makes it.
void drawMText(QPainter& painter, const ViewTransform& view, const geom::Quad& box, double height,
               const QStringList& lines)
{
    const QPointF p0 = view.toScreen(box[0]);
    const QPointF p1 = view.toScreen(box[1]);
    const QPointF top = view.toScreen(box[3]);
    const double pixels = height * view.scale;
    if (pixels < SmallestTextPixels) {
        painter.drawLine(p0, p1);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * 1.15))));
    painter.save();
    painter.setFont(font);
    painter.translate(top);
    painter.rotate(std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180.0 / std::numbers::pi);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, pixels * (1.0 + 5.0 / 3.0 * static_cast<double>(i))), lines[i]);
    painter.restore();
}

QPolygonF screenPolygon(const ViewTransform& view, const geom::Quad& quad)
{
    QPolygonF polygon;
    for (const geom::Vec2& corner : quad)
        polygon << view.toScreen(corner);
    return polygon;
}

} // namespace

QColor aciColour(int index)
{
    static const QColor fixed[10] = {QColor(255, 255, 255), QColor(255, 0, 0),     QColor(255, 255, 0),
                                     QColor(0, 255, 0),     QColor(0, 255, 255),   QColor(0, 0, 255),
                                     QColor(255, 0, 255),   QColor(255, 255, 255), QColor(128, 128, 128),
                                     QColor(192, 192, 192)};
    index = std::abs(index);
    if (index < 10 || index > 255)
        return fixed[index < 10 ? index : 7];
    if (index >= 250) {
        const int grey[6] = {51, 91, 132, 173, 214, 255};
        return QColor(grey[index - 250], grey[index - 250], grey[index - 250]);
    }
    // Hues in steps of 15 degrees from red; within a hue five shades, each full and half saturated.
    const int hue = ((index - 10) / 10) * 15;
    const int shade = (index % 10) / 2;
    const int values[5] = {255, 165, 127, 76, 38};
    const int saturation = (index % 2) ? 127 : 255;
    return QColor::fromHsv(hue % 360, saturation, values[shade]);
}

QPointF ViewTransform::toScreen(geom::Vec2 p) const
{
    return {size.width() / 2.0 + (p.x - center.x) * scale, size.height() / 2.0 - (p.y - center.y) * scale};
}

geom::Vec2 ViewTransform::toWorld(QPointF p) const
{
    return {center.x + (p.x() - size.width() / 2.0) / scale, center.y - (p.y() - size.height() / 2.0) / scale};
}

geom::Box ViewTransform::visibleWorld() const
{
    geom::Box box;
    box.extend(toWorld(QPointF(0, 0)));
    box.extend(toWorld(QPointF(size.width(), size.height())));
    return box;
}

ViewTransform ViewTransform::fitting(const geom::Box& box, QSize size)
{
    ViewTransform view;
    view.size = size;
    if (box.empty() || !box.indexable()) {
        view.center = {0, 0};
        view.scale = 1.0;
        return view;
    }
    view.center = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    const double w = std::max(box.max.x - box.min.x, 1e-9);
    const double h = std::max(box.max.y - box.min.y, 1e-9);
    view.scale = 0.95 * std::min(size.width() / w, size.height() / h);
    return view;
}

DrawingPainter::DrawingPainter(const dxf::Drawing& drawing) : drawing_(drawing) {}

void DrawingPainter::update()
{
    if (!built_ || drawing_.revision() != indexedRevision_ || drawing_.entityCount() != indexedEntities_)
        rebuild();
}

void DrawingPainter::rebuild()
{
    const std::size_t count = drawing_.entityCount();
    index_.build(count, [this](std::uint32_t e) -> const geom::Box& { return drawing_.entityBounds(e); });
    extents_ = {};
    for (std::size_t e = 0; e < count; ++e) {
        if (drawing_.entityBounds(e).indexable())
            extents_.extend(drawing_.entityBounds(e));
    }
    indexedEntities_ = count;
    indexedRevision_ = drawing_.revision();
    built_ = true;
}

std::vector<std::size_t> DrawingPainter::entitiesMeeting(const geom::Box& box) const
{
    std::vector<std::uint32_t> found;
    index_.query(box, found);
    std::sort(found.begin(), found.end());
    return {found.begin(), found.end()};
}

bool DrawingPainter::layerShown(std::size_t entity) const
{
    const std::optional<std::size_t> layer = drawing_.entityLayerIndex(entity);
    return !layer || (drawing_.layer(*layer).on() && !drawing_.layer(*layer).frozen());
}

QColor DrawingPainter::colourOf(std::size_t entity) const
{
    int colour = drawing_.entityColour(entity);
    if (colour == 256) {
        const std::optional<std::size_t> layer = drawing_.entityLayerIndex(entity);
        colour = layer ? drawing_.layer(*layer).colour : 7;
    }
    return aciColour(colour == 0 ? 7 : colour);
}

void DrawingPainter::paint(QPainter& painter, const ViewTransform& view, bool cull) const
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    painter.setFont(font);
    geom::Shape shape;
    if (!cull) {
        for (std::size_t e = 0; e < drawing_.entityCount(); ++e) {
            if (!layerShown(e))
                continue;
            painter.setPen(colourOf(e));
            paintEntity(painter, view, e, shape);
        }
        return;
    }
    const int width = view.size.width();
    const int height = view.size.height();
    // One dot per pixel is enough for the entities smaller than a pixel. A bit a pixel, made at
    // the first such entity: a view zoomed in has none, and the first frame of a large view
    // need not clear (and fault in) a byte for each of its pixels.
    std::vector<bool> dotted;
    QColor pen;
    for (std::size_t e : entitiesMeeting(view.visibleWorld())) {
        if (!layerShown(e))
            continue;
        const geom::Box& b = drawing_.entityBounds(e);
        const double pixels = std::max(b.max.x - b.min.x, b.max.y - b.min.y) * view.scale;
        const QColor colour = colourOf(e);
        if (pixels < 1.0) {
            const QPointF at = view.toScreen({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2});
            const int x = static_cast<int>(at.x());
            const int y = static_cast<int>(at.y());
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            if (dotted.empty())
                dotted.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            const std::size_t pixel =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (dotted[pixel])
                continue;
            dotted[pixel] = true;
        }
        if (colour != pen) {
            pen = colour;
            painter.setPen(pen);
        }
        if (pixels < 1.0)
            painter.drawPoint(view.toScreen({(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2}));
        else if (pixels < SmallestBlockPixels && drawing_.entityKind(e) == dxf::EntityKind::Insert)
            painter.drawRect(QRectF(view.toScreen(b.min), view.toScreen(b.max)).normalized());
        else
            paintEntity(painter, view, e, shape);
    }
}

void DrawingPainter::paintHighlighted(QPainter& painter, const ViewTransform& view,
                                      const std::vector<std::size_t>& entities) const
{
    paintHighlighted(painter, view, entities, QPen(HighlightColour, 2, Qt::DashLine));
}

void DrawingPainter::paintHighlighted(QPainter& painter, const ViewTransform& view,
                                      const std::vector<std::size_t>& entities, const QPen& pen) const
{
    painter.save();
    painter.setPen(pen);
    geom::Shape shape;
    for (std::size_t e : entities) {
        if (e < drawing_.entityCount())
            paintEntity(painter, view, e, shape);
    }
    painter.restore();
}

void DrawingPainter::paintEntity(QPainter& painter, const ViewTransform& view, std::size_t entity,
                                 geom::Shape& shape) const
{
    shape = {};
    drawing_.appendShape(entity, shape);
    if (!shape.segments.empty()) {
        std::vector<QLineF> lines;
        lines.reserve(shape.segments.size());
        for (const geom::Segment& s : shape.segments)
            lines.emplace_back(view.toScreen(s.a), view.toScreen(s.b));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    for (const geom::Arc& arc : shape.arcs) {
        const QPointF c = view.toScreen(arc.center);
        const double r = arc.radius * view.scale;
        if (r < 0.5) {
            painter.drawPoint(c);
            continue;
        }
        const QRectF rect(c.x() - r, c.y() - r, 2 * r, 2 * r);
        double sweep = arc.endAngle - arc.startAngle;
        if (sweep >= TwoPi) {
            painter.drawEllipse(rect);
            continue;
        }
        sweep = std::fmod(sweep, TwoPi);
        if (sweep < 0)
            sweep += TwoPi;
        painter.drawArc(rect, static_cast<int>(std::lround(arc.startAngle * 180.0 / std::numbers::pi * 16)),
                        static_cast<int>(std::lround(sweep * 180.0 / std::numbers::pi * 16)));
    }
    for (const geom::Vec2& p : shape.points)
        painter.drawPoint(view.toScreen(p));
    if (!shape.quads.empty())
        paintTexts(painter, view, entity, shape);
}

void DrawingPainter::paintTexts(QPainter& painter, const ViewTransform& view, std::size_t entity,
                                const geom::Shape& shape) const
{
    const dxf::EntityKind kind = drawing_.entityKind(entity);
    if (kind == dxf::EntityKind::MText) {
        const dxf::TextData text = drawing_.text(entity);
        drawMText(painter, view, shape.quads.front(), text.height, mtextLines(text.text));
        return;
    }
    if (kind == dxf::EntityKind::Text || kind == dxf::EntityKind::Attdef) {
        drawFittedText(painter, view, shape.quads.front(), QString::fromStdString(drawing_.text(entity).text));
        return;
    }
    if (kind != dxf::EntityKind::Insert) {
        painter.save();
        painter.setBrush(painter.pen().color());
        for (const geom::Quad& quad : shape.quads)
            painter.drawPolygon(screenPolygon(view, quad));
        painter.restore();
        return;
    }
    // Texts too small to read are lines along their baselines: the attributes need not be read.
    const auto tooSmall = [&](const geom::Quad& quad) {
        return length(view.toScreen(quad[0]), view.toScreen(quad[3])) < SmallestTextPixels;
    };
    if (std::all_of(shape.quads.begin(), shape.quads.end(), tooSmall)) {
        for (const geom::Quad& quad : shape.quads)
            painter.drawLine(view.toScreen(quad[0]), view.toScreen(quad[1]));
        return;
    }
    // An insert's attributes are the text boxes of their height; the other boxes (texts of the
    // block) are outlined.
    std::vector<bool> used(shape.quads.size(), false);
    for (std::size_t a = 0; a < drawing_.attributeCount(entity); ++a) {
        const dxf::AttributeData attribute = drawing_.attribute(entity, a);
        if (attribute.flags & 1)
            continue;
        for (std::size_t q = 0; q < shape.quads.size(); ++q) {
            const geom::Quad& quad = shape.quads[q];
            const double h = std::hypot(quad[3].x - quad[0].x, quad[3].y - quad[0].y);
            if (!used[q] && std::abs(h - attribute.height) <= 1e-6 * std::max(1.0, attribute.height)) {
                used[q] = true;
                drawFittedText(painter, view, quad, QString::fromStdString(attribute.value));
                break;
            }
        }
    }
    for (std::size_t q = 0; q < shape.quads.size(); ++q) {
        if (!used[q])
            painter.drawPolygon(screenPolygon(view, shape.quads[q]));
    }
}

} // namespace torvane::app

/*
 * Translates what QPainter draws into content-stream operators for the current page. updateState()
 * keeps the transform, brush and pen, and the draw calls that follow apply them. Polygons, and
 * rectangles that are outlined or rotated, end up in drawPath(), while text is shaped anew and
 * handed to the canvas as glyph runs. PageContent remembers the fill colour, font and open text
 * object, so its record must match what the stream has set.
 */
#include "pdfpaint.h"

#include "clusterfaces.h"
#include "pdfcanvas.h"
#include "pdfobjects.h"

#include <QGlyphRun>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcPdfPaint, "notapromissoria.pdf.paint")

namespace report::pdf {

void PageContent::setFill(const QColor &color)
{
    // Alpha is dropped here, so colours that differ only in alpha count as the same fill.
    const QRgb rgb = color.rgb();
    if (rgb == m_fill)
        return;
    m_fill = rgb;
    putNumbers(bytes, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
    bytes += "rg\n";
}

void PageContent::beginText()
{
    if (m_inText)
        return;
    bytes += "BT\n";
    m_inText = true;
}

void PageContent::endText()
{
    if (!m_inText)
        return;
    bytes += "ET\n";
    m_inText = false;
    // Forgetting the font makes the next text object name it again.
    m_font.clear();
}

void PageContent::setFont(const QByteArray &resource)
{
    if (resource == m_font)
        return;
    m_font = resource;
    // The size is 1, so the glyphs' real size has to come from the matrix in force.
    bytes += '/' + resource + " 1 Tf\n";
}

void PageContent::clear()
{
    bytes.clear();
    // Must match the state a page starts in: if red were still remembered from the last page, a
    // red fill here would be skipped and come out black.
    m_fill = qRgb(0, 0, 0);
    m_inText = false;
    m_font.clear();
}

PaintEngine::PaintEngine(PdfCanvas &canvas, PageContent &page)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , m_canvas(canvas)
    , m_page(page)
{
}

void PaintEngine::updateState(const QPaintEngineState &state)
{
    // Only the parts flagged as changed are copied; the others keep their earlier value.
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyPen)
        m_pen = state.pen();
}

void PaintEngine::drawRects(const QRectF *rects, int count)
{
    if (count <= 0)
        return;
    // Gradients, textures and hatchings count as no fill.
    const bool fill = m_brush.style() == Qt::SolidPattern;
    if (!fill && m_pen.style() == Qt::NoPen)
        return;
    // The "re" operator describes only upright rectangles, so rotation or shear needs a path, and
    // so does an outline.
    if (m_transform.type() > QTransform::TxScale || m_pen.style() != Qt::NoPen) {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        drawPath(path);
        return;
    }
    m_page.endText();
    QByteArray &out = m_page.bytes;
    m_page.setFill(m_brush.color());
    for (int i = 0; i < count; ++i) {
        const QRectF r = m_transform.mapRect(rects[i]);
        putNumbers(out, {r.x(), r.y(), r.width(), r.height()});
        out += "re\n";
    }
    // One operator fills all the rectangles added above.
    out += "f\n";
}

void PaintEngine::drawRects(const QRect *rects, int count)
{
    std::vector<QRectF> exact(rects, rects + count);
    drawRects(exact.data(), count);
}

void PaintEngine::drawPath(const QPainterPath &path)
{
    const bool fill = m_brush.style() == Qt::SolidPattern;
    const bool stroke = m_pen.style() != Qt::NoPen && m_pen.brush().style() == Qt::SolidPattern;
    if ((!fill && !stroke) || path.isEmpty())
        return;
    m_page.endText();
    QByteArray &out = m_page.bytes;
    if (fill) {
        m_page.setFill(m_brush.color());
        // The page's own matrix knows only device pixels, so the painter's transform is applied to
        // the points here.
        putPath(out, m_transform.map(path));
        out += path.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
    }
    if (stroke) {
        // Strokes in the painter's coordinates, so that a scaled pen scales with them.
        const QColor c = m_pen.color();
        // Saves the graphics state until "Q", so that colour, width and matrix end with this
        // stroke. Only the stroke colour is set in between, so the remembered fill stays true.
        out += "q ";
        putNumbers(out, {c.redF(), c.greenF(), c.blueF()});
        out += "RG ";
        // A cosmetic pen keeps its width in device pixels, at least 1, and so draws a path already
        // mapped. Under a scale of 10, a pen of width 2 gives a line of 2 pixels if cosmetic,
        // otherwise 20.
        const bool cosmetic = m_pen.isCosmetic() || m_pen.widthF() == 0;
        putNumbers(out, {cosmetic ? std::max(1.0, m_pen.widthF()) : m_pen.widthF()});
        out += "w ";
        const Qt::PenCapStyle cap = m_pen.capStyle();
        const Qt::PenJoinStyle join = m_pen.joinStyle();
        out += cap == Qt::RoundCap ? "1 J " : cap == Qt::SquareCap ? "2 J " : "0 J ";
        out += join == Qt::RoundJoin ? "1 j\n" : join == Qt::BevelJoin ? "2 j\n" : "0 j\n";
        if (cosmetic) {
            putPath(out, m_transform.map(path));
        } else {
            putNumbers(out, {m_transform.m11(), m_transform.m12(), m_transform.m21(), m_transform.m22(),
                             m_transform.dx(), m_transform.dy()});
            out += "cm\n";
            putPath(out, path);
        }
        out += "S Q\n";
    }
}

void PaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (count < 2)
        return;
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (mode == PolylineMode) {
        // An open line is never filled, so the brush is taken away for this one call. It must be
        // put back, as updateState() brings it again only when it changes.
        const QBrush brush = m_brush;
        m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = brush;
        return;
    }
    // Adds the line back to the first point, by which putPath() recognises the outline as closed.
    path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    drawPath(path);
}

void PaintEngine::drawPolygon(const QPoint *points, int count, PolygonDrawMode mode)
{
    std::vector<QPointF> exact(points, points + count);
    drawPolygon(exact.data(), count, mode);
}

void PaintEngine::drawTextItem(const QPointF &position, const QTextItem &item)
{
    const QString text = item.text();
    QTextLayout layout(text, item.font(), &m_canvas);
    QTextLine line = oneLine(layout);
    if (!line.isValid())
        return;
    line.setPosition(QPointF(0, 0));
    // `position` lies on the baseline, but the runs are placed from the top of the line: with the
    // baseline at y = 100 and an ascent of 80, the origin is y = 20.
    const QPointF origin = position - QPointF(0, line.ascent());
    const QList<QGlyphRun> runs = line.glyphRuns();
    const QStringList texts = PdfCanvas::runTexts(line, text, runs);
    // Text may split into several runs, for example when a fallback font supplies some glyphs.
    // value() gives an empty string for a run without a text.
    for (qsizetype i = 0; i < runs.size(); ++i)
        m_canvas.drawGlyphRun(m_transform, origin, runs[i], m_pen.color(), texts.value(i));
}

void PaintEngine::drawPixmap(const QRectF &, const QPixmap &, const QRectF &)
{
    qCWarning(lcPdfPaint, "pictures are not drawn");
}

} // namespace report::pdf

#pragma once
// What a painter draws on the PDF canvas besides the renderer's glyph runs: fills and
// strokes of rectangles, polygons and paths in solid colours, and text drawn with drawText,
// shaped again so that it stays text. Everything goes into the content of the page being
// drawn.
#include <QBrush>
#include <QByteArray>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

namespace report {
class PdfCanvas;
}

namespace report::pdf {

// The content stream of the page being drawn, the fill colour it has set so far, and the
// text object it has open: consecutive strings share one, with their font set once.
class PageContent
{
public:
    QByteArray bytes;

    // Sets the fill colour unless it is set already.
    void setFill(const QColor &color);
    // Opens a text object unless one is open.
    void beginText();
    // Closes the text object, if one is open: before anything but text.
    void endText();
    // Sets the font (resource name) of the text object's strings unless it is set already.
    void setFont(const QByteArray &resource);
    // Empty again, filling black as a new page does.
    void clear();

private:
    QRgb m_fill = qRgb(0, 0, 0);
    bool m_inText = false;
    QByteArray m_font;
};

class PaintEngine : public QPaintEngine
{
public:
    static constexpr Type kType = Type(User + 17);

    PaintEngine(PdfCanvas &canvas, PageContent &page);

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return kType; }
    void updateState(const QPaintEngineState &state) override;

    void drawRects(const QRectF *rects, int count) override;
    void drawRects(const QRect *rects, int count) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override;
    void drawTextItem(const QPointF &position, const QTextItem &item) override;
    // The pages hold no pictures.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override;

private:
    PdfCanvas &m_canvas;
    PageContent &m_page;
    QTransform m_transform;
    QBrush m_brush;
    QPen m_pen;
};

} // namespace report::pdf

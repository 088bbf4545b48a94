#pragma once
// A PDF written page by page straight to a device, for documents of many pages: each text
// run is one string in an embedded font subset (glyph ids as they were shaped, with the
// shaper's positions), fills are rectangles, and nothing of a finished page is kept.
// A QPainter draws on it as on any paint device; the renderer hands it its glyph runs
// directly (drawGlyphRun), which keeps the text whole and selectable. Other painting is
// drawn as outlines.
#include <QPaintDevice>
#include <QSizeF>
#include <QString>

#include <memory>

class QColor;
class QGlyphRun;
class QIODevice;
class QPainter;
class QPointF;
class QTransform;

namespace report {

class PdfCanvas : public QPaintDevice
{
public:
    // Pages of `pagePoints` (1/72 inch); painting coordinates are device pixels at `dpi`
    // from the page's top-left corner. The file starts on the first page.
    PdfCanvas(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    // Ends the current page and starts the next one.
    void newPage();
    // Ends the last page and writes the fonts and the file's tables. False when any write
    // failed; the device then holds no usable PDF. Paint no more after it.
    bool finish();

    // Draws `run` at `origin`, mapped by `transform` (painter coordinates to device), in
    // `color`. `text`, when given, is what the run says, for glyphs that the font's
    // character map cannot name (ligatures).
    void drawGlyphRun(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                      const QColor &color, const QString &text = QString());

    // The canvas `painter` paints on, or null.
    static PdfCanvas *of(QPainter &painter);

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    class Writer;
    std::unique_ptr<Writer> m_writer;
    std::unique_ptr<Engine> m_engine;
};

} // namespace report

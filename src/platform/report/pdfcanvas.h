#pragma once
// A PDF written page by page straight to a device, for documents of many pages. Each page
// is whole in itself: its content stream holds everything it shows, and its resources name
// only the fonts it uses. Each text run is one string of an embedded font subset (glyph ids
// as they were shaped, with the shaper's positions, a blank glyph wherever words stand
// apart), fills are rectangles, and nothing of a finished page is kept.
// A QPainter draws on it as on any paint device; the renderer hands it its glyph runs
// directly (drawGlyphRun), which keeps the text whole and selectable. Other painting is
// drawn as outlines.
// Inside: pdfobjects (numbers, strings, the file of objects), pdffontfile (a font's own
// tables and subsets), pdffont (the PDF fonts of the faces drawn), pdfpaint (the paint
// engine), pdfpages (the file's pages) and this file (text).
#include <QList>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QColor;
class QGlyphRun;
class QIODevice;
class QPainter;
class QPointF;
class QTextLine;
class QTransform;

namespace report::pdf {
class PaintEngine;
}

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
    // `color`. `text`, when given, is what the run says (runTexts), for glyphs that the
    // font's character map cannot name (ligatures, faces without a map).
    void drawGlyphRun(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                      const QColor &color, const QString &text = QString());

    // What is drawn next is another text than what was drawn before: where it starts on the
    // line of the last string, at or past its end, a blank stands between the two however
    // narrow the gap, as two texts are two words to the readers.
    void newText();

    // What each of `runs`, the glyph runs of `line` (a line laid out from `text`), says: the
    // characters whose glyphs it holds, in their order. A run of a line in several fonts
    // holds only the characters of its font.
    static QStringList runTexts(const QTextLine &line, const QString &text, const QList<QGlyphRun> &runs);

    // The canvas `painter` paints on, or null.
    static PdfCanvas *of(QPainter &painter);

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    // A run of marks only, from another face than the last string's and where that string's
    // pen stands (marks that only a fallback face has, over a letter that it lacks): the marks
    // go on in the string unseen, as codes of its face, and are drawn as outlines. False: not
    // such a run.
    bool marksOverLastString(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                             const QColor &color, const QString &text);

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
    std::unique_ptr<pdf::PaintEngine> m_engine;
};

} // namespace report

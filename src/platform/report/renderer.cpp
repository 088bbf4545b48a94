#include "renderer.h"

#include "clusterfaces.h"
#include "pagelayout.h"
#include "pdfcanvas.h"
#include "quickrep.h"
#include "simpleshaping.h"
#include "textfit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <deque>
#include <cmath>
#include <memory>

namespace report {

namespace {

class DeviceScale
{
public:
    explicit DeviceScale(double dpi)
        : m_perTenth(dpi / 254)
    {
    }
    int x(double tenths) const { return int(std::lround(tenths * m_perTenth)); }
    double exact(double tenths) const { return tenths * m_perTenth; }
    QRect rect(const QRectF &tenths) const
    {
        const int left = x(tenths.left());
        const int top = x(tenths.top());
        return QRect(left, top, x(tenths.right()) - left, x(tenths.bottom()) - top);
    }

private:
    double m_perTenth;
};

// The design pixel size scaled to the device. The painter resolves point sizes against its
// device, which may have another resolution than the caller's dpi.
QFont deviceFont(const QFont &font, int pixelSize, int deviceDpi, double dpi)
{
    QFont result = typesetFont(font);
    result.setPointSizeF(pixelSize * 72 / kDesignDpi * dpi / deviceDpi);
    return result;
}

// One line of text shaped for a device: its glyphs, its advance on the device and its
// ascent there.
struct Shaped
{
    QList<QGlyphRun> runs;
    double width = 0;
    double ascent = 0;
    // What the line says, as typed; and each run's part of it, for a line in several fonts.
    QString text;
    QStringList runTexts;
    // A run of underscores, which draws the line data is written on, as the one rule its
    // strokes join into: from the baseline origin, unscaled. Empty: none.
    QRectF rule;
};

// Takes a contiguous run of underscore glyphs out of `shaped` into its rule.
void underscoresAsRule(Shaped &shaped)
{
    for (QGlyphRun &run : shaped.runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> underscore = font.glyphIndexesForString(QStringLiteral("_"));
        if (underscore.size() != 1 || underscore.front() == 0)
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] != underscore.front())
                continue;
            if (first >= 0 && last != i - 1)
                return; // two separate lines: leave the glyphs
            if (first < 0)
                first = i;
            last = i;
        }
        if (first < 0 || last == first)
            continue;
        const QRectF stroke = font.boundingRect(underscore.front());
        shaped.rule = QRectF(QPointF(positions[first].x() + stroke.left(), positions[first].y() - shaped.ascent + stroke.top()),
                             QPointF(positions[last].x() + stroke.right(), positions[last].y() - shaped.ascent + stroke.bottom()));
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (i < first || i > last) {
                keptGlyphs.append(glyphs[i]);
                keptPositions.append(positions[i]);
            }
        }
        run.setGlyphIndexes(keptGlyphs);
        run.setPositions(keptPositions);
        return;
    }
}

// Takes the blanks out of the runs: they draw nothing, and each costs the PDF a positioned
// glyph of its own. The gap they leave still separates the words of the page's text.
void withoutBlanks(Shaped &shaped)
{
    for (QGlyphRun &run : shaped.runs) {
        const QList<quint32> blank = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
        if (blank.size() != 1 || blank.front() == 0)
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        if (!glyphs.contains(blank.front()))
            continue;
        const QList<QPointF> positions = run.positions();
        QList<quint32> keptGlyphs;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] != blank.front()) {
                keptGlyphs.append(glyphs[i]);
                keptPositions.append(positions[i]);
            }
        }
        run.setGlyphIndexes(keptGlyphs);
        run.setPositions(keptPositions);
    }
}

// `design`: the font's own advances, unrounded, for a device that places glyphs exactly.
// Latin text in a font that allows it takes `simple`, which gives what the text engine gives.
Shaped shape(const QString &line, const QFont &font, QPaintDevice *device, bool design, const SimpleShaper &simple)
{
    if (QGlyphRun run; simple.usable()) {
        Shaped shaped;
        if (simple.shape(line, run, shaped.width)) {
            shaped.ascent = simple.ascent();
            shaped.runs = {run};
            shaped.text = line;
            return shaped;
        }
    }
    QTextLayout layout(line, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(design);
    layout.setTextOption(option);
    layout.setFormats(clusterFaces(line, font, device));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    if (!textLine.isValid())
        return shaped;
    textLine.setPosition(QPointF(0, 0));
    shaped.width = textLine.naturalTextWidth();
    shaped.ascent = textLine.ascent();
    shaped.runs = textLine.glyphRuns();
    shaped.text = line;
    if (design && shaped.runs.size() > 1)
        shaped.runTexts = PdfCanvas::runTexts(textLine, line, shaped.runs);
    return shaped;
}

// Fonts, metrics and shaped texts: the fixed texts are the same on every page, and many data
// texts repeat from note to note (a carnê's payee, city and address), so each is shaped
// once per font and resolution. The cache is emptied when it grows past a bound, so that it
// never grows with the number of pages.
class TextCache
{
public:
    struct Font
    {
        QFont base;
        int pixelSize = 0;
        int deviceDpi = 0;
        double dpi = 0;
        bool design = false; // the device is a PDF canvas
        quint64 id = 0; // a font made again later has another id
        QFont font;
        double ascent = 0;
        double lineHeight = 0;
        std::shared_ptr<const SimpleShaper> simple;
    };

    const Font &font(const QFont &base, int pixelSize, QPaintDevice *device, double dpi)
    {
        const int deviceDpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : int(std::lround(dpi));
        const bool design = dynamic_cast<PdfCanvas *>(device) != nullptr;
        for (const Font &entry : m_fonts) {
            if (entry.pixelSize == pixelSize && entry.deviceDpi == deviceDpi && entry.dpi == dpi &&
                entry.design == design &&
                entry.base == base)
                return entry;
        }
        if (m_fonts.size() > kBound)
            m_fonts.clear();
        Font entry;
        entry.base = base;
        entry.pixelSize = pixelSize;
        entry.deviceDpi = deviceDpi;
        entry.dpi = dpi;
        entry.design = design;
        entry.id = ++m_lastId;
        entry.font = deviceFont(base, pixelSize, deviceDpi, dpi);
        if (design)
            entry.font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(entry.font, device);
        entry.ascent = metrics.ascent();
        entry.lineHeight = metrics.height();
        entry.simple = std::make_shared<const SimpleShaper>(entry.font, deviceDpi, design);
        m_fonts.push_back(entry);
        return m_fonts.back();
    }

    // `rule`: a run of underscores is drawn as a rule (fixed texts; typed text keeps its
    // characters in the page's text).
    const Shaped &text(const QString &line, const Font &font, QPaintDevice *device, bool rule)
    {
        const TextKey key{font.id, rule, line};
        auto it = m_texts.find(key);
        if (it == m_texts.end()) {
            if (m_texts.size() > kBound)
                m_texts.clear();
            Shaped shaped = shape(line, font.font, device, font.design, *font.simple);
            if (rule && line.contains(u'_'))
                underscoresAsRule(shaped);
            if (line.contains(u' '))
                withoutBlanks(shaped);
            it = m_texts.insert(key, shaped);
        }
        return *it;
    }

private:
    struct TextKey
    {
        quint64 font;
        bool rule;
        QString line;
        bool operator==(const TextKey &other) const = default;
    };
    friend size_t qHash(const TextKey &key, size_t seed = 0) { return qHashMulti(seed, key.font, key.rule, key.line); }

    static constexpr qsizetype kBound = 192;
    std::deque<Font> m_fonts; // stable references; a handful of entries
    quint64 m_lastId = 0;
    QHash<TextKey, Shaped> m_texts;
};

TextCache &textCache()
{
    // Never destroyed: its fonts must not outlive the application's font database.
    static TextCache *const cache = new TextCache;
    return *cache;
}

void drawShaped(QPainter &painter, const Shaped &shaped, const QPointF &baseline, double factor)
{
    if (!shaped.rule.isEmpty()) {
        // Whole device pixels, as the hinted strokes would cover, at least one.
        const double top = std::round(baseline.y() + shaped.rule.top());
        const double bottom = std::max(top + 1, std::round(baseline.y() + shaped.rule.bottom()));
        painter.fillRect(QRectF(QPointF(baseline.x() + shaped.rule.left() * factor, top),
                                QPointF(baseline.x() + shaped.rule.right() * factor, bottom)),
                         painter.pen().color());
    }
    bool glyphs = false;
    for (const QGlyphRun &run : shaped.runs)
        glyphs = glyphs || !run.glyphIndexes().isEmpty();
    if (!glyphs)
        return;
    const QTransform base = painter.transform();
    const QTransform line = QTransform(factor, 0, 0, 1, baseline.x(), baseline.y()) * base;
    // A PDF of the project's own takes each run whole, as one string, each text apart from
    // the last.
    if (PdfCanvas *pdf = PdfCanvas::of(painter)) {
        const QTransform device = QTransform(factor, 0, 0, 1, baseline.x(), baseline.y()) * painter.combinedTransform();
        pdf->newText();
        for (qsizetype i = 0; i < shaped.runs.size(); ++i) {
            if (!shaped.runs[i].glyphIndexes().isEmpty())
                pdf->drawGlyphRun(device, QPointF(0, -shaped.ascent), shaped.runs[i], painter.pen().color(),
                                  shaped.runs.size() == 1 ? shaped.text : shaped.runTexts.value(i));
        }
        return;
    }
    painter.setTransform(line);
    for (const QGlyphRun &run : shaped.runs) {
        if (!run.glyphIndexes().isEmpty())
            painter.drawGlyphRun(QPointF(0, -shaped.ascent), run);
    }
    painter.setTransform(base);
}

void paintFrame(QPainter &painter, const QRect &box, const Frame &frame, double dpi)
{
    const int strip = frameStripPixels(frame.width, dpi);
    if (frame.drawTop)
        painter.fillRect(QRect(box.left(), box.top(), box.width(), std::min(strip, box.height())),
                         frame.color);
    if (frame.drawBottom)
        painter.fillRect(QRect(box.left(), box.bottom() + 1 - std::min(strip, box.height()), box.width(),
                               std::min(strip, box.height())),
                         frame.color);
    if (frame.drawLeft)
        painter.fillRect(QRect(box.left(), box.top(), std::min(strip, box.width()), box.height()),
                         frame.color);
    if (frame.drawRight)
        painter.fillRect(QRect(box.right() + 1 - std::min(strip, box.width()), box.top(),
                               std::min(strip, box.width()), box.height()),
                         frame.color);
}

void paintElement(QPainter &painter, const PlacedElement &placed, bool fill, const DeviceScale &scale, double dpi)
{
    if (placed.hidden)
        return;
    const TQRPrintable &element = *placed.element;
    const QRect box = scale.rect(placed.box);
    if (fill)
        painter.fillRect(box, element.Color);

    QPaintDevice *device = painter.device();
    TextCache &cache = textCache();
    const QFont own = element.font();
    const TextCache::Font normal = cache.font(own, designPixelSize(own), device, dpi);
    const double devicePerPixel = dpi / kDesignDpi;
    const auto draw = [&](const QString &line, const TextCache::Font &font, const QFont &reference,
                          const QPointF &baseline, double squeeze, double referenceWidth) {
        const Shaped &shaped = cache.text(line, font, device, !element.fitsToRoom());
        if (shaped.width <= 0)
            return;
        // Each line is fitted to its width on the reference device, so that it ends where
        // it was measured whatever the device's hinting.
        const double width = referenceWidth >= 0 ? referenceWidth : referenceLineWidth(reference, line);
        const double factor = width * devicePerPixel * squeeze / shaped.width;
        drawShaped(painter, shaped, baseline, factor);
    };

    if (placed.condensed) {
        const QFont reference = fontAtPixelSize(own, placed.pixelSize);
        const TextCache::Font font = cache.font(reference, placed.pixelSize, device, dpi);
        const double lineHeight = referenceLineHeight(reference) * devicePerPixel;
        // The last line on the baseline of the element's own font in its own box.
        const double baseline = scale.x(placed.box.top() + placed.raise) + normal.ascent;
        const qsizetype count = placed.lines.size();
        for (qsizetype i = 0; i < count; ++i)
            draw(placed.lines[i], font, reference,
                 QPointF(box.left(), baseline - double(count - 1 - i) * lineHeight), placed.scale, -1);
    } else {
        const double room = scale.exact(placed.box.height()) + scale.exact(1.0);
        const bool measured = placed.lines.size() == 1 && element.measuredTextWidth() >= 0;
        for (qsizetype i = 0; i < placed.lines.size(); ++i) {
            if ((i + 1) * normal.lineHeight > room)
                break;
            draw(placed.lines[i], normal, own, QPointF(box.left(), box.top() + i * normal.lineHeight + normal.ascent),
                 1, measured ? element.measuredTextWidth() : -1);
        }
    }
    paintFrame(painter, box, element.Frame, dpi);
}

} // namespace

int frameStripPixels(double points, double dpi)
{
    return std::max(1, int(std::lround(points * dpi / 72)));
}

void paintLayout(const PageLayout &layout, QPainter &painter, double dpi)
{
    const DeviceScale scale(dpi);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    for (const PlacedBand &band : layout.bands) {
        const QRect box = scale.rect(band.box);
        painter.fillRect(box, band.band->Color);
        // Where the ink of each element drawn so far may lie: its box, and the run of its
        // text, which is not clipped.
        std::vector<QRectF> drawn;
        drawn.reserve(band.elements.size());
        for (const PlacedElement &element : band.elements) {
            const TQRPrintable &printable = *element.element;
            // A box of the band's own colour over nothing drawn before changes nothing.
            bool fill = !printable.Transparent;
            if (fill && printable.Color == band.band->Color)
                fill = std::any_of(drawn.begin(), drawn.end(),
                                   [&element](const QRectF &ink) { return ink.intersects(element.box); });
            paintElement(painter, element, fill, scale, dpi);
            if (element.hidden)
                continue;
            QRectF ink = element.box;
            if (!element.condensed && printable.measuredTextWidth() >= 0)
                ink.setWidth(std::max(ink.width(), pixelsToTenths(printable.measuredTextWidth() + 1)));
            else if (!element.condensed)
                ink.setWidth(std::max(ink.width(), pixelsToTenths(referenceTextWidth(printable.font(), element.lines) + 1)));
            drawn.push_back(ink.adjusted(-1, -1, 1, 1));
        }
        paintFrame(painter, box, band.band->Frame, dpi);
    }
    painter.restore();
}

void renderPage(TQuickRep &report, QPainter &painter, double dpi, double topOffset)
{
    paintLayout(layoutPage(report, topOffset), painter, dpi);
}

} // namespace report

#include "quickrep.h"

#include "clusterfaces.h"
#include "simpleshaping.h"

#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/regional.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace report {

namespace {

// Measuring must not depend on the screen the program runs on, so texts are measured on a
// device of the design's own resolution.
const QImage &referenceDevice()
{
    static const QImage device = [] {
        // Liberation Sans is metric-compatible with Arial; fontconfig usually aliases it, the
        // substitution covers systems where it does not (a real Arial still wins).
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kDesignDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

QStringList textLines(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return {text};
    QStringList lines = text.split(u'\r');
    for (QString &line : lines)
        line.remove(u'\n');
    return lines;
}

int designPixelSize(const QFont &font)
{
    return font.pointSizeF() > 0 ? int(std::lround(font.pointSizeF() * kDesignDpi / 72)) : font.pixelSize();
}

QFont typesetFont(QFont font)
{
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

namespace {
QFont referenceFont(const QFont &font)
{
    QFont result = typesetFont(font);
    result.setPixelSize(designPixelSize(font));
    return result;
}

// The reference metrics of a font and the widths of the lines measured with it. A font
// freshly made looks its engine up in the font database again; kept metrics hold on to theirs.
// A handful of fonts serve a page. Pages repeat their texts (fixed wording, a carnê's payee
// and address), so widths are remembered; their number is bounded, all emptied when full.
struct ReferenceMetrics
{
    QFont font;
    QFontMetricsF metrics;
    double ascent;
    double lineHeight;
    QHash<QString, double> widths; // raw advances
    std::shared_ptr<const SimpleShaper> simple; // Latin text without the text engine
};

constexpr size_t kKeptFonts = 32;
constexpr qsizetype kKeptWidths = 512;

struct MetricsCache
{
    std::deque<ReferenceMetrics> fonts; // stable references
    qsizetype widths = 0;
};

MetricsCache &metricsCache()
{
    static MetricsCache *const cache = new MetricsCache; // never destroyed: outlives the application
    return *cache;
}

ReferenceMetrics &referenceMetrics(const QFont &font)
{
    MetricsCache &cache = metricsCache();
    for (ReferenceMetrics &entry : cache.fonts) {
        if (entry.font == font)
            return entry;
    }
    if (cache.fonts.size() >= kKeptFonts) {
        cache.widths -= cache.fonts.front().widths.size();
        cache.fonts.pop_front();
    }
    const QFontMetricsF metrics(referenceFont(font), &referenceDevice());
    cache.fonts.push_back({font, metrics, metrics.ascent(), metrics.height(), {},
                           std::make_shared<const SimpleShaper>(referenceFont(font), int(kDesignDpi), false)});
    return cache.fonts.back();
}

// The advance of a line with a letter whose mark the font lacks, as it is drawn (each such
// cluster from one face); negative for any other line.
double clusteredAdvance(const QFont &font, const QString &line)
{
    const QImage &device = referenceDevice();
    const QList<QTextLayout::FormatRange> faces = clusterFaces(line, font, &device);
    if (faces.isEmpty())
        return -1;
    QTextLayout layout(line, font, &device);
    const QTextLine textLine = oneLine(layout, faces);
    return textLine.isValid() ? textLine.horizontalAdvance() : -1;
}

double advance(ReferenceMetrics &entry, const QString &line)
{
    const auto it = entry.widths.constFind(line);
    if (it != entry.widths.constEnd())
        return *it;
    double width = entry.simple->advance(line);
    if (width < 0)
        width = clusteredAdvance(referenceFont(entry.font), line);
    if (width < 0)
        width = entry.metrics.horizontalAdvance(line);
    MetricsCache &cache = metricsCache();
    if (cache.widths >= kKeptWidths) {
        for (ReferenceMetrics &kept : cache.fonts)
            kept.widths.clear();
        cache.widths = 0;
    }
    entry.widths.insert(line, width);
    ++cache.widths;
    return width;
}
} // namespace

double referenceTextWidth(const QFont &font, const QStringList &lines)
{
    ReferenceMetrics &entry = referenceMetrics(font);
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, advance(entry, line));
    return widest;
}

double referenceLineWidth(const QFont &font, const QString &line)
{
    return std::max(0.0, advance(referenceMetrics(font), line));
}

double referenceLineHeight(const QFont &font)
{
    return referenceMetrics(font).lineHeight;
}

double referenceAscent(const QFont &font)
{
    return referenceMetrics(font).ascent;
}

} // namespace report

TQuickRep::TQuickRep(QObject *parent)
    : QObject(parent)
{
}

TQuickRep::~TQuickRep()
{
    qDeleteAll(std::exchange(m_bands, {}));
}

QSizeF TQuickRep::paperSize() const
{
    // Asked for by every element's room on every page; a paper size is looked up once.
    static std::array<std::optional<QSizeF>, QPageSize::LastPageSize + 1> sizes;
    const auto lookUp = [this] { return QPageSize(PaperSize).size(QPageSize::Millimeter) * 10; };
    const int id = int(PaperSize);
    QSizeF size;
    if (id >= 0 && id <= QPageSize::LastPageSize) {
        std::optional<QSizeF> &kept = sizes[size_t(id)];
        if (!kept)
            kept = lookUp();
        size = *kept;
    } else {
        size = lookUp();
    }
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

TQRBand::TQRBand(TQuickRep *report)
    : QObject(report)
    , m_report(report)
{
    m_report->m_bands.append(this);
}

TQRBand::~TQRBand()
{
    qDeleteAll(std::exchange(m_elements, {}));
    m_report->m_bands.removeOne(this);
}

double TQRBand::Width() const
{
    const report::Margins &margins = m_report->Margins;
    const double between = m_report->paperSize().width() - margins.left - margins.right;
    // The tolerance keeps a whole number of pixels from being rounded down by float error.
    return report::pixelsToTenths(std::floor(report::tenthsToPixels(between) + 1e-6));
}

TQRPrintable::TQRPrintable(TQRBand *band)
    : QObject(band)
    , m_band(band)
{
    m_band->m_elements.append(this);
}

TQRPrintable::~TQRPrintable()
{
    m_band->m_elements.removeOne(this);
}

QFont TQRPrintable::font() const
{
    return m_ownFont ? m_font : m_band->report()->Font;
}

void TQRPrintable::setFont(const QFont &font)
{
    m_font = font;
    m_ownFont = true;
    m_textWidth = -1;
    measure();
}

void TQRPrintable::setStoredText(const QString &text)
{
    if (text == m_text && m_textWidth >= 0)
        return; // measured already
    m_text = text;
    m_textWidth = -1;
    measure();
}

QStringList TQRPrintable::printedLines() const
{
    const QString text = printedText();
    if (!m_linesValid || text != m_linesOf) {
        m_lines = report::textLines(text);
        m_linesOf = text;
        m_linesValid = true;
    }
    return m_lines;
}

void TQRPrintable::measure()
{
    if (!AutoSize)
        return;
    const QFont current = font();
    m_textWidth = report::referenceTextWidth(current, printedLines());
    // Whole-pixel advances can come out a hair above an integer.
    double pixels = std::ceil(m_textWidth - 1e-6) + 1;
    const double framePixels = std::max(1.0, std::round(Frame.width * report::kDesignDpi / 72));
    if (Frame.drawLeft)
        pixels += framePixels;
    if (Frame.drawRight)
        pixels += framePixels;
    Width = report::pixelsToTenths(pixels);
    Height = std::max(Height, report::pixelsToTenths(std::ceil(report::referenceLineHeight(current))));
}

TQRLabel::TQRLabel(TQRBand *band)
    : TQRPrintable(band)
{
}

void TQRLabel::setCaption(const QString &text)
{
    setStoredText(text);
}

QString TQRLabel::printedText() const
{
    // Composed (NFC): a letter and its mark typed apart print as the one letter they make.
    if (!JoinLines)
        return storedText().normalized(QString::NormalizationForm_C);
    // Asked for several times a page, mostly of the same text.
    if (m_joinedValid && m_joinedFrom == storedText())
        return m_joined;
    QStringList kept;
    for (const QString &line : report::textLines(storedText())) {
        QString part = line.trimmed();
        while (!part.isEmpty() && (part.endsWith(u',') || part.endsWith(u';') || part.endsWith(u'-')))
            part = part.chopped(1).trimmed();
        if (!part.isEmpty())
            kept.append(part);
    }
    m_joinedFrom = storedText();
    m_joined = kept.join(QStringLiteral(", ")).normalized(QString::NormalizationForm_C);
    m_joinedValid = true;
    return m_joined;
}

TQRSysData::TQRSysData(TQRBand *band)
    : TQRPrintable(band)
{
    setStoredText(QStringLiteral("(Date)"));
}

void TQRSysData::beforePrint()
{
    switch (Data) {
    case report::SysDataKind::Date:
        setStoredText(Text + rtl::formatShortDate(FixedDate.isValid() ? FixedDate : rtl::today(),
                                                  rtl::regionalSettings()));
        break;
    }
}

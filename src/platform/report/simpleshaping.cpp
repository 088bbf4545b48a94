/*
 * Lays out a line of Latin text by giving each character one glyph and adding up glyph widths. The
 * constructor decides once whether the font qualifies, from its settings and feature tables and
 * then from a probe line compared with QTextLayout's result. shape() and advance() both go through
 * glyphsOf(), which refuses every line when the font did not qualify, and the caller must then use
 * the text engine. overhang() does ask the engine, and keeps its answers in a mutable cache, so
 * const calls change the object.
 */
#include "simpleshaping.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>

namespace report {

namespace {

// What a Brazilian note is written in: ASCII, Latin-1 and Latin Extended-A letters and signs,
// and the punctuation of Windows-1252.
bool simpleCharacter(char16_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return true;
    // The control characters from 0x7F to 0x9F fall between the two ranges and end up refused by
    // the switch.
    if (c >= 0xA0 && c < 0x180)
        return c != 0xAD; // the soft hyphen is shown only at a break
    switch (c) {
    case 0x0192:
    case 0x02C6:
    case 0x02DC:
    case 0x2013:
    case 0x2014:
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2020:
    case 0x2021:
    case 0x2022:
    case 0x2026:
    case 0x2030:
    case 0x2039:
    case 0x203A:
    case 0x20AC:
    case 0x2122:
        return true;
    default:
        return false;
    }
}

// Font tables are big-endian: bytes 0x01 0x2C read as 300. A position past the end reads as 0, so
// a truncated table is never overrun.
quint16 u16(const QByteArray &table, qsizetype at)
{
    return at + 1 < table.size() ? quint16((uchar(table[at]) << 8) | uchar(table[at + 1])) : 0;
}

// Whether a GSUB or GPOS table has a feature that HarfBuzz applies to Latin text by default
// and that could act on what simpleCharacter() lets through: anything but `allowed`.
bool hasDefaultFeature(const QByteArray &table, std::initializer_list<const char *> allowed)
{
    if (table.isEmpty())
        return false;
    static const char *const kDefault[] = {"abvm", "blwm", "calt", "ccmp", "clig", "curs", "dist", "kern",
                                           "liga", "locl", "mark", "mkmk", "rclt", "rlig", "rvrn"};
    // The header holds the feature list's offset at byte 6. The list is a count followed by
    // six-byte records, a four-letter tag and an offset: three features at offset 100 need 100 + 2
    // + 18 = 120 bytes.
    const quint16 list = u16(table, 6);
    const quint16 count = u16(table, list);
    if (list == 0 || list + 2 + qsizetype(count) * 6 > table.size())
        return true; // unreadable: assume the worst
    for (quint16 i = 0; i < count; ++i) {
        const QByteArray tag = table.mid(list + 2 + qsizetype(i) * 6, 4);
        const bool applied = std::any_of(std::begin(kDefault), std::end(kDefault),
                                         [&](const char *name) { return tag == name; });
        const bool harmless =
            std::any_of(allowed.begin(), allowed.end(), [&](const char *name) { return tag == name; });
        if (applied && !harmless)
            return true;
    }
    return false;
}

// Every character simpleCharacter() accepts, the last being 0x2122, then sequences that fonts
// often join or replace, so that a substitution shows up as a difference from the engine.
QString probeText()
{
    QString text;
    for (char16_t c = 0x20; c < 0x2200; ++c) {
        if (simpleCharacter(c))
            text += QChar(c);
    }
    return text + QStringLiteral(" fi fl ff ffi ffl ft fj Th st ct ij IJ ŀl 1/2 -> <= -- ... \"a\" 'a'");
}

// The one line of `text` as the text engine lays it out, from (0, 0).
QTextLine engineLine(QTextLayout &layout, bool design)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(design);
    layout.setTextOption(option);
    layout.beginLayout();
    // The line refers to the caller's layout, which must outlive it.
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    return line;
}

} // namespace

SimpleShaper::SimpleShaper(const QFont &font, int dpi, bool design)
    : m_font(font)
    , m_device(1, 1, QImage::Format_RGB32)
    , m_design(design)
{
    // An image keeps its resolution in dots per metre: 96 dpi becomes 96 / 0.0254, rounded to
    // 3780.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
    // Resolved against the device, so that a size in points becomes pixels at this resolution.
    m_raw = QRawFont::fromFont(QFont(font, &m_device));
    // Kerning is off on every font the report sets (typesetFont); ccmp acts on marks, and the
    // mark features position marks: none reach here.
    if (!m_raw.isValid() || font.kerning() || font.letterSpacing() != 0 || font.wordSpacing() != 0 ||
        font.capitalization() != QFont::MixedCase || hasDefaultFeature(m_raw.fontTable("GSUB"), {"ccmp"}) ||
        hasDefaultFeature(m_raw.fontTable("GPOS"), {"kern", "mark", "mkmk"}))
        return;
    // The probe, both ways: the same glyphs at the same places, the same widths and ascent.
    const QString probe = probeText();
    QTextLayout layout(probe, font, &m_device);
    const QTextLine line = engineLine(layout, design);
    if (!line.isValid())
        return;
    const QList<QGlyphRun> runs = line.glyphRuns();
    m_usable = true; // for the comparison's own shaping
    QGlyphRun mine;
    double width = 0;
    // The order matters: the run count guards front(), and shape() fills `mine` and `width` before
    // they are compared. One difference, however small, leaves the font unusable. The last check
    // concerns hinted advances only.
    m_usable = runs.size() == 1 && shape(probe, mine, width) &&
               runs.front().glyphIndexes() == mine.glyphIndexes() &&
               runs.front().positions() == mine.positions() && width == line.naturalTextWidth() &&
               line.ascent() == m_raw.ascent() && runs.front().rawFont().pixelSize() == m_raw.pixelSize() &&
               (design || QFontMetricsF(font, &m_device).horizontalAdvance(probe) == advance(probe));
}

bool SimpleShaper::glyphsOf(const QString &line, QList<quint32> &glyphs, QList<QPointF> &advances) const
{
    if (!m_usable || line.isEmpty())
        return false;
    for (const QChar c : line) {
        if (!simpleCharacter(c.unicode()))
            return false;
    }
    glyphs = m_raw.glyphIndexesForString(line);
    // Callers pair glyphs with characters by position, so the counts must match. Glyph 0 is the
    // font's mark for a missing character.
    if (glyphs.size() != line.size() || glyphs.contains(0u))
        return false;
    advances = m_raw.advancesForGlyphIndexes(glyphs, m_design ? QRawFont::UseDesignMetrics
                                                              : QRawFont::SeparateAdvances);
    return advances.size() == glyphs.size();
}

// The engine lays out the character alone, and what its natural width exceeds the plain advance by
// is the reach: 7.5 against an advance of 7 gives 0.5. Font, device and mode are fixed for the
// object, so the glyph is enough as the cache key. A failed measurement counts as 0 and is kept
// too.
double SimpleShaper::overhang(quint32 glyph, QChar character) const
{
    if (character.isSpace())
        return 0;
    if (const auto known = m_overhangs.constFind(glyph); known != m_overhangs.constEnd())
        return *known;
    QTextLayout layout(QString(character), m_font, &m_device);
    const QTextLine line = engineLine(layout, m_design);
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(
        {glyph}, m_design ? QRawFont::UseDesignMetrics : QRawFont::SeparateAdvances);
    const double reach =
        line.isValid() && advances.size() == 1 ? line.naturalTextWidth() - advances.front().x() : 0;
    m_overhangs.insert(glyph, reach);
    return reach;
}

// Each glyph stands at the sum of the advances before it: advances 5, 6 and 4 give x = 0, 5 and
// 11, and a width of 15 plus the last glyph's overhang. On false, `run` and `width` are left as
// they were. glyphsOf() refuses an empty line, so back() has an element.
bool SimpleShaper::shape(const QString &line, QGlyphRun &run, double &width) const
{
    QList<quint32> glyphs;
    QList<QPointF> advances;
    if (!glyphsOf(line, glyphs, advances))
        return false;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    const double ascent = m_raw.ascent();
    double x = 0;
    for (const QPointF &step : std::as_const(advances)) {
        positions.append(QPointF(x, ascent));
        x += step.x();
    }
    run = QGlyphRun();
    run.setRawFont(m_raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    width = x + overhang(glyphs.back(), line.back());
    return true;
}

// An empty line also gives -1, not 0, because glyphsOf() refuses it. Unlike shape()'s width, the
// sum leaves out the overhang.
double SimpleShaper::advance(const QString &line) const
{
    QList<quint32> glyphs;
    QList<QPointF> advances;
    if (!glyphsOf(line, glyphs, advances))
        return -1;
    double x = 0;
    for (const QPointF &step : std::as_const(advances))
        x += step.x();
    return x;
}

} // namespace report

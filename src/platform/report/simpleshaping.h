#pragma once
// Latin text without Qt's text engine, where that gives exactly what the engine gives. In a
// font whose default features substitute and position nothing for Latin letters (Liberation
// Sans: its only default feature, ccmp, acts on combining marks), with kerning off, each
// character of the Latin range (no marks, no controls, no soft hyphen) is one glyph of the
// font's own, advanced by the glyph's width: what QTextLayout and QFontMetricsF work out after
// shaping through HarfBuzz, at a small part of their cost. The line's natural width adds what
// its last glyph reaches past its advance, as the engine measures it for that glyph alone. A
// font is taken only when its table of features allows it and a probe shaped both ways agrees
// to the last bit.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QString>

namespace report {

class SimpleShaper
{
public:
    // `font` on a device of `dpi` dots per inch; `design`: unhinted advances, as QTextOption's
    // design metrics give them (else the hinted ones).
    SimpleShaper(const QFont &font, int dpi, bool design);

    bool usable() const { return m_usable; }
    // The line's one glyph run from its baseline's origin at (0, ascent), and its natural
    // width, as QTextLine gives them; false when the line needs the text engine (a character
    // out of range, or one the font has no glyph for, which the engine takes from another).
    bool shape(const QString &line, QGlyphRun &run, double &width) const;
    // The sum of the line's advances, as QFontMetricsF::horizontalAdvance gives it; negative
    // when the line needs the text engine.
    double advance(const QString &line) const;
    double ascent() const { return m_raw.ascent(); }

private:
    bool glyphsOf(const QString &line, QList<quint32> &glyphs, QList<QPointF> &advances) const;
    // How far QTextLine's natural width reaches past the advances when `glyph` ends the line.
    double overhang(quint32 glyph, QChar character) const;

    QFont m_font;
    QImage m_device; // of the resolution only: the text engine asks nothing else of a device
    QRawFont m_raw;
    bool m_design = false;
    bool m_usable = false;
    mutable QHash<quint32, double> m_overhangs;
};

} // namespace report

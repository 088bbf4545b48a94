#include "pdfcanvas.h"

#include "pdffont.h"
#include "pdfobjects.h"
#include "pdfpages.h"
#include "pdfpaint.h"

#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace report {

namespace {

// How far, in thousandths of the em, a glyph may stand from where the shaper put it before
// the string says where it goes: at the start of a word, and within one.
constexpr double kTolerance = 2;
constexpr double kToleranceInWord = 10;
// Strings squeezed or stretched along their line (texts fitted to their measured width) are
// written at the nearest of these steps, their glyphs placed exactly where the shaper put
// them: each distinct squeeze is a font of its own to PostScript converters, and one per
// text makes their output huge and slow.
constexpr double kSqueezeStep = 0.01;
// A gap of this many blanks or more between two glyphs of a string is where two words stand
// apart: a blank glyph goes there, so that every reader sees the words' boundary.
constexpr double kWordGap = 0.5;
// The step, in ems, between the places that lead a word's string to where it goes on.
constexpr double kPlaceStep = 1;
constexpr int kPlaceSteps = 64; // at most: past them, the blank it reads

// The run's glyphs as filled outlines, where the shaper put them.
void fillOutlines(QByteArray &out, const QTransform &transform, const QPointF &origin, const QRawFont &font,
                  const QList<quint32> &glyphs, const QList<QPointF> &positions)
{
    QPainterPath path;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        path.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    path.setFillRule(Qt::WindingFill);
    pdf::putPath(out, transform.map(path));
    out += "f\n";
}

} // namespace


PdfCanvas::PdfCanvas(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator)
    : m_writer(std::make_unique<Writer>(output, pagePoints, dpi, creator))
    , m_engine(std::make_unique<pdf::PaintEngine>(*this, m_writer->content()))
{
}

PdfCanvas::~PdfCanvas() = default;

void PdfCanvas::newText()
{
    m_writer->newText = true;
}

void PdfCanvas::newPage()
{
    m_writer->newPage();
}

bool PdfCanvas::finish()
{
    return m_writer->finish();
}

PdfCanvas *PdfCanvas::of(QPainter &painter)
{
    return painter.paintEngine() && painter.paintEngine()->type() == pdf::PaintEngine::kType
               ? static_cast<PdfCanvas *>(painter.device())
               : nullptr;
}

QPaintEngine *PdfCanvas::paintEngine() const
{
    return m_engine.get();
}

int PdfCanvas::metric(PaintDeviceMetric metric) const
{
    const QSizeF &page = m_writer->page();
    const int dpi = m_writer->dpi();
    switch (metric) {
    case PdmWidth:
        return int(std::lround(page.width() * dpi / 72));
    case PdmHeight:
        return int(std::lround(page.height() * dpi / 72));
    case PdmWidthMM:
        return int(std::lround(page.width() * 25.4 / 72));
    case PdmHeightMM:
        return int(std::lround(page.height() * 25.4 / 72));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        break;
    }
    return QPaintDevice::metric(metric);
}

QStringList PdfCanvas::runTexts(const QTextLine &line, const QString &text, const QList<QGlyphRun> &runs)
{
    QStringList texts(runs.size());
    if (runs.size() == 1)
        texts.front() = text;
    if (runs.size() <= 1)
        return texts;
    // Each character goes to the run that holds its first glyph.
    const auto holds = [](const QGlyphRun &run, quint32 glyph, const QPointF &at) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            if (glyphs[i] == glyph && std::abs(positions[i].x() - at.x()) < 0.01 &&
                std::abs(positions[i].y() - at.y()) < 0.01)
                return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QList<QGlyphRun> pieces = line.glyphRuns(line.textStart() + int(i), int(length));
        bool placed = false;
        for (const QGlyphRun &piece : pieces) {
            if (piece.glyphIndexes().isEmpty() || piece.positions().isEmpty())
                continue;
            for (qsizetype k = 0; k < runs.size() && !placed; ++k) {
                if (runs[k].rawFont() == piece.rawFont() &&
                    holds(runs[k], piece.glyphIndexes().front(), piece.positions().front())) {
                    texts[k] += text.mid(i, length);
                    placed = true;
                }
            }
            if (placed)
                break;
        }
        i += length;
    }
    return texts;
}

bool PdfCanvas::marksOverLastString(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                                    const QColor &color, const QString &text)
{
    // The last string is the last thing drawn, its text object open, in a face that lacks
    // the marks.
    const auto &last = m_writer->lastEnd;
    if (!last || !last->face || text.isEmpty() || transform.m12() != 0 || transform.m21() != 0 ||
        last->bytes != m_writer->content().bytes.size())
        return false;
    const QList<uint> marks = text.toUcs4();
    if (!std::all_of(marks.cbegin(), marks.cend(), [&](uint c) {
            const QChar::Category category = QChar::category(c);
            return (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) &&
                   !last->font.supportsCharacter(c);
        }))
        return false;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() != glyphs.size())
        return false;
    // The marks stand where the string's pen stands.
    const QPointF at = transform.map(origin + positions.front());
    const double em = std::abs(transform.m11() * run.rawFont().pixelSize());
    if (em <= 0 || std::abs(last->at.y() - at.y()) >= 0.2 * std::max(em, last->size) ||
        std::abs(at.x() - last->at.x()) >= 0.1 * em)
        return false;
    std::vector<pdf::Face::Glyph> unseen;
    for (uint c : marks) {
        unseen.push_back(last->face->unseen(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1)));
        if (unseen.back().font < 0)
            return false;
    }
    // They go on in the string, unseen, as a mark of its own face does; their outlines are
    // drawn where the shaper put them.
    pdf::PageContent &page = m_writer->content();
    QByteArray &out = page.bytes;
    out += "3 Tr\n";
    for (const pdf::Face::Glyph &glyph : unseen) {
        const pdf::Face::Font &font = last->face->fonts()[size_t(glyph.font)];
        m_writer->use(font);
        page.setFont(font.resource);
        out += "[<";
        if (last->face->twoByteCodes())
            pdf::putHex4(out, glyph.code);
        else
            pdf::putHex2(out, glyph.code);
        out += ">]TJ\n";
    }
    out += "0 Tr\n";
    page.endText();
    page.setFill(color);
    fillOutlines(out, transform, origin, run.rawFont(), glyphs, positions);
    return true;
}

void PdfCanvas::drawGlyphRun(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                             const QColor &color, const QString &text)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() != glyphs.size())
        return;
    if (marksOverLastString(transform, origin, run, color, text))
        return;
    const QRawFont font = run.rawFont();
    const double size = font.pixelSize();
    pdf::Face *face = m_writer->fonts().face(font);
    pdf::PageContent &page = m_writer->content();
    page.setFill(color);
    QByteArray &out = page.bytes;
    if (!face) {
        page.endText();
        fillOutlines(out, transform, origin, font, glyphs, positions);
        return;
    }
    // Glyph 0 stands for a character that no font draws: each such character of `text`, in
    // order, gets a code of its own, drawn as glyph 0 and named by the character.
    std::vector<pdf::Face::Glyph> undrawn;
    if (!text.isEmpty() && glyphs.contains(0)) {
        QList<uint> characters = text.toUcs4();
        characters.removeIf([&](uint c) {
            return font.supportsCharacter(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format;
        });
        // Else the run's characters and glyphs do not pair up: the run's text says them.
        if (characters.size() == glyphs.count(0)) {
            for (uint c : characters)
                undrawn.push_back(face->undrawable(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1)));
            if (std::any_of(undrawn.cbegin(), undrawn.cend(), [](const pdf::Face::Glyph &glyph) { return glyph.font < 0; }))
                undrawn.clear();
        }
    }
    const auto anyUnnamed = [&] {
        return std::any_of(glyphs.cbegin(), glyphs.cend(),
                           [&](quint32 gid) { return !(gid == 0 && !undrawn.empty()) && !face->names(gid); });
    };
    std::vector<pdf::Face::Glyph> shown(size_t(glyphs.size()));
    for (size_t i = 0, next = 0; i < shown.size(); ++i)
        shown[i] = glyphs[qsizetype(i)] == 0 && next < undrawn.size() ? undrawn[next++] : face->glyph(glyphs[qsizetype(i)]);
    bool unnamed = anyUnnamed();
    if (unnamed && face->kind() == pdf::Face::Kind::Outlines && !text.isEmpty()) {
        face->learnNames(text);
        unnamed = anyUnnamed();
    }
    if (unnamed && !text.isEmpty()) {
        face->nameSubstitutes(glyphs, text);
        unnamed = anyUnnamed();
    }
    const bool actualText = unnamed && !text.isEmpty();
    const bool twoBytes = face->twoByteCodes();
    const double blankGap = face->blank() ? kWordGap * face->blankWidth() / 1000 : 0;
    const auto putCode = [&](unsigned code) {
        if (twoBytes)
            pdf::putHex4(out, code);
        else
            pdf::putHex2(out, code);
    };
    // The squeeze along the line, to the nearest step, and what undoes the step's error.
    double squeezed = transform.m11();
    double unsqueeze = 1;
    if (transform.m12() == 0 && transform.m21() == 0 && transform.m22() != 0 && transform.m11() != 0) {
        const double ratio = transform.m11() / transform.m22();
        const double stepped = std::max(kSqueezeStep, std::round(ratio / kSqueezeStep) * kSqueezeStep);
        squeezed = stepped * transform.m22();
        unsqueeze = ratio / stepped;
    }
    // A text object of its own inside its span; else the open one goes on.
    if (actualText) {
        page.endText();
        out += "/Span<</ActualText " + pdf::textString(text) + ">>BDC\n";
    }
    page.beginText();
    QPainterPath marks; // drawn off their string's baseline
    int current = -1;   // the face's font the string shows
    qsizetype start = 0;
    while (start < glyphs.size()) {
        // One string per stretch on one baseline in one of the face's fonts.
        const pdf::Face::Glyph first = shown[size_t(start)];
        if (first.font != current) {
            current = first.font;
            const pdf::Face::Font &pdfFont = face->fonts()[size_t(current)];
            m_writer->use(pdfFont);
            page.setFont(pdfFont.resource);
        }
        const QPointF at = transform.map(origin + positions[start]);
        // A word's gap since the last string on this line: a blank first, where that ended.
        const double em = std::abs(squeezed * size);
        const auto &last = m_writer->lastEnd;
        // A string that starts another line begins with a blank just before it, as a reader
        // that joins strings by their order (pypdf) may not see the line change.
        const bool canBlank = blankGap > 0 && last && em > 0 && transform.m12() == 0 && transform.m21() == 0 &&
                              face->glyph(face->blank()).font == current && glyphs[start] != face->blank();
        const bool sameLine = canBlank && std::abs(last->at.y() - at.y()) < 0.2 * std::max(em, last->size);
        const double gap = canBlank ? (at.x() - last->at.x()) / em : 0;
        const bool blankFirst = canBlank && (!sameLine || gap >= blankGap || (m_writer->newText && gap >= 0));
        m_writer->newText = false;
        const QPointF place = !blankFirst ? at
                              : sameLine  ? QPointF(last->at.x(), at.y())
                                          : QPointF(at.x() - face->blankWidth() / 1000 * em, at.y());
        // A reader that joins strings by where each is placed (pypdf) reads a blank where one
        // starts more than about two ems after the last one on its line: where a word goes on
        // in another string, places a step apart lead there, with no text.
        const bool wordGoesOn = !blankFirst && last && transform.m12() == 0 && transform.m21() == 0 &&
                                std::abs(last->at.y() - at.y()) < 0.2 * std::max(em, last->size) &&
                                at.x() - last->at.x() < blankGap * em &&
                                place.x() - last->start < kPlaceSteps * kPlaceStep * em;
        for (double x = last ? last->start + kPlaceStep * em : 0; wordGoesOn && x < place.x();
             x += kPlaceStep * em) {
            pdf::putNumbers(out, {squeezed * size, 0, 0, -transform.m22() * size, x, place.y()});
            out += "Tm\n";
        }
        pdf::putNumbers(out, {squeezed * size, transform.m12() * size, -transform.m21() * size,
                              -transform.m22() * size, place.x(), place.y()});
        out += "Tm[<";
        double pen = 0; // where the reader's pen stands, in ems from the string's start
        if (blankFirst) {
            const pdf::Face::Glyph blank = face->glyph(face->blank());
            putCode(blank.code);
            pen = blank.width / 1000;
            const double shift = std::round((pen - (at.x() - place.x()) / em) * 1000);
            out += '>';
            pdf::putNumber(out, shift);
            out += '<';
            pen -= shift / 1000;
        }
        const double origin0 = pen; // the first glyph's place, in ems from the string's start
        putCode(first.code);
        pen += first.width / 1000;
        // The furthest the glyphs have reached: a mark drawn back over its letter leaves no
        // word's gap before the next letter.
        double reach = pen;
        qsizetype end = start + 1;
        for (; end < glyphs.size(); ++end) {
            const pdf::Face::Glyph glyph = shown[size_t(end)];
            if (glyph.font != current)
                break;
            const double rise = positions[end].y() - positions[start].y();
            const double wanted = origin0 + (positions[end].x() - positions[start].x()) / size * unsqueeze;
            // A mark over its letter (off the baseline, or without an advance and drawn back)
            // goes on in the string where the pen stands, unseen, so that every reader keeps
            // its word whole; its outline is drawn where the shaper put it.
            const bool mark = glyphs[end] != face->blank() && std::abs(rise) < size &&
                              (rise != 0 || (glyph.width <= 1 && wanted < pen - kToleranceInWord / 1000));
            if (rise != 0 && !mark)
                break;
            if (mark) {
                out += ">]TJ\n3 Tr[<";
                putCode(glyph.code);
                out += ">]TJ\n0 Tr[<";
                marks.addPath(font.pathForGlyph(glyphs[end]).translated(origin + positions[end]));
                pen += glyph.width / 1000;
                reach = std::max(reach, pen);
                continue;
            }
            bool wordStart = false;
            if (blankGap > 0 && wanted - std::max(pen, reach) >= blankGap) {
                const pdf::Face::Glyph blank = face->glyph(face->blank());
                if (blank.font == current) {
                    putCode(blank.code);
                    pen += blank.width / 1000;
                }
                wordStart = true;
            }
            wordStart = wordStart || glyphs[end - 1] == face->blank();
            // The shaper's positions within a fiftieth of a point at print sizes where a word
            // starts, within a tenth inside it.
            const double shift = std::round((pen - wanted) * 1000);
            if (std::abs(shift) >= (wordStart ? kTolerance : kToleranceInWord)) {
                out += '>';
                pdf::putNumber(out, shift);
                out += '<';
                pen -= shift / 1000;
            }
            putCode(glyph.code);
            pen += glyph.width / 1000;
            reach = std::max(reach, pen);
        }
        out += ">]TJ\n";
        if (transform.m12() == 0 && transform.m21() == 0) {
            // The line's furthest reach: a mark raised over its letter ends before it.
            double reached = place.x() + std::max(pen, reach) * squeezed * size;
            if (last && std::abs(last->at.y() - place.y()) < 0.2 * std::max(em, last->size))
                reached = std::max(reached, last->at.x());
            m_writer->lastEnd =
                Writer::StringEnd{QPointF(reached, at.y()), em, place.x(), face, font, out.size()};
        }
        start = end;
    }
    if (!marks.isEmpty()) {
        page.endText();
        marks.setFillRule(Qt::WindingFill);
        pdf::putPath(out, transform.map(marks));
        out += "f\n";
    }
    if (actualText) {
        page.endText();
        out += "EMC\n";
    }
}

} // namespace report

// SPDX-License-Identifier: GPL-3.0-or-later
#include "clusterfaces.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

#include <algorithm>

namespace report {

namespace {

// Takes a whole code point, so a caller joins a surrogate pair first; a mark outside the basic
// plane would be missed if its halves were tested singly.
bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The characters of `text` from `start` to `end`, each with where it starts.
struct Character
{
    qsizetype at = 0;
    qsizetype length = 1;
    char32_t code = 0;
};

// Places are UTF-16 indices into the whole `text`, not offsets from `start`, so they can be handed
// to glyphRuns() as they are. A letter at 4 with a mark at 5 gives {4, 1} and {5, 1}; a pair at 4
// gives {4, 2}.
QList<Character> characters(const QString &text, qsizetype start, qsizetype end)
{
    QList<Character> result;
    for (qsizetype i = start; i < end;) {
        Character c{i, 1, text.at(i).unicode()};
        // An unpaired surrogate stays a character of length 1, so the loop still advances, and the
        // test against `end` keeps it from reading past the cluster.
        if (text.at(i).isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
            c.code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            c.length = 2;
        }
        result.append(c);
        i += c.length;
    }
    return result;
}

bool drawsAll(const QRawFont &face, const QList<Character> &cluster)
{
    return std::all_of(cluster.cbegin(), cluster.cend(),
                       [&](const Character &c) { return face.supportsCharacter(uint(c.code)); });
}

} // namespace

QList<QTextLayout::FormatRange> clusterFaces(const QString &line, const QFont &font,
                                             const QPaintDevice *device)
{
    QList<QTextLayout::FormatRange> ranges;
    // The clusters with a mark that the font's own face cannot draw whole.
    QList<std::pair<qsizetype, qsizetype>> clusters;
    bool marks = false;
    // Stops at the first mark; the inner ++i steps over the low half of a pair.
    for (qsizetype i = 0; i < line.size() && !marks; ++i) {
        const QChar c = line.at(i);
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            marks = isMark(QChar::surrogateToUcs4(c, line.at(++i)));
        else
            marks = isMark(c.unicode());
    }
    if (!marks)
        return ranges;
    const QRawFont own = QRawFont::fromFont(font);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, line);
    // At the end of the line toNextBoundary() returns -1, which fails `end > start` and ends the
    // loop; an empty line never gets here.
    for (qsizetype start = 0, end = boundaries.toNextBoundary(); end > start;
         start = end, end = boundaries.toNextBoundary()) {
        const QList<Character> cluster = characters(line, start, end);
        if (cluster.size() > 1 &&
            std::any_of(cluster.cbegin(), cluster.cend(),
                        [](const Character &c) { return isMark(c.code); }) &&
            !drawsAll(own, cluster))
            clusters.append({start, end});
    }
    if (clusters.isEmpty())
        return ranges;

    // The faces the engine takes for each character of such a cluster, in the characters' order.
    QTextLayout layout(line, font, device);
    // Laid out without formats, so the runs below show the engine's own choice of faces.
    // `textLine` refers into `layout`, which has to outlive it.
    const QTextLine textLine = oneLine(layout);
    if (!textLine.isValid())
        return ranges;
    for (const auto &[start, end] : clusters) {
        const QList<Character> cluster = characters(line, start, end);
        QList<QRawFont> faces;
        for (const Character &c : cluster) {
            for (const QGlyphRun &run : textLine.glyphRuns(int(c.at), int(c.length))) {
                if (!faces.contains(run.rawFont()))
                    faces.append(run.rawFont());
            }
        }
        // With fewer than two faces the cluster isn't split, so there is nothing to override.
        if (faces.size() < 2)
            continue;
        // With the letter in face A and its mark in B, `faces` is {A, B}; if only B has both
        // characters, the range names B's family.
        const auto whole = std::find_if(faces.cbegin(), faces.cend(),
                                        [&](const QRawFont &face) { return drawsAll(face, cluster); });
        // No single face has every character: the cluster keeps the engine's mix.
        if (whole == faces.cend())
            continue;
        QTextLayout::FormatRange range;
        range.start = int(start);
        range.length = int(end - start);
        range.format.setFontFamilies({whole->familyName()});
        ranges.append(range);
    }
    return ranges;
}

// The returned line refers into `layout`, so the caller keeps that alive while using it. Empty
// `formats` leave those already set on the layout untouched.
QTextLine oneLine(QTextLayout &layout, const QList<QTextLayout::FormatRange> &formats)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    if (!formats.isEmpty())
        layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

} // namespace report

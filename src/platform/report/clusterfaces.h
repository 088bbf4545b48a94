// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A letter and the combining marks on it, drawn from one face. The text engine takes each
// character that a font lacks from a fallback face of its own, so a mark the note's font
// lacks comes from another face than its letter: drawn over a letter of another design, and
// read apart from it by readers that start a new word where the font changes. Each such
// cluster is set in the first of the faces the engine chose for it that has all its
// characters, as browsers choose a fallback font per cluster rather than per character.
#include <QList>
#include <QTextLayout>

class QFont;
class QPaintDevice;
class QString;

namespace report {

// The format ranges that set each such cluster of `line`, in `font` on `device`, in one
// face; empty where there is none, which a line without a mark the font lacks tells at once.
QList<QTextLayout::FormatRange> clusterFaces(const QString &line, const QFont &font,
                                             const QPaintDevice *device);

// Lays `layout` out as one line that never wraps, with `formats` over its text; the line is
// invalid when there is nothing to lay out.
QTextLine oneLine(QTextLayout &layout, const QList<QTextLayout::FormatRange> &formats = {});

} // namespace report

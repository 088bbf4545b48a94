#pragma once
// Reading a font's own tables, as QRawFont hands them out: numbers in them, what each glyph
// says (the character map read backwards), the PostScript name, the embedding rights, and
// a subset of the glyphs as a font file that keeps their ids (HarfBuzz).
#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <vector>

namespace report::pdf {

// Big-endian numbers at `offset` of a table; 0 past its end.
quint16 u16(const QByteArray &table, qsizetype offset);
quint32 u32(const QByteArray &table, qsizetype offset);
qint16 s16(const QByteArray &table, qsizetype offset);

// What a character says as text: presentation forms, the ligatures, read as the letters
// they join. Empty for controls and lone surrogates.
QString characterText(char32_t c);
// What each of the font's `glyphs` says, from its character map (table "cmap"): the lowest
// character of a glyph wins; empty for a glyph no character maps to.
std::vector<QString> characterNames(const QByteArray &cmap, int glyphs);
// The font's PostScript name from its naming table, or one made of its family and style.
QByteArray postScriptName(const QRawFont &font);
// Whether the OS/2 table forbids embedding: a restricted licence, or bitmaps only.
bool embeddingForbidden(const QByteArray &os2);
// Whether it forbids a subset: the font goes whole.
bool subsetForbidden(const QByteArray &os2);

// Whether every character of `text` is of Adobe's standard Latin character set.
bool standardLatin(const QString &text);
// A font descriptor's /Flags for `font`: fixed pitch (post), serif or script (OS/2 family
// class), italic (post's angle or OS/2), and symbolic unless every glyph drawn is standard
// Latin (`symbolic`).
int descriptorFlags(const QRawFont &font, bool symbolic);
// A font descriptor's /StemV, estimated from the face's weight (OS/2, else QRawFont's).
int stemV(const QRawFont &font);

enum class Outlines { TrueType, Cff };
// The glyphs `used` (by id) of `font` as a font file that keeps their ids, with the tables a
// PDF reader needs for `outlines`; empty on failure.
QByteArray fontSubset(const QRawFont &font, Outlines outlines, const std::vector<bool> &used);

} // namespace report::pdf

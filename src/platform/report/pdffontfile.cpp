/*
 * Reads a font's tables straight from their bytes and builds from them the font data a PDF needs:
 * names, descriptor values, embedding rights and a subset file. The readers rest on u16 and u32,
 * which give 0 outside a table, so a missing or cut table reads as zeros rather than failing.
 * characterNames walks one Unicode subtable of the character map and turns each character into
 * text through characterText. fontSubset rebuilds a font from the tables QRawFont hands out and
 * lets HarfBuzz cut it down. No state is kept between calls.
 */
#include "pdffontfile.h"

#include <QtEndian>

#include <hb-subset.h>

#include <algorithm>
#include <cmath>

namespace report::pdf {

// A negative offset gives 0 too. Callers lean on this instead of checking sizes, so 0 can mean
// either a stored zero or nothing there.
quint16 u16(const QByteArray &table, qsizetype offset)
{
    return offset >= 0 && offset + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + offset)
                                                     : 0;
}

quint32 u32(const QByteArray &table, qsizetype offset)
{
    return offset >= 0 && offset + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + offset)
                                                     : 0;
}

qint16 s16(const QByteArray &table, qsizetype offset)
{
    return qint16(u16(table, offset));
}

// Tests UTF-16 units, so a character beyond the basic plane fails on its surrogates. Empty text
// passes.
bool standardLatin(const QString &text)
{
    // Adobe's standard Latin set: ASCII, Latin-1 and these.
    static const QString more = QStringLiteral(u"ŒœŠšŸŽžƒˆ˜–—‘’‚“”„†‡•…‰‹›€™ıŁł˘˙˚˛˝ˇ\uFB01\uFB02");
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF) || more.contains(c);
    });
}

int descriptorFlags(const QRawFont &font, bool symbolic)
{
    enum : int { FixedPitch = 1, Serif = 2, Symbolic = 4, Script = 8, Nonsymbolic = 32, Italic = 64 };
    const QByteArray post = font.fontTable("post");
    const QByteArray os2 = font.fontTable("OS/2");
    // Exactly one of the two is set. The other flags need a nonzero value in a table or the font's
    // style, so a font without these tables gets none of them from here.
    int flags = symbolic ? Symbolic : Nonsymbolic;
    if (u32(post, 12) != 0)
        flags |= FixedPitch;
    // sFamilyClass: 1 to 5 and 7 are serif classes, 10 scripts.
    const int familyClass = u16(os2, 30) >> 8;
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7)
        flags |= Serif;
    else if (familyClass == 10)
        flags |= Script;
    if (u32(post, 4) != 0 || (u16(os2, 62) & 1) || font.style() != QFont::StyleNormal)
        flags |= Italic;
    return flags;
}

int stemV(const QRawFont &font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    const int weight = os2.size() >= 6 && u16(os2, 4) > 0 ? u16(os2, 4) : int(font.weight());
    // A stem's width grows with the square of the weight: about 40 for a regular face, 120
    // for a bold one.
    const double w = std::clamp(weight, 100, 900);
    // Weight 400 gives 10 + 220 * (350/900)^2, rounded to 43; 700 gives 125. The clamp keeps
    // results between 11 and 206.
    return int(std::lround(10 + 220 * ((w - 50) / 900) * ((w - 50) / 900)));
}

QString characterText(char32_t c)
{
    if (c < 0x20 || QChar::isSurrogate(c) || c > 0x10FFFF)
        return {};
    // Only compatibility decompositions are taken apart: U+FB01 becomes "fi", while letters in
    // this range with another kind of decomposition stay one character.
    const bool ligature = c >= 0xFB00 && c <= 0xFB4F && QChar::decompositionTag(c) == QChar::Compat;
    return ligature ? QChar::decomposition(c) : QString::fromUcs4(&c, 1);
}

// What each glyph says: the font's character map read backwards (the lowest character of a
// glyph wins).
std::vector<QString> characterNames(const QByteArray &cmap, int glyphs)
{
    std::vector<QString> names(size_t(std::max(glyphs, 0)));
    // The first text given to a glyph stays, so the lowest character wins only because both walks
    // below go upwards. Glyph 0, the missing glyph, is never named, and a character without text
    // leaves its glyph free for a later one.
    const auto name = [&](char32_t c, quint32 gid) {
        if (gid == 0 || gid >= names.size() || !names[gid].isEmpty())
            return;
        names[gid] = characterText(c);
    };
    // A Unicode subtable: the full repertoire (format 12) if there is one, else the basic
    // plane (format 4).
    qsizetype full = -1;
    qsizetype basic = -1;
    // Records are 8 bytes from offset 4: platform, encoding, then the subtable's offset. Windows
    // symbol maps (platform 3, encoding 0) are passed over, as their codes are not Unicode. Of
    // several subtables in one format the last is used.
    for (int i = 0; i < u16(cmap, 2); ++i) {
        const quint16 platform = u16(cmap, 4 + 8 * i);
        const quint16 encoding = u16(cmap, 6 + 8 * i);
        const qsizetype offset = u32(cmap, 8 + 8 * i);
        if (platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10)))
            continue;
        if (u16(cmap, offset) == 12)
            full = offset;
        else if (u16(cmap, offset) == 4)
            basic = offset;
    }
    if (full >= 0) {
        const quint32 groups = u32(cmap, full + 12);
        // Groups come in order, apart: one that does not ends the reading (a damaged table).
        quint32 next = 0;
        // The group count comes from the font, so each 12-byte group must also lie wholly inside
        // the table.
        for (quint32 g = 0; g < groups && full + 16 + 12 * qsizetype(g) + 12 <= cmap.size(); ++g) {
            const qsizetype at = full + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, at);
            // The cap keeps last + 1 from overflowing and, with the order check, bounds the whole
            // walk to the Unicode range however many groups there are.
            const quint32 last = std::min<quint32>(u32(cmap, at + 4), 0x10FFFF);
            if (first < next || last < first)
                break;
            next = last + 1;
            const quint32 glyph = u32(cmap, at + 8);
            for (quint32 c = first; c <= last && glyph + (c - first) < names.size(); ++c)
                name(c, glyph + (c - first));
        }
    } else if (basic >= 0) {
        const int segments = u16(cmap, basic + 6) / 2;
        const qsizetype ends = basic + 14;
        // The 2 extra bytes skip the padding word between the end codes and the start codes.
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype ranges = deltas + 2 * segments;
        quint32 next = 0;
        for (int i = 0; i < segments; ++i) {
            const quint16 first = u16(cmap, starts + 2 * i);
            const quint16 last = u16(cmap, ends + 2 * i);
            if (first < next || last < first)
                break;
            next = quint32(last) + 1;
            const quint16 delta = u16(cmap, deltas + 2 * i);
            const quint16 range = u16(cmap, ranges + 2 * i);
            // The counter is wider than 16 bits so that it can pass a last of 0xFFFF. That code
            // itself is left out: it closes the segment list and is no character.
            for (quint32 c = first; c <= last && c < 0xFFFF; ++c) {
                quint16 glyph = 0;
                if (range == 0) {
                    // The sum wraps at 65536, which is how a delta goes down: character 65 with
                    // delta 65508 gives 65573, so glyph 37.
                    glyph = quint16(c + delta);
                } else {
                    // The range offset counts from its own place in the table, hence ranges + 2 *
                    // i in the sum. A 0 found there means no glyph and must not have the delta
                    // added.
                    glyph = u16(cmap, ranges + 2 * i + range + 2 * qsizetype(c - first));
                    if (glyph != 0)
                        glyph = quint16(glyph + delta);
                }
                name(char32_t(c), glyph);
            }
        }
    }
    return names;
}

QByteArray postScriptName(const QRawFont &font)
{
    QString name;
    const QByteArray table = font.fontTable("name");
    const int count = u16(table, 2);
    const int strings = u16(table, 4);
    // Name id 6 is the PostScript name. The first record that yields text ends the search; one
    // reaching past the table, or of an unknown platform, is passed over.
    for (int i = 0; i < count && name.isEmpty(); ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (record + 12 > table.size() || u16(table, record + 6) != 6)
            continue;
        const quint16 platform = u16(table, record);
        const qsizetype length = u16(table, record + 8);
        const qsizetype offset = strings + qsizetype(u16(table, record + 10));
        if (offset + length > table.size())
            continue;
        // These platforms store big-endian UTF-16, two bytes to a unit; platform 1 stores single
        // bytes, read as Latin-1.
        if (platform == 3 || platform == 0) {
            for (qsizetype at = offset; at + 1 < offset + length; at += 2)
                name += QChar(u16(table, at));
        } else if (platform == 1) {
            name = QString::fromLatin1(table.constData() + offset, length);
        }
    }
    if (name.isEmpty()) {
        name = font.familyName();
        const QString style = font.styleName();
        if (!style.isEmpty() && style.compare(u"Regular", Qt::CaseInsensitive) != 0)
            name += u'-' + style;
    }
    // Keeps only ASCII letters, digits and hyphens, so the result needs no escaping as a PDF name.
    // Family "Noto Sans" with style "Bold" ends as "NotoSans-Bold"; a name with nothing left
    // becomes "Font".
    QByteArray out;
    for (QChar c : name) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            out += char(c.unicode());
    }
    return out.isEmpty() ? QByteArray("Font") : out;
}

namespace {

// The tables a subset needs, by outline format; hinting and layout tables are left out.
constexpr const char *kTrueTypeTables[] = {"cmap", "glyf", "head", "hhea", "hmtx",
                                           "loca", "maxp", "name", "OS/2", "post"};
constexpr const char *kCffTables[] = {"cmap", "CFF ", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post"};

// `name` must have four characters, which is why "CFF " carries its blank.
hb_tag_t tagOf(const char *name)
{
    return HB_TAG(name[0], name[1], name[2], name[3]);
}

// The glyphs `used` of `font` as a font file that keeps their ids; empty on failure.
template <size_t N>
QByteArray subsetOf(const QRawFont &font, const char *const (&tables)[N], const std::vector<bool> &used)
{
    hb_face_t *builder = hb_face_builder_create();
    for (const char *name : tables) {
        const QByteArray table = font.fontTable(name);
        if (table.isEmpty())
            continue;
        // HarfBuzz must copy the bytes, because `table` is gone at the end of this pass. The
        // builder holds its own reference to the blob, so ours is dropped at once.
        hb_blob_t *blob = hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE,
                                         nullptr, nullptr);
        hb_face_builder_add_table(builder, tagOf(name), blob);
        hb_blob_destroy(blob);
    }
    // Serialises the collected tables into one font file, which is opened again as an ordinary
    // face for the subsetter to read.
    hb_blob_t *whole = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t *face = hb_face_create(whole, 0);
    hb_blob_destroy(whole);

    QByteArray out;
    if (hb_subset_input_t *input = hb_subset_input_create_or_fail()) {
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        // Glyph 0 goes in even when unused, since a font file needs its missing glyph.
        hb_set_add(glyphs, 0);
        for (size_t gid = 0; gid < used.size(); ++gid) {
            if (used[gid])
                hb_set_add(glyphs, hb_codepoint_t(gid));
        }
        // Without retained ids the glyphs would be renumbered, and ids already noted by the caller
        // would point at other glyphs.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        if (hb_face_t *subset = hb_subset_or_fail(face, input)) {
            hb_blob_t *blob = hb_face_reference_blob(subset);
            unsigned length = 0;
            const char *data = hb_blob_get_data(blob, &length);
            // Copies the data before the blob that owns it is released.
            out = QByteArray(data, qsizetype(length));
            hb_blob_destroy(blob);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return out;
}

} // namespace

bool embeddingForbidden(const QByteArray &os2)
{
    if (os2.size() < 10)
        return false;
    const quint16 type = u16(os2, 8);
    // The low four bits must be exactly 2: with a more permissive bit set as well, as in 6,
    // embedding is allowed. A table too short to hold the field forbids nothing.
    return (type & 0x000F) == 0x0002 || (type & 0x0200) != 0;
}

bool subsetForbidden(const QByteArray &os2)
{
    return os2.size() >= 10 && (u16(os2, 8) & 0x0100) != 0;
}

// Does not look at the embedding rights itself; embeddingForbidden and subsetForbidden are
// separate questions for the caller.
QByteArray fontSubset(const QRawFont &font, Outlines outlines, const std::vector<bool> &used)
{
    return outlines == Outlines::Cff ? subsetOf(font, kCffTables, used)
                                     : subsetOf(font, kTrueTypeTables, used);
}

} // namespace report::pdf

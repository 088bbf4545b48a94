/*
 * Gives the fonts drawn on the pages their PDF form, in two phases. While pages are painted, Fonts
 * finds the Face of a raw font, and the Face turns glyph ids into codes, widths and a font index,
 * recording what was asked for. At the end, write() makes the font objects from those records: one
 * Type 0 font with an embedded font file, or a series of Type 3 fonts whose glyphs are drawn as
 * paths. Object numbers are reserved when a font is first needed, so pages can refer to fonts
 * whose objects come later. Codes and names must therefore be asked for before write().
 */
#include "pdffont.h"

#include "pdffontfile.h"
#include "pdfobjects.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace report::pdf {

namespace {

// Glyphs of a face drawn as outlines per Type 3 font: codes 1 to 255.
constexpr int kCodesPerFont = 255;

// A ToUnicode map of `named` (code, characters), codes of `bytes` bytes.
QByteArray toUnicodeMap(const std::vector<std::pair<unsigned, QString>> &named, int bytes)
{
    QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    // The code space has to match the width of the codes in the strings: two bytes for the Type 0
    // fonts, one for the Type 3 fonts.
    cmap += bytes == 2 ? "<0000><FFFF>\n" : "<00><FF>\n";
    cmap += "endcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 names become blocks of 100, 100 and 50.
    // Without names there is no block at all.
    for (size_t start = 0; start < named.size(); start += 100) {
        const size_t end = std::min(named.size(), start + 100);
        cmap += QByteArray::number(qsizetype(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += '<';
            if (bytes == 2)
                putHex4(cmap, named[i].first);
            else
                putHex2(cmap, named[i].first);
            cmap += "><";
            // The target is UTF-16, so a character past U+FFFF goes out as its two surrogates, and
            // a name of several characters as all their units in a row.
            for (QChar c : named[i].second)
                putHex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return cmap;
}

// A tag of six capitals for a subset, the same for the same glyphs.
QByteArray subsetTag(const std::vector<quint32> &glyphs)
{
    // The hash wraps around in 32 bits, and its base 26 digits become the letters, lowest first.
    // Glyphs 0 and 3 give the hash 3 and so the tag "DAAAAA".
    uint hash = 0;
    for (quint32 gid : glyphs)
        hash = hash * 31 + uint(gid);
    QByteArray tag(6, 'A');
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag[i] = char('A' + hash % 26);
    return tag;
}

} // namespace

Face::Face(ObjectFile &file, const QRawFont &font, Kind kind)
    : m_file(file)
    , m_kind(kind)
    , m_font(font)
{
    // A blank counts only when the space maps to exactly one glyph other than 0, as glyph 0 is the
    // font's sign for a missing character. Without one, the canvas puts no blanks between words in
    // this face.
    const QList<quint32> blank = font.glyphIndexesForString(QStringLiteral(" "));
    if (m_kind == Kind::Outlines) {
        const int object = m_file.reserve();
        // The resource name carries the object number, so two fonts of the file cannot share a
        // name.
        m_fonts.push_back({"F" + QByteArray::number(object), object});
        if (blank.size() == 1 && blank.front() != 0) {
            m_blank = blank.front();
            m_blankWidth = outlineWidth(m_blank);
            m_learnt.insert(m_blank, QStringLiteral(" "));
        }
        return;
    }
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray hmtx = font.fontTable("hmtx");
    const QByteArray maxp = font.fontTable("maxp");
    const int object = m_file.reserve();
    m_fonts.push_back({"F" + QByteArray::number(object), object});
    // The lower bound, the smallest em the font format allows, also keeps the divisions by it from
    // dividing by zero when the table holds 0.
    m_unitsPerEm = std::max<quint16>(16, u16(head, 18));
    const int glyphs = u16(maxp, 4);
    // hmtx may hold fewer advances than there are glyphs: the glyphs past the last entry share its
    // advance. With 3 entries, glyph 10 reads the one at byte 8. At least one entry is assumed, so
    // that the index does not go below 0.
    const int metrics = std::max<int>(1, u16(hhea, 34));
    m_widths.resize(size_t(glyphs));
    for (int gid = 0; gid < glyphs; ++gid) {
        const quint16 advance = u16(hmtx, 4 * std::min(gid, metrics - 1));
        // Widths are thousandths of the em, kept to three decimals: an advance of 1139 in an em of
        // 2048 units becomes 556.152. The canvas tracks the reader's pen with these same numbers,
        // so what is written in the font must agree with them.
        m_widths[size_t(gid)] = std::round(advance * 1000.0 / m_unitsPerEm * 1000) / 1000;
    }
    // Has the same length as m_widths; glyph() checks an id against one of the two and then
    // indexes both.
    m_used.assign(size_t(glyphs), false);
    m_unicode = characterNames(font.fontTable("cmap"), glyphs);
    if (blank.size() == 1 && blank.front() != 0 && blank.front() < m_widths.size()) {
        m_blank = blank.front();
        m_blankWidth = m_widths[m_blank];
    }
}

// Asking for a glyph is what puts it into the font. In an embedded face the code is the glyph id
// itself, and an id past the face's glyphs comes back with width 0 and is not recorded.
Face::Glyph Face::glyph(quint32 gid)
{
    if (m_kind != Kind::Outlines) {
        if (gid >= m_used.size())
            return {0, gid, 0};
        m_used[gid] = true;
        return {0, gid, m_widths[gid]};
    }
    // Outline codes are handed out in the order of first use, so a glyph seen before must get its
    // old code back.
    if (auto it = m_outlineGlyphs.constFind(gid); it != m_outlineGlyphs.cend())
        return it.value();
    const Glyph glyph = newOutlineCode(gid);
    m_outlineGlyphs.insert(gid, glyph);
    return glyph;
}

Face::Glyph Face::newOutlineCode(quint32 gid)
{
    const int index = int(m_codes.size());
    // A full font is followed by a new one; index 0 is left out because the constructor has
    // already reserved the first. Index 254 is code 255 of font 0, and index 255 is code 1 of font
    // 1. Code 0 is kept for the sizing glyph of writeOutlines().
    if (index > 0 && index % kCodesPerFont == 0) {
        const int object = m_file.reserve();
        m_fonts.push_back({"F" + QByteArray::number(object), object});
    }
    const double width = outlineWidth(gid);
    m_codes.push_back(gid);
    m_codeWidths.push_back(width);
    return {index / kCodesPerFont, unsigned(index % kCodesPerFont + 1), width};
}

// Gives a character without a glyph a code that looks like glyph 0 but reads as `said`. The same
// text gets the same code again. A font index of -1 means that no code could be had.
Face::Glyph Face::undrawable(const QString &said)
{
    if (auto it = m_undrawableCodes.constFind(said); it != m_undrawableCodes.cend())
        return it.value();
    Glyph glyph;
    if (m_kind == Kind::Outlines) {
        // The name is filed under the index that newOutlineCode() is about to take, so it has to
        // be stored before that call makes m_codes longer.
        m_undrawableNames.insert(m_codes.size(), said);
        glyph = newOutlineCode(0);
    } else {
        // Codes past the face's glyphs: the CID to glyph map sends them to glyph 0.
        const size_t code = m_widths.size() + m_undrawable.size();
        // In a face of 3000 glyphs the first such code is 3000 and the next 3001. Codes are two
        // bytes, so none can go past 0xFFFF.
        if (m_widths.empty() || code > 0xFFFF)
            return {-1, 0, 0};
        m_used[0] = true;
        m_undrawable.push_back(said);
        // m_unseen runs parallel to m_undrawable: undrawable and unseen codes share one range, and
        // this flag tells them apart when the widths and the glyph map are written.
        m_unseen.push_back(false);
        glyph = {0, unsigned(code), m_widths[0]};
    }
    m_undrawableCodes.insert(said, glyph);
    return glyph;
}

// Gives a code without advance that carries `said` for readers while nothing shows; the canvas
// draws the mark itself as an outline. Failures return before the code is remembered, and
// marksOverLastString() then gives up on the run.
Face::Glyph Face::unseen(const QString &said)
{
    if (auto it = m_unseenCodes.constFind(said); it != m_unseenCodes.cend())
        return it.value();
    Glyph glyph;
    if (m_kind == Kind::Outlines) {
        m_undrawableNames.insert(m_codes.size(), said);
        m_unseenIndexes.insert(m_codes.size());
        glyph = newOutlineCode(0);
        // newOutlineCode() has recorded the width of glyph 0. Both the recorded width and the
        // returned one must become 0, or the reader's pen and the canvas's would drift apart.
        glyph.width = m_codeWidths.back() = 0;
    } else {
        // Looks for the first glyph with an outline but no advance to stand behind the unseen
        // codes. The search can load many outlines, so it runs once per face, whether or not it
        // finds one. The canvas writes these codes in the invisible text mode, so the outline does
        // not show.
        for (quint32 gid = 1; !m_markGlyphSought && gid < m_widths.size() && m_markGlyph == 0; ++gid) {
            if (m_widths[gid] == 0 && !m_font.pathForGlyph(gid).isEmpty())
                m_markGlyph = gid;
        }
        m_markGlyphSought = true;
        const size_t code = m_widths.size() + m_undrawable.size();
        // A CFF face has no map from codes to glyphs (see writeEmbedded), so a code past its
        // glyphs could not be led to the mark glyph.
        if (m_markGlyph == 0 || code > 0xFFFF || m_kind == Kind::Cff)
            return {-1, 0, 0};
        m_used[m_markGlyph] = true;
        m_undrawable.push_back(said);
        m_unseen.push_back(true);
        glyph = {0, unsigned(code), 0};
    }
    m_unseenCodes.insert(said, glyph);
    return glyph;
}

double Face::outlineWidth(quint32 gid) const
{
    // Scales the design advance from the font's pixel size to thousandths of the em: 1024 pixels
    // at a size of 2048 give 500.
    const double size = m_font.pixelSize();
    const QList<QPointF> advances =
        m_font.advancesForGlyphIndexes(QList<quint32>{gid}, QRawFont::UseDesignMetrics);
    return size > 0 && !advances.isEmpty() ? std::round(advances.front().x() * 1000 / size * 1000) / 1000 : 0;
}

bool Face::names(quint32 gid) const
{
    if (m_kind == Kind::Outlines)
        return m_learnt.contains(gid);
    // An id outside the table counts as named, so the canvas does not go looking for a name that
    // could not be stored.
    return gid >= m_unicode.size() || !m_unicode[gid].isEmpty();
}

void Face::learnNames(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    for (uint c : characters) {
        const QString said = characterText(c);
        if (said.isEmpty())
            continue;
        const QList<quint32> glyphs =
            m_font.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
        // One character must give one real glyph, and the first name learnt for a glyph stays. A
        // ligature that only a sequence of characters produces gets no name here.
        if (glyphs.size() == 1 && glyphs.front() != 0 && !m_learnt.contains(glyphs.front()))
            m_learnt.insert(glyphs.front(), said);
    }
}

// Names the forms that shaping put in place of a mark's usual glyph. It gathers the unnamed glyphs
// without advance, then the marks of the text whose own glyph is absent from the run, and pairs
// the two lists in order.
void Face::nameSubstitutes(const QList<quint32> &glyphs, const QString &text)
{
    // A mark's form has no advance, as the mark has none: a ligature or a conjunct, which
    // stands for letters, is never taken for one.
    const auto advanceless = [&](quint32 gid) {
        if (m_kind == Kind::Outlines)
            return outlineWidth(gid) == 0;
        return gid < m_widths.size() && m_widths[gid] == 0;
    };
    // A glyph that occurs several times is listed once, as `replaced` lists a mark once; otherwise
    // the counts compared below would not match.
    QList<quint32> unnamed;
    for (quint32 gid : glyphs) {
        if (gid != 0 && !names(gid) && !unnamed.contains(gid) && advanceless(gid))
            unnamed.append(gid);
    }
    if (unnamed.isEmpty())
        return;
    QStringList replaced;
    for (uint c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_Enclosing)
            continue;
        const QString said = characterText(c);
        const QList<quint32> own =
            m_font.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
        // A mark whose usual glyph is in the run counts as shown by it, so it is no candidate for
        // an unnamed form.
        if (!said.isEmpty() && !replaced.contains(said) && own.size() == 1 && own.front() != 0 &&
            !glyphs.contains(own.front()) && advanceless(own.front()))
            replaced.append(said);
    }
    // With unequal counts the pairing would be a guess, so nothing is named, and the canvas wraps
    // the run in an ActualText span instead.
    if (replaced.size() != unnamed.size())
        return;
    for (qsizetype i = 0; i < unnamed.size(); ++i) {
        if (m_kind == Kind::Outlines)
            m_learnt.insert(unnamed[i], replaced[i]);
        else if (unnamed[i] < m_unicode.size())
            m_unicode[unnamed[i]] = replaced[i];
    }
}

void Face::write() const
{
    if (m_kind == Kind::Outlines)
        writeOutlines();
    else
        writeEmbedded();
}

// Writes the Type 0 font, its descendant CID font, the descriptor, the font file and the ToUnicode
// map. Their numbers are reserved up front because they refer to one another.
void Face::writeEmbedded() const
{
    std::vector<bool> used = m_used;
    if (used.empty())
        used.push_back(true);
    // Glyph 0 belongs in every font file as the glyph for missing characters, whether or not a
    // page showed it.
    used[0] = true;
    // A font that allows no subset goes whole.
    const QByteArray os2 = m_font.fontTable("OS/2");
    // This has to come before the glyph list is collected, since the subset tag, the widths and
    // the character map are taken from that list.
    if (subsetForbidden(os2))
        std::fill(used.begin(), used.end(), true);
    const bool cff = m_kind == Kind::Cff;
    const QByteArray subset = fontSubset(m_font, cff ? Outlines::Cff : Outlines::TrueType, used);
    std::vector<quint32> glyphs;
    for (size_t gid = 0; gid < used.size(); ++gid) {
        if (used[gid])
            glyphs.push_back(quint32(gid));
    }
    const QByteArray name = subsetTag(glyphs) + '+' + postScriptName(m_font);

    const QByteArray head = m_font.fontTable("head");
    const QByteArray hhea = m_font.fontTable("hhea");
    const QByteArray post = m_font.fontTable("post");
    const auto em = [&](int units) { return std::round(units * 1000.0 / m_unitsPerEm); };
    const int descendant = m_file.reserve();
    const int descriptor = m_file.reserve();
    const int file = m_file.reserve();
    const int toUnicode = m_file.reserve();

    m_file.object(m_fonts.front().object, "<</Type/Font/Subtype/Type0/BaseFont/" + name +
                                              "/Encoding/Identity-H/DescendantFonts[" +
                                              QByteArray::number(descendant) + " 0 R]/ToUnicode " +
                                              QByteArray::number(toUnicode) + " 0 R>>");
    // Widths of runs of consecutive glyphs.
    QByteArray widths = "[";
    // The ids are in ascending order, so neighbours can share one array: glyphs 0, 3, 4 and 7 give
    // 0[a]3[b c]7[d].
    for (size_t i = 0; i < glyphs.size();) {
        widths += QByteArray::number(glyphs[i]) + '[';
        size_t j = i;
        do {
            putNumber(widths, glyphs[j] < m_widths.size() ? m_widths[glyphs[j]] : 0);
            widths += ' ';
            ++j;
        } while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1);
        widths.chop(1);
        widths += ']';
        i = j;
    }
    // The codes past the face's glyphs follow as one more run, starting at the glyph count: the
    // width of glyph 0 for undrawable characters and 0 for unseen ones.
    if (!m_undrawable.empty()) {
        widths += QByteArray::number(qsizetype(m_widths.size())) + '[';
        for (size_t i = 0; i < m_undrawable.size(); ++i) {
            putNumber(widths, m_unseen[i] || m_widths.empty() ? 0 : m_widths[0]);
            widths += ' ';
        }
        widths.chop(1);
        widths += ']';
    }
    widths += ']';
    // Identity, but for the codes of undrawable characters, which show glyph 0. A CFF font
    // takes no map: a code past its glyphs shows its glyph 0 all the same.
    QByteArray cidToGid = cff ? QByteArray() : QByteArray("/CIDToGIDMap/Identity");
    if (!cff && !m_undrawable.empty()) {
        const int map = m_file.reserve();
        // Two bytes per code, high byte first: glyph 258 puts 1 and 2 at bytes 516 and 517. The
        // zero fill already sends the extra codes to glyph 0, so further down only the unseen ones
        // are set.
        QByteArray gids((m_widths.size() + m_undrawable.size()) * 2, '\0');
        for (size_t gid = 0; gid < m_widths.size(); ++gid) {
            gids[qsizetype(2 * gid)] = char(gid >> 8);
            gids[qsizetype(2 * gid + 1)] = char(gid & 0xFF);
        }
        for (size_t i = 0; i < m_undrawable.size(); ++i) {
            if (m_unseen[i]) {
                gids[qsizetype(2 * (m_widths.size() + i))] = char(m_markGlyph >> 8);
                gids[qsizetype(2 * (m_widths.size() + i) + 1)] = char(m_markGlyph & 0xFF);
            }
        }
        m_file.stream(map, gids);
        cidToGid = "/CIDToGIDMap " + QByteArray::number(map) + " 0 R";
    }
    m_file.object(descendant,
                  "<</Type/Font/Subtype/" + QByteArray(cff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" +
                      name +
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                      QByteArray::number(descriptor) + " 0 R" +
                      cidToGid + "/W" + widths + ">>");
    QByteArray box;
    putNumbers(box, {em(s16(head, 36)), em(s16(head, 38)), em(s16(head, 40)), em(s16(head, 42))});
    // The angle is a 16.16 fixed-point number, a signed whole part plus an unsigned fraction:
    // -12.5 is stored as -13 and 0x8000, and -13 + 0.5 gives it back.
    const double italic = s16(post, 4) + u16(post, 6) / 65536.0;
    // OS/2 has a cap height from its version 2 on, at bytes 88 and 89; with an older or shorter
    // table the ascender of hhea takes its place.
    const int capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : s16(hhea, 4);
    const bool symbolic = std::any_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 gid) {
        return gid < m_unicode.size() && !standardLatin(m_unicode[gid]);
    });
    QByteArray body = "<</Type/FontDescriptor/FontName/" + name + "/Flags " +
                      QByteArray::number(descriptorFlags(m_font, symbolic)) + "/FontBBox[" + box.trimmed() +
                      "]/ItalicAngle ";
    putNumber(body, italic);
    body += "/Ascent ";
    putNumber(body, em(s16(hhea, 4)));
    body += "/Descent ";
    putNumber(body, em(s16(hhea, 6)));
    body += "/CapHeight ";
    putNumber(body, em(capHeight));
    body += "/StemV " + QByteArray::number(stemV(m_font)) + '/' + QByteArray(cff ? "FontFile3 " : "FontFile2 ") +
            QByteArray::number(file) + " 0 R>>";
    m_file.object(descriptor, body);
    // An empty subset is reported to the file object instead of ending the method here, so the
    // objects already referred to are still written.
    if (subset.isEmpty())
        m_file.fail();
    m_file.stream(file, subset,
                  cff ? QByteArray("/Subtype/OpenType") : "/Length1 " + QByteArray::number(subset.size()));

    std::vector<std::pair<unsigned, QString>> named;
    for (quint32 gid : glyphs) {
        if (gid < m_unicode.size() && !m_unicode[gid].isEmpty())
            named.emplace_back(gid, m_unicode[gid]);
    }
    // The extra codes are named in the order they were given out, unseen ones included; this is
    // how a reader gets the text of a mark drawn as an outline.
    for (size_t i = 0; i < m_undrawable.size(); ++i)
        named.emplace_back(unsigned(m_widths.size() + i), m_undrawable[i]);
    m_file.stream(toUnicode, toUnicodeMap(named, 2));
}

void Face::writeOutlines() const
{
    // Outlines come at this pixel size with y pointing down, hence the negative y scale below: at
    // size 2048 the point (1024, -2048) becomes (500, 1000).
    const double size = m_font.pixelSize();
    // Glyph space: thousandths of the em, upwards.
    const QTransform toGlyphSpace =
        size > 0 ? QTransform::fromScale(1000 / size, -1000 / size) : QTransform();
    const QByteArray name = postScriptName(m_font);
    // Code 0 is no glyph of the face: an empty one half an em wide, named by no letter. A
    // reader that cannot know a Type 3 font's size (poppler) guesses it from the width of a
    // glyph named "m", else of one named by a letter, else of the first one, taken as half
    // an em: it then finds the size the string was set in.
    // Every glyph is d1 with its box: a printer's interpreter caches only such glyphs.
    const int sizer = m_file.reserve();
    m_file.stream(sizer, "500 0 0 0 0 0 d1\n");
    for (size_t font = 0; font < m_fonts.size(); ++font) {
        // Codes are shared out among the fonts as newOutlineCode() numbered them. With 300 codes
        // the second font takes indexes 255 to 299 as its codes 1 to 45.
        const size_t first = font * kCodesPerFont;
        const size_t last = std::min(m_codes.size(), first + kCodesPerFont);
        QByteArray procs = "<</sizer " + QByteArray::number(sizer) + " 0 R";
        QByteArray differences = "[0/sizer";
        // The first width belongs to code 0, so the array has one entry more than the font has
        // glyphs, matching FirstChar 0.
        QByteArray widths = "[500 ";
        QRectF box;
        std::vector<std::pair<unsigned, QString>> named;
        for (size_t index = first; index < last; ++index) {
            const quint32 gid = m_codes[index];
            const QPainterPath path =
                m_unseenIndexes.contains(index) ? QPainterPath() : toGlyphSpace.map(m_font.pathForGlyph(gid));
            const QRectF glyphBox = path.boundingRect();
            box = box.united(glyphBox);
            QByteArray proc;
            // d1 takes the advance and then the glyph's box, rounded outwards so that no part of
            // the outline is cut off. As y points up here, the rectangle's top() is its lowest
            // edge.
            putNumbers(proc, {m_codeWidths[index], 0});
            if (path.isEmpty())
                putNumbers(proc, {0, 0, 0, 0});
            else
                putNumbers(proc, {std::floor(glyphBox.left()), std::floor(glyphBox.top()), std::ceil(glyphBox.right()),
                                  std::ceil(glyphBox.bottom())});
            proc += "d1\n";
            if (!path.isEmpty()) {
                putPath(proc, path);
                proc += "f\n";
            }
            const int object = m_file.reserve();
            m_file.stream(object, proc);
            // Undrawable and unseen codes are all recorded as glyph 0, so naming them by glyph
            // would give several drawings one name; the index keeps them apart.
            const auto undrawable = m_undrawableNames.constFind(index);
            const QByteArray glyphName = undrawable != m_undrawableNames.cend()
                                             ? "/u" + QByteArray::number(qsizetype(index))
                                             : "/g" + QByteArray::number(gid);
            procs += glyphName + ' ' + QByteArray::number(object) + " 0 R";
            differences += glyphName;
            putNumber(widths, m_codeWidths[index]);
            widths += ' ';
            if (undrawable != m_undrawableNames.cend())
                named.emplace_back(unsigned(index - first + 1), undrawable.value());
            else if (const auto it = m_learnt.constFind(gid); it != m_learnt.cend())
                named.emplace_back(unsigned(index - first + 1), it.value());
        }
        procs += ">>";
        differences += ']';
        widths += ']';
        const int toUnicode = m_file.reserve();
        const int descriptor = m_file.reserve();
        QByteArray bbox;
        putNumbers(bbox, {std::floor(box.left()), std::floor(box.top()), std::ceil(box.right()),
                          std::ceil(box.bottom())});
        m_file.object(m_fonts[font].object,
                      "<</Type/Font/Subtype/Type3/Name/" + name + "/FontBBox[" + bbox.trimmed() +
                          "]/FontMatrix[0.001 0 0 0.001 0 0]/CharProcs" + procs +
                          "/Encoding<</Type/Encoding/Differences" + differences + ">>/FirstChar 0/LastChar " +
                          QByteArray::number(qsizetype(last - first)) + "/Widths" + widths +
                          "/Resources<<>>/FontDescriptor " + QByteArray::number(descriptor) +
                          " 0 R/ToUnicode " + QByteArray::number(toUnicode) + " 0 R>>");
        // The face's own ascent and descent: readers size the text's boxes by them.
        // Undrawable characters are glyph 0's, no glyph of the face's character set.
        const bool symbolic = std::any_of(named.cbegin(), named.cend(), [&](const auto &code) {
            // Turns a code back into its index: in the second font, code 1 is index 255 + 1 - 1 =
            // 255.
            return !m_undrawableNames.contains(first + code.first - 1) && !standardLatin(code.second);
        });
        QByteArray body = "<</Type/FontDescriptor/FontName/" + name + "/Flags " +
                          QByteArray::number(descriptorFlags(m_font, symbolic)) + "/FontBBox[" + bbox.trimmed() +
                          "]/ItalicAngle 0/Ascent ";
        putNumber(body, size > 0 ? std::round(m_font.ascent() * 1000 / size) : 0);
        body += "/Descent ";
        // Qt gives the descent as a positive distance below the baseline, while a font descriptor
        // wants a negative number.
        putNumber(body, size > 0 ? -std::round(m_font.descent() * 1000 / size) : 0);
        body += "/CapHeight ";
        putNumber(body, size > 0 ? std::round(m_font.capHeight() * 1000 / size) : 0);
        body += "/StemV " + QByteArray::number(stemV(m_font)) + ">>";
        m_file.object(descriptor, body);
        m_file.stream(toUnicode, toUnicodeMap(named, 1));
    }
}

Fonts::Fonts(ObjectFile &file)
    : m_file(file)
{
}

Fonts::~Fonts() = default;

Face *Fonts::face(const QRawFont &font)
{
    // The same font at one size is the same engine: known at once.
    for (const auto &[seen, face] : m_recent) {
        if (seen == font)
            return face;
    }
    Face *found = lookUp(font);
    // Clearing the list costs no more than a few new lookups: the faces belong to m_faces, and
    // m_byKey still finds them.
    if (m_recent.size() >= 16)
        m_recent.clear();
    m_recent.emplace_back(font, found);
    return found;
}

Face *Fonts::lookUp(const QRawFont &font)
{
    // The file's own checksum tells two fonts of one family and style apart.
    const QByteArray head = font.fontTable("head");
    // The pixel size is left out of the key, so one face serves a font at all sizes; this works
    // because widths and outlines are brought to thousandths of the em. The separator keeps
    // neighbouring names from running together into another font's key.
    const QString key = font.familyName() + u'\x1f' + font.styleName() + u'\x1f' +
                        QString::number(font.weight()) + u'\x1f' + QString::number(int(font.style())) +
                        u'\x1f' + QString::number(u32(head, 8));
    if (auto it = m_byKey.constFind(key); it != m_byKey.cend())
        return it.value();
    // The null is remembered as well, so the checks are not repeated; the canvas fills the
    // outlines of such runs directly on the page.
    if (!font.isValid() || font.pixelSize() <= 0) {
        m_byKey.insert(key, nullptr);
        return nullptr;
    }
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray maxp = font.fontTable("maxp");
    // The lengths cover the fixed offsets that Face reads from these tables. A font that fails
    // here, or that forbids embedding, stays with the Type 3 outlines, which need none of its
    // tables.
    const bool metrics = head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6 && u16(maxp, 4) != 0 &&
                         !font.fontTable("hmtx").isEmpty();
    Face::Kind kind = Face::Kind::Outlines;
    if (metrics && !embeddingForbidden(font.fontTable("OS/2"))) {
        if (!font.fontTable("glyf").isEmpty() && !font.fontTable("loca").isEmpty())
            kind = Face::Kind::TrueType;
        else if (!font.fontTable("CFF ").isEmpty())
            kind = Face::Kind::Cff;
    }
    // Faces are held by pointer because m_byKey, m_recent and the canvas keep their addresses,
    // which must hold while the vector grows.
    m_faces.push_back(std::make_unique<Face>(m_file, font, kind));
    m_byKey.insert(key, m_faces.back().get());
    return m_faces.back().get();
}

void Fonts::write()
{
    for (const auto &face : m_faces)
        face->write();
}

} // namespace report::pdf

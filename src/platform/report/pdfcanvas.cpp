#include "pdfcanvas.h"

#include <QColor>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

#include <hb-subset.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace report {

namespace {

// Fixed objects; fonts, pages and their contents follow.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kResources = 3;
constexpr int kInfo = 4;
constexpr int kFonts = 5; // the font dictionary, shared by pages and forms
// Pages per node of the page tree, and forms at most: within the sizes of arrays and
// dictionaries that readers must accept.
constexpr int kPagesPerNode = 4096;
constexpr size_t kMaxForms = 2048;

// How far, in thousandths of the em, a glyph may stand from where the shaper put it before
// the string says where it goes.
constexpr double kTolerance = 2;

// A number as the content stream writes it: at most three decimals, no trailing zeros.
void putNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e12)
        value = 0;
    long long thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, thousandths / 1000).ptr;
    out.append(digits, end - digits);
    if (const long long fraction = thousandths % 1000) {
        char decimals[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        int length = 4;
        while (decimals[length - 1] == '0')
            --length;
        out.append(decimals, length);
    }
}

void putNumbers(QByteArray &out, std::initializer_list<double> values)
{
    for (double value : values) {
        putNumber(out, value);
        out += ' ';
    }
}

void putHex4(QByteArray &out, unsigned value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const char digits[4] = {hex[(value >> 12) & 15], hex[(value >> 8) & 15], hex[(value >> 4) & 15], hex[value & 15]};
    out.append(digits, 4);
}

// A text string as UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text)
{
    QByteArray out = "<FEFF";
    for (QChar c : text)
        putHex4(out, c.unicode());
    out += '>';
    return out;
}

quint16 u16(const QByteArray &table, qsizetype offset)
{
    return offset >= 0 && offset + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + offset) : 0;
}

quint32 u32(const QByteArray &table, qsizetype offset)
{
    return offset >= 0 && offset + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + offset) : 0;
}

// What each glyph says: the font's character map read backwards (the lowest character of a
// glyph wins). Presentation forms, the ligatures, read as the letters they join.
std::vector<QString> characterNames(const QByteArray &cmap, int glyphs)
{
    std::vector<QString> names(size_t(std::max(glyphs, 0)));
    const auto name = [&](char32_t c, quint32 gid) {
        if (gid == 0 || gid >= names.size() || !names[gid].isEmpty() || c < 0x20 || QChar::isSurrogate(c))
            return;
        const bool ligature = c >= 0xFB00 && c <= 0xFB4F && QChar::decompositionTag(c) == QChar::Compat;
        names[gid] = ligature ? QChar::decomposition(c) : QString::fromUcs4(&c, 1);
    };
    // A Unicode subtable: the full repertoire (format 12) if there is one, else the basic
    // plane (format 4).
    qsizetype full = -1;
    qsizetype basic = -1;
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
        for (quint32 g = 0; g < groups && full + 16 + 12 * qsizetype(g) + 12 <= cmap.size(); ++g) {
            const qsizetype at = full + 16 + 12 * qsizetype(g);
            const quint32 first = u32(cmap, at);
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
            for (quint32 c = first; c <= last && c < 0xFFFF; ++c) {
                quint16 glyph = 0;
                if (range == 0) {
                    glyph = quint16(c + delta);
                } else {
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

qint16 s16(const QByteArray &table, qsizetype offset)
{
    return qint16(u16(table, offset));
}

QByteArray deflated(const QByteArray &data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), level) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// The font's PostScript name from its naming table, or one made of its family and style.
QByteArray postScriptName(const QRawFont &font)
{
    QString name;
    const QByteArray table = font.fontTable("name");
    const int count = u16(table, 2);
    const int strings = u16(table, 4);
    for (int i = 0; i < count && name.isEmpty(); ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (record + 12 > table.size() || u16(table, record + 6) != 6)
            continue;
        const quint16 platform = u16(table, record);
        const qsizetype length = u16(table, record + 8);
        const qsizetype offset = strings + qsizetype(u16(table, record + 10));
        if (offset + length > table.size())
            continue;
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
    QByteArray out;
    for (QChar c : name) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            out += char(c.unicode());
    }
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Each TrueType table a font subset needs; hinting and layout tables are left out.
constexpr const char *kTables[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "OS/2", "post"};

hb_tag_t tagOf(const char *name)
{
    return HB_TAG(name[0], name[1], name[2], name[3]);
}

// The glyphs `used` of `font` as a TrueType file that keeps their ids; empty on failure.
QByteArray fontSubset(const QRawFont &font, const std::vector<bool> &used)
{
    hb_face_t *builder = hb_face_builder_create();
    for (const char *name : kTables) {
        const QByteArray table = font.fontTable(name);
        if (table.isEmpty())
            continue;
        hb_blob_t *blob = hb_blob_create(table.constData(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr,
                                         nullptr);
        hb_face_builder_add_table(builder, tagOf(name), blob);
        hb_blob_destroy(blob);
    }
    hb_blob_t *whole = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t *face = hb_face_create(whole, 0);
    hb_blob_destroy(whole);

    QByteArray out;
    if (hb_subset_input_t *input = hb_subset_input_create_or_fail()) {
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        hb_set_add(glyphs, 0);
        for (size_t gid = 0; gid < used.size(); ++gid) {
            if (used[gid])
                hb_set_add(glyphs, hb_codepoint_t(gid));
        }
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        if (hb_face_t *subset = hb_subset_or_fail(face, input)) {
            hb_blob_t *blob = hb_face_reference_blob(subset);
            unsigned length = 0;
            const char *data = hb_blob_get_data(blob, &length);
            out = QByteArray(data, qsizetype(length));
            hb_blob_destroy(blob);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return out;
}

// A path's outline as content-stream operators, in the coordinates given.
void putPath(QByteArray &out, const QPainterPath &path)
{
    QPointF start;
    const auto closeIfBack = [&](int end) {
        // A subpath back at its start is closed, so that a stroke joins its ends.
        if (end > 0 && path.elementAt(end - 1).type != QPainterPath::MoveToElement &&
            QPointF(path.elementAt(end - 1)) == start)
            out += "h\n";
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack(i);
            start = e;
            putNumbers(out, {e.x, e.y});
            out += "m\n";
            break;
        case QPainterPath::LineToElement:
            putNumbers(out, {e.x, e.y});
            out += "l\n";
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            putNumbers(out, {e.x, e.y, c2.x, c2.y, end.x, end.y});
            out += "c\n";
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfBack(path.elementCount());
}

} // namespace

// The file: objects written as they are finished, their offsets kept for the table at the end.
class PdfCanvas::Writer
{
public:
    // One font file embedded once, whatever the sizes drawn with it.
    struct Face
    {
        QRawFont font;
        QByteArray resource; // "F1", …
        int object = 0;      // the Type0 font; its parts are written at the end
        double unitsPerEm = 1000;
        std::vector<double> widths; // per glyph, in thousandths of the em, as written
        std::vector<bool> used;
        std::vector<QString> unicode; // what each glyph says, from the character map
    };

    Writer(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator)
        : m_output(output)
        , m_page(pagePoints)
        , m_dpi(dpi)
        , m_creator(creator)
    {
        m_offsets.assign(kFonts, -1);
        write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
        startPage();
    }

    QByteArray &content() { return m_content; }
    const QSizeF &page() const { return m_page; }
    int dpi() const { return m_dpi; }
    // Puts `piece` on the page. A piece already drawn on an earlier page (the fixed texts,
    // a carnê's payee) is written once, as a form, and each later page refers to it.
    void place(const QByteArray &piece)
    {
        const int page = int(m_pageObjects.size());
        auto it = m_pieces.find(piece);
        if (it == m_pieces.end()) {
            // A piece that does not come again on the next page is not worth keeping.
            if (m_singles >= kMaxSingles) {
                m_pieces.removeIf([](const QHash<QByteArray, Piece>::iterator &i) { return i->form == 0; });
                m_singles = 0;
            }
            m_pieces.insert(piece, Piece{page, 0});
            ++m_singles;
            m_content += piece;
            return;
        }
        if (it->form == 0) {
            if (it->page == page || m_forms.size() >= kMaxForms) {
                m_content += piece;
                return;
            }
            it->form = reserve();
            --m_singles;
            QByteArray box = "/Type/XObject/Subtype/Form/Resources<</Font 5 0 R>>/BBox[0 0 ";
            putNumbers(box, {std::ceil(m_page.width() * m_dpi / 72), std::ceil(m_page.height() * m_dpi / 72)});
            box += ']';
            stream(it->form, piece, box);
            m_forms.push_back(it->form);
        }
        m_content += "/X" + QByteArray::number(it->form) + " Do\n";
    }

    void setFill(const QColor &color)
    {
        const QRgb rgb = color.rgb();
        if (rgb == m_fill)
            return;
        m_fill = rgb;
        putNumbers(m_content, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
        m_content += "rg\n";
    }

    Face *face(const QRawFont &font)
    {
        // The same font at one size is the same engine: known at once.
        for (const auto &[seen, index] : m_recentFonts) {
            if (seen == font)
                return index < 0 ? nullptr : &m_faces[size_t(index)];
        }
        Face *found = lookUp(font);
        if (m_recentFonts.size() >= 16)
            m_recentFonts.clear();
        m_recentFonts.emplace_back(font, found ? int(found - m_faces.data()) : -1);
        return found;
    }

    Face *lookUp(const QRawFont &font)
    {
        // The file's own checksum tells two fonts of one family and style apart.
        const QString key = font.familyName() + u'\x1f' + font.styleName() + u'\x1f' +
                            QString::number(font.weight()) + u'\x1f' + QString::number(int(font.style())) + u'\x1f' +
                            QString::number(u32(font.fontTable("head"), 8));
        if (auto it = m_faceIndex.constFind(key); it != m_faceIndex.cend())
            return it.value() < 0 ? nullptr : &m_faces[size_t(it.value())];
        const QByteArray head = font.fontTable("head");
        const QByteArray hhea = font.fontTable("hhea");
        const QByteArray hmtx = font.fontTable("hmtx");
        const QByteArray maxp = font.fontTable("maxp");
        // Only TrueType outlines are embedded; other fonts are drawn as outlines.
        if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || u16(maxp, 4) == 0 || hmtx.isEmpty() ||
            font.fontTable("glyf").isEmpty() || font.fontTable("loca").isEmpty()) {
            m_faceIndex.insert(key, -1);
            return nullptr;
        }
        Face face;
        face.font = font;
        face.resource = "F" + QByteArray::number(m_faces.size() + 1);
        face.object = reserve();
        face.unitsPerEm = std::max<quint16>(16, u16(head, 18));
        const int glyphs = u16(maxp, 4);
        const int metrics = std::max<int>(1, u16(hhea, 34));
        face.widths.resize(size_t(glyphs));
        for (int gid = 0; gid < glyphs; ++gid) {
            const quint16 advance = u16(hmtx, 4 * std::min(gid, metrics - 1));
            face.widths[size_t(gid)] = std::round(advance * 1000.0 / face.unitsPerEm * 1000) / 1000;
        }
        face.used.assign(size_t(glyphs), false);
        face.unicode.resize(size_t(glyphs));
        face.unicode = characterNames(font.fontTable("cmap"), glyphs);
        m_faceIndex.insert(key, int(m_faces.size()));
        m_faces.push_back(std::move(face));
        return &m_faces.back();
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    bool finish()
    {
        endPage();
        for (const Face &face : m_faces)
            writeFont(face);

        QByteArray fonts = "<<";
        for (const Face &face : m_faces)
            fonts += '/' + face.resource + ' ' + QByteArray::number(face.object) + " 0 R";
        fonts += ">>";
        object(kFonts, fonts);
        QByteArray resources = "<</ProcSet[/PDF/Text]/Font 5 0 R/XObject<<";
        for (int form : m_forms)
            resources += "/X" + QByteArray::number(form) + ' ' + QByteArray::number(form) + " 0 R";
        resources += ">>>>";
        object(kResources, resources);

        // The page tree: the root, and a node for each run of pages.
        const qsizetype count = qsizetype(m_pageObjects.size());
        QByteArray root = "<</Type/Pages/MediaBox[0 0 ";
        putNumbers(root, {m_page.width(), m_page.height()});
        root += "]/Count " + QByteArray::number(count) + "/Kids[";
        for (size_t node = 0; node < m_nodes.size(); ++node) {
            root += QByteArray::number(m_nodes[node]) + " 0 R ";
            const qsizetype first = qsizetype(node) * kPagesPerNode;
            const qsizetype last = std::min(count, first + kPagesPerNode);
            QByteArray kids = "<</Type/Pages/Parent 2 0 R/Count " + QByteArray::number(last - first) + "/Kids[";
            for (qsizetype page = first; page < last; ++page)
                kids += QByteArray::number(m_pageObjects[size_t(page)]) + " 0 R ";
            kids += "]>>";
            object(m_nodes[node], kids);
        }
        root += "]>>";
        object(kPages, root);
        object(kCatalog, "<</Type/Catalog/Pages 2 0 R>>");
        const QString date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        object(kInfo, "<</Creator " + textString(m_creator) + "/CreationDate (D:" + date.toLatin1() + "Z)>>");

        const qint64 table = m_written;
        QByteArray xref = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + "\n0000000000 65535 f \n";
        for (qint64 offset : m_offsets) {
            xref += QByteArray::number(std::max<qint64>(offset, 0)).rightJustified(10, '0') + " 00000 n \n";
        }
        write(xref);
        write("trailer\n<</Size " + QByteArray::number(qsizetype(m_offsets.size()) + 1) +
              "/Root 1 0 R/Info 4 0 R>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
        flush();
        const bool everyObject = std::none_of(m_offsets.cbegin(), m_offsets.cend(), [](qint64 o) { return o < 0; });
        return m_ok && everyObject;
    }

private:
    int reserve()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }

    // Buffered: the device sees a few large writes, each checked.
    void write(const QByteArray &data)
    {
        m_pending += data;
        m_written += data.size();
        if (m_pending.size() >= kFlushSize)
            flush();
    }

    void flush()
    {
        qint64 done = 0;
        while (m_ok && done < m_pending.size()) {
            const qint64 chunk = m_output.write(m_pending.constData() + done, m_pending.size() - done);
            if (chunk <= 0)
                m_ok = false;
            else
                done += chunk;
        }
        m_pending.clear();
    }

    void object(int number, const QByteArray &body)
    {
        m_offsets[size_t(number - 1)] = m_written;
        write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    }

    // `level`: zlib's; a page's own contents, small and written for every page, take the
    // fastest.
    void stream(int number, const QByteArray &data, const QByteArray &extra = {}, int level = Z_DEFAULT_COMPRESSION)
    {
        const QByteArray packed = deflated(data, level);
        if (packed.isEmpty() && !data.isEmpty())
            m_ok = false;
        m_offsets[size_t(number - 1)] = m_written;
        write(QByteArray::number(number) + " 0 obj\n<</Length " + QByteArray::number(packed.size()) +
              "/Filter/FlateDecode" + extra + ">>\nstream\n");
        write(packed);
        write("\nendstream\nendobj\n");
    }

    void startPage()
    {
        m_content.clear();
        m_fill = qRgb(0, 0, 0);
        // Device pixels from the top-left corner, downwards, as the painter draws.
        const double scale = 72.0 / m_dpi;
        putNumbers(m_content, {scale, 0, 0, -scale, 0, m_page.height()});
        m_content += "cm\n";
    }

    void endPage()
    {
        const int contents = reserve();
        stream(contents, m_content, {}, Z_BEST_SPEED);
        if (m_pageObjects.size() % kPagesPerNode == 0)
            m_nodes.push_back(reserve());
        const int page = reserve();
        object(page, "<</Type/Page/Parent " + QByteArray::number(m_nodes.back()) + " 0 R/Resources 3 0 R/Contents " +
                         QByteArray::number(contents) + " 0 R>>");
        m_pageObjects.push_back(page);
        m_content.clear();
    }

    void writeFont(const Face &face)
    {
        std::vector<bool> used = face.used;
        used[0] = true;
        const QByteArray subset = fontSubset(face.font, used);
        // A tag of six capitals for this subset, the same for the same glyphs.
        uint hash = 0;
        for (size_t gid = 0; gid < used.size(); ++gid)
            hash = used[gid] ? hash * 31 + uint(gid) : hash;
        QByteArray name(6, 'A');
        for (int i = 0; i < 6; ++i, hash /= 26)
            name[i] = char('A' + hash % 26);
        name += '+' + postScriptName(face.font);

        const QByteArray head = face.font.fontTable("head");
        const QByteArray hhea = face.font.fontTable("hhea");
        const QByteArray post = face.font.fontTable("post");
        const QByteArray os2 = face.font.fontTable("OS/2");
        const auto em = [&](int units) { return std::round(units * 1000.0 / face.unitsPerEm); };
        const int descendant = reserve();
        const int descriptor = reserve();
        const int file = reserve();
        const int toUnicode = reserve();

        object(face.object, "<</Type/Font/Subtype/Type0/BaseFont/" + name +
                                "/Encoding/Identity-H/DescendantFonts[" + QByteArray::number(descendant) +
                                " 0 R]/ToUnicode " + QByteArray::number(toUnicode) + " 0 R>>");
        QByteArray widths = "[";
        for (size_t gid = 0; gid < used.size(); ++gid) {
            if (!used[gid])
                continue;
            widths += QByteArray::number(qsizetype(gid)) + '[';
            putNumber(widths, face.widths[gid]);
            widths += ']';
        }
        widths += ']';
        object(descendant, "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                               "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                               QByteArray::number(descriptor) + " 0 R/CIDToGIDMap/Identity/W" + widths + ">>");
        QByteArray box;
        putNumbers(box, {em(s16(head, 36)), em(s16(head, 38)), em(s16(head, 40)), em(s16(head, 42))});
        const double italic = s16(post, 4) + u16(post, 6) / 65536.0;
        const int capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : s16(hhea, 4);
        QByteArray descriptorBody = "<</Type/FontDescriptor/FontName/" + name + "/Flags " +
                                    QByteArray::number(italic != 0 ? 32 + 64 : 32) + "/FontBBox[" + box.trimmed() +
                                    "]/ItalicAngle ";
        putNumber(descriptorBody, italic);
        descriptorBody += "/Ascent ";
        putNumber(descriptorBody, em(s16(hhea, 4)));
        descriptorBody += "/Descent ";
        putNumber(descriptorBody, em(s16(hhea, 6)));
        descriptorBody += "/CapHeight ";
        putNumber(descriptorBody, em(capHeight));
        descriptorBody += "/StemV 80/FontFile2 " + QByteArray::number(file) + " 0 R>>";
        object(descriptor, descriptorBody);
        if (subset.isEmpty())
            m_ok = false;
        stream(file, subset, "/Length1 " + QByteArray::number(subset.size()));

        QByteArray cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                          "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                          "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
        std::vector<size_t> named;
        for (size_t gid = 0; gid < used.size(); ++gid) {
            if (used[gid] && !face.unicode[gid].isEmpty())
                named.push_back(gid);
        }
        for (size_t start = 0; start < named.size(); start += 100) {
            const size_t end = std::min(named.size(), start + 100);
            cmap += QByteArray::number(qsizetype(end - start)) + " beginbfchar\n";
            for (size_t i = start; i < end; ++i) {
                cmap += '<';
                putHex4(cmap, unsigned(named[i]));
                cmap += "><";
                for (QChar c : face.unicode[named[i]])
                    putHex4(cmap, c.unicode());
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
        stream(toUnicode, cmap);
    }

    QIODevice &m_output;
    QSizeF m_page;
    int m_dpi;
    QString m_creator;
    static constexpr qsizetype kFlushSize = 1 << 16;
    bool m_ok = true;
    qint64 m_written = 0; // offset of the next byte in the file
    QByteArray m_pending;
    std::vector<qint64> m_offsets; // per object, from number 1
    std::vector<int> m_pageObjects;
    std::vector<int> m_nodes; // of the page tree, one per kPagesPerNode pages
    QByteArray m_content;
    QRgb m_fill = qRgb(0, 0, 0);
    // What each piece drawn so far became: its first page, and its form once it repeats.
    struct Piece
    {
        int page = 0;
        int form = 0;
    };
    static constexpr qsizetype kMaxSingles = 512;
    QHash<QByteArray, Piece> m_pieces;
    qsizetype m_singles = 0; // pieces drawn once so far
    std::vector<int> m_forms;
    std::vector<Face> m_faces;
    QHash<QString, int> m_faceIndex; // -1: drawn as outlines
    std::vector<std::pair<QRawFont, int>> m_recentFonts;
};

// What a painter draws on the canvas besides glyph runs: fills and strokes of rectangles and
// paths in solid colours.
class PdfCanvas::Engine : public QPaintEngine
{
public:
    explicit Engine(PdfCanvas &canvas)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_canvas(canvas)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return Type(User + 17); }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyPen)
            m_pen = state.pen();
    }

    void drawRects(const QRectF *rects, int count) override
    {
        if (count <= 0)
            return;
        const bool fill = m_brush.style() == Qt::SolidPattern;
        if (!fill && m_pen.style() == Qt::NoPen)
            return;
        if (m_transform.type() > QTransform::TxScale || m_pen.style() != Qt::NoPen) {
            QPainterPath path;
            for (int i = 0; i < count; ++i)
                path.addRect(rects[i]);
            drawPath(path);
            return;
        }
        QByteArray &out = m_canvas.m_writer->content();
        m_canvas.m_writer->setFill(m_brush.color());
        for (int i = 0; i < count; ++i) {
            const QRectF r = m_transform.mapRect(rects[i]);
            putNumbers(out, {r.x(), r.y(), r.width(), r.height()});
            out += "re\n";
        }
        out += "f\n";
    }

    void drawRects(const QRect *rects, int count) override
    {
        std::vector<QRectF> exact(rects, rects + count);
        drawRects(exact.data(), count);
    }

    void drawPath(const QPainterPath &path) override
    {
        const bool fill = m_brush.style() == Qt::SolidPattern;
        const bool stroke = m_pen.style() != Qt::NoPen && m_pen.brush().style() == Qt::SolidPattern;
        if ((!fill && !stroke) || path.isEmpty())
            return;
        QByteArray &out = m_canvas.m_writer->content();
        if (fill) {
            m_canvas.m_writer->setFill(m_brush.color());
            putPath(out, m_transform.map(path));
            out += path.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
        }
        if (stroke) {
            // Strokes in the painter's coordinates, so that a scaled pen scales with them.
            const QColor c = m_pen.color();
            out += "q ";
            putNumbers(out, {c.redF(), c.greenF(), c.blueF()});
            out += "RG ";
            const bool cosmetic = m_pen.isCosmetic() || m_pen.widthF() == 0;
            putNumbers(out, {cosmetic ? std::max(1.0, m_pen.widthF()) : m_pen.widthF()});
            out += "w ";
            const Qt::PenCapStyle cap = m_pen.capStyle();
            const Qt::PenJoinStyle join = m_pen.joinStyle();
            out += cap == Qt::RoundCap ? "1 J " : cap == Qt::SquareCap ? "2 J " : "0 J ";
            out += join == Qt::RoundJoin ? "1 j\n" : join == Qt::BevelJoin ? "2 j\n" : "0 j\n";
            if (cosmetic) {
                putPath(out, m_transform.map(path));
            } else {
                putNumbers(out, {m_transform.m11(), m_transform.m12(), m_transform.m21(), m_transform.m22(),
                                 m_transform.dx(), m_transform.dy()});
                out += "cm\n";
                putPath(out, path);
            }
            out += "S Q\n";
        }
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode == PolylineMode) {
            const QBrush brush = m_brush;
            m_brush = Qt::NoBrush;
            drawPath(path);
            m_brush = brush;
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(path);
    }

    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> exact(points, points + count);
        drawPolygon(exact.data(), count, mode);
    }

    // Text drawn by the painter (drawText): shaped again here, as the same glyphs, so that
    // it stays text.
    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        QTextLayout layout(item.text(), item.font(), &m_canvas);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return;
        line.setPosition(QPointF(0, 0));
        const QPointF origin = position - QPointF(0, line.ascent());
        const QList<QGlyphRun> runs = line.glyphRuns();
        for (const QGlyphRun &run : runs)
            m_canvas.drawGlyphRun(m_transform, origin, run, m_pen.color(), runs.size() == 1 ? item.text() : QString());
    }

    // The pages hold no pictures.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override
    {
        qWarning("PdfCanvas: pictures are not drawn");
    }

private:
    PdfCanvas &m_canvas;
    QTransform m_transform;
    QBrush m_brush;
    QPen m_pen;
};

PdfCanvas::PdfCanvas(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator)
    : m_writer(std::make_unique<Writer>(output, pagePoints, dpi, creator))
    , m_engine(std::make_unique<Engine>(*this))
{
}

PdfCanvas::~PdfCanvas() = default;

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
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Type(QPaintEngine::User + 17)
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

void PdfCanvas::drawGlyphRun(const QTransform &transform, const QPointF &origin, const QGlyphRun &run,
                             const QColor &color, const QString &text)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.isEmpty() || positions.size() != glyphs.size())
        return;
    const QRawFont font = run.rawFont();
    const double size = font.pixelSize();
    Writer::Face *face = m_writer->face(font);
    QByteArray &out = m_writer->content();
    m_writer->setFill(color);
    if (!face || size <= 0) {
        QPainterPath path;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
        path.setFillRule(Qt::WindingFill);
        putPath(out, transform.map(path));
        out += "f\n";
        return;
    }
    const bool unnamed = std::any_of(glyphs.cbegin(), glyphs.cend(), [face](quint32 gid) {
        return gid < face->unicode.size() && face->unicode[gid].isEmpty();
    });
    const bool actualText = unnamed && !text.isEmpty();
    QByteArray piece;
    piece.reserve(96 + 6 * glyphs.size());
    if (actualText)
        piece += "/Span<</ActualText " + textString(text) + ">>BDC\n";
    piece += "BT\n/" + face->resource + " 1 Tf\n";
    qsizetype start = 0;
    while (start < glyphs.size()) {
        // One string per stretch on one baseline.
        qsizetype end = start + 1;
        while (end < glyphs.size() && positions[end].y() == positions[start].y())
            ++end;
        const QPointF at = transform.map(origin + positions[start]);
        putNumbers(piece, {transform.m11() * size, transform.m12() * size, -transform.m21() * size,
                           -transform.m22() * size, at.x(), at.y()});
        piece += "Tm[<";
        double pen = 0; // where the viewer's pen stands, in ems from the first glyph
        for (qsizetype i = start; i < end; ++i) {
            const quint32 gid = glyphs[i];
            if (i > start) {
                const double wanted = (positions[i].x() - positions[start].x()) / size;
                // The shaper's positions within a fiftieth of a point at print sizes.
                const double shift = std::round((pen - wanted) * 1000);
                if (std::abs(shift) >= kTolerance) {
                    piece += '>';
                    putNumber(piece, shift);
                    piece += '<';
                    pen -= shift / 1000;
                }
            }
            putHex4(piece, gid);
            if (gid < face->used.size()) {
                face->used[gid] = true;
                pen += face->widths[gid] / 1000;
            }
        }
        piece += ">]TJ\n";
        start = end;
    }
    piece += "ET\n";
    if (actualText)
        piece += "EMC\n";
    m_writer->place(piece);
}

} // namespace report

/*
 * Turns numbers, text and paths into PDF syntax and lays out a PDF file on a device as numbered
 * objects. Each object's offset is noted just before its bytes go through write(), which counts,
 * hashes and buffers them until flush() passes them on. finish() must come last, since it lists
 * those offsets. A failed write or compression only clears m_ok, which finish() reports.
 */
#include "pdfobjects.h"

#include <QIODevice>
#include <QPainterPath>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace report::pdf {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

QByteArray deflated(const QByteArray &data, int level)
{
    // compressBound() gives the worst case, so the buffer cannot be too small; compress2() then
    // sets size to the length really used.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

void putNumber(QByteArray &out, double value)
{
    // NaN, infinities and huge values become 0; the limit also keeps value * 1000 within a long
    // long.
    if (!std::isfinite(value) || std::abs(value) > 1e12)
        value = 0;
    // Rounding before the split lets a carry reach the whole part and avoids a "-0": 1.9996 gives
    // 2000 and "2", -0.0004 gives 0 and "0".
    long long thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, thousandths / 1000).ptr;
    out.append(digits, end - digits);
    // For 1.05 the fraction is 50, written as ".050" and cut to ".05". A fraction of zero never
    // gets here, so the trimming loop always stops at a digit.
    if (const long long fraction = thousandths % 1000) {
        char decimals[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                            char('0' + fraction % 10)};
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
    const char digits[4] = {kHex[(value >> 12) & 15], kHex[(value >> 8) & 15], kHex[(value >> 4) & 15],
                            kHex[value & 15]};
    out.append(digits, 4);
}

void putHex2(QByteArray &out, unsigned value)
{
    const char digits[2] = {kHex[(value >> 4) & 15], kHex[value & 15]};
    out.append(digits, 2);
}

QByteArray textString(const QString &text)
{
    // Goes by UTF-16 code units, so a character beyond 16 bits comes out as its surrogate pair.
    QByteArray out = "<FEFF";
    for (QChar c : text)
        putHex4(out, c.unicode());
    out += '>';
    return out;
}

void putPath(QByteArray &out, const QPainterPath &path)
{
    QPointF start;
    // `end` is one past the subpath's last element. A subpath that is only a move has nothing to
    // close and is passed over.
    const auto closeIfBack = [&](int end) {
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
        // A cubic takes three elements: this one holds the first control point, the next two the
        // second control point and the end point, so both are skipped afterwards.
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
    // No move follows the last subpath, so it is checked here.
    closeIfBack(path.elementCount());
}

ObjectFile::ObjectFile(QIODevice &output, int fixed)
    : m_output(output)
{
    m_offsets.assign(size_t(fixed), -1);
    // 1.6: OpenType font files.
    write("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n");
}

int ObjectFile::reserve()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void ObjectFile::object(int number, const QByteArray &body)
{
    // m_written counts bytes still pending too, so this is the position in the file even before a
    // flush. The number must be a fixed or reserved one, as the index is not checked.
    m_offsets[size_t(number - 1)] = m_written;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void ObjectFile::stream(int number, const QByteArray &data, const QByteArray &extra, Packing packing)
{
    const QByteArray packed =
        deflated(data, packing == Packing::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION);
    if (packed.isEmpty() && !data.isEmpty())
        m_ok = false;
    m_offsets[size_t(number - 1)] = m_written;
    write(QByteArray::number(number) + " 0 obj\n<</Length " + QByteArray::number(packed.size()) +
          "/Filter/FlateDecode" + extra + ">>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

bool ObjectFile::finish(int catalog, int info)
{
    const qint64 table = m_written;
    const QByteArray size = QByteArray::number(qsizetype(m_offsets.size()) + 1);
    QByteArray xref = "xref\n0 " + size + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: ten digits of offset and ten more characters.
    xref.reserve(xref.size() + 20 * qsizetype(m_offsets.size()));
    for (qint64 offset : m_offsets)
        xref += QByteArray::number(std::max<qint64>(offset, 0)).rightJustified(10, '0') + " 00000 n \n";
    write(xref);
    // Taken before the trailer is written, because the trailer contains it.
    const QByteArray id = '<' + m_digest.result().toHex() + '>';
    write("trailer\n<</Size " + size + "/Root " + QByteArray::number(catalog) + " 0 R/Info " +
          QByteArray::number(info) + " 0 R/ID[" + id + id + "]>>\nstartxref\n" + QByteArray::number(table) +
          "\n%%EOF\n");
    // The last bytes may fail only now, so m_ok is read after this.
    flush();
    const bool everyObject =
        std::none_of(m_offsets.cbegin(), m_offsets.cend(), [](qint64 o) { return o < 0; });
    return m_ok && everyObject;
}

// Buffered: the device sees a few large writes, each checked.
void ObjectFile::write(const QByteArray &data)
{
    m_pending += data;
    m_written += data.size();
    m_digest.addData(data);
    if (m_pending.size() >= kFlushSize)
        flush();
}

void ObjectFile::flush()
{
    qint64 done = 0;
    while (m_ok && done < m_pending.size()) {
        const qint64 chunk = m_output.write(m_pending.constData() + done, m_pending.size() - done);
        // A device that accepts nothing counts as failed, or the loop would never end.
        if (chunk <= 0)
            m_ok = false;
        else
            done += chunk;
    }
    m_pending.clear();
}

} // namespace report::pdf

#pragma once
// The bottom of the PDF writer: numbers and strings as a content stream writes them, and the
// file as numbered objects, each written as soon as it is finished, with the table of their
// offsets at the end.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <initializer_list>
#include <vector>

class QIODevice;
class QPainterPath;

namespace report::pdf {

// A number with at most three decimals, no trailing zeros.
void putNumber(QByteArray &out, double value);
// Numbers, each followed by a blank.
void putNumbers(QByteArray &out, std::initializer_list<double> values);
// Four hexadecimal digits.
void putHex4(QByteArray &out, unsigned value);
// Two hexadecimal digits.
void putHex2(QByteArray &out, unsigned value);
// A text string as UTF-16BE with its byte order mark, in hex.
QByteArray textString(const QString &text);
// A path's outline as content-stream operators, in the coordinates given; a subpath back at
// its start is closed, so that a stroke joins its ends.
void putPath(QByteArray &out, const QPainterPath &path);

class ObjectFile
{
public:
    // Writes the header; objects 1 to `fixed` are reserved for the caller.
    ObjectFile(QIODevice &output, int fixed);

    // The number of a new object, written later.
    int reserve();
    void object(int number, const QByteArray &body);
    // How hard a stream is compressed: a page's contents, written for every page, take
    // zlib's fastest.
    enum class Packing { Default, Fastest };
    // `extra`: entries of the stream's dictionary besides its length and filter.
    void stream(int number, const QByteArray &data, const QByteArray &extra = {},
                Packing packing = Packing::Default);
    // Marks the file as failed (a part that could not be made).
    void fail() { m_ok = false; }

    // Writes the table and the trailer, its /ID a digest of everything before it: the same
    // document, the same file. False when any write failed or an object reserved was never
    // written; the device then holds no usable PDF.
    bool finish(int catalog, int info);

private:
    void write(const QByteArray &data);
    void flush();

    QIODevice &m_output;
    static constexpr qsizetype kFlushSize = 1 << 16;
    bool m_ok = true;
    qint64 m_written = 0; // offset of the next byte in the file
    QByteArray m_pending;
    QCryptographicHash m_digest{QCryptographicHash::Md5};
    std::vector<qint64> m_offsets; // per object, from number 1; -1 while not written
};

} // namespace report::pdf

/*
 * Settles a file's encoding by reading all of it once, and decodes it in a second pass.
 * detectEncoding looks at file signatures, then at byte order marks, and otherwise runs Utf8Scan,
 * whose counts decide between UTF-8, Windows-1252 and a refusal. It leaves the device where its
 * reading ended, so the caller must seek back to the start before making a TextReader. That reader
 * skips the mark itself and decodes a chunk whenever refill needs more characters.
 */
#include "textdecoding.h"

#include "texts.h"

#include <array>

namespace batch {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// Windows-1252 where it differs from Latin-1; its five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// UTF-8 checked a chunk at a time: its multi-byte characters and the bytes that are none,
// each with the first line it was seen on.
class Utf8Scan
{
public:
    // The state outlives the call, so a character split between two chunks is still counted once.
    // The bytes E2 82 AC take m_need from 2 to 1 to 0 and count as one valid character.
    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (m_need > 0) {
                // A lead byte can narrow the range of the second byte only, so the full range is
                // restored once that byte has passed.
                if (byte >= m_low && byte <= m_high) {
                    m_low = 0x80;
                    m_high = 0xBF;
                    if (--m_need == 0)
                        seen(m_valid, m_firstValidLine, m_sequenceLine);
                    continue;
                }
                // The broken sequence counts as one invalid, and the byte that broke it is then
                // examined afresh. In Windows-1252 text, E9 before a line feed opens a three-byte
                // sequence that the line feed breaks, and the line is still counted.
                m_need = 0;
                m_low = 0x80;
                m_high = 0xBF;
                seen(m_invalid, m_firstInvalidLine, m_sequenceLine);
            }
            if (byte < 0x80) {
                // Lines count from 1, so a 0 in m_nulLine means that no NUL was seen.
                if (byte == 0 && !m_nulLine)
                    m_nulLine = m_line;
                if (byte == '\n')
                    ++m_line;
                continue;
            }
            m_sequenceLine = m_line;
            if (byte >= 0xC2 && byte <= 0xDF) {
                m_need = 1;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                m_need = 2;
                if (byte == 0xE0)
                    m_low = 0xA0; // no overlong forms
                else if (byte == 0xED)
                    m_high = 0x9F; // no surrogates
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                m_need = 3;
                if (byte == 0xF0)
                    m_low = 0x90;
                else if (byte == 0xF4)
                    m_high = 0x8F; // nothing above U+10FFFF
            } else {
                // Left over are 80 to C1 and F5 to FF: continuation bytes with no lead, and leads
                // that no valid UTF-8 has.
                seen(m_invalid, m_firstInvalidLine, m_line);
            }
        }
    }
    // Must follow the last feed(), before the counts are read: a file that stops inside a
    // character is invalid there too.
    void finish()
    {
        if (m_need > 0)
            seen(m_invalid, m_firstInvalidLine, m_sequenceLine);
        m_need = 0;
    }

    qint64 valid() const { return m_valid; }
    qint64 invalid() const { return m_invalid; }
    int firstValidLine() const { return m_firstValidLine; }
    int firstInvalidLine() const { return m_firstInvalidLine; }
    int nulLine() const { return m_nulLine; }

private:
    static void seen(qint64 &count, int &firstLine, int line)
    {
        if (count++ == 0)
            firstLine = line;
    }

    // m_low and m_high bound the next continuation byte, and m_need is how many are still due.
    int m_line = 1;
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    int m_sequenceLine = 1;
    qint64 m_valid = 0;
    qint64 m_invalid = 0;
    int m_firstValidLine = 0;
    int m_firstInvalidLine = 0;
    int m_nulLine = 0;
};

// A UTF-16 file read through once: the line of the first character that is none, or a NUL.
void checkUtf16(QIODevice &device, QStringConverter::Encoding encoding, const QString &name)
{
    // One decoder serves all chunks, since it carries over a code unit or surrogate pair cut by a
    // chunk's end.
    QStringDecoder decoder(encoding);
    int line = 1;
    while (!device.atEnd()) {
        const QByteArray bytes = device.read(kChunkBytes);
        if (bytes.isEmpty())
            break;
        const QString text = decoder.decode(bytes);
        for (const QChar c : text) {
            // U+FFFD may stand in the file itself, so it is a fault only when the decoder reports
            // an error as well.
            if (c == u'\n')
                ++line;
            else if (c.isNull())
                throw InputError(texts::csvNulBytes.arg(name, QString::number(line)));
            else if (c == QChar::ReplacementCharacter && decoder.hasError())
                throw InputError(texts::csvBadUtf16.arg(name, QString::number(line)));
        }
    }
    (void)decoder.decode(QByteArrayView());
    if (decoder.hasError())
        throw InputError(texts::csvBadUtf16.arg(name, QString::number(line)));
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // The cast matters where char is signed, as 0x80 would be negative. It takes entry 0 of
        // the table, U+20AC, while 0xE9 lies outside the table and stays U+00E9.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

DetectedEncoding detectEncoding(QIODevice &device, const QString &name)
{
    // Peeking leaves the position alone, so the scan below still sees these bytes.
    const QByteArray start = device.peek(8);
    // A workbook (.xlsx and .ods are zip archives, .xls a compound file) is no CSV; nor is
    // another zip archive, which is no workbook either.
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw InputError(texts::csvSpreadsheet.arg(name));
    // Every zip archive is refused; the search only picks the message.
    if (start.startsWith("PK\x03\x04")) {
        const QByteArray head = device.peek(64 * 1024);
        const bool workbook = head.contains("[Content_Types].xml") || head.contains("xl/") ||
                              head.contains("mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
        throw InputError((workbook ? texts::csvSpreadsheet : texts::csvZip).arg(name));
    }
    // This must come before the UTF-8 scan, which refuses NUL bytes: in UTF-16 a plain letter has
    // one, "A" being 41 00 in little-endian order.
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        const bool little = start.startsWith("\xFF\xFE");
        device.skip(2);
        checkUtf16(device, little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, name);
        return {little ? Encoding::Utf16LE : Encoding::Utf16BE, 2};
    }
    const bool bom = start.startsWith("\xEF\xBB\xBF");
    if (bom)
        device.skip(3);
    Utf8Scan scan;
    while (!device.atEnd()) {
        const QByteArray bytes = device.read(kChunkBytes);
        if (bytes.isEmpty())
            break;
        scan.feed(bytes);
    }
    scan.finish();
    if (scan.nulLine())
        throw InputError(texts::csvNulBytes.arg(name, QString::number(scan.nulLine())));
    // Plain ASCII ends here too, with no multi-byte character and nothing invalid.
    if (scan.invalid() == 0)
        return {Encoding::Utf8, bom ? 3 : 0};
    // Some of it UTF-8 and some not: read whole as Windows-1252, every UTF-8 accent would
    // turn into two wrong characters, and as UTF-8 the other bytes into none.
    if (bom)
        throw InputError(texts::csvNotUtf8AfterBom.arg(name, QString::number(scan.firstInvalidLine())));
    if (scan.valid() > 0 && scan.firstValidLine() == scan.firstInvalidLine())
        throw InputError(texts::csvMixedInLine.arg(name, QString::number(scan.firstInvalidLine())));
    if (scan.valid() > 0)
        throw InputError(texts::csvMixedEncodings.arg(name, QString::number(scan.firstInvalidLine()),
                                                      QString::number(scan.firstValidLine())));
    // Reached only when there are invalid bytes, no valid multi-byte character and no mark.
    return {Encoding::Windows1252, 0};
}

TextReader::TextReader(QIODevice &device, DetectedEncoding encoding)
    : m_device(device)
    , m_encoding(encoding.encoding)
{
    switch (m_encoding) {
    case Encoding::Utf8:
        m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf8);
        break;
    case Encoding::Utf16LE:
        m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf16LE);
        break;
    case Encoding::Utf16BE:
        m_decoder = std::make_unique<QStringDecoder>(QStringConverter::Utf16BE);
        break;
    // No decoder is made, and refill takes its absence to mean Windows-1252.
    case Encoding::Windows1252:
        break;
    }
    m_device.skip(encoding.bomBytes);
}

TextReader::~TextReader() = default;

// Makes at least `count` unread characters available from the front of the buffer; false when the
// file ends first, with what was left still in it.
bool TextReader::refill(qsizetype count)
{
    // Dropping what was consumed keeps the buffer from growing with the file; m_pos has to return
    // to 0 with it.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    // One chunk may not be enough, as several bytes can make one character and the decoder holds
    // back an incomplete one.
    while (m_buffer.size() < count) {
        const QByteArray bytes = m_device.read(kChunkBytes);
        if (bytes.isEmpty()) {
            if (m_decoder)
                m_buffer += m_decoder->decode(QByteArrayView());
            return m_buffer.size() >= count;
        }
        m_buffer += m_decoder ? m_decoder->decode(bytes) : fromWindows1252(bytes);
    }
    return true;
}

} // namespace batch

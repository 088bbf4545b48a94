#pragma once
// The characters of a CSV file, decoded a chunk at a time. detectEncoding() reads the file
// once to its end and decides: UTF-16 by its BOM, UTF-8 (with or without BOM) when every
// byte is UTF-8, Windows-1252 when no byte is; a file that is UTF-8 in some places and not
// in others, a spreadsheet, or bytes that are no text are refused naming what to do. A
// TextReader then hands out the characters, holding only a chunk of them.
#include "csverror.h"

#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <memory>

namespace batch {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

struct DetectedEncoding
{
    Encoding encoding = Encoding::Utf8;
    int bomBytes = 0; // skipped before the text
};

// Reads `device` from where it stands to its end. Throws InputError naming `name` (and the
// line, where there is one).
DetectedEncoding detectEncoding(QIODevice &device, const QString &name);

// The characters of `device` (standing at its start) in the detected encoding.
class TextReader
{
public:
    TextReader(QIODevice &device, DetectedEncoding encoding);
    ~TextReader();
    TextReader(const TextReader &) = delete;
    TextReader &operator=(const TextReader &) = delete;

    bool atEnd() { return !fill(1); }
    // The character `ahead` places on (0: the next one); null at the end.
    QChar peek(int ahead = 0) { return fill(ahead + 1) ? m_buffer[m_pos + ahead] : QChar(); }
    void skip(int count = 1) { m_pos += count; }

private:
    // Whether `count` characters are there to read, decoding more when needed.
    bool fill(qsizetype count) { return m_pos + count <= m_buffer.size() || refill(count); }
    bool refill(qsizetype count);

    QIODevice &m_device;
    Encoding m_encoding;
    std::unique_ptr<QStringDecoder> m_decoder; // none for Windows-1252
    QString m_buffer;
    qsizetype m_pos = 0;
};

// Windows-1252, byte for byte (its five unassigned bytes keep their C1 codes).
QString fromWindows1252(QByteArrayView bytes);

} // namespace batch

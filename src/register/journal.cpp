// The journal's lines: written with their length and checksum, read back or told damaged.
#include "journal.h"

#include <QList>

#include <cstring>

#include <zlib.h>

namespace registry::detail {

namespace {

// Turns a journal entry into one line and back. journalLine() puts the length and checksum before
// the payload, and parseJournalLine() accepts such a line only when both match. For a line it
// rejects, damagedLineIntent() reads the intent by field position alone, without the checksum, so
// its answer is a hint and not proof.
quint32 checksum(const char *data, qint64 size)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray journalLine(char tag, const QByteArray &intent, const QByteArray &body)
{
    QByteArray payload;
    payload.reserve(intent.size() + body.size() + 3);
    payload += tag;
    payload += ' ';
    payload += intent;
    payload += ' ';
    payload += body;
    // An intent of 16 digits with the body {} gives 1 + 1 + 16 + 1 + 2 = 21. The body must hold no
    // raw line end, since Journal::read() splits there.
    QByteArray out = QByteArray::number(payload.size());
    out += ' ';
    out += QByteArray::number(checksum(payload.constData(), payload.size()), 16).rightJustified(8, '0');
    out += ' ';
    out += payload;
    out += '\n';
    return out;
}

bool parseJournalLine(const char *data, qint64 size, JournalLine &line)
{
    if (size > 0 && data[0] == '{') {
        // One JSON object per line, as earlier versions wrote: whole when it closes.
        if (data[size - 1] != '}')
            return false;
        line.tag = 'L';
        line.intent.clear();
        line.body = QByteArray(data, size);
        return true;
    }
    qint64 i = 0;
    qint64 length = 0;
    // Stopping at 12 digits keeps `length` from overflowing; a 13th digit then fails the test for
    // a space.
    while (i < size && i < 12 && data[i] >= '0' && data[i] <= '9')
        length = length * 10 + (data[i++] - '0');
    // The 9 bytes are the checksum's eight digits and the space after them, so the reads below
    // need no bounds check.
    if (i == 0 || i >= size || data[i++] != ' ' || size - i < 9)
        return false;
    quint32 crc = 0;
    for (int k = 0; k < 8; ++k) {
        const int digit = hexValue(data[i++]);
        if (digit < 0)
            return false;
        crc = crc << 4 | quint32(digit);
    }
    if (data[i++] != ' ' || size - i != length || length < 3)
        return false;
    const char *payload = data + i;
    if (checksum(payload, length) != crc || payload[1] != ' ')
        return false;
    // The first space ends the intent, so the body may hold spaces but the intent may not.
    const char *intentEnd = static_cast<const char *>(memchr(payload + 2, ' ', size_t(length - 2)));
    if (!intentEnd)
        return false;
    line.tag = payload[0];
    line.intent = QByteArray(payload + 2, intentEnd - payload - 2);
    line.body = QByteArray(intentEnd + 1, payload + length - intentEnd - 1);
    return true;
}

QByteArray damagedLineIntent(const QByteArray &text, char *tag)
{
    // Five fields mean that a space followed the intent, so it was not cut short.
    const QList<QByteArray> fields = text.left(64).split(' ');
    if (fields.size() < 5 || fields[2].size() != 1 || fields[3].size() != 16)
        return {};
    for (const char c : fields[3])
        if (hexValue(c) < 0)
            return {};
    *tag = fields[2][0];
    return fields[3];
}

} // namespace registry::detail

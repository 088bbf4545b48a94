/*
 * Splits the characters of the text reader into fields for next() in the header, which picks
 * readPlain or readQuoted by a field's first character. Both stop in front of the separator or
 * line break without taking it, so next() can tell whether the record goes on. Line breaks pass
 * through skipLineBreak, the one place that moves m_line.
 */
#include "csvrecords.h"

namespace batch {

void RecordReader::skipLineBreak()
{
    // "\r\n", "\n" or "\r".
    if (m_text.peek() == u'\r' && m_text.peek(1) == u'\n')
        m_text.skip();
    m_text.skip();
    ++m_line;
}

void RecordReader::append(Field &field, QChar c)
{
    // A field of 2500 characters ends with length 2500 and 2000 characters of text, so a cut field
    // can be told from a whole one.
    if (field.length++ < kMaxFieldLength)
        field.text += c;
}

void RecordReader::readPlain(Field &field)
{
    for (QChar c = m_text.peek(); !c.isNull() && c != m_separator && !atLineBreak(); c = m_text.peek()) {
        append(field, c);
        m_text.skip();
    }
}

bool RecordReader::readQuoted(Field &field)
{
    m_text.skip();
    for (;;) {
        const QChar c = m_text.peek();
        if (c.isNull())
            return false;
        if (c == u'"') {
            if (m_text.peek(1) == u'"') {
                append(field, c);
                m_text.skip(2);
                continue;
            }
            m_text.skip();
            break;
        }
        if (atLineBreak()) {
            skipLineBreak();
            append(field, u'\n');
            continue;
        }
        append(field, c);
        m_text.skip();
    }
    // Text after the closing quote stays part of the field, as spreadsheets read it.
    for (QChar c = m_text.peek(); !c.isNull() && c != m_separator && !atLineBreak(); c = m_text.peek()) {
        field.textAfterQuote = true;
        append(field, c);
        m_text.skip();
    }
    return true;
}

QChar RecordReader::separatorOf(const QString &headerLine)
{
    bool quoted = false;
    bool tab = false;
    for (const QChar c : headerLine) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u';')
            return u';';
        else if (!quoted && c == u'\t')
            tab = true;
    }
    // A semicolon outside quotes has already won, even after a tab: "a<tab>b;c" gives ";".
    return tab ? QChar(u'\t') : QChar(u',');
}

} // namespace batch

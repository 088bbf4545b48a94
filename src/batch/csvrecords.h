#pragma once
// The records of a CSV file as RFC 4180 has them, read one at a time from its characters:
// fields split at the separator, quoted fields holding separators, doubled quotes and line
// breaks, a record ending at a line break outside quotes. Each field knows the line it
// starts on and keeps at most kMaxFieldLength characters (counting the rest).
#include "textdecoding.h"

#include <QString>

#include <vector>

namespace batch {

// Longer than any room of the note can show.
constexpr qsizetype kMaxFieldLength = 2000;

struct Field
{
    QString text;                // line breaks inside quotes as "\n"; at most kMaxFieldLength characters
    qsizetype length = 0;        // characters in the file
    int line = 0;                // where the field starts
    bool textAfterQuote = false; // characters between its closing quote and the separator (kept)
};

class RecordReader
{
public:
    RecordReader(TextReader &text, QChar separator)
        : m_text(text)
        , m_separator(separator)
    {
    }

    bool atEnd() { return m_text.atEnd(); }
    QChar separator() const { return m_separator; }
    // The line the next record starts on.
    int line() const { return m_line; }
    // The next record. A quote opened and never closed throws InputError from
    // `unclosed(line it opened on, field index)`.
    template <typename Unclosed> std::vector<Field> next(const Unclosed &unclosed)
    {
        std::vector<Field> fields;
        for (;;) {
            Field field;
            field.line = m_line;
            if (m_text.peek() == u'"') {
                if (!readQuoted(field))
                    unclosed(field.line, int(fields.size()));
            } else {
                readPlain(field);
            }
            fields.push_back(std::move(field));
            const QChar c = m_text.peek();
            if (c.isNull())
                return fields;
            if (c == m_separator) {
                m_text.skip();
                continue;
            }
            skipLineBreak();
            return fields;
        }
    }

    // The separator a header line uses outside quotes: ";", else a tab, else ",".
    static QChar separatorOf(const QString &headerLine);

private:
    bool atLineBreak() { return m_text.peek() == u'\n' || m_text.peek() == u'\r'; }
    void skipLineBreak();
    void append(Field &field, QChar c);
    void readPlain(Field &field);
    bool readQuoted(Field &field);

    TextReader &m_text;
    QChar m_separator;
    int m_line = 1;
};

} // namespace batch

#include "csvreader.h"

#include "notevalues.h"
#include "texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace batch {

namespace {

// Windows-1252 where it differs from Latin-1; its five unassigned bytes keep their C1 code.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

enum Column { Numero, Vencimento, Cidade, Estado, Emissor, Cnpj, Emitente, Cpf, Valor, Endereco, ColumnCount, Unnamed };

constexpr std::array<QStringView, ColumnCount> kColumnNames = {
    u"numero", u"vencimento", u"cidade", u"estado", u"emissor",
    u"cnpj",   u"emitente",   u"cpf",    u"valor",  u"endereco",
};

std::optional<Column> columnNamed(const QString &name)
{
    for (int c = 0; c < ColumnCount; ++c) {
        if (name.compare(kColumnNames[std::size_t(c)], Qt::CaseInsensitive) == 0)
            return Column(c);
    }
    return std::nullopt;
}

struct Field
{
    QString text; // line breaks inside quotes as "\n"
    int line = 0; // where the field starts
};

// Reads records one at a time; a record ends at a line break outside quotes.
class RecordReader
{
public:
    RecordReader(const QString &text, QChar separator, const QString &name)
        : m_text(text), m_separator(separator), m_name(name)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }

    // `columnName(i)` names field i in errors.
    template <typename Names>
    std::vector<Field> next(const Names &columnName)
    {
        std::vector<Field> fields;
        for (;;) {
            Field field;
            field.line = m_line;
            if (m_pos < m_text.size() && m_text[m_pos] == u'"')
                readQuoted(field, columnName(int(fields.size())));
            else
                readPlain(field);
            fields.push_back(std::move(field));
            if (m_pos >= m_text.size())
                return fields;
            const QChar c = m_text[m_pos];
            if (c == m_separator) {
                ++m_pos;
                continue;
            }
            skipLineBreak();
            return fields;
        }
    }

private:
    bool atLineBreak() const { return m_text[m_pos] == u'\n' || m_text[m_pos] == u'\r'; }

    // "\r\n", "\n" or "\r".
    void skipLineBreak()
    {
        if (m_text[m_pos] == u'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    void readPlain(Field &field)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != m_separator && !atLineBreak())
            ++m_pos;
        field.text = m_text.sliced(start, m_pos - start);
    }

    void readQuoted(Field &field, const QString &column)
    {
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                throw InputError(texts::csvUnclosedQuote.arg(m_name).arg(field.line).arg(column));
            const QChar c = m_text[m_pos];
            if (c == u'"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'"') {
                    field.text += u'"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (atLineBreak()) {
                skipLineBreak();
                field.text += u'\n';
                continue;
            }
            field.text += c;
            ++m_pos;
        }
        if (m_pos < m_text.size() && m_text[m_pos] != m_separator && !atLineBreak())
            throw InputError(texts::csvTextAfterQuote.arg(m_name).arg(m_line).arg(column));
    }

    const QString &m_text;
    QChar m_separator;
    const QString &m_name;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// ";" when the header line uses it outside quotes, else ",".
QChar detectSeparator(const QString &text)
{
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            return u';';
    }
    return u',';
}

QDate readDate(const QString &text)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

bool allEmpty(const std::vector<Field> &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const Field &f) { return f.text.isEmpty(); });
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // A BOM says UTF-8 even where a byte is not: that one becomes U+FFFD.
    const bool bom = view.startsWith("\xEF\xBB\xBF");
    if (bom)
        view = view.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (bom || !utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

std::vector<note::Note> readNotes(const QByteArray &bytes, const QString &name, const rtl::RegionalSettings &settings)
{
    const QString text = decodeText(bytes);
    if (text.trimmed().isEmpty())
        throw InputError(texts::csvEmptyFile.arg(name));

    RecordReader reader(text, detectSeparator(text), name);
    const auto headerName = [](int i) { return texts::csvColumnNumber.arg(i + 1); };
    const std::vector<Field> header = reader.next(headerName);

    std::vector<Column> columns;
    std::array<bool, ColumnCount> seen{};
    for (const Field &field : header) {
        const QString columnName = field.text.trimmed();
        // Spreadsheets write the empty columns after the data with no name: they must stay empty.
        if (columnName.isEmpty()) {
            columns.push_back(Unnamed);
            continue;
        }
        const std::optional<Column> column = columnNamed(columnName);
        if (!column)
            throw InputError(texts::csvUnknownColumn.arg(name).arg(field.line).arg(columnName));
        if (seen[*column])
            throw InputError(texts::csvRepeatedColumn.arg(name).arg(field.line).arg(columnName));
        seen[*column] = true;
        columns.push_back(*column);
    }
    if (std::all_of(columns.begin(), columns.end(), [](Column c) { return c == Unnamed; }))
        throw InputError(texts::csvUnknownColumn.arg(name).arg(1).arg(QString()));
    const auto columnName = [&](int i) {
        return i < int(columns.size()) && columns[std::size_t(i)] != Unnamed
                   ? kColumnNames[std::size_t(columns[std::size_t(i)])].toString()
                   : headerName(i);
    };

    std::vector<note::Note> notes;
    while (!reader.atEnd()) {
        const std::vector<Field> fields = reader.next(columnName);
        if (allEmpty(fields))
            continue;
        if (fields.size() != columns.size())
            throw InputError(texts::csvFieldCount.arg(name)
                                 .arg(fields.front().line)
                                 .arg(fields.size())
                                 .arg(columns.size()));
        note::Note note;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field &field = fields[i];
            const Column column = columns[i];
            QString value = field.text;
            if (column == Endereco)
                value.replace(u'\n', QStringLiteral("\r\n"));
            else
                value.replace(u'\n', u' ');
            switch (column) {
            case Unnamed:
                if (!value.isEmpty())
                    throw InputError(texts::csvUnnamedColumn.arg(name).arg(field.line).arg(columnName(int(i))).arg(value));
                break;
            case Numero: note.numero = value; break;
            case Cidade: note.cidade = value; break;
            case Estado: note.estado = value; break;
            case Emissor: note.emissor = value; break;
            case Cnpj: note.cnpj = value; break;
            case Emitente: note.emitente = value; break;
            case Cpf: note.cpf = value; break;
            case Endereco: note.endereco = value; break;
            case Vencimento: {
                const QString trimmed = value.trimmed();
                if (trimmed.isEmpty())
                    break;
                const QDate date = readDate(trimmed);
                if (!date.isValid())
                    throw InputError(texts::csvBadDate.arg(name).arg(field.line).arg(value));
                setDueDate(note, date, settings);
                break;
            }
            case Valor: {
                if (value.trimmed().isEmpty())
                    break;
                const std::optional<rtl::Extended> amount = readAmount(value, settings);
                if (!amount)
                    throw InputError(texts::csvBadAmount.arg(name).arg(field.line).arg(value));
                if (!amountInWordsRange(*amount))
                    throw InputError(texts::csvAmountOutOfRange.arg(name).arg(field.line).arg(value));
                setAmount(note, *amount, settings);
                break;
            }
            case ColumnCount: break;
            }
        }
        copyPlaces(note);
        notes.push_back(std::move(note));
    }
    if (notes.empty())
        throw InputError(texts::csvNoNotes.arg(name));
    return notes;
}

std::vector<note::Note> readNotesFile(const QString &fileName, const rtl::RegionalSettings &settings)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError(texts::csvCannotRead.arg(fileName, file.errorString()));
    return readNotes(file.readAll(), fileName, settings);
}

} // namespace batch

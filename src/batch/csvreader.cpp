/*
 * Reads a CSV file of notes one record at a time and turns each into a note or a list of faults.
 * The constructor detects the encoding, rewinds the device and reads the header, which maps each
 * field position to a column; next() then relies on that map for every row. Within a row the
 * fields are stored first, in whatever order the header gives, and only then are the places and
 * the guarantors settled, since those depend on several fields. A fault of one row lets reading go
 * on, while a bad header or a quote never closed throws InputError. readNotes drives the reader
 * over bytes in memory and gives either all the notes or one exception with the faults gathered.
 */
#include "csvreader.h"

#include "csvamount.h"
#include "notevalues.h"
#include "rtl/textcontrols.h"
#include "texts.h"

#include <QBuffer>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace batch {

namespace {

// Indexed by NoteReader::Column, so the order must be that of the enumerators. The names are
// written as folded() leaves them, in small letters without accents; any other spelling here would
// never match a header.
constexpr std::array<QStringView, NoteReader::ColumnCount> kColumnNames = {
    u"numero",
    u"vencimento",
    u"cidade",
    u"estado",
    u"emissor",
    u"cnpj",
    u"emitente",
    u"cpf",
    u"valor",
    u"endereco",
    u"avalista1_nome",
    u"avalista1_documento",
    u"avalista1_endereco",
    u"avalista1_casado",
    u"avalista1_conjuge_nome",
    u"avalista1_conjuge_cpf",
    u"avalista2_nome",
    u"avalista2_documento",
    u"avalista2_endereco",
    u"avalista2_casado",
    u"avalista2_conjuge_nome",
    u"avalista2_conjuge_cpf",
};

// Both guarantors' columns must lie together and in the same order: guarantorOf divides by this
// number and setField takes the remainder.
constexpr int kGuarantorColumns = NoteReader::Avalista2Nome - NoteReader::Avalista1Nome;

// Guarantor columns: which guarantor and which of its fields; -1 for the note's own columns.
int guarantorOf(NoteReader::Column column)
{
    return column >= NoteReader::Avalista1Nome && column < NoteReader::ColumnCount
               ? (column - NoteReader::Avalista1Nome) / kGuarantorColumns
               : -1;
}

// "Número", "ENDEREÇO " and "endereco" name one column.
QString folded(const QString &name)
{
    // Decomposition splits "ú" into "u" and a combining accent, which the loop then drops as a
    // mark; left composed, the letter would keep its accent.
    const QString decomposed = name.trimmed().normalized(QString::NormalizationForm_D);
    QString letters;
    letters.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark() && c != QChar::ByteOrderMark)
            letters += c.toLower();
    }
    return letters;
}

std::optional<NoteReader::Column> columnNamed(const QString &name)
{
    const QString key = folded(name);
    for (int c = 0; c < NoteReader::ColumnCount; ++c) {
        if (key == kColumnNames[std::size_t(c)])
            return NoteReader::Column(c);
    }
    return std::nullopt;
}

// Takes day/month/year or year-month-day, both with a four-digit year: "05/03/2026" and
// "2026-03-05" are the same day. Text of another shape and an impossible day such as 31/02/2026
// both come back as an invalid date, which the caller reports.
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

// What a note's field holds of a CSV field: in the address its lines, elsewhere one line;
// tabs and the other control characters and Unicode's line breaks as one blank; the controls
// of direction go, as in the window's fields.
QString fieldText(const QString &text, bool lines)
{
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        if (rtl::isDirectionControl(c))
            continue;
        // Tested before the control characters, of which the line feed is one: otherwise an
        // address would lose its line breaks to blanks.
        if (c == u'\n')
            value += lines ? QStringLiteral("\r\n") : QStringLiteral(" ");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            value += u' ';
        else
            value += c;
    }
    return value;
}

// For fault messages: always in the notation the file must use, whatever settings the notes are
// written with.
QString figure(qint64 cents)
{
    return rtl::formatCents(cents, brazilianNotation());
}

QString count(qsizetype n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qint64(n));
}

// The first line of the text (up to 64 Ki characters), to find the separator.
QString firstLine(TextReader &text)
{
    // Only peeks, so the header is still there for the RecordReader to read. A line break inside
    // quotes does not end the line, and a doubled quote toggles the state twice, leaving it as it
    // was.
    constexpr int kLimit = 64 * 1024;
    QString line;
    bool quoted = false;
    for (int i = 0; i < kLimit; ++i) {
        const QChar c = text.peek(i);
        if (c.isNull() || (!quoted && (c == u'\n' || c == u'\r')))
            break;
        if (c == u'"')
            quoted = !quoted;
        line += c;
    }
    return line;
}

} // namespace

// A field's text for a fault message: line breaks become blanks so that the fault stays on one
// line, and the ellipsis appears only when something was cut off.
QString quotedField(const QString &text)
{
    QString shown = text.left(kQuotedLength);
    shown.replace(u'\n', u' ');
    shown.replace(u'\r', u' ');
    if (text.size() > kQuotedLength)
        shown += u'…';
    return shown;
}

// The twentieth fault is still kept and returns true; only the twenty-first sets m_more and
// returns false. The last line of text() therefore appears only when a fault was really left out.
bool Faults::add(const QString &fault)
{
    if (m_lines.size() >= kMaxFaults) {
        m_more = true;
        return false;
    }
    m_lines.append(fault);
    return true;
}

QString Faults::text() const
{
    QString all = m_lines.join(u'\n');
    if (m_more)
        all += u'\n' + texts::csvMoreFaults.arg(m_name, QString::number(kMaxFaults));
    return all;
}

// The device must allow seeking and outlive the reader, which goes on reading from it in next(). A
// file that cannot be rewound or has a bad header throws from here, so a constructed reader has
// its columns.
NoteReader::NoteReader(QIODevice &device, const QString &name, const rtl::RegionalSettings &settings)
    : m_device(device)
    , m_name(name)
    , m_settings(settings)
{
    // Detecting the encoding reads from the device, so the place is kept to start the text from
    // the same byte.
    const qint64 start = device.pos();
    const DetectedEncoding encoding = detectEncoding(device, name);
    if (!device.seek(start))
        throw InputError(texts::csvCannotRead.arg(name, device.errorString()));
    m_text = std::make_unique<TextReader>(device, encoding);
    readHeader();
}

NoteReader::~NoteReader() = default;

// `index` is a field's position in the record, not a Column. A position without a name, or past
// the header's end as in a row with too many fields, is told by its number counted from 1.
QString NoteReader::columnName(int index) const
{
    return index < int(m_columns.size()) && m_columns[std::size_t(index)] != Unnamed
               ? kColumnNames[std::size_t(m_columns[std::size_t(index)])].toString()
               : texts::csvColumnNumber.arg(index + 1);
}

void NoteReader::readHeader()
{
    // Blank lines before the header are no header.
    while (m_text->peek() == u'\n' || m_text->peek() == u'\r' ||
           (m_text->peek().isSpace() && !m_text->peek().isNull()))
        m_text->skip();
    if (m_text->atEnd())
        throw InputError(texts::csvEmptyFile.arg(m_name));
    // The separator has to be known before the first record can be split, hence the look ahead at
    // the header line.
    m_records = std::make_unique<RecordReader>(*m_text, RecordReader::separatorOf(firstLine(*m_text)));
    // The handler throws, so no header with an open quote is used. m_columns is still empty here,
    // so the column can only be told by number.
    const std::vector<Field> header = m_records->next([this](int line, int index) {
        throw InputError(texts::csvUnclosedQuote.arg(m_name, QString::number(line),
                                                     texts::csvColumnNumber.arg(index + 1)));
    });
    std::array<bool, ColumnCount> seen{};
    for (const Field &field : header) {
        const QString name = field.text.trimmed();
        // Spreadsheets write the empty columns after the data with no name: they must stay empty.
        if (name.isEmpty()) {
            // Keeps its place in m_columns, so that later fields still line up with their columns;
            // setField reports any content found there.
            m_columns.push_back(Unnamed);
            continue;
        }
        const std::optional<Column> column = columnNamed(name);
        if (!column)
            throw InputError(
                texts::csvUnknownColumn.arg(m_name, QString::number(field.line), quotedField(name)));
        // Compared by column, not by spelling: "Número" and "numero" in one header are a
        // repetition.
        if (seen[*column])
            throw InputError(
                texts::csvRepeatedColumn.arg(m_name, QString::number(field.line), quotedField(name)));
        seen[*column] = true;
        m_columns.push_back(*column);
    }
    // A header of separators alone names no column, and no field of the rows could be stored.
    if (std::all_of(m_columns.begin(), m_columns.end(), [](Column c) { return c == Unnamed; }))
        throw InputError(texts::csvUnknownColumn.arg(m_name, QStringLiteral("1"), QString()));
}

// False means the end of the file. True gives a row that may carry faults, and then its note is
// incomplete and must not be used; the caller may still ask for the next row. A quote never closed
// throws instead.
bool NoteReader::next(CsvRow &row)
{
    for (;;) {
        if (m_records->atEnd())
            return false;
        const std::vector<Field> fields = m_records->next([this](int line, int index) {
            throw InputError(texts::csvUnclosedQuote.arg(m_name, QString::number(line), columnName(index)));
        });
        // Blank lines and rows of separators alone, as after the last row of a spreadsheet, are
        // passed over without a fault.
        if (std::all_of(fields.begin(), fields.end(), [](const Field &f) { return f.length == 0; }))
            continue;
        row = CsvRow();
        row.line = fields.front().line;
        // One place for each possible guarantor, so that setField can index them directly;
        // settleGuarantors takes the empty ones out again.
        row.note.avalistas.resize(note::kMaxGuarantors);
        m_married.fill(QString());
        // A quote left open takes the next lines into its field until some later quote: where
        // a line it took holds a whole row's separators, that is what happened.
        for (std::size_t i = 0; i < fields.size() && m_columns.size() > 1; ++i) {
            // The first piece lies on the field's own line, so the search starts at the second.
            // With 10 columns, a taken line holding 9 separators counts as a row, while an address
            // of several lines with fewer passes. A file of one column is left out of the loop, as
            // its threshold of 0 would catch every line break.
            const QStringList lines = fields[i].text.split(u'\n');
            for (qsizetype taken = 1; taken < lines.size(); ++taken) {
                if (lines[taken].count(m_records->separator()) >= qsizetype(m_columns.size()) - 1) {
                    row.faults << texts::csvQuoteLeftOpen.arg(m_name, QString::number(fields[i].line),
                                                              columnName(int(i)),
                                                              QString::number(fields[i].line + taken));
                    return true;
                }
            }
        }
        // Must come before the fields are stored: they are matched to m_columns by position, and a
        // missing or extra separator would shift values into wrong columns.
        if (fields.size() != m_columns.size()) {
            row.faults << (fields.size() == 1 ? texts::csvFieldCountOne.arg(m_name, QString::number(row.line),
                                                                            QString::number(m_columns.size()))
                                              : texts::csvFieldCount.arg(m_name, QString::number(row.line),
                                                                         QString::number(fields.size()),
                                                                         QString::number(m_columns.size())));
            return true;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field &field = fields[i];
            // A field with one of these faults is not stored, but the loop goes on, so one pass
            // tells the faults of all the row's fields.
            if (field.length > kMaxFieldLength)
                row.faults << texts::csvFieldTooLong.arg(m_name, QString::number(field.line),
                                                         columnName(int(i)), count(field.length),
                                                         count(kMaxFieldLength));
            else if (field.textAfterQuote)
                row.faults << texts::csvTextAfterQuote.arg(m_name, QString::number(field.line),
                                                           columnName(int(i)));
            else
                setField(row, m_columns[i], field, int(i));
        }
        // These two wait for the whole row because the header may put the columns in any order.
        copyPlaces(row.note);
        settleGuarantors(row);
        return true;
    }
}

// Checks the guarantors against each other and against the marriage cells, then drops the empty
// ones. The removal comes last, because the faults number the guarantors by their columns in the
// file.
void NoteReader::settleGuarantors(CsvRow &row)
{
    QList<note::Guarantor> &guarantors = row.note.avalistas;
    const QString line = QString::number(row.line);
    for (int i = 0; i < note::kMaxGuarantors; ++i) {
        note::Guarantor &guarantor = guarantors[i];
        // Folded like the headers, so "Não" and "NAO" both count. An empty cell is no fault, even
        // beside a spouse's data.
        const QString married = folded(m_married[std::size_t(i)]);
        const bool spouse =
            !guarantor.conjugeNome.trimmed().isEmpty() || !guarantor.conjugeCpf.trimmed().isEmpty();
        if (married == u"sim") {
            guarantor.casado = true;
        } else if (married == u"nao" && spouse) {
            row.faults << texts::csvSpouseButSingle.arg(m_name, line).arg(i + 1);
        } else if (!married.isEmpty() && married != u"nao") {
            row.faults << texts::csvBadMarried.arg(m_name, line)
                              .arg(i + 1)
                              .arg(quotedField(m_married[std::size_t(i)]));
        }
        // The spouse's fields are left out on purpose: a spouse, or "sim", with no name, document
        // or address of the guarantor is a fault.
        const bool someone = !guarantor.nome.trimmed().isEmpty() ||
                             !guarantor.documento.trimmed().isEmpty() ||
                             !guarantor.endereco.trimmed().isEmpty();
        if (!someone && (spouse || guarantor.casado))
            row.faults << texts::csvSpouseWithoutGuarantor.arg(m_name, line).arg(i + 1);
        // Set after the check above, which needs casado as the cell gave it.
        guarantor.casado = guarantor.married();
    }
    // Has to precede the removal, after which a lone second guarantor would stand in first place
    // and go unnoticed.
    if (guarantors[0].isEmpty() && !guarantors[1].isEmpty())
        row.faults << texts::csvSecondGuarantorAlone.arg(m_name, line);
    guarantors.removeIf([](const note::Guarantor &guarantor) { return guarantor.isEmpty(); });
}

// Stores one field in the note, or adds a fault and leaves the note's field as it was.
// row.note.avalistas must already have its full size.
void NoteReader::setField(CsvRow &row, Column column, const Field &field, int index)
{
    note::Note &note = row.note;
    const QString value = fieldText(field.text, column == Endereco || column == Avalista1Endereco ||
                                                    column == Avalista2Endereco);
    if (const int g = guarantorOf(column); g >= 0) {
        note::Guarantor &guarantor = note.avalistas[g];
        // With six columns each, avalista2_documento lies 7 after the first guarantor's name: 7 /
        // 6 gives guarantor 1 and 7 % 6 gives field 1, the document.
        switch ((column - Avalista1Nome) % kGuarantorColumns) {
        case Avalista1Nome - Avalista1Nome:
            guarantor.nome = value;
            break;
        case Avalista1Documento - Avalista1Nome:
            guarantor.documento = value;
            break;
        case Avalista1Endereco - Avalista1Nome:
            guarantor.endereco = value;
            break;
        case Avalista1Casado - Avalista1Nome:
            // Kept as text until settleGuarantors, since its meaning depends on the spouse's
            // fields, which may come later in the row.
            m_married[std::size_t(g)] = value;
            break;
        case Avalista1ConjugeNome - Avalista1Nome:
            guarantor.conjugeNome = value;
            break;
        default:
            guarantor.conjugeCpf = value;
        }
        return;
    }
    // The field's own line, which lies below the row's first line when an earlier quoted field
    // holds line breaks.
    const QString line = QString::number(field.line);
    const QString shown = quotedField(value);
    switch (column) {
    case Unnamed:
        if (!value.trimmed().isEmpty())
            row.faults << texts::csvUnnamedColumn.arg(m_name, line, columnName(index), shown);
        break;
    case Numero:
        note.numero = value;
        break;
    case Cidade:
        note.cidade = value;
        break;
    case Estado:
        note.estado = value;
        break;
    case Emissor:
        note.emissor = value;
        break;
    case Cnpj:
        note.cnpj = value;
        break;
    case Emitente:
        note.emitente = value;
        break;
    case Cpf:
        note.cpf = value;
        break;
    case Endereco:
        note.endereco = value;
        break;
    case Vencimento: {
        const QString trimmed = value.trimmed();
        // A blank due date is no fault; the note simply keeps none from this column.
        if (trimmed.isEmpty())
            break;
        const QDate date = readDate(trimmed);
        if (date.isValid())
            setDueDate(note, date, m_settings);
        else
            row.faults << texts::csvBadDate.arg(m_name, line, shown);
        break;
    }
    case Valor: {
        // Read in the fixed Brazilian notation, whereas m_settings only shapes the texts written
        // into the note.
        const CsvAmount amount = readCsvAmount(value);
        switch (amount.kind) {
        case CsvAmount::Kind::Empty:
            break;
        case CsvAmount::Kind::Amount:
            // A negative amount also ends as a fault here, because its inWordsRange is false.
            if (amount.inWordsRange)
                setAmountCents(note, amount.cents, m_settings);
            else
                row.faults << texts::csvAmountOutOfRange.arg(m_name, line, shown);
            break;
        case CsvAmount::Kind::OtherNotation:
            row.faults << texts::csvAmountOtherNotation.arg(m_name, line, shown, figure(amount.cents));
            break;
        case CsvAmount::Kind::Ambiguous:
            row.faults << texts::csvAmountAmbiguous.arg(m_name, line, shown, figure(amount.cents),
                                                        figure(amount.otherCents));
            break;
        case CsvAmount::Kind::ExtraDecimals:
            // The range goes first: for "999.999,995" the rounded figure to suggest would itself
            // be out of range.
            if (amount.inWordsRange)
                row.faults << texts::csvAmountDecimals.arg(m_name, line, shown, figure(amount.cents));
            else
                row.faults << texts::csvAmountOutOfRange.arg(m_name, line, shown);
            break;
        case CsvAmount::Kind::NotANumber:
            row.faults << texts::csvBadAmount.arg(m_name, line, shown);
            break;
        }
        break;
    }
    default: // ColumnCount; the guarantors' columns are set above
        break;
    }
}

// All or nothing: one faulty row is enough for no note to be returned, yet reading goes on so that
// the faults are told together.
std::vector<note::Note> readNotes(const QByteArray &bytes, const QString &name,
                                  const rtl::RegionalSettings &settings)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Outside the try block: a fault of the header reaches the caller at once, as there are no
    // rows to gather faults from.
    NoteReader reader(buffer, name, settings);
    Faults faults(name);
    std::vector<note::Note> notes;
    CsvRow row;
    bool more = true;
    try {
        while (more && reader.next(row)) {
            // Once add() refuses a fault, `more` stays false, which skips the row's other faults
            // and ends the outer loop before another row is read.
            for (const QString &fault : std::as_const(row.faults))
                more = more && faults.add(fault);
            // Moving the note out is harmless to the next turn, as next() starts from a fresh row.
            if (row.faults.isEmpty())
                notes.push_back(std::move(row.note));
        }
    } catch (const InputError &error) {
        // A quote never closed ends the file; what came before it is told too.
        faults.add(error.message());
    }
    // Faults are told before the lack of notes: a file whose rows all failed also has no notes,
    // but the faults say why.
    if (!faults.isEmpty())
        throw InputError(faults.text());
    if (notes.empty())
        throw InputError(texts::csvNoNotes.arg(name));
    return notes;
}

} // namespace batch

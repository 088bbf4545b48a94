// SPDX-License-Identifier: GPL-3.0-or-later
#include "paymentreader.h"

#include "csvamount.h"
#include "csvreader.h"
#include "csvrecords.h"
#include "paymenttexts.h"
#include "texts.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace batch {

namespace {

// The order must match kNames: a name's index there becomes its Column, which also indexes seen.
enum Column { Numero, Data, Valor, Forma, ColumnCount };
const std::array<QStringView, ColumnCount> kNames = {u"numero", u"data", u"valor", u"forma"};

// Decomposing first splits an accented letter into its base and a combining mark, and the mark is
// then dropped: " Número " becomes "numero".
QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text.trimmed().normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

// The patterns check only the shape. QDate checks the calendar, so 31/02/2024 matches but comes
// back invalid, as does text that fits neither pattern.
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

} // namespace

PaymentFile readPayments(QIODevice &device, const QString &name, const QDate &today,
                         const std::function<bool(const QString &)> &knownForm)
{
    const qint64 start = device.pos();
    // Detection reads the device to its end, so it goes back to where it stood. TextReader then
    // skips the byte order mark itself.
    const DetectedEncoding encoding = detectEncoding(device, name);
    if (!device.seek(start))
        throw InputError(texts::csvCannotRead.arg(name, device.errorString()));
    TextReader text(device, encoding);
    while (!text.atEnd() && text.peek().isSpace())
        text.skip();
    // A file of nothing but blanks and line breaks counts as empty too.
    if (text.atEnd())
        throw InputError(texts::csvEmptyFile.arg(name));
    // The header is only peeked at here, because the separator must be known before RecordReader
    // can split it. The same characters are then read again as the first record.
    QString headerLine;
    for (int i = 0; !text.peek(i).isNull() && text.peek(i) != u'\n' && text.peek(i) != u'\r'; ++i)
        headerLine += text.peek(i);
    RecordReader records(text, RecordReader::separatorOf(headerLine));
    // It throws instead of returning, so next() never goes on with a half-read field. The index
    // counts from 0, the message from 1.
    const auto unclosed = [&](int line, int index) {
        throw InputError(texts::csvUnclosedQuote.arg(name, QString::number(line), texts::csvColumnNumber.arg(index + 1)));
    };
    // The Column of each field position, in file order: the header "valor;numero" gives {Valor,
    // Numero}, so field 0 of a row is its amount.
    std::vector<int> columns;
    std::array<bool, ColumnCount> seen{};
    for (const Field &field : records.next(unclosed)) {
        const QString key = folded(field.text);
        int column = -1;
        for (int c = 0; c < ColumnCount; ++c)
            if (key == kNames[std::size_t(c)])
                column = c;
        // A repeated column is refused like an unknown one, and so is a column without a name,
        // since an empty key matches nothing in kNames.
        if (column < 0 || seen[std::size_t(column)])
            throw InputError(texts::paymentCsvColumn.arg(name, QString::number(field.line),
                                                         quotedField(field.text.trimmed())));
        seen[std::size_t(column)] = true;
        columns.push_back(column);
    }
    if (!seen[Numero] || !seen[Valor])
        throw InputError(texts::paymentCsvNeeds.arg(name));

    PaymentFile file;
    Faults faults(name);
    // Passes on what Faults::add returns; once that is false, going ends both the field loop and
    // the row loop.
    const auto fault = [&](int line, const QString &what) {
        return faults.add(texts::paymentCsvFault.arg(name, QString::number(line), what));
    };
    bool going = true;
    while (going && !records.atEnd()) {
        const std::vector<Field> fields = records.next(unclosed);
        // This comes before the count of fields, so that a blank line, which reads as one empty
        // field, is skipped and not reported.
        if (std::all_of(fields.begin(), fields.end(), [](const Field &f) { return f.text.trimmed().isEmpty(); }))
            continue;
        PaymentRow row;
        row.line = fields.front().line;
        // Fields are matched to columns by position alone, so a row of another length cannot be
        // assigned and is dropped whole.
        if (fields.size() != columns.size()) {
            going = faults.add(texts::csvFieldCount.arg(name, QString::number(row.line),
                                                        QString::number(fields.size()),
                                                        QString::number(columns.size())));
            continue;
        }
        // A fault clears ok but the loop goes on, so one row can report several faults; it is kept
        // only if it has none.
        bool ok = true;
        for (std::size_t i = 0; i < fields.size() && going; ++i) {
            const QString value = fields[i].text.trimmed();
            switch (columns[i]) {
            case Numero:
                row.numero = value;
                if (value.isEmpty())
                    ok = false, going = fault(row.line, texts::paymentCsvNoNumber);
                break;
            case Data:
                // An empty field means today, while text that is no date leaves the date invalid
                // and is a fault.
                row.date = value.isEmpty() ? today : readDate(value);
                if (!row.date.isValid())
                    ok = false, going = fault(row.line, texts::paymentCsvBadDate.arg(quotedField(value)));
                break;
            case Valor: {
                const CsvAmount amount = readCsvAmount(value);
                // Zero and negative amounts are refused along with unreadable ones, so a row that
                // is kept has cents above 0.
                if (amount.kind != CsvAmount::Kind::Amount || amount.cents <= 0)
                    ok = false, going = fault(row.line, texts::paymentCsvBadAmount.arg(quotedField(value)));
                else
                    row.cents = amount.cents;
                break;
            }
            case Forma:
                // Kept as written, even when empty; knownForm is not asked about an empty one.
                row.form = value;
                if (!value.isEmpty() && !knownForm(value))
                    ok = false, going = fault(row.line, texts::paymentCsvBadForm.arg(quotedField(value)));
                break;
            }
        }
        // Without a data column the switch never sets the date.
        if (!seen[Data])
            row.date = today;
        if (ok)
            file.rows.push_back(row);
    }
    // A file whose rows are all faulty does not throw: it returns no rows and the text of its
    // faults.
    if (file.rows.empty() && faults.isEmpty())
        throw InputError(texts::paymentCsvEmpty.arg(name));
    file.faults = faults.text();
    return file;
}

} // namespace batch

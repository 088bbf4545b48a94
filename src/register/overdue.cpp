// SPDX-License-Identifier: GPL-3.0-or-later
// The overdue list: the first deliveries due before a day, with what their events paid, read
// in one query over what is due (note_dues) in the order of its index.
#include "codec.h"
#include "payments.h"
#include "paymenttexts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace registry {

// Lists the notes due before a day, sums up the events behind chosen records and writes the
// overdue list as CSV. Rows read from note_dues become OverdueNote values with their days late,
// and the CSV step formats these, with money going through the amount formatter. The summaries and
// the earlier instalments come from queries of their own on the same register's database. A failed
// query yields an empty or shorter result, and only the overdue list can report the cause.
QString brazilianAmount(qint64 cents)
{
    const bool negative = cents < 0;
    // Adding 1 before negating keeps the smallest qint64 in range, where a plain negation would
    // overflow; the 1 is given back after the cast. For -5 this goes through 4 to 5.
    const quint64 value = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString units = QString::number(value / 100);
    // Working from the right leaves the positions still to come unshifted, and at > 0 avoids a
    // leading point: 1234567 gets points at 4 and then 1, giving 1.234.567.
    for (qsizetype at = units.size() - 3; at > 0; at -= 3)
        units.insert(at, u'.');
    const quint64 rest = value % 100;
    return (negative ? QStringLiteral("-") : QString()) + units + u',' + QChar(u'0' + int(rest / 10)) +
           QChar(u'0' + int(rest % 10));
}

namespace {

// "2027-03-12" digit by digit: QDate::fromString costs more than the rest of a row.
QDate isoDay(const QString &text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return QDate::fromString(text, Qt::ISODate);
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

} // namespace

QList<OverdueNote> overdueNotes(Register &reg, const QDate &day, QString *error)
{
    QList<OverdueNote> list;
    QSqlQuery query(reg.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT note_id, numero, emissor, cnpj, emitente, cpf, due_date, cents, paid FROM note_dues "
        "WHERE due_date < ? ORDER BY due_date, emitente, note_id"));
    // The comparison is strict, so a note due on the day itself is not listed.
    query.bindValue(0, detail::isoDate(day));
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return list;
    }
    while (query.next()) {
        OverdueNote note;
        note.noteId = query.value(0).toLongLong();
        note.numero = query.value(1).toString();
        note.emissor = query.value(2).toString();
        note.cnpj = query.value(3).toString();
        note.emitente = query.value(4).toString();
        note.cpf = query.value(5).toString();
        note.dueDate = isoDay(query.value(6).toString());
        note.cents = query.value(7).toLongLong();
        note.paid = query.value(8).toLongLong();
        note.daysOverdue = int(note.dueDate.daysTo(day));
        list << std::move(note);
    }
    return list;
}

// The result is keyed by the record asked for, but its values come from the first delivery: a
// reprint joins through first_uid to that record, so both show the same payments and noteId.
QHash<qint64, NoteSummary> noteSummaries(Register &reg, const QList<qint64> &recordIds)
{
    QHash<qint64, NoteSummary> summaries;
    QSqlQuery query(reg.database());
    query.setForwardOnly(true);
    // Limits the placeholders in one statement; 1200 ids run as 500, 500 and 200, which is why the
    // statement is prepared again for each chunk.
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < recordIds.size(); start += kChunk) {
        const QList<qint64> chunk = recordIds.mid(start, kChunk);
        QString marks;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        // Subqueries keep one row per record however many events it has, where a join would repeat
        // it. A payment of 5000 and a reversal of 2000 sum to 3000; no events give 0.
        query.prepare(QStringLiteral(
            "SELECT r.id, o.id, o.cents, o.due_date, "
            "(SELECT COALESCE(SUM(CASE e.kind WHEN 'pagamento' THEN e.cents WHEN 'estorno' THEN -e.cents "
            "ELSE 0 END), 0) FROM note_events e WHERE e.note_id = o.id), "
            "(SELECT COUNT(*) FROM note_events e WHERE e.note_id = o.id AND e.kind = 'devolvida'), "
            "(SELECT COUNT(*) FROM note_events e WHERE e.note_id = o.id AND e.kind = 'cancelada') "
            "FROM notes r JOIN notes o ON o.uid = COALESCE(r.first_uid, r.uid) WHERE r.id IN (") +
                      marks + u')');
        for (qsizetype i = 0; i < chunk.size(); ++i)
            query.bindValue(int(i), chunk[i]);
        // Summaries from earlier chunks are still returned, so an id missing from the hash does
        // not mean a note without events.
        if (!query.exec())
            return summaries;
        while (query.next()) {
            NoteSummary summary;
            summary.noteId = query.value(1).toLongLong();
            summary.cents = query.value(2).toLongLong();
            summary.dueDate = QDate::fromString(query.value(3).toString(), Qt::ISODate);
            summary.paid = query.value(4).toLongLong();
            summary.returned = query.value(5).toLongLong() > 0;
            summary.cancelled = query.value(6).toLongLong() > 0;
            summaries.insert(query.value(0).toLongLong(), summary);
        }
    }
    return summaries;
}

QStringList openEarlierInstalments(Register &reg, qint64 noteId)
{
    QStringList numbers;
    QSqlQuery query(reg.database());
    query.setForwardOnly(true);
    // Earlier means a lower id in the same carnê; reprints are left out by first_uid, and the join
    // drops instalments without a row in note_dues. A note outside a carnê gives an empty list.
    query.prepare(QStringLiteral("SELECT o.numero FROM notes n JOIN notes o ON o.carne_id = n.carne_id "
                                 "AND o.id < n.id AND o.first_uid IS NULL JOIN note_dues d ON d.note_id = o.id "
                                 "WHERE n.id = ? AND n.carne_id IS NOT NULL ORDER BY o.id"));
    query.bindValue(0, noteId);
    if (query.exec())
        while (query.next())
            numbers << query.value(0).toString();
    return numbers;
}

QByteArray overdueCsv(const QList<OverdueNote> &notes)
{
    // A field with the separator, a quote or a line end goes between quotes.
    const auto field = [](const QString &text) {
        if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    QString out = texts::overdueCsvHeader + QStringLiteral("\r\n");
    for (const OverdueNote &note : notes) {
        // The order here must match the columns of texts::overdueCsvHeader. Amounts need no
        // quoting, since their decimal comma is not the separator.
        const QStringList fields = {field(note.numero),
                                    note.dueDate.toString(QStringLiteral("dd/MM/yyyy")),
                                    QString::number(note.daysOverdue),
                                    field(note.emitente),
                                    field(note.cpf),
                                    brazilianAmount(note.cents),
                                    brazilianAmount(note.paid),
                                    brazilianAmount(note.balance()),
                                    field(note.emissor),
                                    field(note.cnpj)};
        out += fields.join(u';') + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding, so that accented
    // names read correctly.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace registry

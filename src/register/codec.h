#pragma once
// A record's forms inside the register: its journal line (JSON written by hand, read back
// through QJsonDocument), its row of the notes table (bound values, read back from a query),
// the texts of its dates and times, and the search text of its row. Internal to the register.
#include "noteregister.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace registry::detail {

// The note's fourteen texts as columns of notes, in the note's order.
const QStringList &noteColumns();
// Every column an insert writes, note texts first.
const QString &allColumns();
int columnCount();

// Qt's ISO texts of dates and times ("2027-03-12", "2027-03-12T10:00:00.000Z").
QString isoDate(const QDate &date);
QString isoTime(const QDateTime &time);

QString loginName();

// What a search reads of a note: its folded number, payee and maker, and its documents by
// their characters alone.
QString searchText(const note::Note &note);
// The schema version from which SQLite's note_search has its trigram index, note_search_fts.
constexpr int kTrigramVersion = 6;

// A search text in two: the payee (folded) and the rest, the text with the payee cut out, so
// that a word without a blank is in the text exactly when it is in one of them. The payee is
// the one a searchText() names after the number; a text not so made (or a payee too long to
// be a key) keeps its whole text as the rest and an empty payee, which no word is in.
struct SearchParts
{
    QString payee;
    QString rest;
};
SearchParts searchParts(const QString &search, const QString &numero, const QString &emissor);
// The schema version from which note_search holds these parts and note_payees the number and
// amount of the rows of each payee.
constexpr int kPayeeVersion = 8;

// JSON objects of the journal, as appended: {"uid":…,"first":…,"note":{…}} for a record, and
// a delivery's fields (kind, printer, copies, job, file, sequence, held, pending file).
QByteArray recordJson(const QString &uid, const QString &firstUid, const note::Note &note);
QByteArray deliveryJson(const report::Delivery &delivery, const QDateTime &at = {});
// Read back; false for a line that is no record.
bool readRecordJson(const QJsonObject &object, Record &record);
report::Delivery readDeliveryJson(const QJsonObject &object);
// A line of the journal of earlier versions: one whole record, delivery included.
std::optional<Record> readLegacyRecord(const QJsonObject &object);

// The note's guarantors as a JSON array (empty for none), as the journal and the guarantors
// column hold them, and read back (empty ones and any after the second left out).
QByteArray guarantorsJson(const QList<note::Guarantor> &guarantors);
QList<note::Guarantor> readGuarantors(const QJsonArray &array);

// A JSON string, as QJsonDocument reads it back.
void appendJson(QByteArray &out, const QString &text);

// A row of notes, selected with "id, " + allColumns().
Record fromQuery(const QSqlQuery &query);
// The record's values in the order of allColumns(), from position `first`.
void bindRecord(QSqlQuery &query, int first, const Record &record);

} // namespace registry::detail

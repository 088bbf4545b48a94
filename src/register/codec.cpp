/*
 * Converts a record between memory and its stored forms: JSON built by hand in a byte buffer and
 * read through Qt's JSON classes, and a table row bound by position but read by column name. Both
 * forms walk the note's texts by one index, shared by noteColumns() and noteText(), so those two
 * lists must keep the same order. The row's other values follow the order of kOtherColumns, which
 * bindRecord() repeats value by value. The row's search text is derived from the note, and
 * searchParts() can take the payee out of it again.
 */
#include "codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace registry::detail {

namespace {

// bindRecord() binds its values in this order after the note's texts, so a column added, removed
// or moved here needs the same change there. fromQuery() reads by name and does not depend on the
// order.
const QStringList kOtherColumns = {
    QStringLiteral("uid"),       QStringLiteral("recorded_at"), QStringLiteral("user_name"),
    QStringLiteral("cents"),     QStringLiteral("due_date"),    QStringLiteral("issue_date"),
    QStringLiteral("kind"),      QStringLiteral("printer"),     QStringLiteral("copies"),
    QStringLiteral("job_id"),    QStringLiteral("file_name"),   QStringLiteral("sequence"),
    QStringLiteral("first_uid"), QStringLiteral("carne_id"),    QStringLiteral("search"),
    QStringLiteral("uncertain"), QStringLiteral("guarantors")};

// The text of noteColumns()[index], of a note or of a const note.
template <typename Note> auto &noteText(Note &note, int index)
{
    // The decltype makes these pointers to const texts for a const note, so one function serves
    // both reading and writing. The index is not checked: it must be below noteColumns().size().
    decltype(&note.numero) fields[] = {&note.numero,   &note.vencimento, &note.vencimento2, &note.cidade,
                                       &note.cidade2,  &note.estado,     &note.estado2,     &note.emissor,
                                       &note.cnpj,     &note.emitente,   &note.cpf,         &note.extenso,
                                       &note.endereco, &note.valor};
    return *fields[index];
}

// Fills from the right and pads with zeros: 7 in a width of 2 gives "07". The value must not be
// negative, and digits beyond the width are dropped.
void putDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
}

// Qt binds a null QString as NULL: a text column gets an empty text instead.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// An empty text becomes a NULL that still carries the text type, so the column tells "none" by
// NULL alone.
QVariant nullable(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The key brings its own punctuation, as in ,"printer": with the comma in front, and goes out
// unescaped. The caller thus decides where commas and braces stand.
void appendField(QByteArray &out, const char *key, const QString &text)
{
    out += key;
    appendJson(out, text);
}

void appendField(QByteArray &out, const char *key, qint64 number)
{
    out += key;
    out += QByteArray::number(number);
}

// A missing key and a value that is not a string both give an empty text, so readers need no check
// of their own.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

// No guarantors give no bytes at all rather than "[]": recordJson() then leaves the key out and
// bindRecord() stores an empty text.
QByteArray guarantorsJson(const QList<note::Guarantor> &guarantors)
{
    if (guarantors.isEmpty())
        return QByteArray();
    QJsonArray array;
    for (const note::Guarantor &guarantor : guarantors)
        array.append(QJsonObject{{QStringLiteral("nome"), guarantor.nome},
                                 {QStringLiteral("documento"), guarantor.documento},
                                 {QStringLiteral("endereco"), guarantor.endereco},
                                 {QStringLiteral("casado"), guarantor.married()},
                                 {QStringLiteral("conjuge_nome"), guarantor.conjugeNome},
                                 {QStringLiteral("conjuge_cpf"), guarantor.conjugeCpf}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<note::Guarantor> readGuarantors(const QJsonArray &array)
{
    QList<note::Guarantor> guarantors;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        note::Guarantor guarantor;
        guarantor.nome = text(object, "nome");
        guarantor.documento = text(object, "documento");
        guarantor.endereco = text(object, "endereco");
        guarantor.casado = object.value(QLatin1String("casado")).toBool();
        guarantor.conjugeNome = text(object, "conjuge_nome");
        guarantor.conjugeCpf = text(object, "conjuge_cpf");
        // The limit counts the guarantors kept, not the entries read, so an empty entry takes no
        // place from a later one.
        if (!guarantor.isEmpty() && guarantors.size() < note::kMaxGuarantors)
            guarantors << guarantor;
    }
    return guarantors;
}

namespace {

void readNote(const QJsonObject &object, note::Note &note)
{
    // The column names are the JSON keys too. A renamed column would make lines already written
    // under the old key read as an empty text.
    for (int i = 0; i < noteColumns().size(); ++i)
        noteText(note, i) = object.value(noteColumns()[i]).toString();
    // -1 marks an amount that is missing or not a whole number, and keeps it apart from a real 0.
    // Missing dates come out as invalid dates below.
    note.cents = object.value(QLatin1String("cents")).toInteger(-1);
    note.dueDate = QDate::fromString(text(object, "due"), Qt::ISODate);
    note.issueDate = QDate::fromString(text(object, "issue"), Qt::ISODate);
    note.avalistas = readGuarantors(object.value(QLatin1String("avalistas")).toArray());
}

} // namespace

const QStringList &noteColumns()
{
    static const QStringList list = {
        QStringLiteral("numero"),   QStringLiteral("vencimento"), QStringLiteral("vencimento2"),
        QStringLiteral("cidade"),   QStringLiteral("cidade2"),    QStringLiteral("estado"),
        QStringLiteral("estado2"),  QStringLiteral("emissor"),    QStringLiteral("cnpj"),
        QStringLiteral("emitente"), QStringLiteral("cpf"),        QStringLiteral("extenso"),
        QStringLiteral("endereco"), QStringLiteral("valor")};
    return list;
}

const QString &allColumns()
{
    static const QString list = QStringList(noteColumns() + kOtherColumns).join(u", ");
    return list;
}

// 14 note texts and 17 others make 31, the number of values bindRecord() binds.
int columnCount()
{
    return int(noteColumns().size() + kOtherColumns.size());
}

QString isoDate(const QDate &date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // putDigits() has room for four digits of the year and none for a sign, so other years go to
    // Qt. An invalid date comes back as an empty text.
    if (!date.isValid() || year < 0 || year > 9999)
        return date.toString(Qt::ISODate);
    // Digit by digit: Qt's formatter costs more than a row.
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    // The dashes are already in place at 4 and 7, so the parts start at 0, 5 and 8.
    putDigits(text, year, 4);
    putDigits(text + 5, month, 2);
    putDigits(text + 8, day, 2);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString isoTime(const QDateTime &time)
{
    // The date must be taken after the change to UTC, as it may differ from the local one: 00:30
    // on 12 March at +02:00 is 22:30 on 11 March.
    const QDateTime utc = time.toUTC();
    const QTime clock = utc.time();
    QString text = isoDate(utc.date());
    // Any length but 10 means that isoDate() fell back to Qt, so the whole text is left to Qt as
    // well. Otherwise it has 10 + 14 = 24 characters, and texts of equal length and fixed fields
    // sort in order of time.
    if (text.size() != 10 || !clock.isValid())
        return utc.toString(Qt::ISODateWithMs);
    char16_t rest[14] = {u'T', 0, 0, u':', 0, 0, u':', 0, 0, u'.', 0, 0, 0, u'Z'};
    putDigits(rest + 1, clock.hour(), 2);
    putDigits(rest + 4, clock.minute(), 2);
    putDigits(rest + 7, clock.second(), 2);
    putDigits(rest + 10, clock.msec(), 3);
    return text.append(reinterpret_cast<const QChar *>(rest), 14);
}

QString loginName()
{
    // The environment comes first, then the account of the effective user, and last the bare user
    // number when that account has no entry.
    for (const char *name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    // The entry belongs to the C library and a later call may overwrite it, so the name is copied
    // at once.
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(geteuid());
}

// The number and the payee must stay the first two words, in this order: searchParts() finds the
// payee only right after the number. New words belong further back.
QString searchText(const note::Note &note)
{
    // Documents by their characters alone: a search word that may be a document is looked
    // for so too, masked or not (search.cpp), and every search reads this text whole.
    QStringList words{note.numero, note.emissor, note.emitente, documentKey(note.cnpj),
                      documentKey(note.cpf)};
    for (const note::Guarantor &guarantor : note.avalistas)
        words << guarantor.nome << documentKey(guarantor.documento) << guarantor.conjugeNome
              << documentKey(guarantor.conjugeCpf);
    return fold(words.join(u' '));
}

SearchParts searchParts(const QString &search, const QString &numero, const QString &emissor)
{
    // Long enough for any payee people type, short enough for a key of PostgreSQL's index.
    constexpr qsizetype kMaxPayee = 200;
    const QString payee = fold(emissor);
    const QString number = fold(numero) + u' ';
    // The search text may have been made from other values, or folded differently as a whole than
    // in pieces. The payee is cut out only if the text really starts this way.
    const QString prefix = number + payee + u' ';
    // Blank on both sides, so that no word without a blank lies across its ends.
    if (payee.isEmpty() || payee.size() > kMaxPayee || !search.startsWith(prefix))
        return {QStringLiteral(""), search};
    // With number "12" and payee "ana lima", the text "12 ana lima rui" splits into "ana lima" and
    // "12 rui". The number keeps its blank, so it does not run into the next word.
    return {payee, number + search.mid(prefix.size())};
}

void appendJson(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    // The cast matters: where char is signed, the bytes of accented letters are negative and would
    // pass for control characters. Such bytes are 0x80 or more in UTF-8, so none is mistaken for a
    // quote or a backslash.
    const auto plain = [](char c) { return uchar(c) >= 0x20 && c != '"' && c != '\\'; };
    // Text with nothing to escape is appended in one piece; only the rest is walked byte by byte.
    if (std::all_of(utf8.cbegin(), utf8.cend(), plain)) {
        out += utf8;
    } else {
        for (const char c : utf8) {
            if (plain(c)) {
                out += c;
                continue;
            }
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 15];
            }
        }
    }
    out += '"';
}

QByteArray recordJson(const QString &uid, const QString &firstUid, const note::Note &note)
{
    // Built once, as each record needs the same keys, already quoted and with their commas.
    static const QByteArrayList noteKeys = [] {
        QByteArrayList keys;
        for (const QString &column : noteColumns())
            keys << ",\"" + column.toLatin1() + "\":";
        // The first key follows the opening brace of the note, so it loses its comma.
        keys.front().remove(0, 1);
        return keys;
    }();
    QByteArray out;
    // A starting size that spares repeated growth, not a limit.
    out.reserve(1024);
    appendField(out, "{\"uid\":", uid);
    // Left out when empty; readRecordJson() gives an empty text for the missing key, so nothing is
    // lost.
    if (!firstUid.isEmpty())
        appendField(out, ",\"first\":", firstUid);
    out += ",\"note\":{";
    for (int i = 0; i < noteColumns().size(); ++i)
        appendField(out, noteKeys[i].constData(), noteText(note, i));
    appendField(out, ",\"cents\":", note.cents);
    appendField(out, ",\"due\":", isoDate(note.dueDate));
    appendField(out, ",\"issue\":", isoDate(note.issueDate));
    if (!note.avalistas.isEmpty())
        out += ",\"avalistas\":" + guarantorsJson(note.avalistas);
    out += "}}";
    return out;
}

QByteArray deliveryJson(const report::Delivery &delivery, const QDateTime &at)
{
    // This field is always written, so each later one can start with a comma.
    QByteArray out = delivery.kind == report::Delivery::Kind::SavedPdf ? "{\"pdf\":true" : "{\"pdf\":false";
    appendField(out, ",\"printer\":", delivery.printer);
    appendField(out, ",\"copies\":", delivery.copies);
    appendField(out, ",\"job\":", delivery.jobId);
    appendField(out, ",\"file\":", delivery.fileName);
    appendField(out, ",\"seq\":", delivery.sequence);
    if (delivery.held)
        out += ",\"held\":true";
    // The four values of the pending file are written together or not at all.
    if (delivery.pending.isValid()) {
        appendField(out, ",\"tmp\":", delivery.pending.path);
        // Numbers are written signed. A value above the signed range comes out negative, and the
        // cast back to quint64 in readDeliveryJson() restores it.
        appendField(out, ",\"dev\":", qint64(delivery.pending.device));
        appendField(out, ",\"ino\":", qint64(delivery.pending.inode));
        appendField(out, ",\"size\":", delivery.pending.size);
    }
    if (at.isValid())
        appendField(out, ",\"at\":", isoTime(at));
    out += '}';
    return out;
}

bool readRecordJson(const QJsonObject &object, Record &record)
{
    // The uid decides whether the object is a record. Without one, the rest of the record is left
    // as the caller passed it.
    record.uid = text(object, "uid");
    if (record.uid.isEmpty())
        return false;
    record.firstUid = text(object, "first");
    readNote(object.value(QLatin1String("note")).toObject(), record.note);
    return true;
}

report::Delivery readDeliveryJson(const QJsonObject &object)
{
    report::Delivery delivery;
    delivery.kind = object.value(QLatin1String("pdf")).toBool() ? report::Delivery::Kind::SavedPdf
                                                                : report::Delivery::Kind::Printed;
    delivery.printer = text(object, "printer");
    // A line without copies or sequence counts as one copy and the first in sequence. The size
    // below falls back to -1, so a missing one differs from an empty file.
    delivery.copies = object.value(QLatin1String("copies")).toInt(1);
    delivery.jobId = object.value(QLatin1String("job")).toInt();
    delivery.fileName = text(object, "file");
    delivery.sequence = object.value(QLatin1String("seq")).toInt(1);
    delivery.held = object.value(QLatin1String("held")).toBool();
    delivery.pending.path = text(object, "tmp");
    delivery.pending.device = quint64(object.value(QLatin1String("dev")).toInteger());
    delivery.pending.inode = quint64(object.value(QLatin1String("ino")).toInteger());
    delivery.pending.size = object.value(QLatin1String("size")).toInteger(-1);
    return delivery;
}

std::optional<Record> readLegacyRecord(const QJsonObject &object)
{
    Record record;
    if (!readRecordJson(object, record))
        return std::nullopt;
    record.recordedAt = QDateTime::fromString(text(object, "at"), Qt::ISODateWithMs);
    record.userName = text(object, "user");
    // In this form the delivery's fields lie in the same object as the record's, not in one of
    // their own.
    record.delivery = readDeliveryJson(object);
    // Back to the default state, whatever readDeliveryJson() found or filled in, so these records
    // carry no pending file.
    record.delivery.pending = {};
    // Set only if the key is there, so "no value" stays distinct from 0.
    if (object.contains(QLatin1String("carne")))
        record.carneId = object.value(QLatin1String("carne")).toInteger();
    return record;
}

// The query must stand on a row. A column missing from the selection gives an empty text or 0, not
// an error. The delivery's held and pending have no column, so they keep their defaults.
Record fromQuery(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    Record record;
    record.id = row.value(QStringLiteral("id")).toLongLong();
    for (int i = 0; i < noteColumns().size(); ++i)
        noteText(record.note, i) = row.value(noteColumns()[i]).toString();
    record.uid = row.value(QStringLiteral("uid")).toString();
    record.recordedAt =
        QDateTime::fromString(row.value(QStringLiteral("recorded_at")).toString(), Qt::ISODateWithMs);
    record.userName = row.value(QStringLiteral("user_name")).toString();
    record.note.cents = row.value(QStringLiteral("cents")).toLongLong();
    record.note.dueDate = QDate::fromString(row.value(QStringLiteral("due_date")).toString(), Qt::ISODate);
    record.note.issueDate =
        QDate::fromString(row.value(QStringLiteral("issue_date")).toString(), Qt::ISODate);
    // Anything but "pdf" counts as printed.
    record.delivery.kind = row.value(QStringLiteral("kind")).toString() == u"pdf"
                               ? report::Delivery::Kind::SavedPdf
                               : report::Delivery::Kind::Printed;
    record.delivery.printer = row.value(QStringLiteral("printer")).toString();
    record.delivery.copies = row.value(QStringLiteral("copies")).toInt();
    record.delivery.jobId = row.value(QStringLiteral("job_id")).toInt();
    record.delivery.fileName = row.value(QStringLiteral("file_name")).toString();
    record.delivery.sequence = row.value(QStringLiteral("sequence")).toInt();
    record.firstUid = row.value(QStringLiteral("first_uid")).toString();
    // NULL must be tested before the conversion, which would turn it into 0 and make it look like
    // a real id.
    const QVariant carne = row.value(QStringLiteral("carne_id"));
    if (!carne.isNull())
        record.carneId = carne.toLongLong();
    record.uncertain = row.value(QStringLiteral("uncertain")).toInt() != 0;
    // An empty text is no JSON document and yields an empty array, hence no guarantors.
    record.note.avalistas = readGuarantors(
        QJsonDocument::fromJson(row.value(QStringLiteral("guarantors")).toString().toUtf8()).array());
    return record;
}

void bindRecord(QSqlQuery &query, int first, const Record &record)
{
    // Each bind moves the position on by one: the note's texts take first to first + 13 and the
    // uid first + 14. A bind skipped or out of place would shift all the values after it into the
    // wrong columns.
    int i = first;
    for (int n = 0; n < noteColumns().size(); ++n)
        query.bindValue(i++, notNull(noteText(record.note, n)));
    const bool pdf = record.delivery.kind == report::Delivery::Kind::SavedPdf;
    query.bindValue(i++, record.uid);
    query.bindValue(i++, isoTime(record.recordedAt));
    query.bindValue(i++, notNull(record.userName));
    query.bindValue(i++, record.note.cents);
    // A note without a due date gets NULL here, which fromQuery() reads back as an invalid date.
    query.bindValue(i++, nullable(isoDate(record.note.dueDate)));
    query.bindValue(i++, isoDate(record.note.issueDate));
    query.bindValue(i++, pdf ? QStringLiteral("pdf") : QStringLiteral("printed"));
    query.bindValue(i++, nullable(record.delivery.printer));
    query.bindValue(i++, record.delivery.copies);
    query.bindValue(i++, record.delivery.jobId);
    query.bindValue(i++, nullable(record.delivery.fileName));
    query.bindValue(i++, record.delivery.sequence);
    query.bindValue(i++, nullable(record.firstUid));
    query.bindValue(i++,
                    record.carneId ? QVariant(*record.carneId) : QVariant(QMetaType::fromType<qint64>()));
    // Made afresh from the note at each bind, so the search column agrees with the texts bound
    // beside it.
    query.bindValue(i++, searchText(record.note));
    query.bindValue(i++, record.uncertain ? 1 : 0);
    query.bindValue(i++, notNull(QString::fromUtf8(guarantorsJson(record.note.avalistas))));
}

} // namespace registry::detail

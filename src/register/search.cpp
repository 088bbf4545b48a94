// Finding notes again: the search text's words and documents, the list's query and its total,
// a record by its uid, the duplicate question, and the completions.
#include "codec.h"
#include "journal.h"
#include "noteregister.h"
#include "texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace registry {

namespace {

QString likePattern(const QString &word)
{
    QString pattern = word;
    pattern.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + pattern + u'%';
}

// Whether a word may be part of a document as typed: letters and digits with a mask's
// separators, and at least one digit.
bool documentLike(const QString &word)
{
    bool digit = false;
    for (const QChar c : word) {
        if (c.isDigit())
            digit = true;
        else if (!c.isLetter() && c != u'.' && c != u'/' && c != u'-')
            return false;
    }
    return digit;
}

// WHERE clause of a filter and its values, in binding order. A word that may be a document
// also finds it by its characters alone, so that a masked query finds an unmasked document
// and the other way round.
QString whereClause(const Filter &filter, QVariantList &values)
{
    QStringList terms;
    for (const QString &word : Register::searchWords(filter.text)) {
        const QString folded = fold(word);
        const QString key = documentKey(word);
        if (documentLike(word) && !key.isEmpty() && key != folded) {
            terms << QStringLiteral("(search LIKE ? ESCAPE '\\' OR search LIKE ? ESCAPE '\\')");
            values << likePattern(folded) << likePattern(key);
        } else {
            terms << QStringLiteral("search LIKE ? ESCAPE '\\'");
            values << likePattern(folded);
        }
    }
    if (filter.from.isValid()) {
        terms << QStringLiteral("issue_date >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        terms << QStringLiteral("issue_date <= ?");
        values << filter.to.toString(Qt::ISODate);
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
}

// The newest `limit` rows of `select`, one per folded name (its first column), as `make`
// reads them.
template <typename Item, typename Make>
QList<Item> newestPerName(const QSqlDatabase &db, const QString &select, int limit, Make make)
{
    QList<Item> list;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(select + QStringLiteral(" FROM notes ORDER BY id DESC LIMIT ?"));
    query.bindValue(0, limit);
    if (!query.exec())
        return list;
    QSet<QString> seen;
    while (query.next()) {
        const QString key = fold(query.value(0).toString().trimmed());
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        list << make(query);
    }
    return list;
}

} // namespace

QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

QString documentKey(const QString &document)
{
    QString out;
    out.reserve(document.size());
    for (const QChar c : document)
        if (c.isLetterOrNumber())
            out += c;
    return fold(out);
}

QStringList Register::searchWords(const QString &text, bool *cut)
{
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (cut)
        *cut = words.size() > kMaxSearchWords;
    if (words.size() > kMaxSearchWords)
        words.resize(kMaxSearchWords);
    return words;
}

const QStringList &Register::columns()
{
    static const QStringList list = {
        QStringLiteral("id"),        QStringLiteral("recorded_at"), QStringLiteral("issue_date"),
        QStringLiteral("numero"),    QStringLiteral("emissor"),     QStringLiteral("cnpj"),
        QStringLiteral("emitente"),  QStringLiteral("cpf"),         QStringLiteral("valor"),
        QStringLiteral("cents"),     QStringLiteral("printer"),     QStringLiteral("file_name"),
        QStringLiteral("copies"),    QStringLiteral("user_name"),   QStringLiteral("uncertain"),
        QStringLiteral("first_uid"), QStringLiteral("uid")};
    return list;
}

bool Register::prepareList(QSqlQuery &query, const Filter &filter, int orderColumn, bool descending,
                           int limit)
{
    if (!m_open && !connectDatabase(nullptr))
        return false;
    const QStringList &names = columns();
    const QString order = names.value(orderColumn, QStringLiteral("id"));
    QVariantList values;
    const QString where = whereClause(filter, values);
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    query = QSqlQuery(database());
    query.setForwardOnly(false);
    // In the order of recording the narrow table finds the rows; in another order every
    // matching row is sorted anyway.
    const QString select = QStringLiteral("SELECT ") + names.join(u", ") + QStringLiteral(" FROM notes");
    const QString sql = order == u"id" ? select + QStringLiteral(" WHERE id IN (SELECT id FROM note_search") +
                                             where + QStringLiteral(" ORDER BY id") + direction +
                                             QStringLiteral(" LIMIT ?) ORDER BY id") + direction
                                       : select + where + QStringLiteral(" ORDER BY ") + order + direction +
                                             QStringLiteral(", id") + direction + QStringLiteral(" LIMIT ?");
    if (!query.prepare(sql))
        return false;
    values << limit;
    bindAll(query, values);
    return query.exec();
}

QList<Record> Register::search(const Filter &filter, int limit)
{
    QList<Record> records;
    if (!m_open && !connectDatabase(nullptr))
        return records;
    QVariantList values;
    const QString where = whereClause(filter, values);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                  QStringLiteral(" FROM notes WHERE id IN (SELECT id FROM note_search") + where +
                  QStringLiteral(" ORDER BY id DESC LIMIT ?) ORDER BY id DESC"));
    values << limit;
    bindAll(query, values);
    if (!query.exec())
        return records;
    while (query.next())
        records << detail::fromQuery(query);
    return records;
}

Register::Count Register::count(const Filter &filter)
{
    Count count;
    if (!m_open && !connectDatabase(nullptr))
        return count;
    QVariantList values;
    QSqlDatabase db = database();
    QSqlQuery query(db);
    // PostgreSQL's planner prices the trigram index's rechecks too high for a common word and
    // reads the whole table instead, at about twice the time: for this count it takes the
    // index wherever there is one.
    const bool scoped = m_config.backend == Config::Backend::Postgres && db.transaction();
    if (scoped)
        query.exec(QStringLiteral("SET LOCAL enable_seqscan = off"));
    query.prepare(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN cents >= 0 AND reprint = 0 THEN cents ELSE 0 END) "
                       "FROM note_search") +
        whereClause(filter, values));
    bindAll(query, values);
    if (query.exec() && query.next()) {
        count.records = query.value(0).toLongLong();
        count.cents = query.value(1).toLongLong();
    }
    query.finish();
    if (scoped)
        db.commit();
    return count;
}

qint64 Register::totalCents(const Filter &filter)
{
    return count(filter).cents;
}

std::optional<Record> Register::byUid(const QString &uid)
{
    for (const Record &record : std::as_const(m_unjournaled))
        if (record.uid == uid)
            return record;
    if (!m_open && !connectDatabase(nullptr))
        return std::nullopt;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                  QStringLiteral(" FROM notes WHERE uid = ?"));
    query.bindValue(0, uid);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return detail::fromQuery(query);
}

QStringList Register::duplicateLines(const note::Note &note)
{
    if (note.numero.trimmed().isEmpty())
        return {};
    const QString key = documentKey(note.cnpj);
    std::optional<Record> earlier;
    if (m_open) {
        // Prepared once per connection: a batch asks for every one of its notes.
        if (!m_duplicates) {
            m_duplicates = std::make_unique<QSqlQuery>(database());
            m_duplicates->setForwardOnly(true);
            if (!m_duplicates->prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                                       QStringLiteral(" FROM notes WHERE numero = ? ORDER BY id")))
                m_duplicates.reset();
        }
        if (m_duplicates) {
            QSqlQuery &query = *m_duplicates;
            query.bindValue(0, note.numero);
            if (query.exec())
                while (!earlier && query.next())
                    if (documentKey(query.value(QStringLiteral("cnpj")).toString()) == key)
                        earlier = detail::fromQuery(query);
            query.finish();
        }
    }
    if (!earlier)
        for (const Record &record : std::as_const(m_unjournaled))
            if (record.note.numero == note.numero && documentKey(record.note.cnpj) == key) {
                earlier = record;
                break;
            }
    // Delivered notes the database has not taken yet wait in the journals.
    for (const auto &journal : {m_primary, m_fallback}) {
        if (earlier || m_pendingJournaled == 0)
            break;
        journal->read([&](const detail::JournalLine &line) {
            if (line.tag != 'R' && line.tag != 'L')
                return true;
            Record record;
            const QJsonObject object = QJsonDocument::fromJson(line.body).object();
            if (detail::readRecordJson(object, record) && record.note.numero == note.numero &&
                documentKey(record.note.cnpj) == key) {
                earlier = record;
                return false;
            }
            return true;
        });
    }
    if (!earlier)
        return {};
    const QString payee = !earlier->note.emissor.isEmpty() ? earlier->note.emissor : earlier->note.cnpj;
    return {texts::registerDuplicate.arg(
        note.numero, earlier->note.issueDate.toString(QStringLiteral("dd/MM/yyyy")), payee)};
}

QList<Payee> Register::payees(int limit)
{
    if (!m_open)
        return {};
    return newestPerName<Payee>(database(), QStringLiteral("SELECT emissor, cnpj"), limit,
                                [](const QSqlQuery &row) {
                                    return Payee{row.value(0).toString(), row.value(1).toString()};
                                });
}

QList<Maker> Register::makers(int limit)
{
    if (!m_open)
        return {};
    return newestPerName<Maker>(
        database(), QStringLiteral("SELECT emitente, cpf, endereco"), limit, [](const QSqlQuery &row) {
            return Maker{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
        });
}

QList<note::Guarantor> Register::guarantors(int limit)
{
    QList<note::Guarantor> list;
    if (!m_open)
        return list;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT guarantors FROM notes WHERE guarantors <> '' ORDER BY id DESC LIMIT ?"));
    query.bindValue(0, limit);
    if (!query.exec())
        return list;
    QSet<QString> seen;
    while (query.next())
        for (const note::Guarantor &guarantor :
             detail::readGuarantors(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).array())) {
            const QString key = fold(guarantor.nome.trimmed());
            if (!key.isEmpty() && !seen.contains(key)) {
                seen.insert(key);
                list << guarantor;
            }
        }
    return list;
}

QString Register::lastNumber()
{
    if (!m_open)
        return QString();
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT numero, carne_id FROM notes ORDER BY id DESC LIMIT 1"));
    if (!query.exec() || !query.next())
        return QString();
    const QString number = query.value(0).toString();
    return query.value(1).isNull() ? number : carneBaseNumber(number);
}

} // namespace registry

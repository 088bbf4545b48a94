// Finding notes again: the search text's words and documents, the rows a filter selects and
// the list's query, a record by its uid, the duplicate question, and the completions.
#include "codec.h"
#include "journal.h"
#include "noteregister.h"
#include "selection.h"
#include "texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace registry {

namespace detail {

// Backslashes are doubled before the wildcards are escaped; in the other order, the backslash put
// before % or _ would itself be doubled and the wildcard would act again. The word a_b becomes
// %a\_b%. The result only works in a LIKE that names backslash as its ESCAPE character.
QString likePattern(const QString &word)
{
    QString pattern = word;
    pattern.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + pattern + u'%';
}

namespace {

// Whether a word may be part of a document as typed: letters and digits with a mask's
// separators, and at least one digit.
bool documentLike(const QString &word)
{
    // Separators alone don't make a document: 12.345-6 passes, a lone dash fails for want of a
    // digit, and one character outside the set, such as a comma, rejects the whole word.
    bool digit = false;
    for (const QChar c : word) {
        if (c.isDigit())
            digit = true;
        else if (!c.isLetter() && c != u'.' && c != u'/' && c != u'-')
            return false;
    }
    return digit;
}

} // namespace

// Returns one or two forms, the folded word first. 12.345-6 gives 12.345-6 and 123456; 123456
// gives itself alone, since its key equals the folded word and a second form would only repeat the
// test.
QStringList searchForms(const QString &word)
{
    QStringList forms = {fold(word)};
    const QString key = documentKey(word);
    if (documentLike(word) && !key.isEmpty() && key != forms.constFirst())
        forms << key;
    return forms;
}

// Inside the quotes FTS5 reads operators such as AND or * as plain text. A quote in the word is
// doubled so that it doesn't end the phrase: a"b becomes "a""b".
QString matchPhrase(const QString &word)
{
    return u'"' + QString(word).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Correlated by the alias n, so a query using it must name the notes table n. SUM over no events
// is NULL, which COALESCE turns into 0. A payment of 5000 cents and a reversal of 2000 give 3000.
const QString kPaid = QStringLiteral(
    "COALESCE((SELECT SUM(CASE e.kind WHEN 'pagamento' THEN e.cents WHEN 'estorno' THEN -e.cents ELSE 0 END) "
    "FROM note_events e WHERE e.note_id = n.id), 0)");

// Every condition is joined by AND. Placeholders are positional, so each term that holds a ? must
// add its value at the same place in the order; changing one without the other binds values to the
// wrong conditions.
Selection selection(const Filter &filter, bool trigram)
{
    QStringList phrases;
    QStringList terms;
    QVariantList values;
    for (const QString &word : Register::searchWords(filter.text)) {
        const QStringList forms = searchForms(word);
        // All forms of a word must reach three characters, since they go together into one clause:
        // 1-2 is long enough, but its other form 12 isn't, so both use LIKE. Length is counted in
        // code points, not in UTF-16 units.
        const bool indexed = trigram && std::all_of(forms.cbegin(), forms.cend(), [](const QString &form) {
                                 return form.toUcs4().size() >= 3;
                             });
        QStringList alternatives;
        for (const QString &form : std::as_const(forms)) {
            if (indexed) {
                // No value is added here: the phrases of all indexed words are bound later as one
                // MATCH expression.
                alternatives << matchPhrase(form);
            } else {
                alternatives << QStringLiteral("note_search.search LIKE ? ESCAPE '\\'");
                values << likePattern(form);
            }
        }
        // The parentheses keep a word's alternatives together; without them the OR would split the
        // AND that joins the words.
        const QString term = alternatives.size() == 1
                                 ? alternatives.constFirst()
                                 : u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
        (indexed ? phrases : terms) << term;
    }
    // An invalid date leaves that end open, and a valid one is itself included. ISO dates compare
    // as text in calendar order.
    if (filter.from.isValid()) {
        terms << QStringLiteral("note_search.issue_date >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        terms << QStringLiteral("note_search.issue_date <= ?");
        values << filter.to.toString(Qt::ISODate);
    }
    // What is due reads note_dues; a note at sight or without an amount is not there.
    if (filter.show == Filter::Show::Overdue) {
        // Strictly earlier: a note due today isn't overdue yet.
        terms << QStringLiteral("note_search.id IN (SELECT note_id FROM note_dues WHERE due_date < ?)");
        values << detail::isoDate(filter.today);
    } else if (filter.show == Filter::Show::Open) {
        // Besides the notes in note_dues, this keeps those that are no reprint, have no first_uid
        // and no return or cancellation event, and either have negative cents or have no due date
        // and more cents than were paid. Without a due date, 10000 cents with 4000 paid is open;
        // with 10000 paid it isn't.
        terms << QStringLiteral("(note_search.id IN (SELECT note_id FROM note_dues) OR (note_search.reprint = 0 AND "
                                "EXISTS (SELECT 1 FROM notes n WHERE n.id = note_search.id AND n.first_uid IS NULL "
                                "AND (n.cents < 0 OR (n.due_date IS NULL AND n.cents > ") +
                 kPaid + QStringLiteral(")) AND NOT EXISTS (SELECT 1 FROM note_events c WHERE c.note_id = n.id "
                                        "AND c.kind IN ('devolvida', 'cancelada')))))");
    }
    Selection selected;
    if (phrases.isEmpty()) {
        selected.from = QStringLiteral(" FROM note_search");
        selected.id = QStringLiteral("note_search.id");
    } else {
        // SQLite doesn't reorder the tables of a CROSS JOIN, so the index is searched first and
        // note_search is read only for the rows it found.
        selected.from = QStringLiteral(
            " FROM note_search_fts CROSS JOIN note_search ON note_search.id = note_search_fts.rowid");
        selected.id = QStringLiteral("note_search_fts.rowid");
        // The MATCH term and its value both go to the front, which keeps the placeholders and
        // values already collected in step.
        terms.prepend(QStringLiteral("note_search_fts MATCH ?"));
        values.prepend(phrases.join(QStringLiteral(" AND ")));
    }
    if (!terms.isEmpty())
        selected.where = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    selected.values = values;
    return selected;
}

// Positions count from 0 in the order of the question marks, so a caller with a further
// placeholder after the selection appends its value to the list first.
void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
}

} // namespace detail

using namespace detail;

namespace {

// The newest `limit` rows of `select`, one per folded name (its first column), as `make`
// reads them.
template <typename Item, typename Make>
QList<Item> newestPerName(const QSqlDatabase &db, const QString &select, int limit, Make make)
{
    QList<Item> list;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The limit counts rows read, before repeated names are dropped, so the list may well be
    // shorter than it.
    query.prepare(select + QStringLiteral(" FROM notes ORDER BY id DESC LIMIT ?"));
    query.bindValue(0, limit);
    if (!query.exec())
        return list;
    QSet<QString> seen;
    while (query.next()) {
        const QString key = fold(query.value(0).toString().trimmed());
        // Rows come newest first, so the first one seen for a name wins and older spellings or
        // documents of it are passed over. Blank names are left out.
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        list << make(query);
    }
    return list;
}

} // namespace

// Decomposing splits an accented letter into its base and its marks, and the marks are then
// dropped: Água becomes agua. A letter that has no decomposition, such as ø, stays as it is.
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

// 12.345-6 and 12 345 6 both give 123456. Text without a letter or digit gives an empty key, so
// two blank documents compare as equal.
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
    // Set only when words were really dropped: exactly kMaxSearchWords words is not a cut.
    if (cut)
        *cut = words.size() > kMaxSearchWords;
    if (words.size() > kMaxSearchWords)
        words.resize(kMaxSearchWords);
    return words;
}

// When this is false, selection() falls back to LIKE for words of every length.
bool Register::hasTrigramIndex() const
{
    return m_config.backend == Config::Backend::Sqlite && m_version >= detail::kTrigramVersion;
}

// The order is a contract: prepareList() selects the columns in it and takes its orderColumn as an
// index into it. The names go into the SQL unquoted, so each must be a real column of notes.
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

// Replaces whatever query the caller passed and leaves it executed, ready to be read. False means
// the connection, the preparation or the execution failed.
bool Register::prepareList(QSqlQuery &query, const Filter &filter, int orderColumn, bool descending,
                           int limit)
{
    if (!m_open && !connectDatabase(nullptr))
        return false;
    const QStringList &names = columns();
    // A column name can't be bound as a value, so it comes from the fixed list; an index outside
    // it falls back to id.
    const QString order = names.value(orderColumn, QStringLiteral("id"));
    const Selection selected = selection(filter, hasTrigramIndex());
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    query = QSqlQuery(database());
    // Lets the caller move back and forth through the rows, which a forward-only query doesn't
    // allow.
    query.setForwardOnly(false);
    // In the order of recording the narrow table (or its index) finds the newest rows; in
    // another order every matching row is sorted anyway.
    const QString select = QStringLiteral("SELECT ") + names.join(u", ") + QStringLiteral(" FROM notes");
    // By id, the inner query sorts and limits, so only the chosen rows are fetched from notes; the
    // outer ORDER BY is still needed, as IN keeps no order. By another column the limit must stay
    // outside, after the sort, and id breaks ties so that equal values keep a steady order.
    const QString sql =
        order == u"id"
            ? select + QStringLiteral(" WHERE id IN (SELECT ") + selected.id + selected.from +
                  selected.where + QStringLiteral(" ORDER BY ") + selected.id + direction +
                  QStringLiteral(" LIMIT ?) ORDER BY id") + direction
            : select +
                  (selected.where.isEmpty() ? QString()
                                            : QStringLiteral(" WHERE id IN (SELECT ") + selected.id +
                                                  selected.from + selected.where + u')') +
                  QStringLiteral(" ORDER BY ") + order + direction + QStringLiteral(", id") + direction +
                  QStringLiteral(" LIMIT ?");
    if (!query.prepare(sql))
        return false;
    QVariantList values = selected.values;
    // In both shapes of the statement LIMIT holds the last placeholder.
    values << limit;
    bindAll(query, values);
    return query.exec();
}

// Newest first. An empty list means no match or a failed query alike.
QList<Record> Register::search(const Filter &filter, int limit)
{
    QList<Record> records;
    if (!m_open && !connectDatabase(nullptr))
        return records;
    const Selection selected = selection(filter, hasTrigramIndex());
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                  QStringLiteral(" FROM notes WHERE id IN (SELECT ") + selected.id + selected.from +
                  selected.where + QStringLiteral(" ORDER BY ") + selected.id +
                  QStringLiteral(" DESC LIMIT ?) ORDER BY id DESC"));
    QVariantList values = selected.values;
    values << limit;
    bindAll(query, values);
    if (!query.exec())
        return records;
    while (query.next())
        records << detail::fromQuery(query);
    return records;
}

// Records held in memory are looked at before any connection is tried, so they are found even when
// the database can't be opened.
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

// Asks the database, then the records in memory, then the journals, and stops at the first match,
// so at most one line comes back. A note without a number is never a duplicate.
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
            // A statement that can't be prepared is dropped, so the next call tries again.
            if (!m_duplicates->prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                                       QStringLiteral(" FROM notes WHERE numero = ? ORDER BY id")))
                m_duplicates.reset();
        }
        if (m_duplicates) {
            QSqlQuery &query = *m_duplicates;
            // The number must match exactly as written, while the documents are compared here by
            // their keys, because rows may hold them with or without a mask. In id order the match
            // is the earliest recorded one.
            query.bindValue(0, note.numero);
            if (query.exec())
                while (!earlier && query.next())
                    if (documentKey(query.value(QStringLiteral("cnpj")).toString()) == key)
                        earlier = detail::fromQuery(query);
            // The statement outlives this call; finishing it releases the rows left unread when
            // the loop stopped early.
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
        // With nothing pending the journal files aren't read at all.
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
                // False ends the reading at the first match; true goes on to the next line.
                return false;
            }
            return true;
        });
    }
    if (!earlier)
        return {};
    const QString payee = !earlier->note.emissor.isEmpty() ? earlier->note.emissor : earlier->note.cnpj;
    // All three values are filled in one pass, so a %1 inside a payee's name isn't taken for a
    // placeholder.
    return {texts::registerDuplicate.arg(
        note.numero, earlier->note.issueDate.toString(QStringLiteral("dd/MM/yyyy")), payee)};
}

QList<Payee> Register::payees(int limit)
{
    // Completions don't open a connection: a closed register just offers none.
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
    // The name must stay the first column, as newestPerName() tells the rows apart by it.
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
    // One row can hold several guarantors, so the limit on rows doesn't bound the length of the
    // list.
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
    // A row with a carne_id has its number passed through carneBaseNumber(); other numbers are
    // returned as stored.
    return query.value(1).isNull() ? number : carneBaseNumber(number);
}

} // namespace registry

// SPDX-License-Identifier: GPL-3.0-or-later
// The list's totals: the count and total of a filter's matches (for one word, from the
// payees' sums), on the register's connection or on one of their own for another thread, and
// what is open and overdue among them.
#include "codec.h"
#include "noteregister.h"
#include "selection.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace registry {

using namespace detail;

namespace {

// The count and total of a search for one word alone, from the payees' sums: those of the
// payees it is in, and the rows where it is only in the rest (detail::searchParts), which the
// rest's trigram index finds. A word is in a row's text exactly when it is in its payee or
// its rest, so this is the count of the rows selection() finds. Empty (a query to build as
// selection() does) for any other filter, or a word too short for the index.
std::optional<QString> payeeCountQuery(const Filter &filter, bool postgres, QVariantList &values)
{
    const QStringList words = Register::searchWords(filter.text);
    if (words.size() != 1 || filter.from.isValid() || filter.to.isValid() || filter.show != Filter::Show::All)
        return std::nullopt;
    const QStringList forms = searchForms(words.constFirst());
    if (!std::all_of(forms.cbegin(), forms.cend(),
                     [](const QString &form) { return form.toUcs4().size() >= 3; }))
        return std::nullopt;
    const auto inColumn = [&](const QString &column) {
        QStringList alternatives;
        for (const QString &form : std::as_const(forms)) {
            alternatives << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
            values << likePattern(form);
        }
        return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
    };
    QString sql = QStringLiteral("SELECT p.records + r.records, p.cents + r.cents FROM (SELECT "
                                 "COALESCE(SUM(records), 0) AS records, COALESCE(SUM(cents), 0) AS cents "
                                 "FROM note_payees WHERE ") +
                  inColumn(QStringLiteral("payee")) +
                  QStringLiteral(") p, (SELECT COUNT(*) AS records, COALESCE(SUM(CASE WHEN s.cents >= 0 AND "
                                 "s.reprint = 0 THEN s.cents ELSE 0 END), 0) AS cents FROM ");
    if (postgres) {
        sql += QStringLiteral("note_search s WHERE ") + inColumn(QStringLiteral("s.rest"));
    } else {
        QStringList phrases;
        for (const QString &form : std::as_const(forms))
            phrases << matchPhrase(form);
        sql += QStringLiteral("note_rest_fts CROSS JOIN note_search s ON s.id = note_rest_fts.rowid "
                              "WHERE note_rest_fts MATCH ?");
        values << phrases.join(QStringLiteral(" OR "));
    }
    return sql + QStringLiteral(" AND NOT ") + inColumn(QStringLiteral("s.payee")) + QStringLiteral(") r");
}

// The count and total of `filter`'s matches through `db`.
std::optional<Register::Count> countOn(QSqlDatabase db, bool postgres, bool trigram, bool payees,
                                       const Filter &filter)
{
    QSqlQuery query(db);
    // PostgreSQL's planner prices the trigram index's rechecks too high for a common word and
    // reads the whole table instead, at about twice the time: for this count it takes the
    // index wherever there is one. The cost it then sees would have the server compile the
    // query (JIT), which takes longer than running it.
    const bool scoped = postgres && db.transaction();
    if (scoped) {
        query.exec(QStringLiteral("SET LOCAL enable_seqscan = off"));
        query.exec(QStringLiteral("SET LOCAL jit = off"));
    }
    QVariantList values;
    const std::optional<QString> summed = payees ? payeeCountQuery(filter, postgres, values) : std::nullopt;
    if (summed) {
        query.prepare(*summed);
    } else {
        const Selection selected = selection(filter, trigram);
        query.prepare(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN note_search.cents >= 0 AND "
                                     "note_search.reprint = 0 THEN note_search.cents ELSE 0 END)") +
                      selected.from + selected.where);
        values = selected.values;
    }
    bindAll(query, values);
    std::optional<Register::Count> count;
    if (query.exec() && query.next())
        count = Register::Count{query.value(0).toLongLong(), query.value(1).toLongLong()};
    query.finish();
    if (scoped)
        db.commit();
    return count;
}

} // namespace

Register::Count Register::count(const Filter &filter)
{
    if (!m_open && !connectDatabase(nullptr))
        return {};
    return countOn(database(), m_config.backend == Config::Backend::Postgres, hasTrigramIndex(),
                   m_version >= detail::kPayeeVersion, filter)
        .value_or(Count{});
}

std::function<std::optional<Register::Count>()> Register::countApart(const Filter &filter) const
{
    const bool postgres = m_config.backend == Config::Backend::Postgres;
    return [source = m_connection, postgres, trigram = hasTrigramIndex(),
            payees = m_version >= detail::kPayeeVersion, filter] {
        static std::atomic<int> serial{0};
        const QString name = source + QStringLiteral("-count-%1").arg(++serial);
        std::optional<Count> count;
        {
            // A copy of the register's connection, opened in the calling thread; on SQLite
            // one that only reads, through the file the register's own connection checked.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
            if (!postgres)
                db.setConnectOptions(db.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
            if (db.isValid() && db.open())
                count = countOn(db, postgres, trigram, payees, filter);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    };
}

Register::Dues Register::dues(const Filter &filter, const QDate &today)
{
    Dues dues;
    if (!m_open && !connectDatabase(nullptr))
        return dues;
    const Selection selected = selection(filter, hasTrigramIndex());
    // The first deliveries among the matches. Without a word for the trigram index, each
    // note due is looked up among them (far fewer than the matches of a broad filter); with
    // one, the matches are few and read first.
    const bool scan = selected.id == u"note_search.id";
    const QString firsts =
        selected.from +
        (selected.where.isEmpty() ? QStringLiteral(" WHERE ") : selected.where + QStringLiteral(" AND ")) +
        QStringLiteral("note_search.reprint = 0");
    const auto among = [&](const QString &id) {
        return scan ? QStringLiteral("EXISTS (SELECT 1") + firsts + QStringLiteral(" AND note_search.id = ") +
                          id + u')'
                    : id + QStringLiteral(" IN (SELECT ") + selected.id + firsts + u')';
    };
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT SUM(d.cents - d.paid), SUM(CASE WHEN d.due_date < ? THEN d.cents - d.paid "
                       "ELSE 0 END) FROM note_dues d WHERE ") +
        among(QStringLiteral("d.note_id")));
    QVariantList values = {detail::isoDate(today)};
    values << selected.values;
    bindAll(query, values);
    if (query.exec() && query.next()) {
        dues.open = query.value(0).toLongLong();
        dues.overdue = query.value(1).toLongLong();
    }
    // At sight (notes_at_sight): open while a balance is left, never overdue.
    query.prepare(
        QStringLiteral("SELECT SUM(n.cents - ") + kPaid +
        QStringLiteral(
            ") FROM notes n WHERE n.due_date IS NULL AND n.first_uid IS NULL AND n.cents > 0 AND ") +
        among(QStringLiteral("n.id")) +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM note_events c WHERE c.note_id = n.id AND c.kind IN "
                       "('devolvida', 'cancelada'))"));
    bindAll(query, selected.values);
    if (query.exec() && query.next())
        dues.open += query.value(0).toLongLong();
    return dues;
}

qint64 Register::totalCents(const Filter &filter)
{
    return count(filter).cents;
}

} // namespace registry

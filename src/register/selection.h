#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows a filter selects, as pieces of SQL with their values: what the list, its count and
// its dues read. Internal to the register.
#include "noteregister.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace registry::detail {

// "%word%" for LIKE … ESCAPE '\', its wildcards literal.
QString likePattern(const QString &word);
// The forms a search word is looked for in: folded, and for one that may be a document also
// its characters alone.
QStringList searchForms(const QString &word);
// A phrase of FTS5's query syntax: the word as it stands.
QString matchPhrase(const QString &word);

// Where a filter's rows are found: note_search alone, or joined to its trigram index when the
// register has one and a word is long enough for it (three characters); such words are then
// matched in the index, not looked for in every row. A word that may be a document also finds
// it by its characters alone, so that a masked query finds an unmasked document and the other
// way round.
struct Selection
{
    QString from;  // " FROM …"
    QString id;    // the matching rows' id there
    QString where; // " WHERE …", or empty
    QVariantList values;
};
Selection selection(const Filter &filter, bool trigram);

// What was paid of note `n`: its payments less their reversals.
extern const QString kPaid;

void bindAll(QSqlQuery &query, const QVariantList &values);

} // namespace registry::detail

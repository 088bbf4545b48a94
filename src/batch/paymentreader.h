#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Payments from a CSV file, one per row after a header that names the columns numero, data,
// valor and forma in any order (the notes' rules: case, accents and blanks of the names do not
// matter, unknown names are refused, the separator is the header's, the encoding is found
// from the bytes). numero is required; data is dd/mm/yyyy or yyyy-mm-dd, empty for today;
// valor is a Brazilian amount above nothing; forma is a name (dinheiro, pix, cartão, cheque,
// transferência, outro), empty for dinheiro. Faults are "<file>:<line>: <what>", every one
// of the file told together; the rows read well are there even so.
#include "csverror.h"

#include <QDate>
#include <QIODevice>
#include <QString>

#include <functional>
#include <vector>

namespace batch {

struct PaymentRow
{
    int line = 0;
    QString numero;
    QDate date;
    qint64 cents = 0;
    QString form; // as written; empty: dinheiro
};

struct PaymentFile
{
    std::vector<PaymentRow> rows;
    QString faults; // empty when every row was read
};

// `knownForm` tells a form's name from anything else. Throws InputError for a file that
// cannot be read or has no header or no row.
PaymentFile readPayments(QIODevice &device, const QString &name, const QDate &today,
                         const std::function<bool(const QString &)> &knownForm);

} // namespace batch

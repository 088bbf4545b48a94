#pragma once
// A carnê: one note per instalment, from the note typed in the entry window. Instalment i
// (from 0) is numbered "<typed number>-NN/TT" ("NN/TT" when no number was typed, NN as wide
// as TT), falls due monthly on the first due date's day (clamped to the month's last day,
// each date counted from the first) or every N days, and states its own amount: a total
// split into equal cents with the remaining centavos on the last, or the amount of each.
#include "notedata.h"
#include "rtl/regional.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace batch {

constexpr int kMinInstalments = 2;
constexpr int kMaxInstalments = 120;

struct Interval
{
    enum class Kind { Monthly, Days };
    Kind kind = Kind::Monthly;
    int days = 30; // for Kind::Days, at least 1

    static Interval monthly() { return {}; }
    static Interval everyDays(int days) { return {Kind::Days, days}; }
};

// Due date of instalment `index` (from 0); a null first date gives null dates.
QDate instalmentDueDate(QDate first, int index, Interval interval);
std::vector<QDate> dueDates(QDate first, int count, Interval interval);

QStringList instalmentNumbers(const QString &typedNumber, int count);

// `totalCents` in `count` equal parts, the remaining centavos on the last one.
std::vector<qint64> splitTotal(qint64 totalCents, int count);

struct CarnePlan
{
    enum class Amount { Total, EachInstalment };

    int count = 12;
    QDate firstDue;
    Interval interval;
    qint64 cents = 0; // the amount typed, as `amount` says
    Amount amount = Amount::Total;
};

struct Instalment
{
    QString numero;
    QDate dueDate;
    qint64 cents = 0;
};

// Empty when the plan can be issued; otherwise why not, in the user's words.
QString planError(const CarnePlan &plan);
// The instalments of a plan without error.
std::vector<Instalment> instalments(const QString &typedNumber, const CarnePlan &plan);

// One note per instalment: the parties, places and address of `base`, each with its own
// number, due date, figure and words.
std::vector<note::Note> carneNotes(const note::Note &base, const std::vector<Instalment> &instalments,
                                   const rtl::RegionalSettings &settings);

} // namespace batch

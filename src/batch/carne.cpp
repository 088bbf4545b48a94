/*
 * Turns one note and a plan into the notes of a carnê. planError comes first, since the other
 * steps rely on a plan it accepts; instalments then works out numbers, due dates and amounts in
 * whole centavos, and carneNotes writes each of them into a copy of the base note. Nothing is kept
 * between calls, so the same plan gives the same instalments.
 */
#include "carne.h"

#include "notevalues.h"
#include "texts.h"

namespace batch {

QDate instalmentDueDate(QDate first, int index, Interval interval)
{
    if (!first.isValid())
        return {};
    if (interval.kind == Interval::Kind::Days)
        return first.addDays(qint64(index) * interval.days);
    // From the first date, not from the previous one: 31/01, 28/02, 31/03, not 28/03.
    const QDate month = QDate(first.year(), first.month(), 1).addMonths(index);
    // The day is clamped to the month reached: from 31/01/2024, index 1 gives min(31, 29), so
    // 29/02/2024, and index 2 is 31/03/2024 again.
    return QDate(month.year(), month.month(), std::min(first.day(), month.daysInMonth()));
}

std::vector<QDate> dueDates(QDate first, int count, Interval interval)
{
    std::vector<QDate> dates;
    dates.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        dates.push_back(instalmentDueDate(first, i, interval));
    return dates;
}

QStringList instalmentNumbers(const QString &typedNumber, int count)
{
    // The padding follows the digits of the count: with 12 instalments and "77" typed, the first
    // is "77-01/12"; with 5 it is "77-1/5".
    const int width = int(QString::number(count).size());
    const QString total = QString::number(count);
    const QString prefix = typedNumber.isEmpty() ? QString() : typedNumber + u'-';
    QStringList numbers;
    numbers.reserve(count);
    for (int i = 1; i <= count; ++i)
        numbers.append(prefix + QString::number(i).rightJustified(width, u'0') + u'/' + total);
    return numbers;
}

std::vector<qint64> splitTotal(qint64 totalCents, int count)
{
    if (count <= 0)
        return {};
    std::vector<qint64> parts(std::size_t(count), totalCents / count);
    // Integer division drops the remainder, which goes back on here so that the parts add up to
    // the total: 10000 in 3 gives 3333, 3333 and 3334.
    parts.back() += totalCents % count;
    return parts;
}

QString planError(const CarnePlan &plan)
{
    if (plan.count < kMinInstalments || plan.count > kMaxInstalments)
        return texts::carneCountOutOfRange.arg(kMinInstalments).arg(kMaxInstalments);
    if (!plan.firstDue.isValid())
        return texts::carneNoFirstDue;
    if (plan.interval.kind == Interval::Kind::Days && plan.interval.days < 1)
        return texts::carneNoInterval;
    // A total needs at least one centavo per instalment: 5 centavos in 6 parts would give five
    // notes of zero.
    if (plan.cents <= 0 || (plan.amount == CarnePlan::Amount::Total && plan.cents < plan.count))
        return texts::carneNoAmount;
    // In a split the last instalment is the largest, so checking it covers the upper end for the
    // others: 10000 in 3 gives 3333 + 1.
    const qint64 largest = plan.amount == CarnePlan::Amount::Total ? plan.cents / plan.count + plan.cents % plan.count
                                                                   : plan.cents;
    if (!amountInWordsRange(rtl::Extended(largest) / 100))
        return texts::carneAmountOutOfRange;
    // Due dates only grow with the index, so the last one stands for all of them. A year past 9999
    // is refused with the same text as a missing first date.
    const QDate last = instalmentDueDate(plan.firstDue, plan.count - 1, plan.interval);
    if (!last.isValid() || last.year() > 9999)
        return texts::carneNoFirstDue;
    return {};
}

std::vector<Instalment> instalments(const QString &typedNumber, const CarnePlan &plan)
{
    // The assertion is gone in release builds, so the caller has to have checked the plan with
    // planError.
    Q_ASSERT(planError(plan).isEmpty());
    const QStringList numbers = instalmentNumbers(typedNumber, plan.count);
    const std::vector<qint64> amounts = plan.amount == CarnePlan::Amount::Total
                                            ? splitTotal(plan.cents, plan.count)
                                            : std::vector<qint64>(std::size_t(plan.count), plan.cents);
    std::vector<Instalment> result;
    result.reserve(std::size_t(plan.count));
    for (int i = 0; i < plan.count; ++i)
        result.push_back({numbers[i], instalmentDueDate(plan.firstDue, i, plan.interval), amounts[std::size_t(i)]});
    return result;
}

std::vector<note::Note> carneNotes(const note::Note &base, const std::vector<Instalment> &instalments,
                                   const rtl::RegionalSettings &settings)
{
    std::vector<note::Note> notes;
    notes.reserve(instalments.size());
    for (const Instalment &instalment : instalments) {
        // Each note starts from the untouched base, so nothing of one instalment carries over into
        // the next.
        note::Note note = base;
        note.numero = instalment.numero;
        setDueDate(note, instalment.dueDate, settings);
        setAmountCents(note, instalment.cents, settings);
        copyPlaces(note);
        notes.push_back(std::move(note));
    }
    return notes;
}

} // namespace batch

/*
 * Collects what speaks against a note as lines of text, and holds the amount helpers this needs.
 * noteFindings() runs the checks in a fixed order and appends the font and guarantor findings
 * last. It works on the cents already in the note; for the words it goes through
 * wordsStateAmount(), which has wordsForCents() write the expected text and compares both as plain
 * word lists.
 */
#include "checks.h"

#include "extens.h"
#include "rtl/dates.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"
#include "texts.h"

#include <algorithm>
#include <cmath>

namespace checks {

namespace {

// The largest amount the words can state, in cents.
constexpr qint64 kLargestWordsCents = 99'999'999;

// The words as a sequence of lower-case unaccented words: "Cinqüenta Reais." and
// "cinquenta  reais" are the same.
QStringList wordSequence(const QString &words)
{
    // Decomposing splits "ü" into "u" and a combining mark. The loop drops marks without a space,
    // so an accent does not cut a word in two, while other characters such as a full stop become
    // word breaks.
    const QString decomposed = words.normalized(QString::NormalizationForm_D).toLower();
    QString letters;
    letters.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber())
            letters += c;
        else if (!c.isMark())
            letters += u' ';
    }
    return letters.split(u' ', Qt::SkipEmptyParts);
}

// `line` has one place for the reason. A blank document counts as valid and adds nothing.
void addDocument(QStringList &findings, const QString &line, const QString &text)
{
    const DocumentCheck check = checkDocument(text);
    if (!check.valid())
        findings << line.arg(check.reason());
}

} // namespace

std::optional<qint64> amountCents(const QString &figure, const rtl::RegionalSettings &settings)
{
    if (figure.trimmed().isEmpty())
        return std::nullopt;
    rtl::Extended value = 0;
    try {
        value = rtl::strToFloat(figure, settings);
    } catch (const rtl::EConvertError &) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> cents = rtl::roundedCents(value);
    // A negative value passes only when it rounds to 0 cents.
    if (!cents || (value < 0 && *cents != 0))
        return std::nullopt;
    return qint64(*cents);
}

bool hasDecimalsBeyondCents(const QString &figure, const rtl::RegionalSettings &settings)
{
    // With a decimal comma, "10,505" is found by its third decimal and "10,500" is not. The scan
    // stops at the first character that is no digit.
    const qsizetype separator = figure.lastIndexOf(settings.decimalSeparator);
    if (separator < 0)
        return false;
    qsizetype digits = 0;
    for (qsizetype i = separator + 1; i < figure.size() && figure[i].isDigit(); ++i, ++digits) {
        if (digits >= 2 && figure[i] != u'0')
            return true;
    }
    return false;
}

// The one place that asks the words routine for an amount's words.
std::optional<QString> wordsForCents(qint64 cents)
{
    if (cents < 0 || cents > kLargestWordsCents)
        return std::nullopt;
    return ExtensoCentavos(cents);
}

// False as well when the amount is out of the words' range, so noteFindings() tests the range
// first to give that its own message.
bool wordsStateAmount(const QString &words, qint64 cents)
{
    const std::optional<QString> expected = wordsForCents(cents);
    return expected && wordSequence(words) == wordSequence(*expected);
}

QStringList noteFindings(const note::Note &note, QDate today, const rtl::RegionalSettings &settings,
                         QStringView typedDue)
{
    QStringList findings;
    addDocument(findings, texts::checkPayeeDocument, note.cnpj);
    addDocument(findings, texts::checkMakerDocument, note.cpf);

    // The typed text matters only when there is no valid date, and then only if it holds a digit;
    // separators alone count as no due date.
    if (note.dueDate.isValid()) {
        const QDate issue = note.issueDate.isValid() ? note.issueDate : today;
        // The year goes first, so a date in the year 204 is reported once, for its year. A due
        // date equal to the issue date is accepted.
        if (note.dueDate.year() < 1900)
            findings << texts::checkDueYear.arg(note.dueDate.year());
        else if (note.dueDate < issue)
            findings << texts::checkDueBeforeIssue.arg(rtl::formatShortDate(note.dueDate, settings),
                                                         rtl::formatShortDate(issue, settings));
    } else if (std::any_of(typedDue.begin(), typedDue.end(), [](QChar c) { return c.isDigit(); })) {
        // Typed but not a date: the note would be payable at sight.
        findings << texts::checkDueIncomplete.arg(typedDue.trimmed().toString());
    }

    const bool noAmount = note.valor.trimmed().isEmpty();
    // Negative cents mean an unreadable figure, reported below without comparing words. Zero is
    // compared, so it can give two findings.
    if (!noAmount && note.cents > kLargestWordsCents)
        findings << texts::checkWordsOutOfRange.arg(note.valor.trimmed());
    else if (!noAmount && note.cents >= 0 && !wordsStateAmount(note.extenso, note.cents))
        findings << texts::checkWordsDiffer.arg(note.valor.trimmed());

    if (noAmount)
        findings << texts::checkNoAmount;
    else if (note.cents < 0)
        findings << texts::checkUnreadableAmount.arg(note.valor);
    else if (note.cents == 0)
        findings << texts::checkZeroAmount.arg(note.valor.trimmed());

    if (note.emitente.trimmed().isEmpty())
        findings << texts::checkNoMaker;

    if (note.emissor.trimmed().isEmpty())
        findings << texts::checkNoPayee;
    findings += fontFindings(note);
    return findings + guarantorFindings(note);
}

} // namespace checks

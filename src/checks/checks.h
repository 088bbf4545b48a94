#pragma once
// Checks of a note before it is printed. They warn and never block: the entry window marks a
// refused CPF or CNPJ in its field and asks once before printing a note with findings.
#include "notedata.h"
#include "rtl/regional.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace checks {

// The note's texts that hold characters no installed font draws (they would print as
// nothing), one finding per field with the package to install; none without a display's
// font database.
QStringList fontFindings(const note::Note &note);

enum class DocumentKind { None, Cpf, Cnpj };

enum class DocumentProblem {
    None,                // valid, or blanks only
    Character,           // a character that is no digit, letter, separator or blank
    Length,              // neither 11 nor 14 characters once separators and blanks are dropped
    LetterInCpf,         // 11 characters, one of them a letter
    LetterInCheckDigits, // 14 characters, a letter among the last two
    Repeated,            // one digit repeated throughout
    CheckDigits,         // the check digits do not match
};

struct DocumentCheck
{
    DocumentKind kind = DocumentKind::None; // 11 characters: a CPF; 14: a CNPJ
    DocumentProblem problem = DocumentProblem::None;
    bool empty = false;                     // blanks only: nothing to check
    int length = 0;                         // characters once separators and blanks are dropped
    QChar character;                        // the refused character (Character)

    bool valid() const { return problem == DocumentProblem::None; }
    // Why the text is refused, in Portuguese; empty when valid.
    QString reason() const;
};

// A CPF (11 digits, two mod-11 check digits) or a CNPJ (12 digits or letters A-Z, two check
// digits; a character counts as its code minus 48). The separators ". / -" and blanks are
// ignored, lower-case letters read as upper case, anything else is refused.
DocumentCheck checkDocument(QStringView text);

// The figure as an amount in cents, rounded as the figure is written; nothing when the text
// is blank, does not read as a number under `settings`, is negative or is too large.
std::optional<qint64> amountCents(const QString &figure, const rtl::RegionalSettings &settings);
// Whether `figure` has a digit other than 0 past the centavos (after settings' decimal
// separator): rounded to cents, it would say another amount than typed.
bool hasDecimalsBeyondCents(const QString &figure, const rtl::RegionalSettings &settings);
// The words of `cents` as the value field writes them; nothing above 999.999,99.
std::optional<QString> wordsForCents(qint64 cents);
// Whether `words` are the words of `cents`, whatever their case, accents, punctuation and
// spacing.
bool wordsStateAmount(const QString &words, qint64 cents);

// What speaks against printing `note` as it is, one Portuguese line per finding, in this
// order: the payee's and the maker's document, the due date, the words, the amount, the
// maker's name, the payee's name. An invalid issue date stands for `today`. `typedDue` is the
// due date as typed (the date editor's text): digits there that read as no date are found too.
// The guarantors' findings (guarantorFindings) follow the payee's.
QStringList noteFindings(const note::Note &note, QDate today, const rtl::RegionalSettings &settings,
                         QStringView typedDue = {});

// Per guarantor, in order: no name; no document, or one refused; the maker's own document;
// married without the spouse's name and CPF; the spouse's CPF refused, or the guarantor's own.
QStringList guarantorFindings(const note::Note &note);

} // namespace checks

// checkDocument against a slow reference written from the rules, and the words check.
// Input: one mode byte, then
//   0: a text (UTF-8) to check as it is;
//   1: characters picked from an alphabet of digits, letters, separators and blanks, 9 or 12 of
//      them kept as the body, completed with the reference's check digits: always valid
//      unless one digit repeats throughout;
//   2: two amounts of four bytes each: the words of the first state it and not the second.
#include "checks.h"
#include "rtl/dialogs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using checks::DocumentKind;
using checks::DocumentProblem;

// Aborting is what makes the fuzzer report the input and keep it; the message goes out first
// because nothing runs after the abort.
[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// The defaults are the answer for a blank text: no kind and no problem. The character is set only
// along with DocumentProblem::Character.
struct Reference
{
    DocumentKind kind = DocumentKind::None;
    DocumentProblem problem = DocumentProblem::None;
    QChar character;
};

// The length of a weight list also tells checkDigit how many characters to sum: 9 and 10 for a
// CPF, 12 and 13 for a CNPJ. The longer list of a pair takes in the first check digit.
const std::vector<int> kCpfFirst{10, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCpfSecond{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCnpjFirst{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCnpjSecond{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool asciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The characters that count, upper case: separators and blanks dropped.
QString significant(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (QStringLiteral("./-").contains(c) || c.isSpace())
            continue;
        // Letters outside ASCII keep their case, so a refused character is reported as it was
        // typed.
        kept += asciiLetter(c) ? c.toUpper() : c;
    }
    return kept;
}

// The character code less 48 is the value, so '7' counts 7 and 'A' counts 17. A remainder of 0 or
// 1 gives 0, which keeps the result to one digit. The text must be at least as long as the
// weights.
int checkDigit(const QString &chars, const std::vector<int> &weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += (chars[qsizetype(i)].unicode() - 48) * weights[i];
    return sum % 11 < 2 ? 0 : 11 - sum % 11;
}

// The order of the tests decides which problem is named when several apply: a foreign character,
// then the length, then misplaced letters, then repetition, and the check digits last.
Reference reference(const QString &text)
{
    Reference r;
    const QString chars = significant(text);
    for (const QChar c : chars) {
        if (!asciiDigit(c) && !asciiLetter(c)) {
            r.problem = DocumentProblem::Character;
            r.character = c;
            return r;
        }
    }
    // Separators alone, such as "./-", also leave no characters but are not blank, so they go on
    // and end as a wrong length.
    if (chars.isEmpty() && text.trimmed().isEmpty())
        return r;
    // Needs its own test because the check digits can hold: eleven ones sum to 54 and then 65,
    // both leave 10, and 11 - 10 is 1 each time.
    const bool repeated = chars.count(chars.isEmpty() ? QChar() : chars[0]) == chars.size();
    if (chars.size() == 11) {
        r.kind = DocumentKind::Cpf;
        if (!std::all_of(chars.cbegin(), chars.cend(), asciiDigit))
            r.problem = DocumentProblem::LetterInCpf;
        else if (repeated)
            r.problem = DocumentProblem::Repeated;
        else if (checkDigit(chars, kCpfFirst) != chars[9].unicode() - 48 ||
                 checkDigit(chars, kCpfSecond) != chars[10].unicode() - 48)
            r.problem = DocumentProblem::CheckDigits;
    } else if (chars.size() == 14) {
        r.kind = DocumentKind::Cnpj;
        // Letters are allowed among the first twelve characters but not in the last two.
        if (!asciiDigit(chars[12]) || !asciiDigit(chars[13]))
            r.problem = DocumentProblem::LetterInCheckDigits;
        else if (repeated)
            r.problem = DocumentProblem::Repeated;
        else if (checkDigit(chars, kCnpjFirst) != chars[12].unicode() - 48 ||
                 checkDigit(chars, kCnpjSecond) != chars[13].unicode() - 48)
            r.problem = DocumentProblem::CheckDigits;
    } else {
        r.problem = DocumentProblem::Length;
    }
    return r;
}

void compare(const QString &text)
{
    const checks::DocumentCheck check = checks::checkDocument(text);
    const Reference expected = reference(text);
    if (check.problem != expected.problem || check.kind != expected.kind)
        fail("differs from the reference", text);
    if (check.problem == DocumentProblem::Character && check.character != expected.character)
        fail("names another character", text);
    if (check.reason().isEmpty() != check.valid())
        fail("a reason for a valid text or none for a refused one", text);
}

// A body of 9 or 12 characters, completed with its check digits, separators kept in place.
void completeAndCompare(const std::uint8_t *data, std::size_t size)
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcz./- 0123456789");
    if (size == 0)
        return;
    const bool cnpj = data[0] & 1;
    const qsizetype body = cnpj ? 12 : 9;
    QString text;
    qsizetype kept = 0;
    for (std::size_t i = 1; i < size && kept < body; ++i) {
        QChar c = alphabet[data[i] % alphabet.size()];
        // Letters would make a CPF invalid, so they become digits by their code: 'A' is 65 and
        // turns into '5'.
        if (!cnpj && asciiLetter(c))
            c = QChar(u'0' + c.unicode() % 10);
        text += c;
        if (asciiDigit(c) || asciiLetter(c))
            ++kept;
    }
    if (kept < body)
        return;
    QString chars = significant(text);
    const int first = checkDigit(chars, cnpj ? kCnpjFirst : kCpfFirst);
    // Has to be appended before the second digit is computed, since the second weight list covers
    // it.
    chars += QChar(u'0' + first);
    const int second = checkDigit(chars, cnpj ? kCnpjSecond : kCpfSecond);
    text += u'-' + QString::number(first) + QString::number(second);
    compare(text);
    const checks::DocumentCheck check = checks::checkDocument(text);
    // Repetition is the one refusal that correct check digits cannot prevent.
    if (!check.valid() && check.problem != DocumentProblem::Repeated)
        fail("completed with its check digits and still refused", text);
}

void compareWords(std::uint32_t a, std::uint32_t b)
{
    // Keeps both amounts within 0 to 99,999,999 cents, that is up to 999999.99.
    const qint64 first = a % 100'000'000;
    const qint64 second = b % 100'000'000;
    const QString words = checks::wordsForCents(first).value_or(QString());
    if (!checks::wordsStateAmount(words, first))
        fail("the words do not state their own amount", words);
    // Different inputs can become the same amount through the modulo, such as 1 and 100,000,001,
    // so equal amounts are left out.
    if (first != second && checks::wordsStateAmount(words, second))
        fail("the words state another amount too", words + u' ' + QString::number(second));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Set once before the first input; from then on a message box counts as a failure.
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) { fail("a box was shown", request.text); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        compare(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    } else if (mode == 1) {
        completeAndCompare(data, size);
    } else if (size >= 8) {
        std::uint32_t a = 0, b = 0;
        // Copied because the fuzzer's bytes need not be aligned for a 32-bit read.
        std::memcpy(&a, data, 4);
        std::memcpy(&b, data + 4, 4);
        compareWords(a, b);
    }
    return 0;
}

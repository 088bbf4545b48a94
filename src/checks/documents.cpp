/*
 * Validates a CPF or CNPJ as typed and words the reason for a refusal. checkDocument() drops the
 * punctuation and spaces, turns the remaining characters into numbers, picks the kind from their
 * count alone and compares the last two with the check digits it computes. It stops at the first
 * problem, so a result carries one at most, and reason() turns that into the message.
 */
#include "checks.h"

#include "texts.h"

#include <algorithm>
#include <array>

namespace checks {

namespace {

constexpr int kCpfLength = 11;
constexpr int kCnpjLength = 14;

// ASCII digits only: QChar::isDigit() also takes other scripts' digits, for which subtracting u'0'
// would not give 0 to 9.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Mod-11 check digit of values[0, count) against weights that fall from `first` to 2.
int cpfDigit(const std::array<int, kCnpjLength> &values, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[std::size_t(i)] * (count + 1 - i);
    // For 111444777 the weights 10 to 2 give 162, and 1620 % 11 is 3. A remainder of 10 is no
    // single digit and becomes 0.
    const int rest = sum * 10 % 11;
    return rest == 10 ? 0 : rest;
}

// The CNPJ's weights run 2..9 from the right and start again at 2.
int cnpjDigit(const std::array<int, kCnpjLength> &values, int count)
{
    int sum = 0;
    // With 12 values the weights read 5 4 3 2 9 8 7 6 5 4 3 2 from the left; with 13 they start at
    // 6.
    for (int i = 0; i < count; ++i)
        sum += values[std::size_t(i)] * (2 + (count - 1 - i) % 8);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

QString DocumentCheck::reason() const
{
    switch (problem) {
    case DocumentProblem::None:
        return {};
    case DocumentProblem::Character:
        return texts::documentCharacter.arg(character);
    case DocumentProblem::Length:
        return texts::documentLength.arg(length);
    case DocumentProblem::LetterInCpf:
        return texts::cpfLetter;
    case DocumentProblem::LetterInCheckDigits:
        return texts::cnpjLetterInCheckDigits;
    case DocumentProblem::Repeated:
        // checkDocument() has set the kind before it can report this problem or the next.
        return kind == DocumentKind::Cpf ? texts::cpfRepeated : texts::cnpjRepeated;
    case DocumentProblem::CheckDigits:
        return kind == DocumentKind::Cpf ? texts::cpfCheckDigits : texts::cnpjCheckDigits;
    }
    return {};
}

DocumentCheck checkDocument(QStringView text)
{
    DocumentCheck result;
    std::array<int, kCnpjLength> values{};
    bool letters = false;
    int length = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'.' || u == u'/' || u == u'-')
            continue;
        if (c.isSpace())
            continue;
        // 'a' and 'A' both end up as 17 ('A' - '0'). Letters run from 17 to 42, so a stored value
        // above 9 is a letter.
        const char16_t upper = u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u;
        if (!isDigit(upper) && !(upper >= u'A' && upper <= u'Z')) {
            result.problem = DocumentProblem::Character;
            result.character = c;
            return result;
        }
        // Characters past the fourteenth are counted but not stored: the array stays in bounds and
        // the length message gives the full count.
        if (length < kCnpjLength)
            values[std::size_t(length)] = upper - u'0';
        letters = letters || !isDigit(upper);
        ++length;
    }
    result.length = length;
    // A lone "-" also has length 0 but is not empty; it goes on to the length problem.
    result.empty = length == 0 && text.trimmed().isEmpty();
    if (result.empty)
        return result;

    if (length == kCpfLength) {
        result.kind = DocumentKind::Cpf;
        if (letters) {
            result.problem = DocumentProblem::LetterInCpf;
            return result;
        }
    } else if (length == kCnpjLength) {
        result.kind = DocumentKind::Cnpj;
        if (values[12] > 9 || values[13] > 9) {
            result.problem = DocumentProblem::LetterInCheckDigits;
            return result;
        }
    } else {
        result.problem = DocumentProblem::Length;
        return result;
    }

    // Tested before the check digits because equal digits can satisfy them: 111.111.111-11
    // computes to 1 and 1.
    const bool repeated = std::all_of(values.begin(), values.begin() + length,
                                      [&](int v) { return v == values[0]; });
    // The body is 9 or 12 long. The second digit is computed over the body plus the first check
    // digit as typed.
    const int body = length - 2;
    const auto digit = result.kind == DocumentKind::Cpf ? cpfDigit : cnpjDigit;
    if (repeated)
        result.problem = DocumentProblem::Repeated;
    else if (digit(values, body) != values[std::size_t(body)] || digit(values, body + 1) != values[std::size_t(body + 1)])
        result.problem = DocumentProblem::CheckDigits;
    return result;
}

} // namespace checks

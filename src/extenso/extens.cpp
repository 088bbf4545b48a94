/*
 * Turns an amount of money into Portuguese words by cutting it into thousands, reais and centavos,
 * each a group of 0 to 999. EscreveValor takes typed text and ExtensoValor a double; both check
 * the range, round to whole cents and, for amounts within it, reach wordsOfCents. That function
 * looks up each group in a shared table which ExtensoCentena fills on first use, then joins the
 * words with the fixed phrases between them. Range failures show a notice and yield an empty
 * string, while malformed text raises an error.
 */
#include "extens.h"

#include "rtl/dialogs.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"

#include <array>
#include <cstring>

namespace {

// Each table is read with a digit from 1 to 9.
using DigitTable = std::array<QString, 9>;

const DigitTable Unidades = {
    QStringLiteral("Um"),     QStringLiteral("Dois"),  QStringLiteral("Três"),
    QStringLiteral("Quatro"), QStringLiteral("Cinco"), QStringLiteral("Seis"),
    QStringLiteral("Sete"),   QStringLiteral("Oito"),  QStringLiteral("Nove"),
};
// Holds 11 to 19 only, read with the units digit: '5' gives "Quinze". Ten itself is in Dezenas,
// because its units digit is 0 and no table has an entry for 0.
const DigitTable DezADezenove = {
    QStringLiteral("Onze"),      QStringLiteral("Doze"),    QStringLiteral("Treze"),
    QStringLiteral("Quatorze"),  QStringLiteral("Quinze"),  QStringLiteral("Dezesseis"),
    QStringLiteral("Dezessete"), QStringLiteral("Dezoito"), QStringLiteral("Dezenove"),
};
const DigitTable Dezenas = {
    QStringLiteral("Dez"),      QStringLiteral("Vinte"),     QStringLiteral("Trinta"),
    QStringLiteral("Quarenta"), QStringLiteral("Cinqüenta"), QStringLiteral("Sessenta"),
    QStringLiteral("Setenta"),  QStringLiteral("Oitenta"),   QStringLiteral("Noventa"),
};
const DigitTable Centenas = {
    QStringLiteral("Cento"),        QStringLiteral("Duzentos"),   QStringLiteral("Trezentos"),
    QStringLiteral("Quatrocentos"), QStringLiteral("Quinhentos"), QStringLiteral("Seiscentos"),
    QStringLiteral("Setecentos"),   QStringLiteral("Oitocentos"), QStringLiteral("Novecentos"),
};

// Used for exactly 100; with anything after it the hundred is "Cento" from Centenas.
constexpr QStringView kCem = u"Cem";
constexpr QStringView kJoiner = u" e ";

// The first phrase closes an amount with no reais below the thousand, the second leads on to them:
// 2000 gives "Dois Mil Reais", 2005 gives "Dois Mil, e Cinco Reais".
constexpr QStringView kMilReais = u" Mil Reais";
constexpr QStringView kMilE = u" Mil, e ";
constexpr QStringView kReal = u" Real";
constexpr QStringView kReais = u" Reais";
constexpr QStringView kCentavosJoiner = u", e ";
constexpr QStringView kCentavo = u" Centavo.";
constexpr QStringView kCentavos = u" Centavos.";
constexpr QStringView kFullStop = u".";

constexpr QStringView kRangeNotice = u"O valor está fora do intervalo permitido."
                                     u"O número deve ser maior ou igual a zero e menor que 999.999,99."
                                     u" Se não for corrigido o número não será escrito por extenso.";

// The extended value nearest to 999999.99: the double nearest to it is not above it.
constexpr rtl::Extended kLargestAmount = 999999.99L;

// The digit character becomes the index through the platform's integer conversion, which
// is also what refuses a character that is not a digit.
const QString &wordFor(const DigitTable &table, QChar digit)
{
    // A '0' passes the conversion but would index before the table's start, so callers must test
    // for it first. For example '7' reads element 6.
    const int index = rtl::strToInt(QString(digit));
    Q_ASSERT(index >= 1 && index <= 9);
    return table[std::size_t(index - 1)];
}

// The words of every group "000" to "999", written once by ExtensoCentena into one buffer,
// so that an amount costs three look-ups and one allocation.
class GroupWords
{
public:
    // Records each group's start and length before appending its words: group 0 is {0, 0}, group 1
    // "Um" is {0, 2} and group 2 "Dois" is {2, 4}. Offsets are kept instead of pointers because
    // the buffer may move while it grows.
    GroupWords()
    {
        for (int group = 0; group < 1000; ++group) {
            const QString words = ExtensoCentena(QString::number(group).rightJustified(3, u'0'));
            m_spans[std::size_t(group)] = {m_text.size(), words.size()};
            m_text += words;
        }
    }

    // The view points into m_text, so it is valid only while this object lives and its text stays
    // unchanged. The group must be 0 to 999.
    QStringView operator[](int group) const
    {
        const auto [start, length] = m_spans[std::size_t(group)];
        return QStringView(m_text).sliced(start, length);
    }

private:
    QString m_text;
    std::array<std::pair<qsizetype, qsizetype>, 1000> m_spans;
};

const GroupWords &groupWords()
{
    // Built by the first call, which runs ExtensoCentena a thousand times, and kept until the
    // program ends, so views taken from it can be held in Pieces.
    static const GroupWords words;
    return words;
}

// The result's pieces, copied once into a string of the right length.
class Pieces
{
public:
    // Stores only the view, not the characters, so the text behind it must live until joined() has
    // run. The array has room for 8 pieces and this does not check it; wordsOfCents appends 7 at
    // most, empty ones included.
    void append(QStringView piece)
    {
        m_pieces[m_count++] = piece;
        m_size += piece.size();
    }
    void clear()
    {
        m_count = 0;
        m_size = 0;
    }
    QString joined() const
    {
        // The string starts uninitialised, so m_size must equal the summed lengths of the pieces
        // for every character to be written.
        QString result(m_size, Qt::Uninitialized);
        QChar *out = result.data();
        for (int i = 0; i < m_count; ++i) {
            std::memcpy(out, m_pieces[std::size_t(i)].data(),
                        std::size_t(m_pieces[std::size_t(i)].size()) * sizeof(QChar));
            out += m_pieces[std::size_t(i)].size();
        }
        return result;
    }

private:
    std::array<QStringView, 8> m_pieces;
    int m_count = 0;
    qsizetype m_size = 0;
};

} // namespace

// Both strings are built before the call whatever the condition is, unlike with the plain
// conditional operator.
QString IfThenStr(bool condition, const QString &first, const QString &second)
{
    return condition ? first : second;
}

// Picks a word for each of the three digits, then puts " e " only between words that exist: "115"
// gives "Cento e Quinze", "305" gives "Trezentos e Cinco".
QString ExtensoCentena(const QString &group)
{
    if (group.size() != 3)
        rtl::raiseInvalidInteger(group);
    const QChar h = group[0];
    const QChar t = group[1];
    const QChar u = group[2];
    QString H;
    QString T;
    QString U;

    // 11 to 19 are one word, kept in U with T left empty, so no joiner falls inside it. "10" takes
    // the other branch and gets "Dez" from Dezenas.
    if (t == u'1' && u != u'0') {
        U = wordFor(DezADezenove, u);
    } else {
        if (t != u'0')
            T = wordFor(Dezenas, t);
        if (u != u'0')
            U = wordFor(Unidades, u);
    }
    // This needs T and U already settled: "100" gives "Cem", but "101" gives "Cento e Um".
    if (h == u'1' && T.isEmpty() && U.isEmpty())
        H = kCem.toString();
    else if (h != u'0')
        H = wordFor(Centenas, h);

    const QString joiner = kJoiner.toString();
    return H + IfThenStr(!H.isEmpty() && (!T.isEmpty() || !U.isEmpty()), joiner, QString()) + T +
           IfThenStr(!T.isEmpty() && !U.isEmpty(), joiner, QString()) + U;
}

namespace {

// The "000000.00" figure's groups in words: its characters 1 to 3, 4 to 6, 8 and 9.
QString wordsOfCents(std::uint64_t cents)
{
    // 123456 cents split into 1, 234 and 56, giving "Um Mil, e Duzentos e Trinta e Quatro Reais, e
    // Cinqüenta e Seis Centavos." The caller must keep cents at or below 99999999, or thousands
    // would pass 999 and index outside the table.
    const int thousands = int(cents / 100'000);
    const int units = int(cents / 100 % 1000);
    const int centavos = int(cents % 100);

    const GroupWords &words = groupWords();
    const QStringView M = words[thousands];
    const QStringView R = words[units];
    const QStringView C = words[centavos];

    Pieces result;
    result.append(M);
    if (!M.isEmpty())
        result.append(units == 0 ? kMilReais : kMilE);
    if (!(M.isEmpty() && R.isEmpty()))
        result.append(R);
    // The singular is only for one real standing alone. With units 0 neither word is added, since
    // " Mil Reais" has already named the currency.
    if (M.isEmpty() && units == 1)
        result.append(kReal);
    else if (units != 0)
        result.append(kReais);
    if (C.isEmpty()) {
        result.append(kFullStop);
        return result.joined();
    }
    if (M.isEmpty() && R.isEmpty()) {
        // Drops the empty thousands piece appended at the start, so that centavos alone open the
        // sentence: 50 cents give "Cinqüenta Centavos."
        result.clear();
        result.append(C);
    } else {
        result.append(kCentavosJoiner);
        result.append(C);
    }
    result.append(centavos == 1 ? kCentavo : kCentavos);
    return result.joined();
}

} // namespace

bool ValorNoIntervalo(double amount)
{
    // NaN fails both comparisons and so counts as out of range.
    const rtl::Extended value = amount;
    return value >= 0 && value <= kLargestAmount;
}

QString ExtensoValor(double amount)
{
    if (!ValorNoIntervalo(amount)) {
        rtl::showMessage(kRangeNotice.toString());
        return {};
    }
    if (amount == 0)
        return {};
    return wordsOfCents(*rtl::roundedCents(amount));
}

QString ExtensoCentavos(qint64 cents)
{
    // The bound is 999999.99 in cents, which also keeps the thousands group within 999. Negative
    // values must be turned away before the cast to unsigned below.
    if (cents < 0 || cents > 99'999'999) {
        rtl::showMessage(kRangeNotice.toString());
        return {};
    }
    return cents == 0 ? QString() : wordsOfCents(std::uint64_t(cents));
}

ValorEscrito EscreveValor(const QString &text, const rtl::RegionalSettings &settings)
{
    const rtl::Extended amount = rtl::strToFloat(text, settings);
    const double narrowed = rtl::toDouble(amount);
    // The figure is written before the range decides about the words, so a refused amount still
    // returns its figure. In that case ExtensoValor is called for its notice and returns an empty
    // string.
    ValorEscrito result;
    result.figura = rtl::formatNumber(amount, settings);
    result.accepted = ValorNoIntervalo(narrowed);
    // The words of the figure's cents, not of the amount narrowed to a double: "1,005" shows
    // 1,01, so "Um Real, e Um Centavo.".
    result.extenso = result.accepted ? ExtensoCentavos(qint64(*rtl::roundedCents(amount))) : ExtensoValor(narrowed);
    return result;
}

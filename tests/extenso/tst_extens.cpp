/*
 * Pins down the Portuguese wording of money amounts, from a single three-digit group up to the
 * figure and words made from typed text. Rows in a _data slot feed the slot of the same name and
 * hold an input with the exact text expected. The range notice is caught by a MessageCapture,
 * which a test creates before it calls the code under test. Two pieces of global state are shared:
 * the application title, set once at the start and expected as the notice's caption, and the
 * regional settings, which one test changes and cleanup puts back.
 */
#include "settings.h"
#include "extens.h"
#include "messagecapture.h"
#include "rtl/errors.h"
#include "rtl/regional.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

const QString kTitle = QStringLiteral("Emissão de Notas Promissórias");
// Compared as a whole, so spacing counts: there is no blank between "permitido." and "O número".
const QString kRangeNotice =
    QStringLiteral("O valor está fora do intervalo permitido.O número deve ser maior ou igual a zero e menor "
                   "que 999.999,99. Se não for corrigido o número não será escrito por extenso.");

} // namespace

// Qt Test pairs a slot with its rows by the _data suffix, so the two have to be renamed together;
// initTestCase and cleanup are likewise found by name.
class tst_Extens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void centena_data();
    void centena();
    void centenaRefusesNonDigits_data();
    void centenaRefusesNonDigits();
    void valor_data();
    void valor();
    void valorDoesNotDependOnDecimalSeparator_data();
    void valorDoesNotDependOnDecimalSeparator();
    void centavosAsExtensoValorOfTwoDecimals();
    void centavosOutOfRange_data();
    void centavosOutOfRange();
    void writtenFigureAndWordsAgree_data();
    void writtenFigureAndWordsAgree();
};

void tst_Extens::initTestCase()
{
    rtl::setApplicationTitle(kTitle);
}

void tst_Extens::cleanup()
{
    // Runs after each row, also one that failed: QCOMPARE leaves the test function at once, so a
    // reset at the end of the test itself would be skipped and the changed separators would reach
    // later tests.
    rtl::setRegionalSettings(rtl::RegionalSettings());
}

void tst_Extens::centena_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("words");

    // A zero group has no words at all, not "Zero".
    QTest::newRow("000") << "000"
                         << "";
    QTest::newRow("001") << "001"
                         << "Um";
    QTest::newRow("007") << "007"
                         << "Sete";
    QTest::newRow("010") << "010"
                         << "Dez";
    QTest::newRow("011") << "011"
                         << "Onze";
    QTest::newRow("019") << "019"
                         << "Dezenove";
    QTest::newRow("020") << "020"
                         << "Vinte";
    QTest::newRow("021") << "021"
                         << "Vinte e Um";
    QTest::newRow("050") << "050"
                         << "Cinqüenta";
    // A hundred alone is "Cem"; with anything after it, it becomes "Cento e", as in the next row.
    QTest::newRow("100") << "100"
                         << "Cem";
    QTest::newRow("101") << "101"
                         << "Cento e Um";
    QTest::newRow("110") << "110"
                         << "Cento e Dez";
    QTest::newRow("115") << "115"
                         << "Cento e Quinze";
    QTest::newRow("150") << "150"
                         << "Cento e Cinqüenta";
    QTest::newRow("199") << "199"
                         << "Cento e Noventa e Nove";
    QTest::newRow("200") << "200"
                         << "Duzentos";
    QTest::newRow("305") << "305"
                         << "Trezentos e Cinco";
    QTest::newRow("999") << "999"
                         << "Novecentos e Noventa e Nove";
    // Every word of the four tables once more.
    QTest::newRow("234") << "234"
                         << "Duzentos e Trinta e Quatro";
    QTest::newRow("463") << "463"
                         << "Quatrocentos e Sessenta e Três";
    QTest::newRow("572") << "572"
                         << "Quinhentos e Setenta e Dois";
    QTest::newRow("686") << "686"
                         << "Seiscentos e Oitenta e Seis";
    QTest::newRow("748") << "748"
                         << "Setecentos e Quarenta e Oito";
    QTest::newRow("812") << "812"
                         << "Oitocentos e Doze";
    QTest::newRow("913") << "913"
                         << "Novecentos e Treze";
    QTest::newRow("014") << "014"
                         << "Quatorze";
    QTest::newRow("016") << "016"
                         << "Dezesseis";
    QTest::newRow("017") << "017"
                         << "Dezessete";
    QTest::newRow("018") << "018"
                         << "Dezoito";
}

void tst_Extens::centena()
{
    QFETCH(QString, group);
    QFETCH(QString, words);

    QCOMPARE(ExtensoCentena(group), words);
}

void tst_Extens::centenaRefusesNonDigits_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("message");

    // The message names the first character that indexes a table: tens and units are read
    // before the hundreds.
    QTest::newRow("a00") << "a00"
                         << "'a' is not a valid integer value";
    QTest::newRow("0x5") << "0x5"
                         << "'x' is not a valid integer value";
    QTest::newRow("12-") << "12-"
                         << "'-' is not a valid integer value";
    QTest::newRow("1a5") << "1a5"
                         << "'a' is not a valid integer value";
    QTest::newRow("01 (blank)") << "01 "
                                << "' ' is not a valid integer value";
    // None of the three is a digit; the tens are read first, so 'b' is named and not 'a' or 'c'.
    QTest::newRow("abc") << "abc"
                         << "'b' is not a valid integer value";
    // A digit by Unicode's classification but not one of 0 to 9, so a test with QChar::isDigit
    // would let it through.
    QTest::newRow("Arabic-Indic 3 00")
        << QStringLiteral("\u066300") << QStringLiteral("'\u0663' is not a valid integer value");
    // With the wrong length the message quotes the whole group instead of one character.
    QTest::newRow("12") << "12"
                        << "'12' is not a valid integer value";
}

void tst_Extens::centenaRefusesNonDigits()
{
    QFETCH(QString, group);
    QFETCH(QString, message);

    try {
        const QString words = ExtensoCentena(group);
        QFAIL(qPrintable(QStringLiteral("gave \"%1\"").arg(words)));
    } catch (const rtl::EConvertError &error) {
        QCOMPARE(error.message(), message);
    }
}

void tst_Extens::valor_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("notice");

    const auto accepted = [](const char *name, double amount, const char *words) {
        QTest::newRow(name) << amount << QString::fromUtf8(words) << false;
    };
    // A refusal gives empty words and the notice; an accepted zero gives empty words without it,
    // so the notice column tells the two apart.
    const auto refused = [](const char *name, double amount) {
        QTest::newRow(name) << amount << QString() << true;
    };

    accepted("0", 0, "");
    // Not zero, so it gets past the case for 0, but it rounds to 0.00: no group has words and the
    // closing period alone is left.
    accepted("0.001", 0.001, ".");
    accepted("0.01", 0.01, "Um Centavo.");
    accepted("0.10", 0.10, "Dez Centavos.");
    accepted("0.5", 0.5, "Cinqüenta Centavos.");
    // 0.125 is exact in binary, so this is a true tie: it goes up to 13, where rounding half to
    // even would give 12.
    accepted("0.125", 0.125, "Treze Centavos.");
    accepted("1", 1, "Um Real.");
    // The nearest double is about 1.00499999999999989, below the tie even at 18 digits, so no
    // cents are left.
    accepted("1.005", 1.005, "Um Real.");
    accepted("1.01", 1.01, "Um Real, e Um Centavo.");
    accepted("1.5", 1.5, "Um Real, e Cinqüenta Centavos.");
    accepted("2", 2, "Dois Reais.");
    accepted("21.5", 21.5, "Vinte e Um Reais, e Cinqüenta Centavos.");
    accepted("100", 100, "Cem Reais.");
    accepted("101.1", 101.1, "Cento e Um Reais, e Dez Centavos.");
    accepted("1000", 1000, "Um Mil Reais.");
    accepted("1000.5", 1000.5, "Um Mil Reais, e Cinqüenta Centavos.");
    // The singular "Real" needs an empty thousands group: 1 gives "Um Real", 1001 gives "Um Reais"
    // after the thousands.
    accepted("1001", 1001, "Um Mil, e Um Reais.");
    accepted("1100", 1100, "Um Mil, e Cem Reais.");
    accepted("2000.01", 2000.01, "Dois Mil Reais, e Um Centavo.");
    accepted("2345.67", 2345.67,
             "Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos.");
    accepted("100000", 100000, "Cem Mil Reais.");
    accepted("100001", 100001, "Cem Mil, e Um Reais.");
    accepted("250000.25", 250000.25, "Duzentos e Cinqüenta Mil Reais, e Vinte e Cinco Centavos.");
    accepted("999999.99", 999999.99,
             "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Nove "
             "Centavos.");
    // Would round to 999999.99, but the range is tested on the amount before rounding.
    refused("999999.994", 999999.994);
    refused("1000000", 1000000);
    refused("-0.01", -0.01);

    // Around the bound and through the rounding.
    accepted("just below 999999.99", std::nextafter(999999.99, 0.0),
             "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Nove "
             "Centavos.");
    refused("just above 999999.99", std::nextafter(999999.99, 1e7));
    // The nearest double is below the tie by enough to show at 18 digits, so the cents go down to
    // 98. Typed as text, the same number gives 99, as a row of writtenFigureAndWordsAgree_data
    // expects.
    accepted("999999.985", 999999.985,
             "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Oito "
             "Centavos.");
    // The rounding carries through to 1000.00, so the thousands group gets words although the
    // amount is below a thousand.
    accepted("999.995", 999.995, "Um Mil Reais.");
    // Just below the tie as a double, on it after the reduction to 18 digits.
    accepted("1000.005", 1000.005, "Um Mil Reais, e Um Centavo.");
    // With no digits before the point, 18 digits still show 0.994999999999999996, so this one
    // stays below the tie, unlike 1000.005.
    accepted("0.995", 0.995, "Noventa e Nove Centavos.");
    accepted("1001.01", 1001.01, "Um Mil, e Um Reais, e Um Centavo.");
    accepted("smallest positive", std::numeric_limits<double>::denorm_min(), ".");
    // Compares equal to 0, so the sign bit must not lead to a refusal.
    accepted("-0", -0.0, "");
    refused("-infinity", -std::numeric_limits<double>::infinity());
    refused("infinity", std::numeric_limits<double>::infinity());
    // NaN fails every ordered comparison, so a range test written as "below 0 or above the limit"
    // would accept it.
    refused("NaN", std::numeric_limits<double>::quiet_NaN());
}

void tst_Extens::valor()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QFETCH(bool, notice);

    MessageCapture capture;
    QCOMPARE(ExtensoValor(amount), words);
    QCOMPARE(capture.count(), notice ? 1 : 0);
    if (notice) {
        // There is a first request here: a count other than 1 has already ended the test on the
        // line above the branch.
        const rtl::MessageBoxRequest &box = capture.requests().front();
        QCOMPARE(box.text, kRangeNotice);
        QCOMPARE(box.caption, kTitle);
        QCOMPARE(box.icon, rtl::MessageIcon::None);
    }
}

void tst_Extens::valorDoesNotDependOnDecimalSeparator_data()
{
    QTest::addColumn<double>("amount");

    // "%g" keeps six significant digits, so the row for 999999.99 is named 1e+06; the amount
    // passed on is not rounded.
    for (const double amount : {0.125, 1.005, 2345.67, 999999.99})
        QTest::addRow("%g", amount) << amount;
}

void tst_Extens::valorDoesNotDependOnDecimalSeparator()
{
    QFETCH(double, amount);

    rtl::setRegionalSettings(separators(u',', u'.'));
    const QString underComma = ExtensoValor(amount);
    rtl::setRegionalSettings(separators(u'.', u','));
    QCOMPARE(ExtensoValor(amount), underComma);
    rtl::setRegionalSettings(separators(QChar(0x066B), QChar(0x066C)));
    QCOMPARE(ExtensoValor(amount), underComma);
    // Three empty results would also be equal, so this makes sure that words were written at all.
    QVERIFY(underComma.endsWith(u'.'));
}

// For an amount with two decimals the words of its cents are those ExtensoValor writes.
void tst_Extens::centavosAsExtensoValorOfTwoDecimals()
{
    MessageCapture capture;
    QCOMPARE(ExtensoCentavos(0), QString());
    // Takes each amount up to 20.00, then steps of 997 cents. As 997 shares no factor with 100,
    // the cents keep changing along with the reais, over about a hundred thousand samples.
    for (qint64 cents = 1; cents <= 99'999'999; cents += cents < 2000 ? 1 : 997) {
        const QString words = ExtensoCentavos(cents);
        if (words != ExtensoValor(double(cents) / 100))
            QFAIL(qPrintable(QStringLiteral("%1 cents: %2").arg(cents).arg(words)));
    }
    // The steps of 997 end at 99,999,106, so the upper bound needs its own check.
    QCOMPARE(ExtensoCentavos(99'999'999), ExtensoValor(999999.99));
    QCOMPARE(capture.count(), 0);
}

void tst_Extens::centavosOutOfRange_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::newRow("-1") << qint64(-1);
    QTest::newRow("100000000") << qint64(100'000'000);
}

void tst_Extens::centavosOutOfRange()
{
    QFETCH(qint64, cents);
    MessageCapture capture;
    QCOMPARE(ExtensoCentavos(cents), QString());
    QCOMPARE(capture.onlyText(), kRangeNotice);
}

void tst_Extens::writtenFigureAndWordsAgree_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1,005") << "1,005" << "1,01" << "Um Real, e Um Centavo." << true;
    // Rounded once, straight to two decimals; going through 1,005 first would end at 1,01.
    QTest::newRow("1,0049999") << "1,0049999" << "1,00" << "Um Real." << true;
    QTest::newRow("2,675") << "2,675" << "2,68" << "Dois Reais, e Sessenta e Oito Centavos." << true;
    QTest::newRow("2,685") << "2,685" << "2,69" << "Dois Reais, e Sessenta e Nove Centavos." << true;
    QTest::newRow("999999,985") << "999999,985" << "999.999,99"
                                << "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e "
                                   "Noventa e Nove Centavos."
                                << true;
    // The figure is written even when the words are refused: it shows the rounded value, while the
    // range test sees the typed 999999,994.
    QTest::newRow("999999,994") << "999999,994" << "999.999,99" << "" << false;
    // Empty words here, where ExtensoValor(0.001) gives a lone period.
    QTest::newRow("0,001") << "0,001" << "0,00" << "" << true;
    // The figure loses its sign in rounding, but the typed value is still negative and is refused.
    QTest::newRow("-0,001") << "-0,001" << "0,00" << "" << false;
}

// The figure and the words the value field writes, under pt_BR's separators.
void tst_Extens::writtenFigureAndWordsAgree()
{
    QFETCH(QString, typed);
    QFETCH(QString, figure);
    QFETCH(QString, words);
    QFETCH(bool, accepted);
    MessageCapture capture;
    const ValorEscrito written = EscreveValor(typed, separators(u',', u'.'));
    QCOMPARE(written.figura, figure);
    QCOMPARE(written.extenso, words);
    QCOMPARE(written.accepted, accepted);
    QCOMPARE(capture.count(), accepted ? 0 : 1);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Extens)
#include "tst_extens.moc"

/*
 * Checks how numbers are read and written under regional separators that the tests build
 * themselves, so the machine's locale has no say. Rows of a table feed every test but the last: a
 * text or a value goes in, and the result, or the message of the exception thrown, is compared
 * with the row. One test joins both directions by reading back what was written. The last one
 * walks through some 54,000 thousandths and their neighbours and sets two ways of rounding to
 * cents against each other.
 */
#include "settings.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>

using rtl::Extended;

// Lets QVariant hold the type, which addColumn and QFETCH need. It has to stand outside any
// namespace and before the first use in a table.
Q_DECLARE_METATYPE(rtl::Extended)

namespace {

// Built here, never read from the environment. "ar" is an Arabic-style setting in which
// neither "." nor "," is a separator; "fr" groups with a blank, "dots" uses one character
// for both.
rtl::RegionalSettings settingsNamed(const QString &name)
{
    // The decimal mark comes first, the grouping mark second; swapped, 1.234,50 would no longer
    // read as 1234.5.
    if (name == u"pt_BR")
        return separators(u',', u'.');
    if (name == u"en_US")
        return separators(u'.', u',');
    if (name == u"ar")
        return separators(QChar(0x066B), QChar(0x066C));
    if (name == u"fr")
        return separators(u',', u' ');
    // With one character for both, the decimal mark wins when reading: "1.234" is expected to give
    // 1.234, not 1234.
    if (name == u"dots")
        return separators(u'.', u'.');
    // Ends the program, so a misspelt name in a table cannot run under the wrong separators, and
    // no return is needed after it.
    qFatal("unknown settings %s", qPrintable(name));
}

// 21 significant digits tell any two extended values apart.
QString exact(Extended value)
{
    // Printing also keeps the sign of zero, which a comparison with == would lose: -0.0L gives
    // "-0", so the row "-," proves that the minus survives.
    return QString::asprintf("%.21Lg", value);
}

QString floatMessage(const QString &text)
{
    // The text is quoted just as it was given, with its outer blanks.
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

void addRow(const char *settings, const QString &text)
{
    // Tabs and line ends are spelt out in the row's name only, to keep the test log readable; the
    // value passed on is the untouched text.
    QString name = text;
    name.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
    // Fills two columns, settings and text, in that order, so it suits only a table that has
    // exactly these.
    QTest::addRow("%s: \"%s\"", settings, qPrintable(name)) << QString::fromLatin1(settings) << text;
}

} // namespace

class tst_Numbers : public QObject
{
    Q_OBJECT

private slots:
    void acceptsNumbers_data();
    void acceptsNumbers();
    void refusesEverythingElse_data();
    void refusesEverythingElse();
    void writtenFigureReadsBack_data();
    void writtenFigureReadsBack();
    void strToInt_data();
    void strToInt();
    void toDoubleOverflows_data();
    void toDoubleOverflows();
    void formats_data();
    void formats();
    // Has no table: it makes its own values and runs once.
    void fastRoundingAgreesWithExactRounding();
};

void tst_Numbers::acceptsNumbers_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Extended>("expected");

    // The texts are UTF-16 literals, so that the Arabic separators can stand in the same table as
    // the plain ones.
    struct Row
    {
        const char *settings;
        const char16_t *text;
        Extended expected;
    };
    // Blanks are taken at both ends, even where the blank is also the grouping mark, as in "12 "
    // under "fr". A lone decimal mark reads as zero. Grouping is optional, but it may be followed
    // by an exponent: "1.234e2" is 1234 times 100, so 123400. The range is that of the extended
    // type: 1e4932 still fits, and 1e-5000 is too small and gives 0 without an error.
    const Row rows[] = {
        {"pt_BR", u"12", 12},
        {"pt_BR", u"  12  ", 12},
        {"pt_BR", u"+12", 12},
        {"pt_BR", u"-5", -5},
        {"pt_BR", u"00012", 12},
        {"pt_BR", u"1234,5", 1234.5L},
        {"pt_BR", u",5", 0.5L},
        {"pt_BR", u"5,", 5},
        {"pt_BR", u",", 0},
        {"pt_BR", u"-,", -0.0L},
        {"pt_BR", u"0,1", 0.1L},
        {"pt_BR", u"999999,994", 999999.994L},
        {"pt_BR", u"1e3", 1000},
        {"pt_BR", u"1E+3", 1000},
        {"pt_BR", u"2,5e-2", 0.025L},
        {"pt_BR", u",e5", 0},
        {"pt_BR", u"1e400", 1e400L},
        {"pt_BR", u"1e4932", 1e4932L},
        {"pt_BR", u"1e-5000", 0},
        {"pt_BR", u"123456789012345678901234567890", 123456789012345678901234567890.0L},
        {"pt_BR", u"1.234,50", 1234.5L},
        {"pt_BR", u"1.234", 1234},
        {"pt_BR", u"999.999,99", 999999.99L},
        {"pt_BR", u"1.000.000,00", 1e6L},
        {"pt_BR", u"-1.234,50", -1234.5L},
        {"pt_BR", u"  12.345.678  ", 12345678},
        {"pt_BR", u"1.234e2", 123400},
        {"en_US", u"1234.5", 1234.5L},
        {"en_US", u".5", 0.5L},
        {"en_US", u"1,234.50", 1234.5L},
        {"en_US", u"1,000,000.00", 1e6L},
        {"ar", u"1234\u066B5", 1234.5L},
        {"ar", u"1\u066C234\u066B50", 1234.5L},
        {"fr", u"1 234,5", 1234.5L},
        {"fr", u"  1 234  ", 1234},
        {"fr", u"12 ", 12},
        {"dots", u"1.234", 1.234L},
    };
    for (const Row &r : rows) {
        const QString text = QString::fromUtf16(r.text);
        QTest::addRow("%s: \"%s\"", r.settings, qPrintable(text))
            << QString::fromLatin1(r.settings) << text << r.expected;
    }
}

void tst_Numbers::acceptsNumbers()
{
    QFETCH(QString, settings);
    QFETCH(QString, text);
    QFETCH(Extended, expected);

    const Extended value = rtl::strToFloat(text, settingsNamed(settings));
    // Compared as printed digits, so a difference in the last place fails and the log shows it.
    QCOMPARE(exact(value), exact(expected));
}

void tst_Numbers::refusesEverythingElse_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("text");

    // Groups must be of three digits after a first group of one to three that is not a lone zero:
    // "1.2345", "1234.567" and "0.234" all break this. "12.50" is refused too, and not taken for
    // twelve and a half. "1,2e4932" lies above the largest extended value, about 1.19e4932, and is
    // an error, not infinity. Of the white space only the plain blank is taken, so a tab or a line
    // end refuses the text.
    const char *const ptBR[] = {
        "",         " ",    "+",     "-",      "- 5",      "12.50", "1.2345",  "1..234",   "1.23", "1.234.5",
        "1234.567", ".234", "0.234", "1.234.", "12,5,0",   "1,2,3", "R$ 12",   "12a",      "1 2",  "12 ,5",
        "e5",       "1e",   "1e+",   "1e 5",   "1,2e4932", "0x10",  "1.5e3.0", "12,50 R$", "\t12", "12\n",
    };
    for (const char *text : ptBR)
        addRow("pt_BR", QString::fromUtf8(text));
    addRow("pt_BR", QStringLiteral("\u0661\u0662")); // Arabic-Indic digits
    addRow("pt_BR", QStringLiteral("12\u00A0"));     // no-break space is not a blank

    // The same rules with the marks exchanged: what pt_BR reads as 1234.5 has its decimal mark
    // before its grouping mark here.
    for (const char *text : {"1.234,50", "12,50", "1,23", "1,2345", ",234"})
        addRow("en_US", QString::fromUtf8(text));
    // Neither mark means anything in this setting, so even "1.234", a number under pt_BR, is
    // refused.
    for (const char *text : {"1.5", "1,5", "1.234", "1,234"})
        addRow("ar", QString::fromUtf8(text));
    addRow("ar", QStringLiteral("1\u066C23"));
    // A blank inside the number is held to the rule of three digits as well: "12 34" has two after
    // it, "1 2345" four.
    for (const char *text : {"12 34", "1 2345", "1.234,5"})
        addRow("fr", QString::fromUtf8(text));
}

void tst_Numbers::refusesEverythingElse()
{
    QFETCH(QString, settings);
    QFETCH(QString, text);

    try {
        const Extended value = rtl::strToFloat(text, settingsNamed(settings));
        // Reached only when nothing was thrown; the log then shows what the text was read as.
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(exact(value))));
    } catch (const rtl::EConvertError &error) {
        QCOMPARE(error.message(), floatMessage(text));
    }
}

void tst_Numbers::writtenFigureReadsBack_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Extended>("value");

    // The "dots" setting is left out, since a written figure with groups could not show which dot
    // is the decimal mark.
    for (const char *settings : {"pt_BR", "en_US", "ar", "fr"}) {
        for (const Extended value : {0.5L, 1234.5L, 999999.99L, 1e6L, -1234.5L, 123456789.125L, 1e25L}) {
            QTest::addRow("%s: %s", settings, qPrintable(exact(value)))
                << QString::fromLatin1(settings) << value;
        }
    }
}

// Leaving the value field again reads the figure that the field shows.
void tst_Numbers::writtenFigureReadsBack()
{
    QFETCH(QString, settings);
    QFETCH(Extended, value);

    const rtl::RegionalSettings regional = settingsNamed(settings);
    const QString figure = rtl::formatNumber(value, regional);
    // Figures are compared, not values, because writing rounds to cents: 123456789.125 is written
    // as 123.456.789,13 under pt_BR and reads back as that, not as the value it came from.
    QCOMPARE(rtl::formatNumber(rtl::strToFloat(figure, regional), regional), figure);
}

void tst_Numbers::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");

    QTest::newRow("7") << "7" << true << 7;
    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow(" -12") << " -12" << true << -12;
    QTest::newRow("2147483647") << "2147483647" << true << 2147483647;
    // The digits alone exceed an int, so the minus is applied to a long long, and the result is
    // then narrowed to the smallest int.
    QTest::newRow("-2147483648") << "-2147483648" << true << int(-2147483648LL);
    // A blank is taken before the number but not after it, unlike in strToFloat. Both ends of the
    // int range are tried one step beyond. The 0 only fills the column, as these rows are expected
    // to throw.
    for (const char *text :
         {"", " ", "a", "+", "1.0", "7 ", "2147483648", "-2147483649", "99999999999999999999"})
        QTest::newRow(text) << text << false << 0;
    QTest::newRow("Arabic-Indic three") << QStringLiteral("\u0663") << false << 0;
}

void tst_Numbers::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);

    try {
        QCOMPARE(rtl::strToInt(text), expected);
        // Reached only when nothing was thrown, so a text that should be refused fails here even
        // if it happened to read as 0.
        QVERIFY(valid);
    } catch (const rtl::EConvertError &error) {
        QVERIFY(!valid);
        QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void tst_Numbers::toDoubleOverflows_data()
{
    QTest::addColumn<Extended>("value");
    QTest::addColumn<bool>("overflows");

    // Half a unit in the last place above the largest double rounds to infinity.
    const Extended limit = std::ldexp(Extended(1), 1024) - std::ldexp(Extended(1), 970);
    QTest::newRow("largest double") << Extended(DBL_MAX) << false;
    // One extended step below the limit is still nearer to the largest double, so it is rounded
    // down to that.
    QTest::newRow("just below the rounding limit") << std::nextafter(limit, Extended(0)) << false;
    // The limit, 2^1024 - 2^970, lies halfway between the largest double and 2^1024; a tie goes to
    // the even neighbour, which is the one out of range.
    QTest::newRow("rounding limit") << limit << true;
    QTest::newRow("1e400") << 1e400L << true;
    QTest::newRow("-1e400") << -1e400L << true;
    // Too small for a double is no overflow: the result is 0.
    QTest::newRow("1e-400") << 1e-400L << false;
    // A value that is infinite already passes through; only a finite one that becomes infinite
    // counts as overflow.
    QTest::newRow("infinity") << std::numeric_limits<Extended>::infinity() << false;
}

void tst_Numbers::toDoubleOverflows()
{
    QFETCH(Extended, value);
    QFETCH(bool, overflows);

    try {
        const double result = rtl::toDouble(value);
        QVERIFY(!overflows);
        QCOMPARE(result, double(value));
    } catch (const rtl::EOverflow &error) {
        QVERIFY(overflows);
        QCOMPARE(error.message(), QStringLiteral("Floating point overflow"));
    }
}

void tst_Numbers::formats_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Extended>("value");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fixed");

    struct Row
    {
        // Names the row in the log, and tells apart the double and the extended form of the same
        // decimal number.
        const char *name;
        const char *settings;
        Extended value;
        // Grouped, with two decimals. The sign goes when the rounded figure is zero: -0.001 gives
        // 0,00, while -0.005 gives -0,01.
        const char16_t *number;
        // Ungrouped, with zeros in front up to six digits before the decimal mark. The minus does
        // not count among the six, so -5 gives -000005,00, and a longer number is not cut:
        // 1000000,00.
        const char16_t *fixed;
    };
    // The expected figures follow from two roundings, first to 18 significant digits, then to
    // cents, with halves going away from zero. The 30 digits 123456789012345678901... thus become
    // 123456789012345679 and twelve zeros. The type matters as well: the double 1.005 is really
    // 1.00499999999999989 and gives 1,00, while the extended 1.005 is close enough to become 1.005
    // again in the first step and gives 1,01. NaN and infinity are written as words, without
    // padding or decimals.
    const Row rows[] = {
        {"1234.5", "pt_BR", 1234.5L, u"1.234,50", u"001234,50"},
        {"0.5", "pt_BR", 0.5L, u"0,50", u"000000,50"},
        {"0", "pt_BR", 0, u"0,00", u"000000,00"},
        {"12", "pt_BR", 12, u"12,00", u"000012,00"},
        {"999", "pt_BR", 999, u"999,00", u"000999,00"},
        {"1000", "pt_BR", 1000, u"1.000,00", u"001000,00"},
        {"1000000", "pt_BR", 1e6L, u"1.000.000,00", u"1000000,00"},
        {"-5", "pt_BR", -5, u"-5,00", u"-000005,00"},
        {"-1234.5", "pt_BR", -1234.5L, u"-1.234,50", u"-001234,50"},
        {"0.125", "pt_BR", 0.125L, u"0,13", u"000000,13"},
        {"-0.125", "pt_BR", -0.125L, u"-0,13", u"-000000,13"},
        {"double 1.005", "pt_BR", 1.005, u"1,00", u"000001,00"},
        {"extended 1.005", "pt_BR", 1.005L, u"1,01", u"000001,01"},
        {"double 0.005", "pt_BR", 0.005, u"0,01", u"000000,01"},
        {"double 0.015", "pt_BR", 0.015, u"0,01", u"000000,01"},
        {"double 2.675", "pt_BR", 2.675, u"2,67", u"000002,67"},
        {"double 1000.005", "pt_BR", 1000.005, u"1.000,01", u"001000,01"},
        {"double 999.995", "pt_BR", 999.995, u"1.000,00", u"001000,00"},
        {"extended 0.004999999999999999999", "pt_BR", 0.004999999999999999999L, u"0,01", u"000000,01"},
        {"extended 0.00499999999999999", "pt_BR", 0.00499999999999999L, u"0,00", u"000000,00"},
        {"999999.994", "pt_BR", 999999.994L, u"999.999,99", u"999999,99"},
        {"999999.995", "pt_BR", 999999.995L, u"1.000.000,00", u"1000000,00"},
        {"-0.001", "pt_BR", -0.001L, u"0,00", u"000000,00"},
        {"-0.005", "pt_BR", -0.005L, u"-0,01", u"-000000,01"},
        {"1e20", "pt_BR", 1e20L, u"100.000.000.000.000.000.000,00", u"100000000000000000000,00"},
        {"30 digits", "pt_BR", 123456789012345678901234567890.0L,
         u"123.456.789.012.345.679.000.000.000.000,00", u"123456789012345679000000000000,00"},
        {"tie at the 19th digit", "pt_BR", 1000000000000000005.0L, u"1.000.000.000.000.000.010,00",
         u"1000000000000000010,00"},
        {"NaN", "pt_BR", std::numeric_limits<Extended>::quiet_NaN(), u"NAN", u"NAN"},
        {"-infinity", "pt_BR", -std::numeric_limits<Extended>::infinity(), u"-INF", u"-INF"},
        {"1234.5", "en_US", 1234.5L, u"1,234.50", u"001234.50"},
        {"-1234567.891", "en_US", -1234567.891L, u"-1,234,567.89", u"-1234567.89"},
        {"1234.5", "ar", 1234.5L, u"1\u066C234\u066B50", u"001234\u066B50"},
        {"1234567", "fr", 1234567, u"1 234 567,00", u"1234567,00"},
    };
    for (const Row &r : rows) {
        QTest::addRow("%s: %s", r.settings, r.name)
            << QString::fromLatin1(r.settings) << r.value << QString::fromUtf16(r.number)
            << QString::fromUtf16(r.fixed);
    }
}

void tst_Numbers::formats()
{
    QFETCH(QString, settings);
    QFETCH(Extended, value);
    QFETCH(QString, number);
    QFETCH(QString, fixed);

    const rtl::RegionalSettings regional = settingsNamed(settings);
    QCOMPARE(rtl::formatNumber(value, regional), number);
    // The 6 is the least number of digits before the decimal mark, as the table's last column
    // expects.
    QCOMPARE(rtl::formatFixed(value, 6, regional), fixed);
}

// The fast road of roundedCents must give what the exact figure gives, above all at the
// thousandths ending in 5 and their neighbours, where the two roads part.
void tst_Numbers::fastRoundingAgreesWithExactRounding()
{
    // Taking the point out of a figure with two decimals leaves its cents: 12.35 becomes 1235.
    const auto centsOf = [](const QByteArray &figure) {
        QByteArray digits = figure;
        digits.remove(digits.indexOf('.'), 1);
        return digits.toULongLong();
    };
    // 37 shares no factor with 1000, so the steps pass through every ending of three digits while
    // trying one value in 37. Every tenth step ends in 5, the first being 185, that is 0.185.
    for (int thousandths = 0; thousandths < 2'000'000; thousandths += 37) {
        const double tie = thousandths / 1000.0;
        // The tie, the doubles just below and just above it, and a point slightly higher that only
        // the extended type holds. At zero the lower neighbour is zero itself, so no negative
        // value is tried.
        for (const Extended value : {Extended(tie), Extended(std::nextafter(tie, 0.0)),
                                     Extended(std::nextafter(tie, 1e9)), Extended(tie) + 1e-13L}) {
            const auto cents = rtl::roundedCents(value);
            // The result is optional and must be present over this whole range; the check also has
            // to come before it is dereferenced below.
            QVERIFY(cents);
            // The message is built only on a mismatch, since this line runs more than 200,000
            // times.
            if (*cents != centsOf(rtl::roundedFigure(value)))
                QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                     .arg(exact(value))
                                     .arg(*cents)
                                     .arg(QString::fromLatin1(rtl::roundedFigure(value)))));
        }
    }
    // A value too large, or not a number, gives no cents at all, so a caller has to check before
    // using the result.
    QCOMPARE(rtl::roundedCents(1e16L), std::nullopt);
    QCOMPARE(rtl::roundedCents(std::numeric_limits<Extended>::quiet_NaN()), std::nullopt);
}

// Nothing here needs fonts or windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_Numbers)
#include "tst_numbers.moc"

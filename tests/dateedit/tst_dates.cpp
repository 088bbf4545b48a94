/*
 * Checks date entry against tables of rows: which edit format a short date format yields, which
 * date a typed text gives and which text a date gives. A function ending in _data fills named
 * columns, and its namesake without the suffix runs once for each row and fetches the values by
 * those names. The table tests all build their format through formatFor(), so a row needs nothing
 * but the short date format. The current day is passed in rather than taken from the clock, which
 * keeps the two-digit year rows stable over time.
 */
#include <QTest>

#include "rtl/dates.h"

using rtl::DateEditFormat;
using rtl::DateOrder;

// QTest keeps row values through Qt's metatype system; this lets DateOrder be the type of a table
// column.
Q_DECLARE_METATYPE(rtl::DateOrder)

namespace {

// The editor's format as start-up derives it from a short date format.
DateEditFormat formatFor(const QString &shortDateFormat)
{
    // The separator is cut from the same string as the order, so the two cannot disagree:
    // "dd.MM.yy" brings its own '.'. Settings not assigned here keep their defaults.
    rtl::RegionalSettings settings;
    settings.shortDateFormat = shortDateFormat;
    settings.dateSeparator = rtl::RegionalSettings::dateSeparatorOf(shortDateFormat);
    return DateEditFormat::fromSettings(settings);
}

// A fixed current day. With the window that starts 60 years back, two-digit years fall in 1965 to
// 2064.
const QDate in2025(2025, 3, 10);

} // namespace

class tst_Dates : public QObject
{
    Q_OBJECT

private slots:
    void formatFromShortDate_data();
    void formatFromShortDate();
    void read_data();
    void read();
    void format_data();
    void format();
    void nullDateFormatsEmpty();
};

void tst_Dates::formatFromShortDate_data()
{
    // The values streamed into a row fill these columns in this order. Types are checked when the
    // test runs, not when it is compiled, so a new column needs a value in each row. String
    // literals count as QString.
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<DateOrder>("order");
    QTest::addColumn<bool>("fourDigitYear");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("emptyTemplate");

    const auto dmy = DateOrder::DayMonthYear;
    const auto mdy = DateOrder::MonthDayYear;
    const auto ymd = DateOrder::YearMonthDay;
    // In a Qt input mask 0 is an optional digit, the backslash makes the separator a literal, and
    // the part after the semicolon is the blank character, here a space. The empty template is
    // therefore the mask with each digit left as a space: 2, 2 and 4 spaces around two slashes.
    QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy" << dmy << true << "DD/MM/YYYY"
                                << "00\\/00\\/0000; "
                                << "  /  /    ";
    // Single letters still get two positions, so M/d becomes MM/DD and the editor keeps a fixed
    // width.
    QTest::newRow("M/d/yyyy") << "M/d/yyyy" << mdy << true << "MM/DD/YYYY"
                              << "00\\/00\\/0000; "
                              << "  /  /    ";
    QTest::newRow("yyyy/MM/dd") << "yyyy/MM/dd" << ymd << true << "YYYY/MM/DD"
                                << "0000\\/00\\/00; "
                                << "    /  /  ";
    // Two year letters give a two-digit year, which shortens the mask and the template to 8
    // characters.
    QTest::newRow("dd.MM.yy") << "dd.MM.yy" << dmy << false << "DD.MM.YY"
                              << "00\\.00\\.00; "
                              << "  .  .  ";
    QTest::newRow("M/d/yy") << "M/d/yy" << mdy << false << "MM/DD/YY"
                            << "00\\/00\\/00; "
                            << "  /  /  ";
    QTest::newRow("yy-MM-dd") << "yy-MM-dd" << ymd << false << "YY-MM-DD"
                              << "00\\-00\\-00; "
                              << "  -  -  ";
    QTest::newRow("YYYY.MM.DD upper case") << "YYYY.MM.DD" << ymd << true << "YYYY.MM.DD"
                                           << "0000\\.00\\.00; "
                                           << "    .  .  ";
    // The era letter e puts the year first in the order but does not make it four digits wide.
    QTest::newRow("e/M/d era year") << "e/M/d" << ymd << false << "YY/MM/DD"
                                    << "00\\/00\\/00; "
                                    << "  /  /  ";
    QTest::newRow("no letters") << "" << dmy << false << "DD/MM/YY"
                                << "00\\/00\\/00; "
                                << "  /  /  ";
    // Text in quotes must not take part in the parsing. If the quoted m counted as the month, the
    // order would start with the month instead of the day, and the separator must be the '-' found
    // after the quotes.
    QTest::newRow("quoted m is literal") << "'am' d-M-yyyy" << dmy << true << "DD-MM-YYYY"
                                         << "00\\-00\\-0000; "
                                         << "  -  -    ";
}

void tst_Dates::formatFromShortDate()
{
    QFETCH(QString, shortFormat);
    QFETCH(DateOrder, order);
    QFETCH(bool, fourDigitYear);
    QFETCH(QString, display);
    QFETCH(QString, mask);
    QFETCH(QString, emptyTemplate);

    const DateEditFormat format = formatFor(shortFormat);
    // A failed QCOMPARE ends the row, so the parsed fields are compared first: a wrong order is
    // then reported as such and not as a wrong string.
    QCOMPARE(format.order, order);
    QCOMPARE(format.fourDigitYear, fourDigitYear);
    QCOMPARE(format.displayFormat(), display);
    QCOMPARE(format.inputMask(), mask);
    QCOMPARE(format.emptyTemplate(), emptyTemplate);
}

void tst_Dates::read_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");

    const QDate none;
    const QDate may15(2024, 5, 15);
    // Positions of the display format.
    QTest::newRow("dd/MM/yyyy: 15/05/2024") << "dd/MM/yyyy"
                                            << "15/05/2024" << in2025 << may15;
    QTest::newRow("M/d/yy: 05/15/24") << "M/d/yy"
                                      << "05/15/24" << in2025 << may15;
    QTest::newRow("yyyy/MM/dd: 2024/05/15") << "yyyy/MM/dd"
                                            << "2024/05/15" << in2025 << may15;
    QTest::newRow("dd.MM.yy: 15.05.24") << "dd.MM.yy"
                                        << "15.05.24" << in2025 << may15;
    QTest::newRow("M/d/yyyy: 05/15/2024") << "M/d/yyyy"
                                          << "05/15/2024" << in2025 << may15;
    QTest::newRow("yy-MM-dd: 24-05-15") << "yy-MM-dd"
                                        << "24-05-15" << in2025 << may15;
    // Blanks may stand on either side of a digit in its two positions: "5 " is day 5 here and " 1"
    // is day 1 in the next row.
    QTest::newRow("blanks ignored: 5 /1 /2024") << "dd/MM/yyyy"
                                                << "5 /1 /2024" << in2025 << QDate(2024, 1, 5);
    QTest::newRow("blanks ignored: ' 1/ 5/2024'") << "dd/MM/yyyy"
                                                  << " 1/ 5/2024" << in2025 << QDate(2024, 5, 1);

    // Two-digit years: the window begins 60 years before the current year.
    QTest::newRow("15/05/24__ in 1985") << "dd/MM/yyyy"
                                        << "15/05/24  " << QDate(1985, 1, 1) << may15;
    QTest::newRow("15/05/24__ in 2084") << "dd/MM/yyyy"
                                        << "15/05/24  " << QDate(2084, 12, 31) << may15;
    QTest::newRow("15/05/24__ in 1984") << "dd/MM/yyyy"
                                        << "15/05/24  " << QDate(1984, 6, 1) << QDate(1924, 5, 15);
    QTest::newRow("15/05/24__ in 2085") << "dd/MM/yyyy"
                                        << "15/05/24  " << QDate(2085, 6, 1) << QDate(2124, 5, 15);
    QTest::newRow("dd/MM/yy: 01/01/65 in 2025") << "dd/MM/yy"
                                                << "01/01/65" << in2025 << QDate(1965, 1, 1);
    QTest::newRow("dd/MM/yy: 31/12/64 in 2025") << "dd/MM/yy"
                                                << "31/12/64" << in2025 << QDate(2064, 12, 31);
    QTest::newRow("dd/MM/yy: 01/01/00 in 2025") << "dd/MM/yy"
                                                << "01/01/00" << in2025 << QDate(2000, 1, 1);
    // The value decides, not the number of digits typed: 0024 is 24 and goes through the window,
    // while 202 and 0202 below are both taken as the year 202.
    QTest::newRow("padded year 0024 is below 100") << "dd/MM/yyyy"
                                                   << "15/05/0024" << in2025 << may15;
    QTest::newRow("three-digit year 202") << "dd/MM/yyyy"
                                          << "15/05/202 " << in2025 << QDate(202, 5, 15);
    QTest::newRow("year 0202") << "dd/MM/yyyy"
                               << "15/05/0202" << in2025 << QDate(202, 5, 15);
    QTest::newRow("year 9999") << "dd/MM/yyyy"
                               << "31/12/9999" << in2025 << QDate(9999, 12, 31);

    // No date: day 0.
    QTest::newRow("impossible 31/02/2024") << "dd/MM/yyyy"
                                           << "31/02/2024" << in2025 << none;
    QTest::newRow("29/02/2023 not leap") << "dd/MM/yyyy"
                                         << "29/02/2023" << in2025 << none;
    QTest::newRow("29/02/2024 leap") << "dd/MM/yyyy"
                                     << "29/02/2024" << in2025 << QDate(2024, 2, 29);
    // 1900 is divisible by 100 but not by 400, so it has no 29 February.
    QTest::newRow("29/02/1900 not leap") << "dd/MM/yyyy"
                                         << "29/02/1900" << in2025 << none;
    QTest::newRow("day 00") << "dd/MM/yyyy"
                            << "00/05/2024" << in2025 << none;
    QTest::newRow("month 13") << "dd/MM/yyyy"
                              << "15/13/2024" << in2025 << none;
    // An unfilled part is not completed from the current day, although that day is at hand for the
    // century.
    QTest::newRow("day unfilled") << "dd/MM/yyyy"
                                  << "  /05/2024" << in2025 << none;
    QTest::newRow("month unfilled") << "dd/MM/yyyy"
                                    << "15/  /2024" << in2025 << none;
    QTest::newRow("year unfilled") << "dd/MM/yyyy"
                                   << "15/05/    " << in2025 << none;
    QTest::newRow("empty template") << "dd/MM/yyyy"
                                    << "  /  /    " << in2025 << none;
    QTest::newRow("empty text") << "dd/MM/yyyy"
                                << "" << in2025 << none;
    QTest::newRow("letter in a position") << "dd/MM/yyyy"
                                          << "1x/05/2024" << in2025 << none;

    // The scan: three numbers between date separators, blanks around them ignored.
    QTest::newRow("scan dd/MM/yyyy: 1/2/2024") << "dd/MM/yyyy"
                                               << "1/2/2024" << in2025 << QDate(2024, 2, 1);
    QTest::newRow("scan M/d/yy: 1/2/24") << "M/d/yy"
                                         << "1/2/24" << in2025 << QDate(2024, 1, 2);
    QTest::newRow("scan yyyy/MM/dd: 2024/2/1") << "yyyy/MM/dd"
                                               << "2024/2/1" << in2025 << QDate(2024, 2, 1);
    QTest::newRow("scan blanks around: ' 1 / 2 / 2024 '") << "dd/MM/yyyy"
                                                          << " 1 / 2 / 2024 " << in2025 << QDate(2024, 2, 1);
    // A two-digit year is accepted in a four-digit format as well and goes through the same
    // window.
    QTest::newRow("scan two-digit year: 1/2/24") << "dd/MM/yyyy"
                                                 << "1/2/24" << in2025 << QDate(2024, 2, 1);
    QTest::newRow("scan dd.MM.yy: 1.2.24") << "dd.MM.yy"
                                           << "1.2.24" << in2025 << QDate(2024, 2, 1);
    QTest::newRow("scan impossible: 31/2/2024") << "dd/MM/yyyy"
                                                << "31/2/2024" << in2025 << none;
    QTest::newRow("scan four parts: 1/2/2024/5") << "dd/MM/yyyy"
                                                 << "1/2/2024/5" << in2025 << none;
    QTest::newRow("scan two parts: 1/2") << "dd/MM/yyyy"
                                         << "1/2" << in2025 << none;
    QTest::newRow("scan empty part: 1//2024") << "dd/MM/yyyy"
                                              << "1//2024" << in2025 << none;
    // Blanks are dropped around a number only; "20 24" must not be joined into 2024.
    QTest::newRow("scan blank inside: 1/2/20 24") << "dd/MM/yyyy"
                                                  << "1/2/20 24" << in2025 << none;
    // Qt's number conversion would accept "+2", so digits have to be checked for separately.
    QTest::newRow("scan sign: 1/+2/2024") << "dd/MM/yyyy"
                                          << "1/+2/2024" << in2025 << none;
    QTest::newRow("scan other separator: 1-2-2024") << "dd/MM/yyyy"
                                                    << "1-2-2024" << in2025 << none;
    // Twenty digits overflow even a 64-bit integer. The result must be no date, not a
    // wrapped-round year.
    QTest::newRow("scan huge number") << "dd/MM/yyyy"
                                      << "1/2/99999999999999999999" << in2025 << none;
}

void tst_Dates::read()
{
    QFETCH(QString, shortFormat);
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);

    // The rows marked none pass only when read() returns an invalid date, as that is what a
    // default QDate compares equal to.
    QCOMPARE(formatFor(shortFormat).read(text, today), expected);
}

void tst_Dates::format_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    const QDate may5(2024, 5, 5);
    QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy" << may5 << "05/05/2024";
    QTest::newRow("M/d/yyyy") << "M/d/yyyy" << QDate(2024, 5, 15) << "05/15/2024";
    QTest::newRow("yyyy/MM/dd") << "yyyy/MM/dd" << may5 << "2024/05/05";
    // Each part is padded with zeros to its full width, so 2009 is written as 09.
    QTest::newRow("dd.MM.yy") << "dd.MM.yy" << QDate(2009, 12, 31) << "31.12.09";
    QTest::newRow("M/d/yy") << "M/d/yy" << QDate(1999, 1, 2) << "01/02/99";
    QTest::newRow("yy-MM-dd") << "yy-MM-dd" << may5 << "24-05-05";
    QTest::newRow("year 202") << "dd/MM/yyyy" << QDate(202, 5, 15) << "15/05/0202";
    // No date yields the blank template with its separators, not an empty text.
    QTest::newRow("null") << "dd/MM/yyyy" << QDate() << "  /  /    ";
    // Five digits do not fit a four-digit year, so the date is treated like no date instead of
    // being cut short.
    QTest::newRow("year 10000") << "dd/MM/yyyy" << QDate(10000, 1, 1) << "  /  /    ";
}

void tst_Dates::format()
{
    QFETCH(QString, shortFormat);
    QFETCH(QDate, date);
    QFETCH(QString, text);

    const DateEditFormat format = formatFor(shortFormat);
    QCOMPARE(format.format(date), text);
    // Reads the text back. Two-digit formats are left out because the century is lost, and year
    // 10000 because its text is the blank template. A new four-digit row with a year below 100
    // would fail here, since read() moves such years into the window.
    if (date.isValid() && format.fourDigitYear && date.year() <= 9999)
        QCOMPARE(format.read(text, in2025), date);
}

void tst_Dates::nullDateFormatsEmpty()
{
    // A named locale makes the expected texts independent of the machine's own. The last check
    // shows that these settings do produce text, so the empty results come from the null date.
    const auto settings = rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    QCOMPARE(rtl::formatLongDate(QDate(), settings), QString());
    QCOMPARE(rtl::formatShortDate(QDate(), settings), QString());
    QCOMPARE(rtl::formatShortDate(QDate(2024, 5, 15), settings), QStringLiteral("15/05/2024"));
}

// No widget is used, so a QCoreApplication is enough and the test needs no display. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_dates.moc"

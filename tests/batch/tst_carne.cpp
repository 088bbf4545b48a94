/*
 * Checks the arithmetic and wording behind a carnê without opening a window: due dates, the split
 * of a total, instalment numbers, the limits of a plan, and finally the complete notes made from
 * all of these. Each table function fills the rows that the test of the same name fetches one at a
 * time. Money is held in centavos as qint64, and dates and amounts are compared in their Brazilian
 * form.
 */
#include "carne.h"
#include "messagecapture.h"
#include "rtl/regional.h"

#include <QTest>

#include <numeric>

namespace {

// Text that is no date, such as 31/02/2025, gives an invalid QDate rather than an error.
QDate day(const char *ddmmyyyy)
{
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}

// As text, dates can be listed plainly in the table; an invalid one becomes an empty string.
QStringList shown(const std::vector<QDate> &dates)
{
    QStringList list;
    for (QDate date : dates)
        list.append(date.toString(QStringLiteral("dd/MM/yyyy")));
    return list;
}

QList<qint64> asList(const std::vector<qint64> &values)
{
    return QList<qint64>(values.begin(), values.end());
}

// Passed in explicitly, so the expected weekday names and decimal commas do not depend on the
// machine's own locale.
rtl::RegionalSettings brazil()
{
    return rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
}

} // namespace

class tst_Carne : public QObject
{
    Q_OBJECT

private slots:
    void dueDates_data();
    void dueDates();
    void split_data();
    void split();
    void numbers_data();
    void numbers();
    void planErrors_data();
    void planErrors();
    void eachNoteStatesItsOwnAmountAndDate();
};

void tst_Carne::dueDates_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days"); // 0: monthly
    QTest::addColumn<QStringList>("expected");

    // Months are counted from the first date, not from the previous one: after 28/02 comes 31/03,
    // where stepping on from February would give 28/03 and lose the 31st for good.
    QTest::newRow("monthly from 31/01: clamped, each from the first")
        << day("31/01/2025") << 0
        << QStringList{"31/01/2025", "28/02/2025", "31/03/2025", "30/04/2025", "31/05/2025"};
    QTest::newRow("monthly from 31/01 in a leap year")
        << day("31/01/2024") << 0 << QStringList{"31/01/2024", "29/02/2024", "31/03/2024"};
    QTest::newRow("monthly from 30/11 across the year's end")
        << day("30/11/2025") << 0 << QStringList{"30/11/2025", "30/12/2025", "30/01/2026", "28/02/2026"};
    QTest::newRow("monthly from 29/02 keeps the 29th")
        << day("29/02/2024") << 0 << QStringList{"29/02/2024", "29/03/2024", "29/04/2024"};
    QTest::newRow("monthly from the 15th")
        << day("15/12/2026") << 0 << QStringList{"15/12/2026", "15/01/2027", "15/02/2027"};
    // Day intervals are not clamped: 31/01 plus 30 days runs past the 28 days of February to
    // 02/03.
    QTest::newRow("every 30 days from 31/01")
        << day("31/01/2025") << 30 << QStringList{"31/01/2025", "02/03/2025", "01/04/2025"};
    QTest::newRow("every 7 days across the month")
        << day("28/02/2024") << 7 << QStringList{"28/02/2024", "06/03/2024", "13/03/2024"};
}

void tst_Carne::dueDates()
{
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QStringList, expected);
    const batch::Interval interval = days == 0 ? batch::Interval::monthly() : batch::Interval::everyDays(days);
    // The number of dates asked for is the length of the expected list, so a row needs no count of
    // its own.
    QCOMPARE(shown(batch::dueDates(first, int(expected.size()), interval)), expected);
}

void tst_Carne::split_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("expected");

    // Division rounds down and the last instalment takes the remainder: 100000 / 3 is 33333 with 1
    // left, so the last is 33334.
    QTest::newRow("1.000,00 in 3") << qint64(100000) << 3 << QList<qint64>{33333, 33333, 33334};
    QTest::newRow("100,00 in 12: 4 centavos left on the last")
        << qint64(10000) << 12 << QList<qint64>{833, 833, 833, 833, 833, 833, 833, 833, 833, 833, 833, 837};
    // Parentheses matter here: twelve elements of 1000, where braces would make a list of the two
    // values 12 and 1000.
    QTest::newRow("120,00 in 12, even") << qint64(12000) << 12 << QList<qint64>(12, 1000);
    QTest::newRow("0,02 in 2") << qint64(2) << 2 << QList<qint64>{1, 1};
    QTest::newRow("0,13 in 12") << qint64(13) << 12 << QList<qint64>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    // The split itself has no upper limit; planErrors refuses this same total because of its
    // second half.
    QTest::newRow("1.999.999,99 in 2") << qint64(199999999) << 2 << QList<qint64>{99999999, 100000000};
}

void tst_Carne::split()
{
    QFETCH(qint64, total);
    QFETCH(int, count);
    QFETCH(QList<qint64>, expected);
    const std::vector<qint64> parts = batch::splitTotal(total, count);
    QCOMPARE(asList(parts), expected);
    // The qint64(0) start value keeps the sum in 64 bits, since accumulate adds in the type of its
    // start value.
    QCOMPARE(std::accumulate(parts.begin(), parts.end(), qint64(0)), total);
}

void tst_Carne::numbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("firstSecondLast");

    // The position is padded with zeros to the width of the count: 2 of 12 is 02/12, 2 of 120 is
    // 002/120, and 2 of 2 needs none.
    QTest::newRow("17 of 12") << "17" << 12 << QStringList{"17-01/12", "17-02/12", "17-12/12"};
    QTest::newRow("none of 12") << "" << 12 << QStringList{"01/12", "02/12", "12/12"};
    QTest::newRow("none of 120") << "" << 120 << QStringList{"001/120", "002/120", "120/120"};
    QTest::newRow("A-5 of 2") << "A-5" << 2 << QStringList{"A-5-1/2", "A-5-2/2", "A-5-2/2"};
}

void tst_Carne::numbers()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(QStringList, firstSecondLast);
    const QStringList numbers = batch::instalmentNumbers(typed, count);
    // Comes first because at(1) below needs at least two numbers; a failed comparison leaves the
    // test.
    QCOMPARE(numbers.size(), count);
    QCOMPARE((QStringList{numbers.first(), numbers.at(1), numbers.last()}), firstSecondLast);
}

void tst_Carne::planErrors_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("first");
    // 0 is monthly and -1 stands for an interval of zero days, as 0 is already taken.
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("cents");
    // True when the cents are the whole carnê's, false when they are each note's.
    QTest::addColumn<bool>("total");
    QTest::addColumn<bool>("accepted");

    const QDate first = day("10/01/2027");
    QTest::newRow("12 monthly of 100,00") << 12 << first << 0 << qint64(10000) << true << true;
    QTest::newRow("1 instalment") << 1 << first << 0 << qint64(10000) << true << false;
    QTest::newRow("121 instalments") << 121 << first << 0 << qint64(100000) << true << false;
    QTest::newRow("120 instalments") << 120 << first << 0 << qint64(100000) << true << true;
    QTest::newRow("no first due date") << 12 << QDate() << 0 << qint64(10000) << true << false;
    QTest::newRow("every 0 days") << 12 << first << -1 << qint64(10000) << true << false;
    QTest::newRow("no amount") << 12 << first << 0 << qint64(0) << true << false;
    // 11 / 12 rounds down to 0, so the first notes would be for nothing; 12 centavos give exactly
    // 1 each and pass.
    QTest::newRow("total 0,11 in 12: less than a centavo each") << 12 << first << 0 << qint64(11) << true << false;
    QTest::newRow("total 0,12 in 12") << 12 << first << 0 << qint64(12) << true << true;
    QTest::newRow("each 1.000.000,00") << 2 << first << 0 << qint64(100000000) << false << false;
    QTest::newRow("each 999.999,99") << 2 << first << 0 << qint64(99999999) << false << true;
    QTest::newRow("total 1.999.999,98 in 2") << 2 << first << 0 << qint64(199999998) << true << true;
    // The split gives 99999999 and 100000000, so the last share has to be checked, not just the
    // rounded-down one.
    QTest::newRow("total 1.999.999,99 in 2: the last above the words' range")
        << 2 << first << 0 << qint64(199999999) << true << false;
}

void tst_Carne::planErrors()
{
    QFETCH(int, count);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(qint64, cents);
    QFETCH(bool, total);
    QFETCH(bool, accepted);
    batch::CarnePlan plan;
    plan.count = count;
    plan.firstDue = first;
    plan.interval = days == 0 ? batch::Interval::monthly() : batch::Interval::everyDays(days < 0 ? 0 : days);
    plan.cents = cents;
    plan.amount = total ? batch::CarnePlan::Amount::Total : batch::CarnePlan::Amount::EachInstalment;
    // An empty string means the plan is accepted; the wording of a refusal is not compared here.
    QCOMPARE(batch::planError(plan).isEmpty(), accepted);
}

void tst_Carne::eachNoteStatesItsOwnAmountAndDate()
{
    // Counts the message boxes raised while the notes are made; none may appear.
    MessageCapture boxes;
    note::Note base;
    base.numero = QStringLiteral("ignored");
    base.cidade = QStringLiteral("Anápolis");
    base.estado = QStringLiteral("GO");
    base.emissor = QStringLiteral("Loja Central");
    base.emitente = QStringLiteral("Maria");
    base.endereco = QStringLiteral("Rua A, 1\r\nCentro");
    base.valor = QStringLiteral("1.000,00");
    base.extenso = QStringLiteral("Um Mil Reais.");

    // Interval and kind of amount keep their defaults, which the results below show to be monthly
    // and a total.
    batch::CarnePlan plan;
    plan.count = 3;
    plan.firstDue = day("31/01/2025");
    plan.cents = 100000;
    const std::vector<note::Note> notes =
        batch::carneNotes(base, batch::instalments(QStringLiteral("17"), plan), brazil());

    QCOMPARE(notes.size(), std::size_t(3));
    const note::Note &second = notes[1];
    QCOMPARE(second.numero, QStringLiteral("17-2/3"));
    QCOMPARE(second.dueDate, day("28/02/2025"));
    // The space at the end belongs to the expected date text.
    QCOMPARE(second.vencimento, QStringLiteral("sexta-feira, 28 de fevereiro de 2025 "));
    QCOMPARE(second.vencimento2, second.vencimento);
    QCOMPARE(second.valor, QStringLiteral("333,33"));
    QCOMPARE(second.cents, qint64(33333));
    QCOMPARE(second.extenso, QStringLiteral("Trezentos e Trinta e Três Reais, e Trinta e Três Centavos."));
    // The leftover centavo must reach both the figures and the words of the last note.
    const note::Note &last = notes[2];
    QCOMPARE(last.valor, QStringLiteral("333,34"));
    QCOMPARE(last.extenso, QStringLiteral("Trezentos e Trinta e Três Reais, e Trinta e Quatro Centavos."));
    QCOMPARE(last.cidade2, QStringLiteral("Anápolis"));
    QCOMPARE(last.estado2, QStringLiteral("GO"));
    QCOMPARE(last.emitente, base.emitente);
    QCOMPARE(last.endereco, base.endereco);
    // The base note has no issue date, and making the notes must not supply one.
    QVERIFY(!last.issueDate.isValid());
    QCOMPARE(boxes.count(), 0);
}

QTEST_APPLESS_MAIN(tst_Carne)
#include "tst_carne.moc"

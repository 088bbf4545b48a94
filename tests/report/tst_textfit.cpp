// Breaking a long text into two lines: the break the fit takes is the most even one, as a
// slow reference that measures both lines at every blank finds it, and a text of 100,000
// characters is fitted in linear time.
#include "report/quickrep.h"
#include "report/textfit.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

QFont noteFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

struct Lines
{
    QString first;
    QString second;
};

// Every blank after a word tried, both lines measured whole.
Lines referenceBreak(const QFont &font, int pixelSize, const QString &text)
{
    const QFont sized = report::fontAtPixelSize(font, pixelSize);
    Lines best;
    double bestWidest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (!text[i].isSpace() || text[i - 1].isSpace())
            continue;
        const QString first = text.left(i);
        const QString second = text.mid(i).trimmed();
        if (second.isEmpty())
            continue;
        const double widest =
            std::max(report::referenceLineWidth(sized, first), report::referenceLineWidth(sized, second));
        if (widest < bestWidest) {
            bestWidest = widest;
            best = {first, second};
        }
    }
    return best;
}

} // namespace

class tst_TextFit : public QObject
{
    Q_OBJECT
private slots:
    void mostEvenBreak_data();
    void mostEvenBreak();
    void longTextInLinearTime();
};

void tst_TextFit::mostEvenBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a payee of five words") << QStringLiteral("Distribuidora de Papéis Paulista Ltda.");
    QTest::newRow("a long date") << QStringLiteral("quarta-feira, 27 de setembro de 2027");
    QTest::newRow("a narrow word and a wide one") << QStringLiteral("iiii iiii iiii WWWWWWWWWWWW");
    QTest::newRow("blanks doubled between words")
        << QStringLiteral("Comércio  de  Máquinas   Agrícolas Irmãos");
    QTest::newRow("a blank before the first word") << QStringLiteral(" Transportadora São José Ltda ME");
    QTest::newRow("tabs and no-break spaces among blanks")
        << QStringLiteral("Rua\tdas Flores,\u00a0100 Setor\u2003Central Goiânia");
    QTest::newRow("one word before a long tail")
        << QStringLiteral("A Indústria e Comércio de Alimentos Nordeste");
    QTest::newRow("accents, dashes and signs") << QStringLiteral("Cinqüenta — Ω R$ 1.234,56 nº 7 São João");
    QTest::newRow("ligature letters") << QStringLiteral("Grafite fino flores fluminense officina");
}

void tst_TextFit::mostEvenBreak()
{
    QFETCH(QString, text);
    const QFont font = noteFont();
    const double width = report::referenceLineWidth(font, text);
    // Too wide for one line even at the smallest size, room for two above.
    const report::TextFit fit = report::fitText(font, text, width * 0.55, 100);
    QCOMPARE(fit.lines.size(), 2);
    const Lines expected = referenceBreak(font, fit.pixelSize, text);
    QCOMPARE(fit.lines[0], expected.first);
    QCOMPARE(fit.lines[1], expected.second);
}

void tst_TextFit::longTextInLinearTime()
{
    const QStringList words = {QStringLiteral("Distribuidora"), QStringLiteral("de"),
                               QStringLiteral("Papéis"), QStringLiteral("Paulista"), QStringLiteral("Ltda.")};
    QString text;
    for (int i = 0; text.size() < 100000; ++i)
        text += words[i % words.size()] + u' ';
    QElapsedTimer timer;
    timer.start();
    const report::TextFit fit = report::fitText(noteFont(), text, 600, 30);
    // Measured at every blank again it took minutes; once, a tenth of a second.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(fit.lines.size(), 2);
    QCOMPARE(fit.lines.join(u' ').size(), text.trimmed().size());
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"

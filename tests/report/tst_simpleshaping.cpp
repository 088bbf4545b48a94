// Latin text shaped without the text engine gives what the engine gives, to the last bit: the
// glyphs, their places, the line's natural width and ascent, the reference width; text the
// engine must shape, and fonts whose features could act on Latin letters, take the engine.
#include "report/quickrep.h"
#include "report/simpleshaping.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QTextLayout>

namespace {

// Checks a shaper that bypasses the text engine against Qt's own layout. For each row of font,
// resolution and metrics mode, the strings of corpus() go through both report::SimpleShaper and a
// QTextLayout on an image of that resolution, and the results are compared. The other two tests
// cover refusal: a usable shaper must turn down certain texts, and certain fonts must make the
// shaper unusable altogether.
struct Setup
{
    QFont font;
    int dpi;
    bool design;
};

QImage deviceOf(int dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // Qt stores resolution as whole dots per metre: 96 dpi gives 3779.53, stored as 3780, which
    // still rounds back to 96.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

QFont noteFont(double points, bool bold, bool design)
{
    QFont font = report::typesetFont(QFont(QStringLiteral("Arial"), 10, bold ? QFont::Bold : QFont::Normal));
    font.setPointSizeF(points);
    // Design metrics go with unhinted outlines, so the same flag must reach this font, the shaper
    // and the layout's QTextOption.
    if (design)
        font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Every character the shaper takes, alone, after and before others, in pairs, and the texts
// of a note.
QStringList corpus()
{
    QString characters;
    for (char16_t c = 0x20; c < 0x180; ++c) {
        // Control characters have no place in a line of text, and the soft hyphen is one the
        // shaper must refuse, as otherTextTakesTheEngine checks.
        if (c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xAD)
            characters += QChar(c);
    }
    characters += QStringLiteral("ƒˆ˜–—‘’‚“”„†‡•…‰‹›€™");
    QStringList lines;
    for (const QChar c : std::as_const(characters)) {
        const QString one(c);
        lines << one << u'a' + one << one + u'a' << one + u' ' << u'_' + one << one + QStringLiteral("/ ")
              << QStringLiteral("Loja ") + one + one;
    }
    // The pairs do not overlap, but the windows of seven do: starting at every second character,
    // they also cover neighbours such as the second and third. Near the end mid() just returns
    // fewer characters.
    for (qsizetype i = 0; i + 1 < characters.size(); i += 2)
        lines << characters.mid(i, 2) << characters.mid(i, 7);
    lines << characters << QStringLiteral("sábado, 15 de maio de 2027 ")
          << QStringLiteral("12.345.678/0001-95")
          << QStringLiteral("Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos.")
          << QStringLiteral("Rua das Acácias, 12, Setor Central, Goiânia - GO") << QString(38, u'_')
          << QStringLiteral("Nº  ") << QStringLiteral("  ") << QStringLiteral("fi fl ffi ffl");
    return lines;
}

} // namespace

class tst_SimpleShaping : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs a test once for each row of the _data slot with its name, and QFETCH finds
    // columns by name and type, so both must match.
    void sameAsTheTextEngine_data();
    void sameAsTheTextEngine();
    void otherTextTakesTheEngine_data();
    void otherTextTakesTheEngine();
    void otherFontsTakeTheEngine_data();
    void otherFontsTakeTheEngine();
};

void tst_SimpleShaping::sameAsTheTextEngine_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("design");
    // The note's sizes: its 10 pt, the fitted 7.5 pt, the heading's bold 20 pt.
    for (const double points : {10.0, 7.5}) {
        QTest::addRow("PDF at 1200 dpi, %.1f pt", points) << noteFont(points, false, true) << 1200 << true;
        QTest::addRow("reference at 96 dpi, %.1f pt", points)
            << noteFont(points, false, false) << 96 << false;
        QTest::addRow("screen at 120 dpi, %.1f pt", points) << noteFont(points, false, false) << 120 << false;
    }
    QTest::newRow("PDF at 1200 dpi, bold 20 pt") << noteFont(20, true, true) << 1200 << true;
    QTest::newRow("reference at 96 dpi, bold 20 pt") << noteFont(20, true, false) << 96 << false;
}

void tst_SimpleShaping::sameAsTheTextEngine()
{
    QFETCH(QFont, font);
    QFETCH(int, dpi);
    QFETCH(bool, design);
    const report::SimpleShaper shaper(font, dpi, design);
    QVERIFY(shaper.usable());
    const QImage device = deviceOf(dpi);
    const QFontMetricsF metrics(font, &device);
    for (const QString &text : corpus()) {
        QTextLayout layout(text, font, &device);
        QTextOption option;
        // With no wrapping and no width set, the one line takes the whole text when endLayout()
        // closes the layout, so it is measured only after that.
        option.setWrapMode(QTextOption::NoWrap);
        option.setUseDesignMetrics(design);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        line.setPosition(QPointF(0, 0));
        const QList<QGlyphRun> runs = line.glyphRuns();
        QGlyphRun run;
        double width = 0;
        QVERIFY2(shaper.shape(text, run, width), qPrintable(text));
        // A failed QCOMPARE leaves the function, so front() below is never reached on an empty
        // list. A second run would mean the engine had split the text.
        QCOMPARE(runs.size(), 1);
        QCOMPARE(run.glyphIndexes(), runs.front().glyphIndexes());
        QCOMPARE(run.positions(), runs.front().positions());
        QCOMPARE(width, line.naturalTextWidth());
        QCOMPARE(shaper.ascent(), line.ascent());
        // QFontMetricsF has no design metrics switch, so its advance is a fair reference only for
        // the rows that leave them off.
        if (!design)
            QCOMPARE(shaper.advance(text), metrics.horizontalAdvance(text));
    }
}

void tst_SimpleShaping::otherTextTakesTheEngine_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a combining accent") << QStringLiteral("Jose\u0301");
    QTest::newRow("a soft hyphen") << QStringLiteral("Ara\u00ADújo");
    QTest::newRow("Japanese, from another font") << QStringLiteral("日本");
    QTest::newRow("a tab") << QStringLiteral("a\tb");
    QTest::newRow("an emoji, beyond the BMP") << QStringLiteral("a\U0001F600");
    QTest::newRow("empty") << QString();
}

void tst_SimpleShaping::otherTextTakesTheEngine()
{
    QFETCH(QString, text);
    const report::SimpleShaper shaper(noteFont(10, false, true), 1200, true);
    // The font itself is accepted, so the refusals below come from the text alone: shape() returns
    // false and advance() returns -1, for empty text too.
    QVERIFY(shaper.usable());
    QGlyphRun run;
    double width = 0;
    QVERIFY(!shaper.shape(text, run, width));
    QCOMPARE(shaper.advance(text), -1.0);
}

void tst_SimpleShaping::otherFontsTakeTheEngine_data()
{
    QTest::addColumn<QString>("family");
    // Each caught by one guard alone: the table of features, the probe, or both.
    QTest::newRow("DejaVu Sans, fontconfig's substitute where Liberation is missing: ligates fi")
        << "DejaVu Sans";
    QTest::newRow("DejaVu Sans Mono: ligatures in its table that no Latin probe shows") << "DejaVu Sans Mono";
    QTest::newRow("D050000L (dingbats): no features, but no glyphs for most Latin letters") << "D050000L";
}

void tst_SimpleShaping::otherFontsTakeTheEngine()
{
    QFETCH(QString, family);
    QFont font = report::typesetFont(QFont(family, 10));
    // Font matching silently substitutes a missing family, so the resolved name is checked;
    // otherwise the row would judge some other font.
    if (QRawFont::fromFont(font).familyName() != family)
        QSKIP(qPrintable(family + QStringLiteral(" is not installed")));
    QVERIFY(!report::SimpleShaper(font, 1200, true).usable());
    QVERIFY(!report::SimpleShaper(font, 96, false).usable());
}

// Fonts need the application object that QTEST_MAIN creates, and a Q_OBJECT class defined in a
// .cpp needs its .moc included after it.
QTEST_MAIN(tst_SimpleShaping)
#include "tst_simpleshaping.moc"

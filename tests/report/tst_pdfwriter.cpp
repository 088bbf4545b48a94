// report::writePdf: every page of a source in one PDF, without widgets or printing.
#include "pdftext.h"
#include "report/pdfwriter.h"
#include "report/quickrep.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

class NumberedPages : public report::PageSource
{
public:
    explicit NumberedPages(int count = 3)
        : m_count(count)
    {
    }
    int pageCount() const override { return m_count; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Folha %1").arg(index + 1));
        painter.drawText(QPointF(dpi, dpi * 2), QStringLiteral("Nota Promissória"));
    }

private:
    int m_count;
};

// Colours and a word at known places, one of them through a moved painter.
class MarkedPage : public report::PageSource
{
public:
    int pageCount() const override { return 1; }
    void drawPage(int, QPainter &painter, double dpi) override
    {
        painter.fillRect(QRectF(dpi, dpi, dpi, dpi / 2), Qt::red);
        painter.save();
        painter.translate(dpi * 3, dpi);
        painter.fillRect(QRectF(0, 0, dpi / 2, dpi), QColor(0, 0, 255));
        painter.restore();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 4));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi * 4), kWord);
        wordWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(kWord) * 72 / dpi;
    }
    const QString kWord = QStringLiteral("Promissória");
    double wordWidth = 0;
};

// Many pages in two faces of a font.
class TwoFacePages : public report::PageSource
{
public:
    int pageCount() const override { return 40; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Parcela %1").arg(index + 1));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi * 2), QStringLiteral("Nota Promissória"));
    }
};

QImage rendered(const QString &pdf, int dpi)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    if (!pdftoppm.waitForFinished(20000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage::fromData(pdftoppm.readAllStandardOutput(), "PPM");
}

} // namespace

class tst_PdfWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryPage();
    void failureLeavesNoFileBehind();
    void paintsWhereThePainterPaints();
    void embedsEachFaceOnce();
    void manyPagesInTheTree();
};

void tst_PdfWriter::writesEveryPage()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("pages.pdf"));
    NumberedPages pages;
    QString error;
    QVERIFY2(report::writePdf(pages, fileName, &error), qPrintable(error));
    QCOMPARE(pdfText(fileName), QStringLiteral("Folha 1 Nota Promissória Folha 2 Nota Promissória Folha 3 Nota Promissória"));
}

void tst_PdfWriter::failureLeavesNoFileBehind()
{
    QTemporaryDir dir;
    // A folder in the way of the temporary file's rename.
    const QString fileName = dir.filePath(QStringLiteral("taken"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    NumberedPages pages;
    QString error;
    QVERIFY(!report::writePdf(pages, fileName, &error));
    QVERIFY2(error.startsWith(QStringLiteral("The file \"%1\" cannot be written: ").arg(fileName)), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("taken")});
}

void tst_PdfWriter::paintsWhereThePainterPaints()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("marks.pdf"));
    MarkedPage page;
    QVERIFY(report::writePdf(page, fileName, nullptr));

    // At 72 dpi a pixel is a point: the red box spans 72..144 × 72..108, the blue one
    // 216..252 × 72..144.
    const QImage image = rendered(fileName, 72);
    QCOMPARE(image.size(), QSize(595, 842));
    const auto at = [&](int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; };
    QCOMPARE(at(74, 74), 0xFF0000u);
    QCOMPARE(at(142, 106), 0xFF0000u);
    QCOMPARE(at(146, 90), 0xFFFFFFu);
    QCOMPARE(at(108, 110), 0xFFFFFFu);
    QCOMPARE(at(218, 74), 0x0000FFu);
    QCOMPARE(at(250, 142), 0x0000FFu);
    QCOMPARE(at(254, 142), 0xFFFFFFu);

    // The word reads back whole, starts where it was drawn and is as wide as it was shaped.
    const QList<PdfWord> words = pdfWords(fileName);
    QCOMPARE(words.size(), 1);
    QCOMPARE(words[0].text, page.kWord);
    QVERIFY2(std::abs(words[0].box.left() - 72) < 0.5, qPrintable(QString::number(words[0].box.left())));
    QVERIFY2(std::abs(words[0].box.width() - page.wordWidth) < 0.25,
             qPrintable(QStringLiteral("%1 vs %2").arg(words[0].box.width()).arg(page.wordWidth)));
    QVERIFY(words[0].box.bottom() > 280 && words[0].box.top() < 288);
}

void tst_PdfWriter::embedsEachFaceOnce()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("faces.pdf"));
    TwoFacePages pages;
    QVERIFY(report::writePdf(pages, fileName, nullptr));
    // Each face once: embedded, a subset, with its characters named.
    const QList<PdfFont> fonts = pdfFonts(fileName);
    QCOMPARE(fonts.size(), 2);
    QVERIFY2(fonts[0].name.endsWith(u"+LiberationSans"), qPrintable(fonts[0].name));
    QVERIFY2(fonts[1].name.endsWith(u"+LiberationSans-Bold"), qPrintable(fonts[1].name));
    for (const PdfFont &font : fonts)
        QVERIFY(font.embedded && font.subset && font.namesCharacters);
    QCOMPARE(pdfPageText(fileName, 1), QStringLiteral("Parcela 1 Nota Promissória"));
    QCOMPARE(pdfPageText(fileName, 40), QStringLiteral("Parcela 40 Nota Promissória"));
}

// More pages than one node of the page tree holds, a text repeated on each (written once).
void tst_PdfWriter::manyPagesInTheTree()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("many.pdf"));
    NumberedPages pages(4100);
    QVERIFY(report::writePdf(pages, fileName, nullptr));
    QCOMPARE(pdfPageCount(fileName), 4100);
    QCOMPARE(pdfPageText(fileName, 4097), QStringLiteral("Folha 4097 Nota Promissória"));
    QCOMPARE(pdfPageText(fileName, 4100), QStringLiteral("Folha 4100 Nota Promissória"));
    QProcess pdftops;
    pdftops.start(QStringLiteral("pdftops"), {QStringLiteral("-f"), QStringLiteral("4090"), fileName,
                                              dir.filePath(QStringLiteral("many.ps"))});
    QVERIFY(pdftops.waitForFinished(60000));
    QCOMPARE(pdftops.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(pdftops.readAllStandardError()), QString());
}

QTEST_MAIN(tst_PdfWriter)
#include "tst_pdfwriter.moc"

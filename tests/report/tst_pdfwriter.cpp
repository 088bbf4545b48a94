// report::writePdf: every page of a source in one PDF, without widgets or printing.
#include "pdftext.h"
#include "report/pdfwriter.h"
#include "report/quickrep.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

class NumberedPages : public report::PageSource
{
public:
    int pageCount() const override { return 3; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Folha %1").arg(index + 1));
    }
};

} // namespace

class tst_PdfWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryPage();
    void failureLeavesNoFileBehind();
};

void tst_PdfWriter::writesEveryPage()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("pages.pdf"));
    NumberedPages pages;
    QString error;
    QVERIFY2(report::writePdf(pages, fileName, &error), qPrintable(error));
    QCOMPARE(pdfText(fileName), QStringLiteral("Folha 1 Folha 2 Folha 3"));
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

QTEST_MAIN(tst_PdfWriter)
#include "tst_pdfwriter.moc"

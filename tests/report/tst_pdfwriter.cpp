// report::writePdf: every page of a source in one PDF, without widgets or printing, read
// back by the readers users have.
#include "notedocument.h"
#include "pdftext.h"
#include "report/pdfcanvas.h"
#include "report/pdfwriter.h"
#include "report/quickrep.h"
#include "report/renderer.h"
#include "samplenote.h"
#include "unit1.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>

// Lets a QVariant carry the reader, as the test tables do; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(PdfReader)

namespace {

// Pages that differ in their number alone; the second line is the same on all of them. The count
// is a parameter so that the same source serves three pages and thousands.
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
        // A sixth of an inch is 12 pt whatever the resolution, so the page looks the same at any
        // dpi the writer picks.
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        // The index counts from 0, the printed number from 1. The point is the baseline's start,
        // one inch from the left and from the top.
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
        // The move applies to the blue box alone; without the restore the word below would start
        // three inches further right.
        painter.save();
        painter.translate(dpi * 3, dpi);
        painter.fillRect(QRectF(0, 0, dpi / 2, dpi), QColor(0, 0, 255));
        painter.restore();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 4));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi * 4), kWord);
        // Measured against the painter's own device, then turned from device pixels into points,
        // the unit in which the word is read back.
        wordWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(kWord) * 72 / dpi;
    }
    const QString kWord = QStringLiteral("Promissória");
    // In points; stays 0 until drawPage has run, so it is to be read after writePdf.
    double wordWidth = 0;
};

// Many pages in two faces of a font.
class TwoFacePages : public report::PageSource
{
public:
    // Enough pages that a font embedded anew for each would show in the file's font list.
    int pageCount() const override { return 40; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Parcela %1").arg(index + 1));
        // The painter keeps its own copy of the font, so the bold one must be set again to take
        // effect.
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi * 2), QStringLiteral("Nota Promissória"));
    }
};

// Pages 1, 3, … in the regular face only, pages 2, 4, … in the bold one as well.
class AlternatingFacePages : public report::PageSource
{
public:
    int pageCount() const override { return 4; }
    void drawPage(int index, QPainter &painter, double dpi) override
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(int(dpi / 6));
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi), QStringLiteral("Parcela %1").arg(index + 1));
        // Index 0 is page 1, so even indexes are the odd-numbered pages and end here without the
        // bold face.
        if (index % 2 == 0)
            return;
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QPointF(dpi, dpi * 2), QStringLiteral("Nota Promissória"));
    }
};

// A line in the face of one font file, as the renderer hands it over: one glyph run.
class FaceFilePage : public report::PageSource
{
public:
    FaceFilePage(QString file, QString text)
        : m_file(std::move(file))
        , m_text(std::move(text))
    {
    }
    int pageCount() const override { return 1; }
    void drawPage(int, QPainter &painter, double dpi) override
    {
        // Loaded straight from the file, so no font matching can put another face in its place.
        const QRawFont font(m_file, dpi / 6);
        const QList<quint32> glyphs = font.glyphIndexesForString(m_text);
        // Design metrics are unhinted: the advances keep their proportions whatever the pixel
        // size.
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        QList<QPointF> positions;
        QPointF pen;
        // Every glyph is placed where the pen stands before its own advance is added: the first at
        // 0, the second at the first one's advance. The run thus has one position per glyph.
        for (const QPointF &advance : advances) {
            positions.append(pen);
            pen += advance;
        }
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // Needs a painter that a PdfCanvas belongs to, as when writePdf draws the page. The text
        // goes along with the run because glyph indexes alone do not tell which characters they
        // stand for.
        report::PdfCanvas::of(painter)->drawGlyphRun(painter.combinedTransform(), QPointF(dpi, dpi), run,
                                                     Qt::black, m_text);
    }

private:
    QString m_file;
    QString m_text;
};

// Two labels on one line, the second a gap of `gap` design pixels after the first's text.
class SideBySide : public report::PageSource
{
public:
    SideBySide(const QString &first, const QString &second, double gap)
    {
        m_report.Margins = {100, 100, 100, 100};
        auto *band = new TQRBand(&m_report);
        band->Height = report::pixelsToTenths(100);
        const auto label = [&](double left, const QString &text) {
            auto *label = new TQRLabel(band);
            label->Left = report::pixelsToTenths(left);
            label->Top = report::pixelsToTenths(20);
            label->Height = report::pixelsToTenths(17);
            label->setCaption(text);
            return label;
        };
        const TQRLabel *before = label(20, first);
        label(20 + before->measuredTextWidth() + gap, second);
    }
    int pageCount() const override { return 1; }
    void drawPage(int, QPainter &painter, double dpi) override { report::renderPage(m_report, painter, dpi); }

private:
    TQuickRep m_report;
};

// Notes whose data have blanks, one maker with a ligature that the note's font lacks, one
// payee and one maker with a character only a fallback face has, one maker typed decomposed,
// one payee in characters no font draws, a maker with a mark no letter composes with, a
// payee with a mark that only a fallback face has, one with a fallback face mid-word and one
// with a letter and a mark that no one face draws.
std::vector<note::Note> notesWithWords(TForm1 &form)
{
    samplenote::fill(form);
    std::vector<note::Note> notes(6, form.currentNote());
    notes[0].emitente = QStringLiteral("Maria da Silva Souza");
    notes[1].emitente = QStringLiteral("Co\uFB00ee Torrado Ltda");
    notes[2].emitente = QStringLiteral("José Antônio de Souza Filho");
    // Blanks on either side of a run in a fallback face.
    notes[3].emitente = QStringLiteral("Ana Ñandú ☂ Souza");
    notes[3].emissor = QStringLiteral("Loja ☺ Feliz");
    // Letters typed as a base and a combining mark: drawn and read as the composed letters.
    notes[4].emitente = QStringLiteral("Jose\u0301 Ma\u0304ria da Conceic\u0327a\u0303o");
    // A payee that no installed font draws (the tests' machine has no CJK font): read all the same.
    notes[5].emissor = QStringLiteral("東京商事株式会社");
    // A letter and a mark that compose to no character: one word all the same, also where
    // the mark is in a fallback face only (the note's font without Liberation Sans lacks
    // U+0307; none of the note's fonts has U+20D7).
    notes[5].emitente = QStringLiteral("Q\u0307x Souza");
    notes[4].emissor = QStringLiteral("Vetor A\u20D7B Engenharia");
    // A letter and its mark in a fallback face in the middle of a long word (without Liberation
    // Sans, the note's font has neither).
    notes[2].emissor = QStringLiteral("Tunde Ad\u00E9b\u00E1y\u1ECD\u0300 Com\u00E9rcio");
    // A letter that only the note's font has (U+1D79) under a mark that only a fallback face
    // has: no face draws the two.
    notes[1].emissor = QStringLiteral("Ma\u1D79\u20D7ria Souza");
    for (size_t i = 0; i < notes.size(); ++i) {
        notes[i].numero = QStringLiteral("N-%1").arg(i + 1);
        notes[i].cidade = notes[i].cidade2 = QStringLiteral("São José do Rio Preto");
    }
    return notes;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every stream of `pdf`, inflated (the writer deflates each with zlib).
QList<QByteArray> inflatedStreams(const QByteArray &pdf)
{
    QList<QByteArray> streams;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = pdf.indexOf("\nendstream", at);
        if (end < 0)
            break;
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(quint32(16 << 20), packed.data());
        streams.append(qUncompress(packed + pdf.mid(at, end - at)));
        at = end + 10;
    }
    return streams;
}

// Rasterises the first page with pdftoppm, which writes the picture to standard output when no
// output name is given. A null image means that it failed.
QImage rendered(const QString &pdf, int dpi)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    // Also false when the program could not be started, so a missing pdftoppm gives the null image
    // too.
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
    void fileFacts();
    void embedsEachFaceOnce();
    void pagesNameOnlyTheirFonts();
    void manyPagesInTheTree();
    void readersSeeEveryWord_data();
    void readersSeeEveryWord();
    void twoTextsTwoWords_data();
    void twoTextsTwoWords();
    void textStaysTextInAnyFace_data();
    void textStaysTextInAnyFace();
};

namespace {

void addReaderRows()
{
    // The column's name and type must match the QFETCH of the tests that use these rows.
    QTest::addColumn<PdfReader>("reader");
    QTest::newRow("poppler's pdftotext") << PdfReader::Poppler;
    QTest::newRow("mupdf's mutool") << PdfReader::Mupdf;
    QTest::newRow("pdfminer's pdf2txt with its defaults") << PdfReader::Pdfminer;
    QTest::newRow("pdf.js") << PdfReader::Pdfjs;
    QTest::newRow("pypdf") << PdfReader::Pypdf;
}

} // namespace

void tst_PdfWriter::writesEveryPage()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("pages.pdf"));
    NumberedPages pages;
    QString error;
    QVERIFY2(report::writePdf(pages, fileName, &error), qPrintable(error));
    // One string for the whole file, so the order of the pages and of the lines within them is
    // checked as well.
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
    // The beginning alone is compared; the reason after the colon is left open.
    QVERIFY2(error.startsWith(QStringLiteral("The file \"%1\" cannot be written: ").arg(fileName)), qPrintable(error));
    // Hidden entries are listed too, so a temporary file with a leading dot would be found. The
    // folder in the way must survive the failed write.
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
    // The page is A4 exactly, 595.276 x 841.89 points: a renderer rounds it up.
    const QImage image = rendered(fileName, 72);
    QCOMPARE(image.size(), QSize(596, 842));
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

// The page box is A4 exactly; the trailer's /ID comes from the content: the same document
// writes the same file, another document another /ID.
void tst_PdfWriter::fileFacts()
{
    QTemporaryDir dir;
    const auto written = [&](report::PageSource &pages, const QString &name) {
        const QString fileName = dir.filePath(name);
        if (!report::writePdf(pages, fileName, nullptr))
            return QByteArray();
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The creation date is part of the content: the two are written within one second.
    NumberedPages three(3), again(3), four(4);
    const QRegularExpression date(QStringLiteral("/CreationDate \\(D:\\d+Z\\)"));
    const auto dateOf = [&](const QByteArray &pdf) { return date.match(QString::fromLatin1(pdf)).captured(); };
    QByteArray first, second;
    for (int attempt = 0; attempt < 3 && (first.isEmpty() || dateOf(first) != dateOf(second)); ++attempt) {
        first = written(three, QStringLiteral("a.pdf"));
        second = written(again, QStringLiteral("b.pdf"));
    }
    const QByteArray other = written(four, QStringLiteral("c.pdf"));
    QVERIFY(!first.isEmpty() && !other.isEmpty());
    QVERIFY(first.contains("/MediaBox[0 0 595.276 841.89]"));
    QCOMPARE(first, second);
    const QRegularExpression id(QStringLiteral("/ID\\[<([0-9a-f]{32})><([0-9a-f]{32})>\\]"));
    const QRegularExpressionMatch firstId = id.match(QString::fromLatin1(first.right(400)));
    const QRegularExpressionMatch otherId = id.match(QString::fromLatin1(other.right(400)));
    QVERIFY(firstId.hasMatch() && otherId.hasMatch());
    QCOMPARE(firstId.captured(1), firstId.captured(2));
    QVERIFY(firstId.captured(1) != otherId.captured(1));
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
    // A subset font's name carries a tag and a plus sign before the real name. The order is fixed
    // here too: regular first, then bold.
    QVERIFY2(fonts[0].name.endsWith(u"+LiberationSans"), qPrintable(fonts[0].name));
    QVERIFY2(fonts[1].name.endsWith(u"+LiberationSans-Bold"), qPrintable(fonts[1].name));
    for (const PdfFont &font : fonts)
        QVERIFY(font.embedded && font.subset && font.namesCharacters);
    // The first and the last page share one subset, which must therefore hold characters met on
    // later pages, such as the digits of 40.
    QCOMPARE(pdfPageText(fileName, 1), QStringLiteral("Parcela 1 Nota Promissória"));
    QCOMPARE(pdfPageText(fileName, 40), QStringLiteral("Parcela 40 Nota Promissória"));
}

// Readers parse a page's resources for every page: each names only the fonts it uses.
void tst_PdfWriter::pagesNameOnlyTheirFonts()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("pages.pdf"));
    AlternatingFacePages pages;
    QVERIFY(report::writePdf(pages, fileName, nullptr));
    QCOMPARE(pdfFonts(fileName).size(), 2);
    // Pages count from 1 here and from 0 in drawPage: the odd pages have one face, the even ones
    // two.
    for (int page = 1; page <= pages.pageCount(); ++page)
        QCOMPARE(pdfFonts(fileName, page).size(), page % 2 == 1 ? 1 : 2);
    QCOMPARE(pdfPageText(fileName, 4), QStringLiteral("Parcela 4 Nota Promissória"));
}

// More pages than one node of the page tree holds, a text repeated on each (written once).
void tst_PdfWriter::manyPagesInTheTree()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("many.pdf"));
    NumberedPages pages(4100);
    QVERIFY(report::writePdf(pages, fileName, nullptr));
    QCOMPARE(pdfPageCount(fileName), 4100);
    // Pages close to the end are read by number, which a reader can find only if the page counts
    // kept in the tree add up.
    QCOMPARE(pdfPageText(fileName, 4097), QStringLiteral("Folha 4097 Nota Promissória"));
    QCOMPARE(pdfPageText(fileName, 4100), QStringLiteral("Folha 4100 Nota Promissória"));
    QProcess pdftops;
    // Without a last page given, pdftops converts from 4090 to the end, eleven pages. The
    // PostScript goes to a file, which leaves the error output for complaints.
    pdftops.start(QStringLiteral("pdftops"), {QStringLiteral("-f"), QStringLiteral("4090"), fileName,
                                              dir.filePath(QStringLiteral("many.ps"))});
    QVERIFY(pdftops.waitForFinished(60000));
    QCOMPARE(pdftops.exitCode(), 0);
    // Poppler's tools report damage they can work around on the error output and still exit with
    // 0, so silence is required as well.
    QCOMPARE(QString::fromUtf8(pdftops.readAllStandardError()), QString());
}

void tst_PdfWriter::readersSeeEveryWord_data()
{
    addReaderRows();
}

// The note's fixed wording and its data, each with its blanks, on every page, as each reader
// finds them; also where the note's font is missing (the run under a fontconfig file that
// rejects Liberation Sans).
void tst_PdfWriter::readersSeeEveryWord()
{
    QFETCH(PdfReader, reader);
    samplenote::useSampleEnvironment();
    TForm1 form;
    const std::vector<note::Note> notes = notesWithWords(form);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("notes.pdf"));
    {
        note::NoteDocument document(form, notes, 1);
        QVERIFY(report::writePdf(document, fileName, nullptr));
    }
    for (const PdfFont &font : pdfFonts(fileName))
        QVERIFY2(font.embedded && font.namesCharacters, qPrintable(font.name + u' ' + font.type));

    const QStringList pages = pdfPageTexts(fileName, reader);
    QCOMPARE(pages.size(), int(notes.size()));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const note::Note &note = notes[size_t(page)];
        const QStringList words = {QStringLiteral("Nota Promissória"),
                                   QStringLiteral("pagar por esta única via de nota promissória na praça de"),
                                   QStringLiteral("ou à sua ordem a quantia de"),
                                   QStringLiteral("em moeda corrente deste país."),
                                   note.numero,
                                   note.cidade,
                                   note.emissor,
                                   note.extenso,
                                   QString(note.emitente)
                                       .normalized(QString::NormalizationForm_C)
                                       .replace(QChar(0xFB00), QStringLiteral("ff"))};
        // Each a whole word or words: a blank or the page's end on either side.
        const QString text = u' ' + pages[page] + u' ';
        for (const QString &said : words) {
            QVERIFY2(
                text.contains(u' ' + said + u' '),
                qPrintable(QStringLiteral("page %1 lacks \"%2\": %3").arg(page + 1).arg(said, pages[page])));
        }
    }
}

// The readers every text of the note must read as typed, by the names the rows give them.
const struct
{
    const char *name;
    PdfReader reader;
} kReaders[] = {{"pdftotext", PdfReader::Poppler},
                {"mutool", PdfReader::Mupdf},
                {"pdf2txt", PdfReader::Pdfminer},
                {"pdf.js", PdfReader::Pdfjs},
                {"pypdf", PdfReader::Pypdf}};

void tst_PdfWriter::twoTextsTwoWords_data()
{
    QTest::addColumn<PdfReader>("reader");
    QTest::addColumn<double>("gap");
    // A blank of the note's font is 3.7 design pixels wide: an eighth to two fifths of one.
    for (const auto &reader : kReaders) {
        for (const double gap : {0.5, 1.0, 1.5})
            QTest::addRow("%s, %.1f px apart", reader.name, gap) << reader.reader << gap;
    }
}

// A label and the data beside it, closer than half a blank: two words all the same.
void tst_PdfWriter::twoTextsTwoWords()
{
    QFETCH(PdfReader, reader);
    QFETCH(double, gap);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("apart.pdf"));
    SideBySide page(QStringLiteral("CPF / CNPJ:"), QStringLiteral("529.982.247-25"), gap);
    QVERIFY(report::writePdf(page, fileName, nullptr));
    QCOMPARE(pdfPageTexts(fileName, reader), QStringList{QStringLiteral("CPF / CNPJ: 529.982.247-25")});
}

void tst_PdfWriter::textStaysTextInAnyFace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<PdfReader>("reader");
    const struct
    {
        const char *name;
        const char *file;
        const char *type;
    } faces[] = {
        {"TrueType", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "CID TrueType"},
        {"OpenType with CFF outlines", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
         "CID Type 0C (OT)"},
        // No font file the writer can embed: its outlines as a font of their own.
        {"Type 1", "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "Type 3"},
    };
    for (const auto &face : faces) {
        for (const auto &reader : kReaders)
            QTest::addRow("%s read by %s", face.name, reader.name)
                << QString::fromLatin1(face.file) << QString::fromLatin1(face.type) << reader.reader;
    }
}

void tst_PdfWriter::textStaysTextInAnyFace()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(PdfReader, reader);
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("face.pdf"));
    // Two characters that no installed font draws among them.
    const QString text = QStringLiteral("Nota Promissória de São José 東京");
    FaceFilePage page(file, text);
    QVERIFY(report::writePdf(page, fileName, nullptr));
    const QList<PdfFont> fonts = pdfFonts(fileName);
    QCOMPARE(fonts.size(), 1);
    QCOMPARE(fonts[0].type, type);
    QVERIFY(fonts[0].embedded && fonts[0].namesCharacters);
    QCOMPARE(pdfPageTexts(fileName, reader), QStringList{text});
    // The descriptor tells the face: a regular sans-serif of standard Latin letters, its stem
    // from its weight; drawn as outlines, every glyph has its box (d1), as printers cache.
    const QByteArray pdf = fileBytes(fileName);
    QVERIFY(pdf.contains("/Flags 32/"));
    QVERIFY2(pdf.contains("/StemV 43"), pdf.mid(pdf.indexOf("/StemV"), 12).constData());
    const QList<QByteArray> streams = inflatedStreams(pdf);
    QVERIFY(std::none_of(streams.cbegin(), streams.cend(), [](const QByteArray &s) { return s.contains(" d0\n"); }));
    if (type == u"Type 3")
        QVERIFY(std::count_if(streams.cbegin(), streams.cend(), [](const QByteArray &s) { return s.contains(" d1\n"); }) >=
                text.size() / 2);
}

// Creates the application object that fonts need before the tests run. The moc file is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_PdfWriter)
#include "tst_pdfwriter.moc"

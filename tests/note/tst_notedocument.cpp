/*
 * Checks how a NoteDocument spreads notes over A4 pages and draws them through one TForm1. The
 * tests share the form that init() builds anew for each run and hand it to documents made of blank
 * notes or of threeNotes(). Page counts are checked directly; drawing is checked either as pixels
 * from pageImage() or as words read back from a PDF. Positions stay in tenths of a millimetre
 * until they are compared, then become pixels or points.
 */
#include "notedocument.h"
#include "pageprobe.h"
#include "pdftext.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using report::pixelsToTenths;

namespace {

// In tenths of a millimetre: the first band's corner lies 10 mm from the left and top edges of the
// paper.
constexpr double kMargin = 100;

note::Note makeNote(const QString &number, const QString &payee, QDate issued)
{
    note::Note note;
    note.numero = number;
    note.emissor = payee;
    note.cidade = note.cidade2 = QStringLiteral("Campinas");
    note.estado = note.estado2 = QStringLiteral("SP");
    note.valor = QStringLiteral("10,00");
    note.issueDate = issued;
    return note;
}

// Number, payee and date differ from note to note, so a word found on a page tells which note was
// drawn there. Day and month differ as well, so a swapped date would show: 5 January must read
// 05/01/2027.
std::vector<note::Note> threeNotes()
{
    return {makeNote(QStringLiteral("A-0001"), QStringLiteral("Primeira"), QDate(2027, 1, 5)),
            makeNote(QStringLiteral("B-0002"), QStringLiteral("Segunda"), QDate(2027, 2, 6)),
            makeNote(QStringLiteral("C-0003"), QStringLiteral("Terceira"), QDate(2027, 3, 7))};
}

// The image takes its size from the paper's 2100 by 2970 tenths, which gives 794 by 1123 pixels at
// 96 dpi. drawPage() gets the same dpi, so callers can find a document position at tenths * dpi /
// 254.
QImage pageImage(note::NoteDocument &document, int page, double dpi)
{
    const double perTenth = dpi / 254;
    QImage image(int(std::lround(2100 * perTenth)), int(std::lround(2970 * perTenth)), QImage::Format_RGB32);
    // Set before the painter opens, because Qt scales point-sized fonts by the device's
    // resolution. Qt wants dots per metre: 96 dpi becomes 3780.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawPage(page, painter, dpi);
    return image;
}

// An inch is 254 tenths or 72 points, so the 100-tenth margin comes to about 28.35 pt.
double points(double tenths)
{
    return tenths * 72 / 254;
}

} // namespace

class TestNoteDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void twoPerPageInPdf();
    void cutLineOnlyBetweenTwoNotes();
    void pageDoesNotDependOnEarlierPages_data();
    void pageDoesNotDependOnEarlierPages();
    void formGetsItsNoteBack();

private:
    // Documents work on this form by reference, so it has to outlive them. They are locals of the
    // test functions, and the form goes only in cleanup().
    std::unique_ptr<TForm1> m_form;
};

// Qt Test calls this before each test function and each data row, so no row sees a form that an
// earlier one has filled.
void TestNoteDocument::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
}

// Runs after a failed test too. Clock and regional settings are global to the process, so they are
// put back here rather than at the end of a test, which a failing check would skip.
void TestNoteDocument::cleanup()
{
    m_form.reset();
    rtl::setClock({});
    rtl::setRegionalSettings(rtl::RegionalSettings{});
}

// The lastPage column holds indexes into the document's notes, not note numbers: five notes at two
// per page fill pages {0, 1}, {2, 3} and {4}. A perPage of 3 must act like 1, so two notes still
// need two pages.
void TestNoteDocument::pages_data()
{
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("lastPage");
    QTest::newRow("no note") << 0 << 1 << 0 << QList<int>{};
    QTest::newRow("one per page") << 3 << 1 << 3 << QList<int>{2};
    QTest::newRow("two per page, even") << 4 << 2 << 2 << QList<int>{2, 3};
    QTest::newRow("two per page, odd: last page alone") << 5 << 2 << 3 << QList<int>{4};
    QTest::newRow("other counts are one per page") << 2 << 3 << 2 << QList<int>{1};
}

void TestNoteDocument::pages()
{
    QFETCH(int, notes);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    QFETCH(QList<int>, lastPage);
    note::NoteDocument document(*m_form, std::vector<note::Note>(size_t(notes)), perPage);
    QCOMPARE(document.pageCount(), pages);
    QCOMPARE(int(document.notes().size()), notes);
    if (pages > 0) {
        const std::vector<int> last = document.notesOnPage(pages - 1);
        QCOMPARE(QList<int>(last.begin(), last.end()), lastPage);
    }
    // Pages count from 0, so index `pages` is the first one past the end; with no notes that is
    // page 0 itself. Both bounds must give an empty list.
    QVERIFY(document.notesOnPage(pages).empty());
    QVERIFY(document.notesOnPage(-1).empty());
}

// Two notes to a page: the second band's texts stand exactly one band and 10 mm below the
// first's, and each note prints its own number, payee and date of issue.
void TestNoteDocument::twoPerPageInPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    note::NoteDocument document(*m_form, threeNotes(), 2);
    QCOMPARE(document.secondBandOffset(), m_form->TitleBand1->Height + 100);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.pdf"));
    samplenote::writePdf(document, file);
    const QList<PdfWord> words = pdfWords(file);
    QVERIFY(!words.isEmpty());
    // A missing word comes back with page -1, so the page check below fails and names the text.
    const auto find = [&words](const QString &text) -> PdfWord {
        for (const PdfWord &word : words) {
            if (word.text == text)
                return word;
        }
        return {-1, text, {}};
    };

    // Texts of the three notes and where their band's corner puts them.
    struct Expected
    {
        QString text;
        int page;
        int slot;
        int left; // design pixels from the band's corner
    };
    // The first note's row precedes the others with the same `left`. A missing reference word is
    // therefore reported by its own row before another row measures its distance from it.
    const Expected expected[] = {
        {QStringLiteral("A-0001"), 0, 0, 128},     {QStringLiteral("B-0002"), 0, 1, 128},
        {QStringLiteral("C-0003"), 1, 0, 128},     {QStringLiteral("Primeira"), 0, 0, 85},
        {QStringLiteral("Segunda"), 0, 1, 85},     {QStringLiteral("Terceira"), 1, 0, 85},
        {QStringLiteral("05/01/2027"), 0, 0, 192}, {QStringLiteral("06/02/2027"), 0, 1, 192},
        {QStringLiteral("07/03/2027"), 1, 0, 192},
    };
    const PdfWord firstNumber = find(QStringLiteral("A-0001"));
    const PdfWord firstPayee = find(QStringLiteral("Primeira"));
    const PdfWord firstDate = find(QStringLiteral("05/01/2027"));
    for (const Expected &e : expected) {
        const PdfWord word = find(e.text);
        QVERIFY2(word.page == e.page, qPrintable(e.text));
        // Glyph side bearings: the ink starts within half a point of the box.
        const double left = points(kMargin + pixelsToTenths(e.left));
        QVERIFY2(std::abs(word.box.left() - left) < 1.0,
                 qPrintable(QStringLiteral("%1 at x %2 pt, box at %3 pt").arg(e.text).arg(word.box.left()).arg(left)));
        // The left offset identifies the field: 128 is the number, 85 the payee, 192 the date.
        // Each word is measured against the same field of the first note, so font ascent cancels
        // out and the tolerance can be far tighter than the horizontal one.
        const PdfWord &sameRow = e.left == 128 ? firstNumber : e.left == 85 ? firstPayee : firstDate;
        const double dy = word.box.top() - sameRow.box.top();
        // Slot 0 expects no difference, even for the third note on the second page; slot 1 expects
        // exactly one band offset.
        QVERIFY2(std::abs(dy - e.slot * points(document.secondBandOffset())) < 0.05,
                 qPrintable(QStringLiteral("%1 %2 pt below the first note's").arg(e.text).arg(dy)));
    }
    // Every fixed wording twice on the first page, once on the second.
    int sentences[2] = {0, 0};
    for (const PdfWord &word : words) {
        if (word.text == u"praça")
            ++sentences[word.page];
    }
    QCOMPARE(sentences[0], 2);
    QCOMPARE(sentences[1], 1);
}

// The dashed cut line runs halfway between two bands across the band's width; a page with
// one note has none.
void TestNoteDocument::cutLineOnlyBetweenTwoNotes()
{
    note::NoteDocument document(*m_form, threeNotes(), 2);
    const double dpi = 96;
    const QImage full = pageImage(document, 0, dpi);
    const QImage alone = pageImage(document, 1, dpi);
    const int y = int(std::lround(document.cutLineY() * dpi / 254));
    // A strip 1 mm high around the line and as wide as the band, 1900 tenths or about 718 pixels
    // at 96 dpi.
    const QRect row = pageprobe::deviceRect(QRectF(kMargin, document.cutLineY() - 5, 1900, 10), dpi);
    const int ink = pageprobe::inkCount(full, row);
    const int width = row.width();
    // Dashes must cover more than half but less than three quarters of the width. A solid line
    // would exceed the upper bound, and a missing one would fall below the lower.
    QVERIFY2(ink > width / 2 && ink < width * 3 / 4, qPrintable(QString::number(ink)));
    QCOMPARE(pageprobe::inkCount(alone, row), 0);
    // Dashes begin at the left margin, nothing of the line lies in the margins.
    QVERIFY(pageprobe::isInk(full.pixel(int(std::lround(kMargin * dpi / 254)) + 1, y)));
    QCOMPARE(pageprobe::inkCount(full, QRect(0, y - 2, int(kMargin * dpi / 254) - 1, 4)), 0);
    // Between the bands, only the cut line.
    const QRect gap = pageprobe::deviceRect(
        QRectF(0, kMargin + m_form->TitleBand1->Height + 5, 2100, 90), dpi);
    QCOMPARE(pageprobe::inkCount(full, gap), ink);
}

void TestNoteDocument::pageDoesNotDependOnEarlierPages_data()
{
    QTest::addColumn<int>("perPage");
    QTest::newRow("one per page") << 1;
    QTest::newRow("two per page") << 2;
}

// The first note gets a two-line address and no date, so anything it left behind in the shared
// form would show on the last page. That page is drawn first on its own, then again after all the
// earlier ones, and the images must match pixel for pixel.
void TestNoteDocument::pageDoesNotDependOnEarlierPages()
{
    QFETCH(int, perPage);
    std::vector<note::Note> notes = threeNotes();
    notes[0].endereco = QStringLiteral("Rua Longa do Primeiro Devedor, 1000\r\nBairro");
    notes[0].issueDate = {};
    note::NoteDocument document(*m_form, notes, perPage);
    const int last = document.pageCount() - 1;
    const QImage fresh = pageImage(document, last, 96);
    for (int page = 0; page < last; ++page)
        pageImage(document, page, 96);
    QCOMPARE(pageImage(document, last, 96), fresh);

    // The same page as a document of that note alone.
    note::NoteDocument single(*m_form, {notes.back()}, 1);
    QCOMPARE(pageImage(single, 0, 96), perPage == 1 ? fresh : pageImage(document, last, 96));
}

// The inner block ends the document's life before the final comparison. While it lives, the form
// shows the note drawn last: page 1 at two per page holds only the third, C-0003.
void TestNoteDocument::formGetsItsNoteBack()
{
    samplenote::fill(*m_form);
    const note::Note before = m_form->currentNote();
    {
        note::NoteDocument document(*m_form, threeNotes(), 2);
        pageImage(document, 1, 96);
        QCOMPARE(m_form->qrnumero->Caption(), QStringLiteral("C-0003"));
    }
    QCOMPARE(m_form->currentNote(), before);
}

// Provides main() with the application object that widgets and text drawing need. The moc output
// is included below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestNoteDocument)
#include "tst_notedocument.moc"

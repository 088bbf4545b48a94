/*
 * Checks how notes are spread over A4 pages and drawn there, one or two to a page, by comparing
 * the page plan, the words of a printed PDF and the pixels of rendered pages. Small builders make
 * notes with known texts, and each test hands them to a NoteDocument together with the form it
 * draws through. Data rows spell note sequences as letters, so a row shows at a glance which notes
 * may share a page. The form is made anew for each test and must outlive the documents built on
 * it. Lengths are tenths of a millimetre unless a name or comment says pixels or points.
 */
#include "guarantorblocks.h"
#include "notedocument.h"
#include "pageprobe.h"
#include "pdftext.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using report::pixelsToTenths;

namespace {

// The 10 mm between the paper's edge and the band's corner, in tenths of a millimetre.
constexpr double kMargin = 100;

// Sets only the fields these tests look for or need; the rest, guarantors included, keep their
// defaults, so the note counts as a plain one.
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

// An odd count, so that two to a page leaves the third note alone on the second page. Numbers,
// payees and dates all differ, so each word found in a PDF belongs to exactly one note.
std::vector<note::Note> threeNotes()
{
    return {makeNote(QStringLiteral("A-0001"), QStringLiteral("Primeira"), QDate(2027, 1, 5)),
            makeNote(QStringLiteral("B-0002"), QStringLiteral("Segunda"), QDate(2027, 2, 6)),
            makeNote(QStringLiteral("C-0003"), QStringLiteral("Terceira"), QDate(2027, 3, 7))};
}

QImage pageImage(note::NoteDocument &document, int page, double dpi)
{
    const double perTenth = dpi / 254;
    QImage image(int(std::lround(2100 * perTenth)), int(std::lround(2970 * perTenth)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage holds undefined pixels; without the fill, ink counts and comparisons of whole
    // images would depend on what the memory held before.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawPage(page, painter, dpi);
    return image;
}

double points(double tenths)
{
    return tenths * 72 / 254;
}

// One guarantor is enough to make a note's band too tall to share a page with a plain note; the
// paired-page rows rely on that.
note::Guarantor aGuarantor()
{
    note::Guarantor guarantor;
    guarantor.nome = QStringLiteral("Maria Avalista");
    guarantor.documento = QStringLiteral("529.982.247-25");
    guarantor.endereco = QStringLiteral("Rua dos Avalistas, 12");
    return guarantor;
}

// Notes spelled as letters: 'p' a plain note, 'g' one with a guarantor; numbered N1, N2, ...
std::vector<note::Note> spelledNotes(const QString &kinds)
{
    std::vector<note::Note> notes;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        note::Note note = makeNote(QStringLiteral("N%1").arg(i + 1), QStringLiteral("Credor%1").arg(i + 1),
                                   QDate(2027, 1, 5));
        // Any letter other than 'g' gives a plain note.
        if (kinds[i] == u'g')
            note.avalistas = {aGuarantor()};
        notes.push_back(note);
    }
    return notes;
}

// Reads the plan through notesOnPage() without drawing, and turns the vectors into QLists so that
// QCOMPARE can hold them against the QFETCHed column.
QList<QList<int>> plannedPages(const note::NoteDocument &document)
{
    QList<QList<int>> pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const std::vector<int> notes = document.notesOnPage(page);
        pages.append(QList<int>(notes.begin(), notes.end()));
    }
    return pages;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, not just once per function, so rows
// share neither a form nor settings.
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
    void pairedWhereBothFit_data();
    void pairedWhereBothFit();
    void planKeepsOrderAndLeavesNoPairUntaken();
    void mixedDocumentPageByPage();

private:
    // Documents draw through this form and put its own note back when they end, so it has to
    // outlive them. Those in the tests are locals, gone before cleanup() resets it.
    std::unique_ptr<TForm1> m_form;
};

// The sample environment is set first, so that the form is already constructed under it.
void TestNoteDocument::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
}

// The form goes before the clock and the regional settings are replaced, and nothing a test set in
// them carries over to the next.
void TestNoteDocument::cleanup()
{
    m_form.reset();
    rtl::setClock({});
    rtl::setRegionalSettings(rtl::RegionalSettings{});
}

// The column lastPage lists zero-based note indexes: five notes at two to a page give 0 1, 2 3 and
// 4, so the last page holds only note 4.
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
    // Default notes have no guarantors and equal bands, so here the page count follows from the
    // two numbers alone.
    note::NoteDocument document(*m_form, std::vector<note::Note>(size_t(notes)), perPage);
    QCOMPARE(document.pageCount(), pages);
    QCOMPARE(int(document.notes().size()), notes);
    // Without notes there is no last page to ask for; the index would be -1.
    if (pages > 0) {
        const std::vector<int> last = document.notesOnPage(pages - 1);
        QCOMPARE(QList<int>(last.begin(), last.end()), lastPage);
    }
    // The first index past the end and a negative one both give an empty list instead of failing.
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
    // Returns the first match in the order of the PDF's words. A text that is missing comes back
    // with page -1, which matches no expected page, so the check fails naming that text.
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
    // The left values also tell the kinds apart: 128 is the number, 85 the payee, 192 the date of
    // issue. In each group the first note's entry comes first, so a missing reference word fails
    // on its own page check before others are measured against it.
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
        // Number, payee and date stand at different heights in the band, so each word is measured
        // against the same kind of text in the first note. Font ascent and box height then cancel
        // out of the difference.
        const PdfWord &sameRow = e.left == 128 ? firstNumber : e.left == 85 ? firstPayee : firstDate;
        const double dy = word.box.top() - sameRow.box.top();
        // Tops are measured within each page, so slot 0 of the second page must give a difference
        // of zero too.
        QVERIFY2(std::abs(dy - e.slot * points(document.secondBandOffset())) < 0.05,
                 qPrintable(QStringLiteral("%1 %2 pt below the first note's").arg(e.text).arg(dy)));
    }
    // Every fixed wording twice on the first page, once on the second.
    int sentences[2] = {0, 0};
    for (const PdfWord &word : words) {
        // The page indexes the two counters directly; this holds because three notes at two to a
        // page make just two pages.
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
    // A strip 1 mm high centred on the cut line and as wide as the band, 190 mm; the same strip is
    // then examined on the page with one note.
    const QRect row = pageprobe::deviceRect(QRectF(kMargin, document.cutLineY() - 5, 1900, 10), dpi);
    const int ink = pageprobe::inkCount(full, row);
    const int width = row.width();
    // Tells a dashed line from a solid or missing one. At 96 dpi the strip is about 718 pixels
    // wide, so the ink must lie between 359 and 538 pixels, while a solid line one pixel thick
    // would give about 718.
    QVERIFY2(ink > width / 2 && ink < width * 3 / 4, qPrintable(QString::number(ink)));
    QCOMPARE(pageprobe::inkCount(alone, row), 0);
    // Dashes begin at the left margin, nothing of the line lies in the margins.
    QVERIFY(pageprobe::isInk(full.pixel(int(std::lround(kMargin * dpi / 254)) + 1, y)));
    QCOMPARE(pageprobe::inkCount(full, QRect(0, y - 2, int(kMargin * dpi / 254) - 1, 4)), 0);
    // Between the bands, only the cut line.
    const QRect gap = pageprobe::deviceRect(
        QRectF(0, kMargin + m_form->TitleBand1->Height + 5, 2100, 90), dpi);
    // The strip spans the whole paper width and stops 0.5 mm short of each band, which keeps the
    // frames' edges out. An equal count means that the gap, margins included, holds no ink beyond
    // the cut line's.
    QCOMPARE(pageprobe::inkCount(full, gap), ink);
}

void TestNoteDocument::pageDoesNotDependOnEarlierPages_data()
{
    QTest::addColumn<int>("perPage");
    QTest::newRow("one per page") << 1;
    QTest::newRow("two per page") << 2;
}

void TestNoteDocument::pageDoesNotDependOnEarlierPages()
{
    QFETCH(int, perPage);
    std::vector<note::Note> notes = threeNotes();
    // Gives the first note a two-line address and no date of issue, unlike the last one, so that
    // anything left in the form from it would change the last page's pixels.
    notes[0].endereco = QStringLiteral("Rua Longa do Primeiro Devedor, 1000\r\nBairro");
    notes[0].issueDate = {};
    note::NoteDocument document(*m_form, notes, perPage);
    const int last = document.pageCount() - 1;
    // Drawn before any other page, as the reference; the loop then draws the earlier pages through
    // the same form.
    const QImage fresh = pageImage(document, last, 96);
    for (int page = 0; page < last; ++page)
        pageImage(document, page, 96);
    QCOMPARE(pageImage(document, last, 96), fresh);

    // The same page as a document of that note alone.
    note::NoteDocument single(*m_form, {notes.back()}, 1);
    // At either setting the third note stands alone at the top of the last page, so it must match
    // the one-note document pixel for pixel.
    QCOMPARE(pageImage(single, 0, 96), perPage == 1 ? fresh : pageImage(document, last, 96));
}

void TestNoteDocument::formGetsItsNoteBack()
{
    samplenote::fill(*m_form);
    const note::Note before = m_form->currentNote();
    {
        // The inner scope ends the document before the comparison below. While it lives, the form
        // keeps the note drawn last, here the third one from page 1.
        note::NoteDocument document(*m_form, threeNotes(), 2);
        pageImage(document, 1, 96);
        QCOMPARE(m_form->qrnumero->Caption(), QStringLiteral("C-0003"));
    }
    QCOMPARE(m_form->currentNote(), before);
}

// The column alone counts notes that fit beside neither neighbour, not pages with a single note.
// In "gppp" the last plain note has a page to itself, yet it would fit beside the one before it,
// so only the guaranteed note counts.
void TestNoteDocument::pairedWhereBothFit_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QList<QList<int>>>("pages");
    QTest::addColumn<int>("alone");
    using Pages = QList<QList<int>>;
    QTest::newRow("no note") << "" << 2 << Pages{} << 0;
    QTest::newRow("one plain note") << "p" << 2 << Pages{{0}} << 0;
    QTest::newRow("one guaranteed note") << "g" << 2 << Pages{{0}} << 0;
    QTest::newRow("plain, odd: the last alone, not counted") << "ppppp" << 2 << Pages{{0, 1}, {2, 3}, {4}} << 0;
    QTest::newRow("2 plain, 1 guaranteed, 3 plain")
        << "ppgppp" << 2 << Pages{{0, 1}, {2}, {3, 4}, {5}} << 1;
    QTest::newRow("guaranteed first: the plain pair after it")
        << "gppp" << 2 << Pages{{0}, {1, 2}, {3}} << 1;
    QTest::newRow("guaranteed last") << "ppg" << 2 << Pages{{0, 1}, {2}} << 1;
    QTest::newRow("plain between guaranteed: alone too") << "gpg" << 2 << Pages{{0}, {1}, {2}} << 3;
    // The first plain note has only the guaranteed one as neighbour, so both count; the two after
    // it pair up.
    QTest::newRow("plain before guaranteed, then a pair")
        << "pgpp" << 2 << Pages{{0}, {1}, {2, 3}} << 2;
    QTest::newRow("all guaranteed") << "gggg" << 2 << Pages{{0}, {1}, {2}, {3}} << 4;
    // With one note to a page no pairing is attempted, so the count stays 0 even around the
    // guaranteed note.
    QTest::newRow("one per page: none counted") << "ppgppp" << 1
                                                << Pages{{0}, {1}, {2}, {3}, {4}, {5}} << 0;
}

// Which notes share a page is known before any page is drawn.
void TestNoteDocument::pairedWhereBothFit()
{
    QFETCH(QString, kinds);
    QFETCH(int, perPage);
    QFETCH(QList<QList<int>>, pages);
    QFETCH(int, alone);
    note::NoteDocument document(*m_form, spelledNotes(kinds), perPage);
    QCOMPARE(plannedPages(document), pages);
    QCOMPARE(document.pagePlan().notesAlone(), alone);
    QVERIFY(document.notesOnPage(int(pages.size())).empty());
}

// Over many notes of any heights: every note once, in order; every pair fits; a note alone
// never fits beside the next; the count of notes alone is of those that fit beside neither
// neighbour. The plan keeps runs of pages, so this reads pages across many runs.
void TestNoteDocument::planKeepsOrderAndLeavesNoPairUntaken()
{
    // The height for bands on an A4 page: 2970 less 100 at the top and 100 at the bottom.
    constexpr double kRoom = 2770;
    constexpr double kGap = 100;
    // Restates the fitting rule apart from the plan. At 96 pixels to the inch two bands may total
    // about 1009 pixels: 467 with 540 makes 1007 and fits, 500 with 540 makes 1040 and does not.
    const auto fits = [](int a, int b) { return pixelsToTenths(a) + kGap + pixelsToTenths(b) <= kRoom; };
    // Some of these pair with themselves and others, some with nothing.
    const int heights[] = {467, 500, 540, 569, 700};
    // A fixed seed gives the same heights on every run, so a failure can be repeated.
    QRandomGenerator random(29);
    std::vector<int> bands(5000);
    for (int &band : bands)
        band = heights[random.bounded(5)];
    note::PagePlan plan(kRoom, kGap);
    for (const int band : bands)
        plan.add(band);
    QCOMPARE(plan.noteCount(), int(bands.size()));
    int next = 0;
    for (int page = 0; page < plan.pageCount(); ++page) {
        const note::PagePlan::Page onPage = plan.page(page);
        // Each page must start right after the previous one's last note, which rules out skipped,
        // repeated and reordered notes; the total after the loop rules out missing ones at the
        // end.
        QCOMPARE(onPage.first, next);
        QVERIFY(onPage.count == 1 || onPage.count == 2);
        if (onPage.count == 2)
            QVERIFY(fits(bands[size_t(next)], bands[size_t(next) + 1]));
        else if (next + 1 < int(bands.size()))
            QVERIFY2(!fits(bands[size_t(next)], bands[size_t(next) + 1]), qPrintable(QString::number(page)));
        next += onPage.count;
    }
    QCOMPARE(next, int(bands.size()));
    QCOMPARE(plan.page(plan.pageCount()).count, 0);
    int alone = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        const bool before = i > 0 && fits(bands[i - 1], bands[i]);
        const bool after = i + 1 < bands.size() && fits(bands[i], bands[i + 1]);
        // Counted from the heights, not from the pages. Of three bands of 467 the third gets its
        // own page but is not counted, because it fits beside the second.
        alone += !before && !after;
    }
    QCOMPARE(plan.notesAlone(), alone);
    // Guards the test itself: of the 5000 notes more than 500 must stand alone, and there must be
    // fewer than 4500 pages, or one kind of page would hardly be exercised.
    QVERIFY2(alone > 500 && plan.pageCount() < int(bands.size()) * 9 / 10, // both kinds of page
             qPrintable(QStringLiteral("%1 alone, %2 pages").arg(alone).arg(plan.pageCount())));
}

// 2 plain notes, 1 with a guarantor, 3 plain, two per page: the pages counted before drawing
// are the pages drawn, each note on its page at its place, and a page of two plain notes
// after the guaranteed one is the page those two make alone.
void TestNoteDocument::mixedDocumentPageByPage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const std::vector<note::Note> notes = spelledNotes(QStringLiteral("ppgppp"));
    note::NoteDocument document(*m_form, notes, 2);
    QCOMPARE(document.pageCount(), 4);
    // Worked out from the height of a band without guarantors, not asked of the document, so that
    // the positions are checked independently.
    const double offset = pixelsToTenths(note::bandPixelsFor({})) + 100;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mixed.pdf"));
    QVERIFY(samplenote::writePdf(document, file));
    QCOMPARE(pdfPageCount(file), 4);
    const QList<PdfWord> words = pdfWords(file);
    const auto find = [&words](const QString &text) -> PdfWord {
        for (const PdfWord &word : words) {
            if (word.text == text)
                return word;
        }
        return {-1, text, {}};
    };
    struct Place
    {
        int page;
        int slot;
    };
    // Indexed by note: the guaranteed third note breaks the pairing, so the fourth and fifth share
    // page 2 and the sixth is left alone.
    const Place places[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}, {3, 0}};
    const double top = find(QStringLiteral("N1")).box.top();
    for (int i = 0; i < 6; ++i) {
        const QString number = QStringLiteral("N%1").arg(i + 1);
        const PdfWord word = find(number);
        QCOMPARE(word.page, places[i].page);
        QVERIFY2(std::abs(word.box.left() - points(kMargin + pixelsToTenths(128))) < 1.0, qPrintable(number));
        QVERIFY2(std::abs(word.box.top() - top - places[i].slot * points(offset)) < 0.05,
                 qPrintable(QStringLiteral("%1 at %2 pt").arg(number).arg(word.box.top())));
    }
    // Returns the list's difference type, qsizetype; QCOMPARE wants both sides of one type, hence
    // the casts below.
    const auto count = [&words](const QString &text, int page) {
        return std::count_if(words.begin(), words.end(),
                             [&](const PdfWord &w) { return w.text == text && w.page == page; });
    };
    QCOMPARE(count(QStringLiteral("aval"), 1), qsizetype(1));
    for (const int page : {0, 2, 3})
        QCOMPARE(count(QStringLiteral("aval"), page), qsizetype(0));

    // The guaranteed note's page is its page alone (no cut line, no second note), and the
    // plain pair after it the page of those two.
    const QImage guaranteed = pageImage(document, 1, 96);
    note::NoteDocument single(*m_form, {notes[2]}, 1);
    QCOMPARE(guaranteed, pageImage(single, 0, 96));
    const QImage pair = pageImage(document, 2, 96);
    note::NoteDocument plain(*m_form, {notes[3], notes[4]}, 2);
    QCOMPARE(pair, pageImage(plain, 0, 96));
}

// Supplies main(). The moc output is included after it because the Q_OBJECT class is defined in
// this source, not in a header.
QTEST_MAIN(TestNoteDocument)
#include "tst_notedocument.moc"

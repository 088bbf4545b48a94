// SPDX-License-Identifier: GPL-3.0-or-later
// The note's people on its page: the payee's wording by its document, the guarantors' blocks
// inside the frame, and what they do to a document's two notes per page.
#include "notedocument.h"
#include "pdftext.h"
#include "report/pagelayout.h"
#include "report/renderer.h"
#include "report/textfit.h"
#include "rtl/clock.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Resolution of the compared pictures. The stored picture that noGuarantorIsTodaysPage() loads has
// to match noteImage() pixel for pixel, so changing this value means making docs/note.png again.
constexpr double kDpi = 150;

// Draws the form's page into an image cut off below the note: the band's height plus the top
// margin twice, so that the blank strip below equals the one above. A taller band therefore gives
// a taller image, and two notes of different height already differ in size.
QImage noteImage(TForm1 &form)
{
    // Lengths on the page are tenths of a millimetre, 254 to the inch: at 150 dpi a width of 2100
    // gives 2100 * 150 / 254, or 1240 pixels.
    const double perTenth = kDpi / 254;
    const double heightTenths = form.TitleBand1->Height + 2 * form.QuickRep2->Margins.top;
    QImage image(int(std::lround(form.QuickRep2->paperSize().width() * perTenth)),
                 int(std::lround(heightTenths * perTenth)), QImage::Format_RGB32);
    // Qt takes a painted image's logical resolution from these two values, and fonts sized in
    // points follow it.
    image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    // A new QImage holds uninitialised memory; without the fill, pixels the page leaves untouched
    // would make equal pages compare as different.
    image.fill(Qt::white);
    QPainter painter(&image);
    report::renderPage(*form.QuickRep2, painter, kDpi);
    return image;
}

// Makes a guarantor with a two-line address. The spouse's fields stay at their defaults unless
// `spouse` is set, and the spouse's name extends the guarantor's, so a long name also tests a
// longer one.
note::Guarantor guarantor(const QString &name, const QString &document, bool spouse)
{
    note::Guarantor g;
    g.nome = name;
    g.documento = document;
    g.endereco = QStringLiteral("Rua dos Avalistas, 1234, Jardim das Flores\r\n13070-000 Campinas SP");
    if (spouse) {
        g.casado = true;
        g.conjugeNome = name + QStringLiteral(" Cônjuge");
        g.conjugeCpf = QStringLiteral("111.444.777-35");
    }
    return g;
}

// Words of the PDF `file` after writing `form`'s page into it.
QList<PdfWord> pageWords(TForm1 &form, const QString &file)
{
    // renderPage() draws a single report page, while writePdf() wants a PageSource; this adapter
    // joins them. A local class cannot use the function's variables, hence its own reference to
    // the form.
    struct OnePage : report::PageSource
    {
        TForm1 &form;
        explicit OnePage(TForm1 &f)
            : form(f)
        {
        }
        int pageCount() const override { return 1; }
        void drawPage(int, QPainter &painter, double dpi) override
        {
            report::renderPage(*form.QuickRep2, painter, dpi);
        }
    } page(form);
    // An empty list stands for a failed write, so callers check for words before they judge the
    // page.
    if (!samplenote::writePdf(page, file))
        return {};
    return pdfWords(file);
}

// Tenths of a millimetre to PDF points, 72 to the inch: 100 tenths become 28.35 points.
double points(double tenths)
{
    return tenths * 72 / 254;
}

} // namespace

// Each test row gets a newly filled form from init(), so what one row does to the form cannot
// reach the next. The temporary directory is shared by all rows: a row writes over the PDF of the
// row before it, and must write its own before reading.
class TestGuarantors : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void payeeWording_data();
    void payeeWording();
    void noGuarantorIsTodaysPage();
    void blocksInsideTheFrame_data();
    void blocksInsideTheFrame();
    void carneTwoPerPage_data();
    void carneTwoPerPage();

private:
    std::unique_ptr<TForm1> m_form;
    QTemporaryDir m_dir;
};

// The environment comes first, so that the form is built and filled under the fixed day and
// settings.
void TestGuarantors::init()
{
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
    samplenote::fill(*m_form);
}

// The form goes before the clock and the regional settings are replaced, so it never lives under
// other ones than it was filled with.
void TestGuarantors::cleanup()
{
    m_form.reset();
    rtl::setClock({});
    rtl::setRegionalSettings(rtl::RegionalSettings{});
}

void TestGuarantors::payeeWording_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("wording");
    QTest::newRow("CPF: a person") << "529.982.247-25"
                                   << "inscrito no CPF nº";
    QTest::newRow("CPF without mask") << "52998224725"
                                      << "inscrito no CPF nº";
    QTest::newRow("CNPJ: a company, as today") << "11.222.333/0001-81"
                                               << "inscrito no CNPJ nº";
    QTest::newRow("alphanumeric CNPJ") << "12.ABC.345/01DE-35"
                                       << "inscrito no CNPJ nº";
    // An empty document takes the company's wording, so CPF is not the fallback.
    QTest::newRow("no document, as today") << ""
                                           << "inscrito no CNPJ nº";
}

void TestGuarantors::payeeWording()
{
    QFETCH(QString, document);
    QFETCH(QString, wording);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Starting from the note already on the form keeps every other text as init() filled it; only
    // the document varies.
    note::Note note = m_form->currentNote();
    note.cnpj = document;
    m_form->fill(note);
    const QString file = m_dir.filePath(QStringLiteral("wording.pdf"));
    QList<PdfWord> words = pageWords(*m_form, file);
    QVERIFY(!words.isEmpty());
    const QString text = pdfText(file);
    QVERIFY2(text.contains(wording), qPrintable(text));
    // The opposite wording must be absent too. It is sought with its "nº", so a bare CPF or CNPJ
    // elsewhere on the page does not count.
    const QString other = wording.contains(u"CPF") ? QStringLiteral("CNPJ nº") : QStringLiteral("CPF nº");
    QVERIFY(!text.contains(other));
}

// A note without guarantors, after one with them, draws today's page: the README's picture.
void TestGuarantors::noGuarantorIsTodaysPage()
{
    const QImage today = noteImage(*m_form);
    const note::Note plain = m_form->currentNote();
    note::Note guaranteed = plain;
    guaranteed.avalistas = {
        guarantor(QStringLiteral("Maria Avalista"), QStringLiteral("529.982.247-25"), true)};
    m_form->fill(guaranteed);
    // Unless the guarantor visibly changes the page, finding the old picture again afterwards
    // would prove nothing.
    QVERIFY(noteImage(*m_form) != today);
    m_form->fill(plain);
    // The count shows that the added elements are gone from the band; elements merely left blank
    // could pass the picture comparison.
    QCOMPARE(m_form->TitleBand1->elements().size(), 41);
    QCOMPARE(noteImage(*m_form), today);
    const QImage picture(QStringLiteral(NP_SOURCE_DIR "/docs/note.png"));
    QVERIFY(!picture.isNull());
    // QImage equality includes the pixel format, and a PNG may load in another one, so both sides
    // are converted.
    QCOMPARE(today.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
}

void TestGuarantors::blocksInsideTheFrame_data()
{
    QTest::addColumn<QList<note::Guarantor>>("guarantors");
    const QString longName =
        QStringLiteral("Maria Aparecida dos Santos Figueiredo de Albuquerque Cavalcanti");
    QTest::newRow("one, single") << QList<note::Guarantor>{
        guarantor(QStringLiteral("Maria Avalista"), QStringLiteral("529.982.247-25"), false)};
    QTest::newRow("one, married") << QList<note::Guarantor>{
        guarantor(QStringLiteral("Maria Avalista"), QStringLiteral("529.982.247-25"), true)};
    QTest::newRow("two, married and single") << QList<note::Guarantor>{
        guarantor(QStringLiteral("Maria Avalista"), QStringLiteral("529.982.247-25"), true),
        guarantor(QStringLiteral("Comércio Garantidor Ltda."), QStringLiteral("11.222.333/0001-81"), false)};
    // The hardest row: the most blocks together with the longest names.
    QTest::newRow("two married, long names")
        << QList<note::Guarantor>{guarantor(longName, QStringLiteral("529.982.247-25"), true),
                                  guarantor(longName, QStringLiteral("12.ABC.345/01DE-35"), true)};
}

// Every text of the page read back inside the grown frame, no two words overlapping, each
// at 7 pt or more and condensed no further than the data texts are.
void TestGuarantors::blocksInsideTheFrame()
{
    QFETCH(QList<note::Guarantor>, guarantors);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Band height and layout are taken before fill() changes the form.
    const double bandBefore = m_form->TitleBand1->Height;
    const report::PageLayout before = report::layoutPage(*m_form->QuickRep2);
    note::Note note = m_form->currentNote();
    note.avalistas = guarantors;
    m_form->fill(note);
    const double band = m_form->TitleBand1->Height;
    QVERIFY(band > bandBefore);

    // Today's 41 elements stay where they were.
    const report::PageLayout after = report::layoutPage(*m_form->QuickRep2);
    // Elements are compared by index, so this also requires the guarantors' elements to come after
    // the existing ones.
    for (size_t i = 0; i < before.bands[0].elements.size(); ++i)
        QCOMPARE(after.bands[0].elements[i].box, before.bands[0].elements[i].box);
    for (const report::PlacedElement &placed : after.bands[0].elements) {
        if (!placed.condensed)
            continue;
        const QString name = placed.lines.join(u' ');
        QVERIFY2(placed.pixelSize >= report::minimumFitPixelSize(), qPrintable(name));
        QVERIFY2(placed.scale >= report::kMinCondense - 1e-9,
                 qPrintable(QStringLiteral("%1: %2").arg(name).arg(placed.scale)));
    }

    const QList<PdfWord> words = pageWords(*m_form, m_dir.filePath(QStringLiteral("blocks.pdf")));
    QVERIFY(!words.isEmpty());
    // QRectF takes a width and a height: the frame runs from 100 to 2000 tenths across, and down
    // from 100 by the grown band's height.
    const QRectF frame(points(100), points(100), points(1900), points(band));
    const auto count = [&words](const QString &text) {
        return std::count_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == text; });
    };
    // Whole words are matched, case included: "aval" does not count "Avalista:", nor does
    // "Avalista:" count the surname Avalista.
    QCOMPARE(count(QStringLiteral("aval")), qsizetype(guarantors.size()));
    QCOMPARE(count(QStringLiteral("Avalista:")), qsizetype(guarantors.size()));
    QCOMPARE(count(QStringLiteral("Endereço:")), qsizetype(guarantors.size()) + 1); // and the maker's
    int spouses = 0;
    for (const note::Guarantor &g : guarantors)
        spouses += g.married();
    // This word, comma included, is expected once for each married guarantor and not at all for a
    // single one.
    QCOMPARE(std::count_if(words.begin(), words.end(), [](const PdfWord &w) { return w.text == u"1.647,"; }),
             qsizetype(spouses));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const PdfWord &word = words[i];
        QVERIFY2(frame.contains(word.box), qPrintable(word.text));
        // A 7-point face stands at least 7 points from its descent to its ascent.
        QVERIFY2(word.box.height() >= 7,
                 qPrintable(QStringLiteral("%1: %2 pt").arg(word.text).arg(word.box.height())));
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            // Boxes may touch slightly: a pair fails only when the shared area is at least 0.3
            // points wide and 1.5 high. Five wide by 1.2 high passes, and so do separate boxes,
            // whose intersection is empty.
            const QRectF common = word.box.intersected(words[j].box);
            QVERIFY2(common.width() < 0.3 || common.height() < 1.5,
                     qPrintable(QStringLiteral("%1 over %2").arg(word.text, words[j].text)));
        }
    }
}

void TestGuarantors::carneTwoPerPage_data()
{
    QTest::addColumn<bool>("guaranteed");
    QTest::addColumn<int>("pages");
    QTest::newRow("without guarantors: two per page") << false << 6;
    QTest::newRow("with a guarantor: one per page, and said so") << true << 12;
}

// Twelve notes at two per page fill 6 pages; with a guarantor each note stands alone, giving 12
// pages and 12 notes counted as alone.
void TestGuarantors::carneTwoPerPage()
{
    QFETCH(bool, guaranteed);
    QFETCH(int, pages);
    note::Note base = m_form->currentNote();
    if (guaranteed)
        base.avalistas = {
            guarantor(QStringLiteral("Maria Avalista"), QStringLiteral("529.982.247-25"), false)};
    std::vector<note::Note> notes(12, base);
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i].numero = QStringLiteral("0042-%1/12").arg(i + 1);
    note::NoteDocument document(*m_form, notes, 2);
    QCOMPARE(document.pageCount(), pages);
    QCOMPARE(document.pagePlan().notesAlone(), guaranteed ? 12 : 0);
    // A plain return instead of a skip: the page plan has been checked by now, so the row still
    // counts as passed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    const QString file = m_dir.filePath(QStringLiteral("carne.pdf"));
    QVERIFY(samplenote::writePdf(document, file));
    QCOMPARE(pdfPageCount(file), pages);
    // Every page's notes within the page's margins.
    for (const PdfWord &word : pdfWords(file))
        QVERIFY2(word.box.bottom() <= points(2970 - 100), qPrintable(word.text));
}

// Drawing text needs Qt's application object, which this macro creates before running the tests.
QTEST_MAIN(TestGuarantors)
#include "tst_guarantors.moc"

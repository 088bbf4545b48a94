/*
 * Checks the printed note from three sides: the properties of the form's elements, the placed
 * layout with the ink of rendered pages, and the text read back from a PDF. The ink checks draw
 * one element alone with aloneInk() and compare it with the whole page, so whatever is painted
 * over later shows up as missing. Expected positions are design pixels from the band's corner,
 * while the layout holds tenths of a millimetre from the page's corner, so the margin is added or
 * taken off where the two meet. Elements are addressed by their index in drawing order, so
 * inserting one shifts the table and the fixed indexes.
 */
#include "pdftext.h"
#include "pageprobe.h"
#include "report/pagelayout.h"
#include "report/quickrep.h"
#include "report/renderer.h"
#include "report/textfit.h"
#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "notedocument.h"
#include "unit1.h"

#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using report::pixelsToTenths;
using report::tenthsToPixels;

namespace {

// In tenths of a millimetre: the band's corner lies 10 mm, or 37.8 design pixels, from the page's
// left and top edges. reportSettings() checks that the report's four margins agree with it.
constexpr double kMargin = 100;

double pixels(double tenths)
{
    return tenthsToPixels(tenths);
}

// Height of page that holds the band and a margin below it.
double pageTop(const TForm1 &form)
{
    // In tenths of a millimetre: the band's 467 pixels are 1235.6 tenths, and a margin above and
    // one below bring the height to 1435.6.
    return 2 * kMargin + form.TitleBand1->Height;
}

// Picks the labels by what fitsToRoom() answers at the time of the call. The cast is unchecked, so
// it holds only while every element that answers true is a TQRLabel; members() expects fourteen of
// them.
QList<TQRLabel *> dataLabels(TForm1 &form)
{
    QList<TQRLabel *> labels;
    for (TQRPrintable *element : form.TitleBand1->elements()) {
        if (element->fitsToRoom())
            labels.append(static_cast<TQRLabel *>(element));
    }
    return labels;
}

// The const_cast only matches the list's pointer type for the lookup. An element that is not in
// the band gives -1, which aloneInk() would take as the band frame.
int elementIndex(const TForm1 &form, const TQRPrintable *element)
{
    return int(form.TitleBand1->elements().indexOf(const_cast<TQRPrintable *>(element)));
}

// The ink of one element drawn alone, without band frame, on a region of the page around
// its box; `region` receives that region in device pixels. Index -1: the band frame alone.
QImage aloneInk(const report::PageLayout &layout, int index, double dpi, QRect *region)
{
    report::PageLayout alone = layout;
    auto &band = alone.bands.front();
    band.elements.clear();
    if (index >= 0)
        band.elements.push_back(layout.bands.front().elements[size_t(index)]);
    // The copied layout still points at the form's own band, so blanking the frame here changes
    // the form itself. The frame is saved first and put back after painting; left in place, its
    // lines would count as ink of the element.
    const report::Frame frame = band.band->Frame;
    if (index >= 0)
        band.band->Frame = report::Frame{};
    // The region reaches 3 mm past the box to the left, above and below, and 300 mm to the right,
    // more than the paper's 210 mm, so an overlong text is caught whole.
    const QRectF box = index >= 0 ? band.elements.front().box : band.box;
    // Texts run on unclipped: look well beyond the box.
    *region = pageprobe::deviceRect(box.adjusted(-30, -30, 3000, 30), dpi);
    QImage image(region->size(), QImage::Format_RGB32);
    // Qt converts point sizes to pixels by the resolution of the device, so the image has to carry
    // the same dpi that paintLayout() is given: 96 dpi is 3780 dots per metre.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Painting runs in page coordinates; the shift brings the region's corner to the image's
        // origin, and callers add region's corner again to get back to the page.
        painter.translate(-region->topLeft());
        report::paintLayout(alone, painter, dpi);
    }
    // Put back only after the painting is over, so that later renderings of the same form show the
    // frame again.
    band.band->Frame = frame;
    return image;
}

// Ink pixels of the element alone that the whole page does not show.
int hiddenInk(const report::PageLayout &layout, const QImage &page, int index)
{
    // The page must be rendered at 96 dpi from the same layout, because the two images are
    // compared pixel by pixel. QImage::copy() fills whatever part of the region lies outside the
    // page with zero pixels, so a text running too far right is left to inkRight().
    QRect region;
    const QImage alone = aloneInk(layout, index, 96, &region);
    return pageprobe::inkMissing(alone, page.copy(region));
}

// Rightmost ink column of the element alone, in design pixels from the band's corner.
double inkRight(const report::PageLayout &layout, int index)
{
    QRect region;
    const QImage alone = aloneInk(layout, index, 96, &region);
    const QRect ink = pageprobe::inkBounds(alone, alone.rect());
    // QRect::right() is the last inked column itself, hence the 1 for its outer edge; at 96 dpi a
    // device pixel is a design pixel. With the region at 100 and its last ink in column 49, the
    // result is 150 - 37.8 = 112.2. An element without ink gives -1, which passes any upper limit.
    return ink.isNull() ? -1 : region.left() + ink.right() + 1 - tenthsToPixels(kMargin);
}

QString formPdfText(TForm1 &form)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("note.pdf"));
    {
        // The painter is destroyed before the writer, and both before the file is read: the PDF is
        // complete only then. The temporary folder goes when the function returns, after its text
        // has been taken.
        QPdfWriter writer(file);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        report::renderPage(*form.QuickRep2, painter, writer.resolution());
    }
    return pdfText(file);
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so a test may
// switch off Transparent, FitToRoom or KeepClear on the form without affecting the next one. A
// slot whose name ends in _data supplies the rows of the slot named before it.
class TestNote : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void elements_data();
    void elements();
    void members();
    void reportSettings();
    void emptyNote();
    void headingBoxHidesNothing();
    void sameGeometryAt96And600Dpi_data();
    void sameGeometryAt96And600Dpi();
    void nothingTypedIsLostOrHidden_data();
    void nothingTypedIsLostOrHidden();
    void fittingTextsUnchanged();
    void wordingWholeInAnyFont_data();
    void wordingWholeInAnyFont();
    void afterPrintCopiesTheNumber();

private:
    // Exists only between init() and cleanup(). The _data slots run outside that span and must not
    // use it.
    std::unique_ptr<TForm1> m_form;
};

void TestNote::init()
{
    // The clock and the regional settings are fixed before the form is built, so anything it takes
    // from them on construction is already the sample's.
    samplenote::useSampleEnvironment();
    m_form = std::make_unique<TForm1>();
}

void TestNote::cleanup()
{
    // The form goes first, while the settings it was built under still hold; then the clock and
    // the regional settings are reset for whatever runs next.
    m_form.reset();
    rtl::setClock({});
    rtl::setRegionalSettings(rtl::RegionalSettings{});
}

// The element table of the note, in drawing order; widths of measured texts are the
// design's, which measuring reproduces within two pixels.
void TestNote::elements_data()
{
    // Positions and sizes are in design pixels. A width of 0 means that the design gives none, and
    // elements() then checks the box against the measured text alone. A data label's text is its
    // own name, the caption it has before anything is filled in.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    // Counts the add() calls: the order of the calls below is the expected drawing order, and the
    // row title shows the index plus one, so index 36 is titled 37.
    int row = 0;
    const auto add = [&row](const char *name, const char *kind, int left, int top, int width, bool autoSize,
                            int height, const QString &text) {
        const int index = row++;
        QTest::addRow("%02d %s", index + 1, *name ? name : "heading box")
            << index << QString::fromLatin1(name) << QString::fromLatin1(kind) << left << top << width
            << autoSize << height << text;
    };
    // The widths below follow from about 7 pixels for each underscore and 1 added by the
    // measuring: 38 of them give 266 + 1 = 267, and 90 with a comma of 4 give 630 + 4 + 1 = 635.
    const auto under = [](int count) { return QString(count, u'_'); };
    add("QRLabel1", "label", 64, 96, 23, true, 17, QStringLiteral("Nº  "));
    add("QRLabel2", "label", 264, 96, 78, true, 17, QStringLiteral("Vencimento, "));
    add("QRLabel3", "label", 344, 144, 21, true, 17, QStringLiteral("R$ "));
    add("QRLabel4", "label", 48, 176, 42, true, 17, QStringLiteral("No dia "));
    add("QRLabel5", "label", 224, 176, 328, true, 17,
        QStringLiteral("pagar por esta única via de nota promissória na praça de"));
    add("QRLabel6", "label", 48, 216, 8, true, 17, QStringLiteral("a"));
    add("QRLabel7", "label", 48, 251, 118, true, 17, QStringLiteral("inscrito no  CNPJ nº"));
    add("QRLabel8", "label", 528, 252, 170, true, 17, QStringLiteral("ou à sua ordem a quantia de "));
    add("QRLabel9", "label", 520, 288, 181, true, 17, QStringLiteral("em moeda corrente deste país."));
    add("QRLabel11", "label", 48, 360, 267, true, 17, under(38));
    add("QRLabel13", "label", 96, 96, 155, true, 17, under(22));
    add("QRLabel15", "label", 96, 176, 120, true, 17, under(17));
    add("QRLabel16", "label", 560, 176, 141, true, 17, under(20));
    add("QRLabel17", "label", 64, 216, 635, true, 17, under(90) + u',');
    add("QRLabel18", "label", 176, 251, 330, true, 17, under(47));
    add("QRLabel19", "label", 48, 288, 456, true, 17, under(65));
    add("qrnumero", "data label", 128, 92, 0, true, 17, QStringLiteral("qrnumero"));
    add("Qrvencimento", "data label", 344, 97, 0, true, 17, QStringLiteral("Qrvencimento"));
    add("Qrvencimento2", "data label", 106, 171, 0, true, 17, QStringLiteral("Qrvencimento2"));
    add("Qrcidade", "data label", 568, 171, 0, true, 17, QStringLiteral("Qrcidade"));
    add("qremissor", "data label", 85, 212, 0, true, 17, QStringLiteral("qremissor"));
    add("qrcpf", "data label", 248, 247, 0, true, 17, QStringLiteral("qrcpf"));
    add("qrextenso", "data label", 59, 283, 0, true, 17, QStringLiteral("qrextenso"));
    add("qrcidade2", "data label", 56, 320, 0, true, 17, QStringLiteral("qrcidade2"));
    add("qrestado", "data label", 128, 320, 0, true, 17, QStringLiteral("qrestado"));
    // The date is issueDate() in the pt_BR short form, so this row depends on the environment that
    // init() sets.
    add("QRSysData1", "system data", 192, 320, 0, true, 17, QStringLiteral("04/03/2024"));
    add("qremitente2", "data label", 88, 384, 0, true, 17, QStringLiteral("qremitente2"));
    add("QRLabel12", "label", 336, 360, 76, true, 17, QStringLiteral("CPF / CNPJ:"));
    add("QRLabel20", "label", 424, 360, 274, true, 17, under(39));
    add("QRCPF2", "data label", 439, 356, 0, true, 17, QStringLiteral("QRCPF2"));
    add("QRLabel21", "label", 48, 416, 60, true, 17, QStringLiteral("Endereço:"));
    add("qrendereco", "data label", 120, 416, 0, true, 17, QStringLiteral("qrendereco"));
    add("QRLabel10", "label", 368, 144, 162, true, 17, under(23));
    add("qrvalor", "data label", 384, 140, 0, true, 17, QStringLiteral("qrvalor"));
    add("qrestado2", "data label", 632, 171, 0, true, 17, QStringLiteral("qrestado2"));
    add("QRLabel22", "label", 624, 171, 9, false, 17, QStringLiteral("/"));
    // The only element without a name. elements() recognises it by that and expects rules above
    // and below it, and headingBoxHidesNothing() reaches it by its index, 36.
    add("", "label", 0, 24, 718, false, 49, QString());
    add("QRLabel23", "label", 248, 31, 231, true, 33, QStringLiteral("Nota Promissória"));
    add("QRLabel24", "label", 488, 31, 81, true, 33, QStringLiteral("====="));
    add("QRLabel25", "label", 160, 31, 81, true, 33, QStringLiteral("====="));
    add("QRLabel26", "label", 119, 321, 9, false, 17, QStringLiteral("/"));
}

void TestNote::elements()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(bool, autoSize);
    QFETCH(int, height);
    QFETCH(QString, text);
    const auto &elements = m_form->TitleBand1->elements();
    // Checked before the index is used; the loops over the page's elements in the other tests rely
    // on the same count of 41.
    QCOMPARE(elements.size(), 41);
    TQRPrintable *element = elements[index];
    // Laying out the page lets the system data element take the date from the fixed clock before
    // its text and width are read.
    if (kind == u"system data")
        report::layoutPage(*m_form->QuickRep2);

    QCOMPARE(element->objectName(), name);
    QCOMPARE(qobject_cast<TQRSysData *>(element) != nullptr, kind == u"system data");
    QCOMPARE(element->fitsToRoom(), kind == u"data label");
    QCOMPARE(pixels(element->Left), double(left));
    QCOMPARE(pixels(element->Top), double(top));
    QCOMPARE(pixels(element->Height), double(height));
    QCOMPARE(element->AutoSize, autoSize);
    QCOMPARE(element->printedText(), text);
    QCOMPARE(element->Transparent, false);
    QCOMPARE(element->Color, QColor(Qt::white));

    const QFont font = element->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    // A height of 33 occurs only on the three heading texts, which are 20 pt bold; everything
    // else, the unnamed box included, is 10 pt regular.
    QCOMPARE(font.pointSize(), height == 33 ? 20 : 10);
    QCOMPARE(font.bold(), height == 33);

    const bool heading = name.isEmpty();
    QCOMPARE(element->Frame.drawTop, heading);
    QCOMPARE(element->Frame.drawBottom, heading);
    QCOMPARE(element->Frame.drawLeft || element->Frame.drawRight, false);

    // The width of these boxes is set by the design and not by their text, so it must match
    // exactly and there is nothing to measure.
    if (!autoSize) {
        QCOMPARE(pixels(element->Width), double(width));
        return;
    }
    // The text's width is rounded up to a whole pixel and one more is added. Taking off 1e-6 first
    // keeps a rounding error from costing a pixel: 266.0000001 gives 267 and not 268. An empty
    // text comes to 1.
    const double measured = std::ceil(report::referenceTextWidth(font, report::textLines(text)) - 1e-6) + 1;
    QCOMPARE(pixels(element->Width), measured);
    // The design's widths may differ from the measured ones by up to two pixels; rows with width 0
    // have nothing to compare.
    if (width)
        QVERIFY2(std::abs(measured - width) <= 2, qPrintable(QStringLiteral("measured %1 px").arg(measured)));
}

void TestNote::members()
{
    TForm1 &f = *m_form;
// Pairs each member with its own name as text, so the loop can check that the object name equals
// the member's name; nothingTypedIsLostOrHidden() finds its labels by that name.
#define MEMBER(m) std::pair<const char *, TQRPrintable *>(#m, f.m)
    const std::pair<const char *, TQRPrintable *> members[] = {
        MEMBER(QRLabel1),  MEMBER(QRLabel2),     MEMBER(QRLabel3),      MEMBER(QRLabel4),
        MEMBER(QRLabel5),  MEMBER(QRLabel6),     MEMBER(QRLabel7),      MEMBER(QRLabel8),
        MEMBER(QRLabel9),  MEMBER(QRLabel11),    MEMBER(QRLabel13),     MEMBER(QRLabel15),
        MEMBER(QRLabel16), MEMBER(QRLabel17),    MEMBER(QRLabel18),     MEMBER(QRLabel19),
        MEMBER(qrnumero),  MEMBER(Qrvencimento), MEMBER(Qrvencimento2), MEMBER(Qrcidade),
        MEMBER(qremissor), MEMBER(qrcpf),        MEMBER(qrextenso),     MEMBER(qrcidade2),
        MEMBER(qrestado),  MEMBER(QRSysData1),   MEMBER(qremitente2),   MEMBER(QRLabel12),
        MEMBER(QRLabel20), MEMBER(QRCPF2),       MEMBER(QRLabel21),     MEMBER(qrendereco),
        MEMBER(QRLabel10), MEMBER(qrvalor),      MEMBER(qrestado2),     MEMBER(QRLabel22),
        MEMBER(QRLabel23), MEMBER(QRLabel24),    MEMBER(QRLabel25),     MEMBER(QRLabel26),
    };
#undef MEMBER
    // Forty entries for forty-one elements: the unnamed heading box is not among them.
    for (const auto &[name, element] : members) {
        QVERIFY2(element, name);
        QCOMPARE(element->objectName(), QString::fromLatin1(name));
        QCOMPARE(element->band(), f.TitleBand1);
    }
    QCOMPARE(f.TitleBand1->report(), f.QuickRep2);
    QCOMPARE(f.QuickRep2->objectName(), QStringLiteral("QuickRep2"));
    QCOMPARE(f.TitleBand1->objectName(), QStringLiteral("TitleBand1"));
    QCOMPARE(dataLabels(f).size(), 14);
}

void TestNote::reportSettings()
{
    const TQuickRep &rep = *m_form->QuickRep2;
    QCOMPARE(rep.PaperSize, QPageSize::A4);
    QCOMPARE(rep.Orientation, QPageLayout::Portrait);
    QCOMPARE(rep.paperSize(), QSizeF(2100, 2970));
    QCOMPARE(rep.Margins.top, kMargin);
    QCOMPARE(rep.Margins.bottom, kMargin);
    QCOMPARE(rep.Margins.left, kMargin);
    QCOMPARE(rep.Margins.right, kMargin);
    QCOMPARE(rep.Font.family(), QStringLiteral("Arial"));
    QCOMPARE(rep.Font.pointSize(), 10);
    QCOMPARE(rep.Font.bold(), false);
    // The report keeps asking for Arial; QFontInfo tells which font really answers. The widths and
    // exact comparisons in these tests hold for Liberation Sans, so without that font installed
    // this check fails.
    QCOMPARE(QFontInfo(report::typesetFont(rep.Font)).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(rep.PrintIfEmpty);
    QVERIFY(rep.ReportTitle.isEmpty());
    QVERIFY(rep.PrinterSettings.printerName.isEmpty());
    QCOMPARE(rep.PrinterSettings.copies, 1);
    QCOMPARE(rep.PrinterSettings.firstPage, 0);
    QCOMPARE(rep.PrinterSettings.lastPage, 0);
    QCOMPARE(rep.PrinterSettings.duplex, false);
    QCOMPARE(rep.bands().size(), 1);

    const TQRBand &band = *m_form->TitleBand1;
    QCOMPARE(band.BandType, report::BandType::Title);
    // The 1900 tenths between the margins are 718.1 pixels, yet the band is expected to be exactly
    // 718 wide. The room limits at the band's edge are counted from this number.
    QCOMPARE(pixels(band.Width()), 718.0);
    QCOMPARE(pixels(band.Height), 467.0);
    QCOMPARE(band.Color, QColor(Qt::white));
    QVERIFY(band.Frame.drawTop && band.Frame.drawBottom && band.Frame.drawLeft && band.Frame.drawRight);
    QCOMPARE(band.Frame.width, 1.0);
    QCOMPARE(band.Frame.color, QColor(Qt::black));

    const report::PageLayout layout = report::layoutPage(*m_form->QuickRep2);
    QCOMPARE(layout.bands.size(), size_t(1));
    QCOMPARE(layout.bands.front().box.topLeft(), QPointF(kMargin, kMargin));
    // Building the form and laying out its page must not put a window on the screen.
    QVERIFY(!m_form->isVisible());
}

// Every data field empty: one-pixel boxes, every line whole, the place-and-date row with
// only the "/" and the date.
void TestNote::emptyNote()
{
    // setCaption() resizes the label at once, without a layout: an empty text measures 0, and the
    // added pixel leaves 1.
    for (TQRLabel *label : dataLabels(*m_form)) {
        label->setCaption(QString());
        QCOMPARE(pixels(label->Width), 1.0);
    }
    const report::PageLayout layout = report::layoutPage(*m_form->QuickRep2);
    const QImage page = pageprobe::render(layout, 96, pageTop(*m_form));
    for (int i = 0; i < 41; ++i)
        QVERIFY2(hiddenInk(layout, page, i) == 0,
                 qPrintable(m_form->TitleBand1->elements()[i]->objectName()));

    const QPointF band(kMargin, kMargin);
    // The eight lines to write on. With no data over them, each must show as an unbroken stroke.
    for (const TQRLabel *line :
         {m_form->QRLabel13, m_form->QRLabel15, m_form->QRLabel16, m_form->QRLabel17, m_form->QRLabel18,
          m_form->QRLabel19, m_form->QRLabel10, m_form->QRLabel20}) {
        const int left = int(pixels(line->Left));
        const int top = int(pixels(line->Top));
        // Takes off the pixel that measuring adds, so 38 underscores are walked as 266 columns.
        const int length = int(pixels(line->Width)) - 1;
        // The strokes lie in the bottom pixels of the line's box: no column without ink.
        const int underscoreOnly = line == m_form->QRLabel17 ? length - 5 : length;
        // QRLabel17 ends in a comma, so its last 5 pixels are left out: of 634, the walk stays
        // within the 630 of the underscores. The first and last column of each line are skipped as
        // well.
        for (int x = 1; x < underscoreOnly - 1; ++x) {
            const QRect column = pageprobe::designRect(band, QRect(left + x, top + 10, 1, 7), 96);
            QVERIFY2(pageprobe::inkCount(page, column) > 0, qPrintable(line->objectName()));
        }
    }
    // The place-and-date row: ink only of "/" (119..127) and of the date (from 192).
    const QRect row = pageprobe::designRect(band, QRect(56, 320, 300, 17), 96);
    const QRect ink = pageprobe::inkBounds(page, row);
    // Cut off at 192, where the date begins, the row holds the empty city and state labels and the
    // "/". If either label drew anything, the ink would leave the columns 119 to 127.
    const QRect slashOnly = pageprobe::designRect(band, QRect(56, 320, 192 - 56, 17), 96);
    const QRect slashInk = pageprobe::inkBounds(page, slashOnly);
    QVERIFY(!ink.isNull());
    QVERIFY(slashInk.left() >= pageprobe::designRect(band, QRect(119, 0, 1, 1), 96).left());
    QVERIFY(slashInk.right() < pageprobe::designRect(band, QRect(128, 0, 1, 1), 96).left());
}

// The heading box comes late in the drawing order but covers nothing drawn before it; the
// heading texts stand between its rules.
void TestNote::headingBoxHidesNothing()
{
    samplenote::fill(*m_form);
    // The heading box is reached by its place in the drawing order; the check for an empty name
    // notices when the order has changed.
    TQRPrintable *heading = m_form->TitleBand1->elements()[36];
    QVERIFY(heading->objectName().isEmpty());
    const QImage page = pageprobe::render(*m_form->QuickRep2, 96, pageTop(*m_form));
    // Both pages are rendered from the form itself, so the second one sees the changed property.
    // If the box's white fill covered anything drawn earlier, that would appear only in the second
    // page and the images would differ.
    heading->Transparent = true;
    const QImage withoutFill = pageprobe::render(*m_form->QuickRep2, 96, pageTop(*m_form));
    QCOMPARE(page, withoutFill);

    const QPointF band(kMargin, kMargin);
    const QRect rules = pageprobe::designRect(band, QRect(0, 24, 718, 49), 96);
    // The top and bottom pixel rows of the box must be pure black in every column, so a gap or a
    // blurred rule fails.
    for (int x = rules.left(); x <= rules.right(); ++x) {
        QCOMPARE(page.pixel(x, rules.top()), qRgb(0, 0, 0));
        QCOMPARE(page.pixel(x, rules.bottom()), qRgb(0, 0, 0));
    }
    for (const TQRLabel *text : {m_form->QRLabel23, m_form->QRLabel24, m_form->QRLabel25}) {
        const QRect box =
            pageprobe::designRect(band, QRect(int(pixels(text->Left)), 31, int(pixels(text->Width)), 33), 96);
        // The ink must stay clear of both rules, with at least one pixel row between, and fill
        // more than 80 % of the box's width: for a box of 231 pixels, more than 184. A clipped or
        // missing text fails the width check.
        const QRect ink = pageprobe::inkBounds(page, box);
        QVERIFY(ink.top() > rules.top() + 1 && ink.bottom() < rules.bottom() - 1);
        QVERIFY(ink.width() > box.width() * 8 / 10);
    }
}

void TestNote::sameGeometryAt96And600Dpi_data()
{
    QTest::addColumn<int>("index");
    // -1 makes aloneInk() draw the band's frame with no element in it.
    QTest::newRow("band frame") << -1;
    // Qt Test asks for the rows before init() runs, so m_form does not exist yet and the names
    // come from a form built here.
    const TForm1 form;
    for (int i = 0; i < 41; ++i) {
        const auto &element = *form.TitleBand1->elements()[i];
        QTest::addRow("%02d %s", i + 1,
                      element.objectName().isEmpty() ? "heading box" : qPrintable(element.objectName()))
            << i;
    }
}

// Each element drawn at 96 and at 600 dpi: its ink lies at the same place on the paper,
// to within one screen pixel.
void TestNote::sameGeometryAt96And600Dpi()
{
    QFETCH(int, index);
    samplenote::fill(*m_form);
    const report::PageLayout layout = report::layoutPage(*m_form->QuickRep2);
    // The sample's "Campinas" does not fit before its "/": city and state print as one
    // text, and the "/" and the state's own label draw nothing.
    const bool hidden = index >= 0 && layout.bands.front().elements[size_t(index)].hidden;
    QRectF inMillimetres[2];
    const double dpis[2] = {96, 600};
    for (int i = 0; i < 2; ++i) {
        QRect region;
        const QImage alone = aloneInk(layout, index, dpis[i], &region);
        // inkBounds() counts from the image's corner; the shift turns that into page pixels. A
        // null rectangle stays null when moved, so the check for hidden elements still works.
        const QRect ink = pageprobe::inkBounds(alone, alone.rect()).translated(region.topLeft());
        QCOMPARE(ink.isNull(), hidden);
        if (hidden)
            return;
        // Millimetres make the two runs comparable: a pixel is 0.265 mm at 96 dpi and 0.042 mm at
        // 600, so column 100 of the first and column 625 of the second are the same place.
        const double mm = 25.4 / dpis[i];
        inMillimetres[i] = QRectF(ink.left() * mm, ink.top() * mm, (ink.width()) * mm, (ink.height()) * mm);
    }
    // Hinting at 96 dpi may move an accent or a stem by a screen pixel and a half.
    const double tolerance = 0.4;
    const auto close = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    const QString both = QStringLiteral("96 dpi: %1 %2 %3 %4 mm, 600 dpi: %5 %6 %7 %8 mm")
                             .arg(inMillimetres[0].left())
                             .arg(inMillimetres[0].top())
                             .arg(inMillimetres[0].right())
                             .arg(inMillimetres[0].bottom())
                             .arg(inMillimetres[1].left())
                             .arg(inMillimetres[1].top())
                             .arg(inMillimetres[1].right())
                             .arg(inMillimetres[1].bottom());
    // The four edges are checked one by one, so a wrong size is found as well as a shift.
    QVERIFY2(close(inMillimetres[0].left(), inMillimetres[1].left()), qPrintable(both));
    QVERIFY2(close(inMillimetres[0].top(), inMillimetres[1].top()), qPrintable(both));
    QVERIFY2(close(inMillimetres[0].right(), inMillimetres[1].right()), qPrintable(both));
    QVERIFY2(close(inMillimetres[0].bottom(), inMillimetres[1].bottom()), qPrintable(both));
}

void TestNote::nothingTypedIsLostOrHidden_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // Design pixels from the band's corner where the room ends (the text ends 1 mm before);
    // 0: the text fits; -1: the band's inner edge.
    QTest::addColumn<int>("roomEnd");
    QTest::addColumn<QString>("city"); // both cities; empty: the sample's

    // The test turns -1 into 718 less the frame's 1 pt, that is 716.7 pixels.
    const int bandInner = -1;
    const QString due = rtl::formatLongDate(QDate(2024, 12, 25), rtl::RegionalSettings::fromLocale(QLocale(
                                                                     QLocale::Portuguese, QLocale::Brazil))) +
                        u' ';
    const QString words = QStringLiteral(
        "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos");
    const QString city = QStringLiteral("São José do Rio Preto");
    const QString payee =
        QStringLiteral("Companhia Brasileira de Distribuição de Produtos Alimentícios e Bebidas do "
                       "Interior Paulista S.A., Filial Campinas");
    // The same date appears twice: fitted to its room it prints without its trailing blank, while
    // in the heading line it fits, is left alone and keeps the blank.
    QTest::newRow("long due date beside the sentence") << "Qrvencimento2" << due << due.trimmed() << 224 << QString();
    QTest::newRow("long due date in the heading line") << "Qrvencimento" << due << due << 0 << QString();
    // The room ends are the left edges in elements_data() of what stands next on the row: 520 is
    // QRLabel9, 224 above is QRLabel5, and 192 below is the date.
    QTest::newRow("long words before 'em moeda'") << "qrextenso" << words << words << 520 << QString();
    // The sample's state is "SP": city and state print as one text up to the state's room end.
    QTest::newRow("long city with its state") << "Qrcidade" << city << city + QStringLiteral(" / SP") << bandInner << QString();
    QTest::newRow("long city of issue with its state")
        << "qrcidade2" << city << city + QStringLiteral(" / SP") << 192 << QString();
    QTest::newRow("long state of issue before the date")
        << "qrestado" << QStringLiteral("Mato Grosso do Sul") << QStringLiteral("Mato Grosso do Sul") << 192 << QString();
    // "Itu" fits before the "/", so city and state are not joined and the state has to fit through
    // its own label.
    QTest::newRow("long state at the band's edge, short city")
        << "qrestado2" << QStringLiteral("Rio Grande do Norte") << QStringLiteral("Rio Grande do Norte") << bandInner
        << QStringLiteral("Itu");
    QTest::newRow("long state with a city that does not fit before '/'")
        << "Qrcidade" << QStringLiteral("Campinas") << QStringLiteral("Campinas / SP") << bandInner << QString();
    // 64 + 90 * 7 = 694 is where the 90 underscores of QRLabel17 end and its comma begins; the
    // payee must not cover that comma.
    QTest::newRow("long payee before the line's comma") << "qremissor" << payee << payee << 64 + 90 * 7 << QString();
    // Lines are joined with ", " and an empty one adds no second comma. The 0 says that joining
    // alone does not count as condensing.
    QTest::newRow("three-line address with a blank line")
        << "qrendereco" << QStringLiteral("Rua Barão de Jaguara, 1481\r\nCentro\r\n\r\nCampinas - SP")
        << QStringLiteral("Rua Barão de Jaguara, 1481, Centro, Campinas - SP") << 0 << QString();
    // "  Rua das Flores, 100, " gives "Rua das Flores, 100", and the line with only " - "
    // disappears altogether.
    QTest::newRow("address lines trimmed of blanks and a closing , ; -")
        << "qrendereco" << QStringLiteral("  Rua das Flores, 100, \r\nSetor Central;\r\n - \r\nGoiânia -\r\n")
        << QStringLiteral("Rua das Flores, 100, Setor Central, Goiânia") << 0 << QString();
    QTest::newRow("long address on three lines")
        << "qrendereco"
        << QStringLiteral(
               "Avenida Governador Pedro de Toledo, 1234, bloco B, apartamento 56\r\nJardim Guanabara, "
               "Parque Industrial\r\n13073-000 Campinas - SP")
        << QStringLiteral(
               "Avenida Governador Pedro de Toledo, 1234, bloco B, apartamento 56, Jardim Guanabara, "
               "Parque Industrial, 13073-000 Campinas - SP")
        << bandInner << QString();
    QTest::newRow("short city fits") << "Qrcidade" << QStringLiteral("Itu") << QStringLiteral("Itu") << 0 << QString();
}

// A data label keeps every fixed text visible and prints every character of its text:
// nothing it draws is covered later, it ends 1 mm before its room does, and the PDF holds
// it all.
void TestNote::nothingTypedIsLostOrHidden()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QFETCH(int, roomEnd);
    QFETCH(QString, city);
    samplenote::fill(*m_form);
    if (!city.isEmpty()) {
        m_form->Qrcidade->setCaption(city);
        m_form->qrcidade2->setCaption(city);
    }
    // Looked up by object name, so a misspelt name in the rows ends here and not in a null access.
    auto *data = m_form->findChild<TQRLabel *>(label);
    QVERIFY(data && data->FitToRoom);
    // The text under test goes in last, over the sample and the row's city. Caption() must still
    // return it as typed: joining and fitting show in the placed lines only.
    data->setCaption(text);
    QCOMPARE(data->Caption(), text);
    const int index = elementIndex(*m_form, data);

    const report::PageLayout layout = report::layoutPage(*m_form->QuickRep2);
    const report::PlacedElement &placed = layout.bands.front().elements[size_t(index)];
    // A text may be broken into several lines at its blanks; joining them with a blank must give
    // the whole text again.
    QCOMPARE(placed.lines.join(u' '), printed);
    QCOMPARE(placed.condensed, roomEnd != 0);
    // The band's frame line is 1 pt wide.
    const double room = roomEnd < 0 ? 718 - 96.0 / 72 : roomEnd ? double(roomEnd) : pixels(report::roomRight(*data));
    // The gap is 1 mm, 3.8 pixels: with a room that ends at 224, the box may reach 220.2. The 1e-6
    // below allows for rounding between tenths and pixels.
    const double gap = pixels(report::kRoomGap);
    if (roomEnd)
        QVERIFY(pixels(placed.box.right() - kMargin) <= room - gap + 1e-6);
    else
        QCOMPARE(placed.box.width(), data->Width);
    // A size chosen by the fit, anything but 0, must not fall below the smallest one allowed.
    QVERIFY(placed.pixelSize == 0 || placed.pixelSize >= report::minimumFitPixelSize());

    const QImage page = pageprobe::render(layout, 96, pageTop(*m_form));
    // All elements are checked and not just the tested label, because a long text can cover its
    // neighbours as well as be covered by them.
    for (int i = 0; i < 41; ++i) {
        QVERIFY2(
            hiddenInk(layout, page, i) == 0,
            qPrintable(
                QStringLiteral("ink of %1 hidden").arg(m_form->TitleBand1->elements()[i]->objectName())));
    }
    // Texts are not clipped to their boxes, so the ink is measured apart from the box; half a
    // pixel is allowed for the blurred edge of a glyph.
    const double right = inkRight(layout, index);
    QVERIFY2(right <= (roomEnd ? room - gap : room) + 0.5, qPrintable(QStringLiteral("ink ends at %1").arg(right)));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Lines of two are read back one by one, in the order of the page's text.
    const QString pdf = withoutBlanks(formPdfText(*m_form));
    for (const QString &line : placed.lines)
        QVERIFY2(pdf.contains(withoutBlanks(line)), qPrintable(pdf));

    // Without the room rule the same text is the fault it mends.
    if (roomEnd) {
        data->FitToRoom = false;
        const report::PageLayout plain = report::layoutPage(*m_form->QuickRep2);
        const QImage plainPage = pageprobe::render(plain, 96, pageTop(*m_form));
        int hidden = 0;
        for (int i = 0; i < 41; ++i)
            hidden += hiddenInk(plain, plainPage, i);
        // Either sign will do: covered ink anywhere on the page, or the text running past its
        // limit. If neither appeared, the row's text would have fitted anyway and proved nothing
        // about the rule.
        QVERIFY(hidden > 0 || inkRight(plain, index) > room - gap);
    }
}

// Texts that fit their rooms come out exactly as without the room rule.
void TestNote::fittingTextsUnchanged()
{
    samplenote::fill(*m_form);
    // The sample's long due dates, "Campinas" and three-line address would be fitted or joined, so
    // they give way to short texts before the comparison.
    m_form->Qrvencimento->setCaption(QStringLiteral("15/06/2024 "));
    m_form->Qrvencimento2->setCaption(QStringLiteral("15/06/2024 "));
    m_form->Qrcidade->setCaption(QStringLiteral("Itu"));
    m_form->qrcidade2->setCaption(QStringLiteral("Itu"));
    m_form->qrendereco->setCaption(QStringLiteral("Rua das Palmeiras, 250"));
    const report::PageLayout layout = report::layoutPage(*m_form->QuickRep2);
    for (const report::PlacedElement &placed : layout.bands.front().elements)
        QVERIFY2(!placed.condensed, qPrintable(placed.element->objectName()));
    const QImage page = pageprobe::render(layout, 96, pageTop(*m_form));
    // The first page is already rendered when the rules are switched off. dataLabels() returns its
    // own list, so clearing the flags does not disturb the loop.
    for (TQRLabel *label : dataLabels(*m_form)) {
        label->FitToRoom = false;
        label->JoinLines = false;
    }
    QCOMPARE(page, pageprobe::render(*m_form->QuickRep2, 96, pageTop(*m_form)));
}

void TestNote::wordingWholeInAnyFont_data()
{
    QTest::addColumn<QString>("fill");
    // The string selects a branch in the test: "empty" goes through the form's own fill(), and
    // "long" starts from the sample and replaces most of its texts.
    QTest::newRow("every field empty") << "empty";
    QTest::newRow("the sample note") << "sample";
    QTest::newRow("the longest texts in every field") << "long";
}

// The note's wording in whatever font fontconfig offers for Arial (the run's
// NP_EXPECT_FAMILY; Liberation Sans by default): every fixed text drawn, nothing drawn over
// another element's ink, nothing past the band's frame, and the PDF's text holds every word
// of it apart from its neighbours. In Liberation Sans the page is exactly the one drawn
// without keeping the wording clear.
void TestNote::wordingWholeInAnyFont()
{
    QFETCH(QString, fill);
    const QString family = qEnvironmentVariable("NP_EXPECT_FAMILY", QStringLiteral("Liberation Sans"));
    // One regular and one bold label, since the two faces may resolve differently. Qt may add the
    // foundry to an ambiguous name, and section() cuts it off: "Arial [Monotype]" becomes "Arial".
    for (const TQRLabel *element : {m_form->QRLabel5, m_form->QRLabel23})
        QCOMPARE(QFontInfo(report::typesetFont(element->font())).family().section(QStringLiteral(" ["), 0, 0),
                 family);

    TForm1 &f = *m_form;
    if (fill == u"empty") {
        note::Note empty;
        // Every other field keeps its default; only the date is given, so the place-and-date row
        // still has one to print.
        empty.issueDate = samplenote::issueDate();
        f.fill(empty);
    } else {
        samplenote::fill(f);
    }
    if (fill == u"long") {
        const QString due = rtl::formatLongDate(QDate(2024, 12, 25), rtl::regionalSettings()) + u' ';
        f.qrnumero->setCaption(QStringLiteral("2024/001826-1826"));
        f.Qrvencimento->setCaption(due);
        f.Qrvencimento2->setCaption(due);
        for (TQRLabel *city : {f.Qrcidade, f.qrcidade2})
            city->setCaption(QStringLiteral("Vila Bela da Santíssima Trindade"));
        for (TQRLabel *state : {f.qrestado, f.qrestado2})
            state->setCaption(QStringLiteral("Mato Grosso do Sul"));
        f.qremissor->setCaption(QStringLiteral(
            "Cooperativa Agroindustrial dos Produtores Rurais do Sudoeste Goiano Ltda, COMIGO"));
        f.qrcpf->setCaption(QStringLiteral("12.345.678/0001-90"));
        f.qrextenso->setCaption(QStringLiteral(
            "Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"));
        f.qrvalor->setCaption(QStringLiteral("999.999,99"));
        f.qremitente2->setCaption(
            QStringLiteral("Maria Aparecida dos Santos Conceição de Albuquerque Figueiredo"));
        f.qrendereco->setCaption(QStringLiteral("Avenida Presidente Juscelino Kubitschek de Oliveira, 12345, "
                                                "bloco C\r\nSetor Noroeste, CEP 74000-000"));
    }

    const report::PageLayout layout = report::layoutPage(*f.QuickRep2);
    const QImage page = pageprobe::render(layout, 96, pageTop(f));
    // The frame's line is 1 pt wide, 1.33 pixels, so its inner edge lies at 716.7 of the band's
    // 718.
    const double bandInner = 718 - 96.0 / 72;
    const auto &elements = f.TitleBand1->elements();
    for (int i = 0; i < 41; ++i) {
        const TQRPrintable &element = *elements[i];
        const QString name = element.objectName();
        QVERIFY2(hiddenInk(layout, page, i) == 0, qPrintable(QStringLiteral("ink of %1 hidden").arg(name)));
        // A "/" between city and state that print as one text draws nothing of its own.
        if (element.fitsToRoom() || element.printedText().trimmed().isEmpty() ||
            layout.bands.front().elements[size_t(i)].hidden)
            continue;
        // Only fixed wording gets here. Data labels may rightly be empty, but a fixed text must
        // leave ink in any font and end inside the frame.
        QRect region;
        const QImage alone = aloneInk(layout, i, 96, &region);
        QVERIFY2(pageprobe::inkCount(alone, alone.rect()) > 0,
                 qPrintable(QStringLiteral("%1 not drawn").arg(name)));
        const double right = inkRight(layout, i);
        QVERIFY2(right <= bandInner + 0.5,
                 qPrintable(QStringLiteral("%1 ends at %2 px").arg(name).arg(right)));
    }

    // Another font has other widths, and there KeepClear may have to change the placement; an
    // exact match can be asked for only in the font of the design.
    if (family == u"Liberation Sans") {
        for (TQRPrintable *element : elements)
            element->KeepClear = false;
        const report::PageLayout plain = report::layoutPage(*f.QuickRep2);
        // The placements are compared before the pixels, so a failure names the value that differs
        // and not just two unequal images.
        for (int i = 0; i < 41; ++i) {
            const report::PlacedElement &kept = layout.bands.front().elements[size_t(i)];
            const report::PlacedElement &drawn = plain.bands.front().elements[size_t(i)];
            QCOMPARE(kept.box, drawn.box);
            QCOMPARE(kept.lines, drawn.lines);
            QCOMPARE(kept.condensed, drawn.condensed);
        }
        QCOMPARE(page, pageprobe::render(plain, 96, pageTop(f)));
    }

    // QSKIP leaves the function here, so everything that needs no PDF is checked above it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("note.pdf"));
    {
        // The form's present texts are taken as a note and saved through NoteDocument, the path
        // for whole documents, and not drawn directly as in formPdfText().
        note::NoteDocument document(f, {f.currentNote()}, 1);
        QVERIFY(samplenote::writePdf(document, file));
    }
    // Every face stays text in the PDF (embedded, or a Type 3 font of its outlines).
    QVERIFY2(!pdfFonts(file).isEmpty(), "the PDF holds no font: its text was drawn as outlines");
    const QString text = withoutBlanks(pdfText(file));
    QList<PdfWord> words = pdfWords(file);
    for (const TQRPrintable *element : elements) {
        QString wording = element->printedText();
        // Labels made only of underscores come to nothing and are passed over; QRLabel17 leaves
        // just its comma.
        wording.remove(u'_');
        if (!element->fitsToRoom() && !wording.trimmed().isEmpty())
            QVERIFY2(text.contains(withoutBlanks(wording)),
                     qPrintable(element->objectName() + QStringLiteral(": ") + text));
    }
    // The frame's inner edge in PDF points from the paper's edge: 100 + 1896.2 tenths, times 72 /
    // 254, is 565.9.
    const double framePoints = (kMargin + pixelsToTenths(bandInner)) * 72 / 254;
    // Sorted by top edge, the inner loop below can stop at the first word that starts under the
    // current one's bottom, and each pair is compared once.
    std::sort(words.begin(), words.end(),
              [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
    for (qsizetype a = 0; a < words.size(); ++a) {
        QVERIFY2(
            words[a].box.right() <= framePoints + 0.3,
            qPrintable(QStringLiteral("\"%1\" ends at %2 pt").arg(words[a].text).arg(words[a].box.right())));
        for (qsizetype b = a + 1; b < words.size() && words[b].box.top() < words[a].box.bottom(); ++b) {
            // Each box is shrunk by 0.3 pt on every side, so words that merely touch do not count
            // as overlapping.
            const QRectF overlap =
                words[a].box.adjusted(0.3, 0.3, -0.3, -0.3) & words[b].box.adjusted(0.3, 0.3, -0.3, -0.3);
            QVERIFY2(overlap.isEmpty(),
                     qPrintable(QStringLiteral("\"%1\" over \"%2\"").arg(words[a].text, words[b].text)));
        }
    }
}

void TestNote::afterPrintCopiesTheNumber()
{
    m_form->qrnumero->setCaption(QStringLiteral("1"));
    const double narrow = m_form->qrnumero->Width;
    // No number source is set yet, so the signal must leave the caption as it is.
    emit m_form->QuickRep2->AfterPrint();
    QCOMPARE(m_form->qrnumero->Caption(), QStringLiteral("1"));

    QString number = QStringLiteral("2024/000123");
    // The lambda holds a reference, so a later change of number is seen at the next print; the
    // variable has to outlive every AfterPrint sent here.
    m_form->setNumberSource([&number] { return number; });
    emit m_form->QuickRep2->AfterPrint();
    QCOMPARE(m_form->qrnumero->Caption(), number);
    // The label grows with the longer number, which shows that the new caption was measured again.
    QVERIFY(m_form->qrnumero->Width > narrow);
    number = QStringLiteral("7");
    // The source is asked at every print and not once: the shorter number replaces the longer one.
    emit m_form->QuickRep2->AfterPrint();
    QCOMPARE(m_form->qrnumero->Caption(), QStringLiteral("7"));
}

// The class with Q_OBJECT stands in this source file, so moc's output has to be included here,
// after the class is defined.
QTEST_MAIN(TestNote)
#include "tst_note.moc"

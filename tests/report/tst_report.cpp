/*
 * Tests the report engine from measured widths to painted pixels. Most tests build a Page, put
 * labels on its single band, and then read the measured boxes, look into a layout, or render an
 * image and probe it for ink. Positions are written in 96-dpi design pixels, stored in tenths of a
 * millimetre and looked up in device pixels, so an image and its probes must use the same dpi. The
 * clock and the regional settings are shared between tests, and cleanup resets them.
 */
#include "pageprobe.h"
#include "report/pagelayout.h"
#include "report/quickrep.h"
#include "report/renderer.h"
#include "report/textfit.h"
#include "rtl/clock.h"
#include "rtl/regional.h"

#include <QFontInfo>
#include <QLocale>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

using report::pixelsToTenths;

namespace {

// In tenths of a millimetre: 10 mm, or 37.8 pixels at 96 dpi.
constexpr double kMargin = 100;

// A report like the note's: A4, 10 mm margins, Arial 10 pt, one framed title band.
struct Page
{
    Page()
    {
        report.Margins = {kMargin, kMargin, kMargin, kMargin};
        band = new TQRBand(&report);
        band->Height = pixelsToTenths(200);
        band->Frame = report::Frame::all();
    }

    // Leaves AutoSize as it comes, so setting the caption measures the width, while the height is
    // the one given here: 17 pixels, room for one line. The order of these calls matters to the
    // tests, because elements made later are painted over earlier ones.
    TQRLabel *label(int left, int top, const QString &text, int height = 17)
    {
        auto *label = new TQRLabel(band);
        label->Left = pixelsToTenths(left);
        label->Top = pixelsToTenths(top);
        label->Height = pixelsToTenths(height);
        label->setCaption(text);
        return label;
    }
    // A white box of fixed size without text.
    TQRLabel *box(int left, int top, int width, int height)
    {
        auto *box = new TQRLabel(band);
        // Switched off before the width is set, so that no later caption replaces it.
        box->AutoSize = false;
        box->Left = pixelsToTenths(left);
        box->Top = pixelsToTenths(top);
        box->Width = pixelsToTenths(width);
        box->Height = pixelsToTenths(height);
        return box;
    }
    // Takes in the top margin, the band and as much again below it: ink that strays out of the
    // band is still in the picture.
    QImage image(double dpi = 96) { return pageprobe::render(report, dpi, kMargin * 2 + band->Height); }
    // Device rectangle of design pixels relative to the band.
    static QRect at(const QRect &pixels, double dpi = 96)
    {
        // The band begins at both margins, so its design pixel 0, 0 lies at 100, 100 tenths on the
        // paper.
        return pageprobe::designRect(QPointF(kMargin, kMargin), pixels, dpi);
    }

    TQuickRep report;
    TQRBand *band;
};

// Back in design pixels, the unit in which the expected widths are known.
double widthInPixels(const TQRPrintable &element)
{
    return report::tenthsToPixels(element.Width);
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void arialIsLiberationSans();
    void measuring_data();
    void measuring();
    void fixedWidthWithoutAutoSize();
    void lineFit_data();
    void lineFit();
    void drawingOrder_data();
    void drawingOrder();
    void bandFrameOverCrossingText();
    void frameStrips_data();
    void frameStrips();
    void dateElement_data();
    void dateElement();
    void room_data();
    void room();
    void condensedTextEndsAtRoom_data();
    void condensedTextEndsAtRoom();
    void fitRule_data();
    void fitRule();
    void rememberedFigures();
    void cleanup();
};

// Qt Test calls this after each test and each data row. The clock that dateElement sets refers to
// a local variable of that test, so it must be gone before another test can ask for the date.
void TestReport::cleanup()
{
    rtl::setClock({});
    rtl::setRegionalSettings(rtl::RegionalSettings{});
}

void TestReport::arialIsLiberationSans()
{
    Page page;
    TQRLabel *label = page.label(0, 0, QStringLiteral("x"));
    // QFontInfo tells the font really found, not the one asked for. Liberation Sans has Arial's
    // widths; with another substitute the pixel figures in the tables below would not hold.
    QCOMPARE(QFontInfo(report::typesetFont(label->font())).family(), QStringLiteral("Liberation Sans"));
}

// Expected widths are the design widths of the note's fixed texts (96-dpi screen, Arial):
// the widest line plus one pixel.
void TestReport::measuring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold20");
    QTest::addColumn<int>("pixels");
    const QString rule(38, u'_');
    // No text is 0 wide, plus the one pixel added to every width.
    QTest::newRow("empty: one pixel") << QString() << false << 1;
    QTest::newRow("Nº + two blanks") << QStringLiteral("Nº  ") << false << 23;
    QTest::newRow("R$ + blank") << QStringLiteral("R$ ") << false << 21;
    QTest::newRow("a") << QStringLiteral("a") << false << 8;
    // An underscore is 7 pixels wide at this size: 38 × 7 + 1 = 267.
    QTest::newRow("38 underscores") << rule << false << 267;
    QTest::newRow("ou à sua ordem a quantia de")
        << QStringLiteral("ou à sua ordem a quantia de ") << false << 170;
    QTest::newRow("===== bold 20 pt") << QStringLiteral("=====") << true << 81;
    // The same 267 as for the rule alone: neither the number of lines nor their sum counts, just
    // the widest.
    QTest::newRow("CR LF lines: widest in the middle")
        << QStringLiteral("ab\r\n%1\r\nc").arg(rule) << false << 267;
    QTest::newRow("CR LF lines: widest last") << QStringLiteral("a\r\nNo dia ") << false << 42;
    // As wide as "R$ " alone in the row above; unsplit, the "a" would add to it.
    QTest::newRow("CR alone splits") << QStringLiteral("R$ \ra") << false << 21;
    // The two halves are measured as one line, "Vencimento, " with its blank.
    QTest::newRow("LF alone is dropped") << QStringLiteral("Ven\ncimento, ") << false << 78;
    QTest::newRow("trailing CR LF: empty last line") << QStringLiteral("Endereço:\r\n") << false << 60;
}

void TestReport::measuring()
{
    QFETCH(QString, text);
    QFETCH(bool, bold20);
    QFETCH(int, pixels);
    Page page;
    // Starts with a longer caption, so the width has to shrink as well as grow when the text is
    // replaced.
    TQRLabel *label = page.label(40, 30, QStringLiteral("a much longer text measured before"));
    if (bold20)
        label->setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
    const double height = label->Height;
    label->setCaption(text);
    // QCOMPARE allows doubles a tiny relative difference, which absorbs the way through tenths and
    // back.
    QCOMPARE(widthInPixels(*label), double(pixels));
    QCOMPARE(label->Left, pixelsToTenths(40));
    // A new caption changes the width alone: even one of several lines leaves position and height
    // as they were, and the text is handed back with its line ends.
    QCOMPARE(label->Height, height);
    QCOMPARE(label->Caption(), text);
}

void TestReport::fixedWidthWithoutAutoSize()
{
    Page page;
    TQRLabel *label = page.box(10, 10, 9, 17);
    // Set after the box got its 9 pixels, when a measuring label would have grown.
    label->setCaption(QStringLiteral("a longer text than nine pixels"));
    QCOMPARE(widthInPixels(*label), 9.0);
}

// A line is drawn only if it ends within the box height plus 0.1 mm.
void TestReport::lineFit_data()
{
    const double line = report::referenceLineHeight(QFont(QStringLiteral("Arial"), 10));
    // One tenth of a millimetre, 0.38 design pixels.
    const double slack = report::tenthsToPixels(1);
    QTest::addColumn<double>("boxPixels");
    QTest::addColumn<int>("linesDrawn");
    QTest::newRow("17 px: second line dropped") << 17.0 << 1;
    // The second line ends at 2 × line. This box plus the slack reaches 0.01 pixels beyond that,
    // the next row's stays 0.05 short of it, so the two rows close in on the limit from both
    // sides.
    QTest::newRow("two lines less 0.1 mm: both") << 2 * line - slack + 0.01 << 2;
    QTest::newRow("just short of that: one") << 2 * line - slack - 0.05 << 1;
    QTest::newRow("room for three") << 3 * line << 3;
}

void TestReport::lineFit()
{
    QFETCH(double, boxPixels);
    QFETCH(int, linesDrawn);
    Page page;
    // Four lines, more than any row has room for, so there is one to drop in every case.
    TQRLabel *label = page.label(20, 20, QStringLiteral("HHHH\r\nHHHH\r\nHHHH\r\nHHHH"));
    // Set after the caption, whose measuring does not touch the height.
    label->Height = pixelsToTenths(boxPixels);
    const QImage image = page.image();
    const double line = report::referenceLineHeight(label->font());
    int drawn = 0;
    for (int i = 0; i < 4; ++i) {
        // A strip within line i, two pixels below its top and four less than its height, to keep
        // out ink from the lines above and below.
        const QRect band = Page::at(QRect(20, 20 + int(i * line) + 2, 40, int(line) - 4));
        drawn += pageprobe::inkCount(image, band) > 0;
    }
    QCOMPARE(drawn, linesDrawn);
}

void TestReport::drawingOrder_data()
{
    QTest::addColumn<bool>("boxDrawnLater");
    QTest::newRow("white box drawn later hides the text") << true;
    QTest::newRow("white box drawn earlier hides nothing") << false;
}

void TestReport::drawingOrder()
{
    QFETCH(bool, boxDrawnLater);
    Page page;
    // The boxes are the same; what changes is whether this one is made before or after the label,
    // which decides what is painted on top.
    if (!boxDrawnLater)
        page.box(30, 15, 20, 25);
    page.label(10, 20, QStringLiteral("HHHHHHHHHHHH"));
    if (boxDrawnLater)
        page.box(30, 15, 20, 25);
    const QImage image = page.image();
    // The text left of the box shows in both rows, which proves that the label was painted at all.
    QVERIFY(pageprobe::inkCount(image, Page::at(QRect(10, 20, 20, 17))) > 0);
    QCOMPARE(pageprobe::inkCount(image, Page::at(QRect(30, 15, 20, 25))) > 0, !boxDrawnLater);
}

// Nothing is clipped: the text runs into the margin, and the band's right frame line is
// drawn over the label's box and text where they cross it.
void TestReport::bandFrameOverCrossingText()
{
    Page page;
    // A4 less its margins leaves 1900 tenths, about 718 design pixels. A label that starts at 650
    // and is over 100 wide therefore crosses the right edge.
    TQRLabel *label = page.label(650, 50, QStringLiteral("HHHHHHHHHHHHHHHHHHHH"));
    QVERIFY(widthInPixels(*label) > 100);
    const QImage image = page.image();
    // The band's last column: 718 less 1, moved by the margin, is device column 755. At 96 dpi the
    // frame line is one pixel wide, so it fills just this column.
    const int frameColumn =
        Page::at(QRect(int(report::tenthsToPixels(page.band->Width())) - 1, 0, 1, 1)).left();
    const QRect box = Page::at(QRect(650, 50, 1, 17));
    // Pure black is asked for, not mere ink: the label's white box or a smoothed letter edge over
    // the line would fail.
    for (int y = box.top(); y <= box.bottom(); ++y)
        QCOMPARE(image.pixel(frameColumn, y), qRgb(0, 0, 0));
    // Begins two pixels right of the line, so that the frame does not count as text. The next
    // check looks at the same columns a little above the label and finds them empty.
    QVERIFY(pageprobe::inkCount(image, QRect(frameColumn + 2, box.top(), 30, box.height())) > 0);
    QCOMPARE(pageprobe::inkCount(image, QRect(frameColumn + 2, box.top() - 10, 30, 5)), 0);
}

void TestReport::frameStrips_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("strip");
    // A point is 1/72 inch: 1.33 pixels at 96 dpi, 4.17 at 300, 8.33 at 600, rounded to whole
    // pixels. At 30 dpi it is 0.42, which would vanish and is raised to 1.
    QTest::newRow("96 dpi: 1 pt is one pixel") << 96.0 << 1;
    QTest::newRow("300 dpi: 4 pixels") << 300.0 << 4;
    QTest::newRow("600 dpi: 8 pixels") << 600.0 << 8;
    QTest::newRow("30 dpi: at least one pixel") << 30.0 << 1;
}

void TestReport::frameStrips()
{
    QFETCH(double, dpi);
    QFETCH(int, strip);
    QCOMPARE(report::frameStripPixels(1, dpi), strip);
    Page page;
    TQRLabel *box = page.box(100, 40, 200, 49);
    // Top and bottom alone; the sides stay off, so the middle column crosses just two lines.
    box->Frame.drawTop = true;
    box->Frame.drawBottom = true;
    const QImage image = page.image(dpi);
    const QRect device = Page::at(QRect(100, 40, 200, 49), dpi);
    const int x = device.center().x();
    // Both lines grow inwards from the box's edges: at 300 dpi they fill the first four and the
    // last four rows.
    for (int i = 0; i < strip; ++i) {
        QCOMPARE(image.pixel(x, device.top() + i), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(x, device.bottom() - i), qRgb(0, 0, 0));
    }
    // The row after each line and the one before the box are white, so a line neither too thick
    // nor shifted outwards passes. The last probe, left of the top line, shows that it does not
    // stick out sideways.
    QCOMPARE(image.pixel(x, device.top() + strip), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(x, device.bottom() - strip), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(x, device.top() - 1), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(device.left() - 1, device.top()), qRgb(255, 255, 255));
    // The band's own frame, inside its rectangle.
    const QRect bandBox =
        pageprobe::deviceRect(QRectF(kMargin, kMargin, page.band->Width(), page.band->Height), dpi);
    for (int i = 0; i < strip; ++i)
        QCOMPARE(image.pixel(bandBox.left() + i, bandBox.center().y()), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(bandBox.left() + strip, bandBox.center().y()), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(bandBox.left() - 1, bandBox.center().y()), qRgb(255, 255, 255));
}

void TestReport::dateElement_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nextDay");
    // Day 4 and month 3 differ, so a swapped order would show.
    QTest::newRow("pt_BR dd/MM/yyyy") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                      << QStringLiteral("04/03/2024") << QStringLiteral("05/03/2024");
    QTest::newRow("en_US M/d/yy") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << QStringLiteral("3/4/24") << QStringLiteral("3/5/24");
}

// The date element takes the current date each time the page is generated, and is measured.
void TestReport::dateElement()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, nextDay);
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(locale));
    QDate day(2024, 3, 4);
    // The clock reads `day` through a reference: changing the variable below moves the date
    // without setting a new clock.
    rtl::setClock([&day] { return day; });
    Page page;
    // Made before the label, so it is the first element of the layout that the last check reads.
    // It gets no text here; the layout fills it in.
    auto *date = new TQRSysData(page.band);
    date->Left = pixelsToTenths(192);
    date->Height = pixelsToTenths(17);
    // The yardstick: an ordinary label with the expected text, whose measured width the date
    // element must reach.
    TQRLabel *sameText = page.label(0, 100, text);

    // The returned layout is not needed here, because the call also updates the element's own text
    // and width.
    report::layoutPage(page.report);
    QCOMPARE(date->printedText(), text);
    QCOMPARE(date->Width, sameText->Width);

    day = day.addDays(1);
    const report::PageLayout next = report::layoutPage(page.report);
    // A date kept from the first layout would still show the old day.
    QCOMPARE(next.bands.front().elements.front().lines, QStringList{nextDay});
}

void TestReport::room_data()
{
    QTest::addColumn<double>("lineLimitFrom");
    QTest::addColumn<bool>("neighbourOverlaps");
    QTest::addColumn<int>("roomPixels"); // 0: the band's inner edge
    // Label at 100, 100 (17 px high); a line at 150 and a neighbour at 300 or below it.
    QTest::newRow("nearest neighbour to the right") << qInf() << true << 300;
    // The line stands at 150, and its limit is that plus the offset: 0 gives 150, 40 gives 190,
    // nearer than the neighbour at 300. An infinite offset means that the line limits nothing.
    QTest::newRow("an element limiting from its left edge is nearer") << 0.0 << true << 150;
    QTest::newRow("a line's fixed tail limits from where it starts") << 40.0 << true << 190;
    QTest::newRow("neighbour below: band's inner edge") << qInf() << false << 0;
}

void TestReport::room()
{
    QFETCH(double, lineLimitFrom);
    QFETCH(bool, neighbourOverlaps);
    QFETCH(int, roomPixels);
    Page page;
    TQRLabel *data = page.label(100, 100, QStringLiteral("data"));
    data->FitToRoom = true;
    TQRLabel *line = page.label(150, 104, QString(20, u'_'));
    line->RoomLimitFrom = pixelsToTenths(lineLimitFrom);
    // The data label covers rows 100 to 116. A neighbour at 116 shares its last row and counts;
    // one at 117 merely touches it and does not.
    page.label(300, neighbourOverlaps ? 116 : 117, QStringLiteral("neighbour"));
    // This label and the next must not matter: one begins left of the data, the other shares no
    // row with it.
    page.label(50, 100, QStringLiteral("left of it"));
    page.label(400, 200, QStringLiteral("far below"));
    // Relative to the band, like Left. With nothing in the way the room ends at the inner side of
    // the band's frame, one point before its right edge.
    const double expected =
        roomPixels ? pixelsToTenths(roomPixels) : page.band->Width() - report::pointsToTenths(1);
    QCOMPARE(report::roomRight(*data), expected);
}

void TestReport::condensedTextEndsAtRoom_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96 dpi") << 96.0;
    QTest::newRow("600 dpi") << 600.0;
}

// A data label wider than its room is fitted and its text ends 1 mm before the room's end;
// one that fits keeps its measured box.
void TestReport::condensedTextEndsAtRoom()
{
    QFETCH(double, dpi);
    Page page;
    // The box below stands at 200, so there are 100 pixels of room for a text that must measure
    // more than 150.
    TQRLabel *data = page.label(100, 100, QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHH"));
    data->FitToRoom = true;
    TQRLabel *fits = page.label(100, 140, QStringLiteral("HHH"));
    fits->FitToRoom = true;
    // The boxes share rows with the labels, 95 to 120 with the first and 135 to 160 with the
    // second, and so end the room of each at 200.
    page.box(200, 95, 30, 25);
    page.box(200, 135, 30, 25);
    QVERIFY(widthInPixels(*data) > 150);

    const report::PageLayout layout = report::layoutPage(page.report);
    // Elements come in the order they were made: 0 is the long text, 1 the short one. The
    // reference points into `layout`, which has to outlive it.
    const auto &placed = layout.bands.front().elements;
    QVERIFY(placed[0].condensed);
    // Boxes are measured from the paper's corner, hence the margin.
    QVERIFY(placed[0].box.right() <= kMargin + pixelsToTenths(200) - report::kRoomGap + 1e-6);
    QVERIFY(!placed[1].condensed);
    QCOMPARE(placed[1].box.width(), fits->Width);

    // Paints the very layout checked above instead of laying the report out a second time.
    const QImage image = pageprobe::render(layout, dpi, 2 * kMargin + page.band->Height);
    // The probed strip reaches beyond both ends of the room, so ink outside it is found too.
    const QRect ink = pageprobe::inkBounds(image, Page::at(QRect(95, 100, 150, 17), dpi));
    const int roomEnd = Page::at(QRect(200, 0, 1, 1), dpi).left() - int(std::lround(report::kRoomGap * dpi / 254));
    // The text must stop before the gap but not more than two design pixels short of it, 12.5
    // device pixels at 600 dpi. Text squeezed more than needed would fail as well.
    QVERIFY2(ink.right() < roomEnd && ink.right() >= roomEnd - 2 * dpi / 96,
             qPrintable(QStringLiteral("ink ends at %1, room at %2").arg(ink.right()).arg(roomEnd)));
    const int boxStart = Page::at(QRect(100, 0, 1, 1), dpi).left();
    QVERIFY(ink.left() >= boxStart && ink.left() <= boxStart + 2 * dpi / 96);
}

void TestReport::fitRule_data()
{
    QTest::addColumn<QString>("text");
    // A fraction of the text's own width, so the rows do not depend on the pixels that the font
    // happens to give.
    QTest::addColumn<double>("room");      // of the text's width at its own size
    QTest::addColumn<double>("freeAbove"); // design pixels
    QTest::addColumn<bool>("asMeasured");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pixelSize"); // 0: smaller than 13, at least the minimum
    QTest::addColumn<bool>("lastResort");
    const QString date = QStringLiteral("segunda-feira, 27 de setembro de 2027");
    const QString word = QStringLiteral("Pindamonhangabaense");
    QTest::newRow("fits: as measured") << date << 1.0 << 0.0 << true << 1 << 13 << false;
    // The room is worked out from the trimmed text, so counting the blank would make this row too
    // wide.
    QTest::newRow("trailing blank takes no room") << date + u' ' << 1.0 << 0.0 << true << 1 << 13 << false;
    QTest::newRow("a little wide: condensed") << date << 0.9 << 0.0 << false << 1 << 13 << false;
    QTest::newRow("85 % exactly: condensed") << date << 0.85 << 0.0 << false << 1 << 13 << false;
    // At 13 pixels this needs a scale of 0.8, which is below the limit. If widths simply follow
    // the size, 12 pixels need 0.8 × 13 / 12 = 0.87, which is allowed again.
    QTest::newRow("below 85 %: smaller") << date << 0.8 << 0.0 << false << 1 << 0 << false;
    QTest::newRow("too wide for one line, room above: two lines")
        << date << 0.5 << 30.0 << false << 2 << 13 << false;
    QTest::newRow("two lines at a smaller size") << date << 0.4 << 30.0 << false << 2 << 0 << false;
    // Even at the smallest size, 10 pixels, one line would need about 0.5 × 13 / 10 = 0.65. No
    // permitted step fits, so the text is condensed beyond the limit.
    QTest::newRow("no room above: one line, condensed further")
        << date << 0.5 << 0.0 << false << 1 << 10 << true;
    // The height for a second line is there, but the text has no blank to break at.
    QTest::newRow("one word cannot break") << word << 0.4 << 30.0 << false << 1 << 10 << true;
    QTest::newRow("very narrow room, room above: two lines condensed")
        << date << 0.2 << 30.0 << false << 2 << 10 << true;
}

// The fit rule as a function: the first step that fits wins, every text keeps all its
// characters, ends within its room, and stays at 7 pt or more.
void TestReport::fitRule()
{
    QFETCH(QString, text);
    QFETCH(double, room);
    QFETCH(double, freeAbove);
    QFETCH(bool, asMeasured);
    QFETCH(int, lines);
    QFETCH(int, pixelSize);
    QFETCH(bool, lastResort);
    const QFont font(QStringLiteral("Arial"), 10);
    const double natural = report::referenceTextWidth(font, {text.trimmed()});
    const double roomPixels = natural * room;
    const report::TextFit fit = report::fitText(font, text, roomPixels, freeAbove);

    QCOMPARE(fit.asMeasured, asMeasured);
    QCOMPARE(fit.lines.size(), qsizetype(lines));
    // 10 pt at 96 dpi is 13 whole pixels, the size that a fitted text starts from. Where the table
    // says 0, the exact size is left open and just its range is checked.
    if (pixelSize)
        QCOMPARE(fit.pixelSize, pixelSize);
    else
        QVERIFY(fit.pixelSize < 13 && fit.pixelSize >= report::minimumFitPixelSize());
    QCOMPARE(report::minimumFitPixelSize(), 10); // 7.5 pt: the first whole pixel size >= 7 pt
    // A line break takes the place of one blank, so joining the lines with blanks gives back the
    // whole text. An untouched text keeps its trailing blank, a fitted one loses it.
    QCOMPARE(fit.lines.join(u' '), asMeasured ? text : text.trimmed());
    QVERIFY(fit.width <= roomPixels + 1e-6);
    // Condensing beyond the limit and the last resort must go together, in both directions. The
    // tolerance lets the row at exactly 85 % count as allowed.
    QCOMPARE(fit.scale < report::kMinCondense - 1e-9, lastResort);
    // Each line as drawn is its width at the chosen size, scaled.
    double widest = 0;
    for (const QString &line : fit.lines)
        widest = std::max(widest, report::referenceTextWidth(report::fontAtPixelSize(font, fit.pixelSize), {line}));
    // Not asked of a text left as measured, whose line may still carry its trailing blank.
    QVERIFY(std::abs(widest * fit.scale - fit.width) < 1e-6 || asMeasured);
    if (lines == 2)
        QVERIFY(report::twoLineRise(font, fit.pixelSize) <= freeAbove);
    // A larger size would not have fitted at the least condensing allowed.
    if (!lastResort && fit.pixelSize < 13 && lines == 1) {
        // One pixel larger, condensed as far as allowed, must overflow the room; otherwise the
        // text was shrunk more than necessary.
        const double larger = report::referenceTextWidth(report::fontAtPixelSize(font, fit.pixelSize + 1), {text.trimmed()});
        QVERIFY(larger * report::kMinCondense > roomPixels);
    }
}

// Widths, fits and paper sizes are remembered from page to page. What they give must not
// depend on what was asked before: fonts one property apart measure apart, and every figure
// comes out bit for bit the same once the remembered ones were emptied by many others.
void TestReport::rememberedFigures()
{
    const QFont arial(QStringLiteral("Arial"), 10);
    QFont stretched = arial;
    stretched.setStretch(QFont::Expanded);
    QFont bold = arial;
    bold.setBold(true);
    QFont pixels = arial;
    // 14 pixels against the 13 that 10 pt make, so this font differs from the first by a single
    // step in size.
    pixels.setPixelSize(14);
    const QList<QFont> fonts{arial, stretched, bold, pixels, report::fontAtPixelSize(stretched, 11),
                             report::fontAtPixelSize(arial, 11)};
    const QString text = QStringLiteral("segunda-feira, 27 de setembro de 2027");
    // Asked for in one order and then in the other.
    const auto figures = [&](const QFont &font, bool backwards) {
        // Room, free height above, the text's width when already measured.
        const QList<std::array<double, 3>> rooms{{400, 0, -1}, {200, 0, -1}, {200, 0, 150}, {150, 0, -1},
                                                 {100, 0, -1},  {100, 30, -1}, {60, 0, -1},  {60, 30, -1}};
        QStringList all(rooms.size() + 1);
        for (qsizetype n = 0; n < rooms.size(); ++n) {
            // The answers go to the same places in either direction; it is the order of asking
            // that changes.
            const qsizetype i = backwards ? rooms.size() - 1 - n : n;
            // The second and third rooms differ in the given width alone, -1 meaning that none is
            // given. A remembered fit that ignored this width would depend on which was asked
            // first, and the backward pass would reveal it.
            const report::TextFit fit = report::fitText(font, text, rooms[i][0], rooms[i][1], rooms[i][2]);
            // %a writes a double in hexadecimal without rounding, so equal strings mean equal
            // bits.
            all[i] = QString::asprintf("%d %a %a %d ", fit.pixelSize, fit.scale, fit.width, fit.asMeasured) +
                     fit.lines.join(u'|');
        }
        all.back() = QString::asprintf("%a %a %a", report::referenceTextWidth(font, {text, QStringLiteral("a")}),
                                       report::referenceLineHeight(font), report::referenceAscent(font));
        return all;
    };
    QList<QStringList> first;
    for (const QFont &font : fonts)
        first.append(figures(font, false));
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Compares the fonts in pairs by their plain measures, the last entry. Two equal ones
        // would mean that fonts were taken for one another.
        for (qsizetype j = i + 1; j < fonts.size(); ++j)
            QVERIFY2(first[i].back() != first[j].back(), qPrintable(fonts[i].toString() + u' ' + fonts[j].toString()));
    }

    // Many other fonts, sizes and texts, as a long batch of notes would ask for.
    for (int points = 6; points < 50; ++points) {
        const QFont other(QStringLiteral("Arial"), points);
        // 44 sizes by 30 texts are 1320 different questions, whose answers are thrown away. The
        // rooms of 10 to 39 pixels are narrow, and the free height above alternates.
        for (int i = 0; i < 30; ++i) {
            const QString line = QStringLiteral("Nota %1 de %2").arg(i).arg(points);
            report::referenceTextWidth(other, {line});
            report::fitText(other, line, 10.0 + i, i % 2 ? 30.0 : 0.0);
        }
    }
    // Fonts as well as rooms are asked in the opposite order from the first time.
    for (qsizetype i = fonts.size() - 1; i >= 0; --i)
        QCOMPARE(figures(fonts[i], true), first[i]);

    Page page;
    const double a4 = page.band->Width();
    // The band's width follows the paper. Letter is wider than A4, and turned on its side wider
    // still.
    page.report.PaperSize = QPageSize::Letter;
    const double letter = page.band->Width();
    page.report.Orientation = QPageLayout::Landscape;
    QVERIFY(letter != a4 && page.band->Width() > letter);
    page.report.PaperSize = QPageSize::A4;
    page.report.Orientation = QPageLayout::Portrait;
    // Back on A4, the width must equal the first one and not one remembered from Letter or
    // landscape.
    QCOMPARE(page.band->Width(), a4);
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"

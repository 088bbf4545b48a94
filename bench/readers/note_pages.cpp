// The pages of a batch of notes, twice: as the program's own PDF, and described text by text
// and rectangle by rectangle (JSON, one line per page) for another PDF library to draw the
// same pages (reportlab_pages.py). Part of bench/readers/run.sh; prints nothing on success.
//   note_pages NOTES OUT.pdf OUT.jsonl
#include "extens.h"
#include "notedocument.h"
#include "report/pagelayout.h"
#include "report/pdfwriter.h"
#include "report/renderer.h"
#include "report/textfit.h"
#include "rtl/numbers.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <vector>

namespace {

// Copies one sample note and gives each copy its own number, maker, address and amount, so that
// the pages differ in their texts as a real batch's do.
std::vector<note::Note> batch(TForm1 &form, int count)
{
    samplenote::fill(form);
    const note::Note sample = form.currentNote();
    std::vector<note::Note> all(size_t(count), sample);
    for (int i = 0; i < count; ++i) {
        note::Note &note = all[size_t(i)];
        // Widened before multiplying, so a large batch does not overflow an int. The first note is
        // 10101 cents, or 101.01; the 9,901st wraps from 100010001 to 10002, or 100.02. The
        // remainder keeps amounts below 999,999.99.
        const qint64 cents = qint64(i + 1) * 10101 % 99999999;
        note.numero = QStringLiteral("N-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        note.emitente = QStringLiteral("Cliente %1").arg(i + 1, 4, 10, QLatin1Char('0'));
        note.endereco = QStringLiteral("Rua %1, 10\r\nCentro").arg(i + 1, 4, 10, QLatin1Char('0'));
        // Figure, words and cents all come from the same `cents`, so they agree on the page.
        note.valor = rtl::formatNumber(rtl::Extended(cents) / 100, rtl::regionalSettings());
        note.extenso = ExtensoValor(double(cents) / 100);
        note.cents = cents;
        note.issueDate = samplenote::issueDate().addDays(i % 400);
    }
    return all;
}

// A strip of `points` along each framed side of `box` (tenths of a millimetre), in points.
void frameRects(QJsonArray &rects, const QRectF &box, const report::Frame &frame)
{
    // Points per tenth of a millimetre: 72 to the inch over 254 to the inch.
    const double k = 72 / 254.0;
    // At least 0.06 points, one dot at 1200 dpi, so a frame of width 0 still gets a visible strip.
    const double w = std::max(frame.width, 72 / 1200.0);
    const QRectF b(box.x() * k, box.y() * k, box.width() * k, box.height() * k);
    const auto add = [&](double x, double y, double width, double height) {
        rects.append(QJsonArray{x, y, width, height});
    };
    if (frame.drawTop)
        add(b.left(), b.top(), b.width(), w);
    // The strips lie inside the box, so the bottom and right ones start one width before the edge.
    // y grows downwards from the top of the page.
    if (frame.drawBottom)
        add(b.left(), b.bottom() - w, b.width(), w);
    if (frame.drawLeft)
        add(b.left(), b.top(), w, b.height());
    if (frame.drawRight)
        add(b.right() - w, b.top(), w, b.height());
}

// The texts and rectangles of the page as laid out, as paintElement draws them.
QJsonObject describe(const report::PageLayout &layout)
{
    const double k = 72 / 254.0;
    QJsonArray texts;
    QJsonArray rects;
    for (const report::PlacedBand &band : layout.bands) {
        for (const report::PlacedElement &placed : band.elements) {
            // Skips the element's frame as well as its texts.
            if (placed.hidden)
                continue;
            const TQRPrintable &element = *placed.element;
            const QFont own = element.font();
            // Distance from the top of a line to its baseline, always from the element's own font,
            // even where the text is condensed to a smaller one.
            const double ascent = report::pixelsToTenths(report::referenceAscent(own));
            // The entries carry no names, so their order is the format: x, baseline, size in
            // points, bold, scale, text, and whether the element is one that does not fit its text
            // to the room.
            const auto add = [&](const QString &line, const QFont &font, double baseline, double scale) {
                texts.append(QJsonArray{placed.box.left() * k, baseline * k,
                                        report::designPixelSize(font) * 72 / report::kDesignDpi, font.bold(),
                                        scale, line, !element.fitsToRoom()});
            };
            // Condensed lines are placed from the last upwards: the last sits on `baseline` and
            // each earlier one a line height of the reduced font higher. With three lines of
            // height 30 the first is 60 above it, the second 30.
            if (placed.condensed) {
                const QFont reference = report::fontAtPixelSize(own, placed.pixelSize);
                const double lineHeight = report::pixelsToTenths(report::referenceLineHeight(reference));
                const double baseline = placed.box.top() + placed.raise + ascent;
                const qsizetype count = placed.lines.size();
                for (qsizetype i = 0; i < count; ++i)
                    add(placed.lines[i], reference, baseline - double(count - 1 - i) * lineHeight,
                        placed.scale);
            } else {
                const double lineHeight = report::pixelsToTenths(report::referenceLineHeight(own));
                for (qsizetype i = 0; i < placed.lines.size(); ++i) {
                    // A line that would end more than a tenth of a millimetre below the box is
                    // dropped, with those after it. In a box 100 high, lines of 50.4 keep the
                    // second, ending at 100.8, but not the third.
                    if ((i + 1) * lineHeight > placed.box.height() + 1)
                        break;
                    add(placed.lines[i], own, placed.box.top() + i * lineHeight + ascent, 1);
                }
            }
            frameRects(rects, placed.box, element.Frame);
        }
        // Added after the band's elements, so the rectangles keep that order in the list.
        frameRects(rects, band.box, band.band->Frame);
    }
    return QJsonObject{{QStringLiteral("texts"), texts}, {QStringLiteral("rects"), rects}};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Checked after the QApplication is made, because that removes Qt's own options from the
    // count.
    if (argc != 4) {
        std::fprintf(stderr, "usage: note_pages NOTES OUT.pdf OUT.jsonl\n");
        return 2;
    }
    samplenote::useSampleEnvironment();
    TForm1 form;
    // A count of 0 or one that is no number becomes a single note.
    const std::vector<note::Note> notes = batch(form, std::max(1, QByteArray(argv[1]).toInt()));
    {
        note::NoteDocument document(form, notes, 1);
        if (!samplenote::writePdf(document, QString::fromLocal8Bit(argv[2])))
            return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (const note::Note &note : notes) {
        // The layout reads the form's report, so the note must be filled in first.
        form.fill(note);
        // Compact JSON has no line breaks and escapes the one inside each address, so the newline
        // written next is what ends a page.
        out.write(
            QJsonDocument(describe(report::layoutPage(*form.QuickRep2))).toJson(QJsonDocument::Compact));
        out.write("\n");
    }
    // Writes are buffered, so a failure such as a full disk may show only at this flush.
    return out.flush() ? 0 : 1;
}

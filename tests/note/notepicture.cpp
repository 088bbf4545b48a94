// Writes the sample note as docs/note.png (the upper part of the page, where the note is)
// and docs/note.pdf (the whole page) for the README.
#include "report/renderer.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin when the application object is built, so this has to come
    // first; it lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: notepicture <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    samplenote::useSampleEnvironment();
    TForm1 form;
    samplenote::fill(form);

    constexpr double dpi = 150;
    // 254 tenths of a millimetre make an inch, so at 150 dpi the 2100 tenths of an A4 width come
    // to 1240 pixels.
    const double perTenth = dpi / 254;
    // The note and the top margin, with as much paper below as above.
    const double heightTenths = form.TitleBand1->Height + 2 * form.QuickRep2->Margins.top;
    QImage image(int(std::lround(form.QuickRep2->paperSize().width() * perTenth)),
                 int(std::lround(heightTenths * perTenth)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        report::renderPage(*form.QuickRep2, painter, dpi);
    }
    const QString png = out.filePath(QStringLiteral("note.png"));
    if (!image.save(png)) {
        std::fprintf(stderr, "notepicture: cannot write %s\n", qPrintable(png));
        return 1;
    }

    const QString pdf = out.filePath(QStringLiteral("note.pdf"));
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The layout already places the band inside the report's own margins, so the writer must add
    // none, or the note would be shifted.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("notapromissoria"));
    QPainter painter;
    // begin() fails when the file cannot be opened; note.png has already been written by then.
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "notepicture: cannot write %s\n", qPrintable(pdf));
        return 1;
    }
    report::renderPage(*form.QuickRep2, painter, writer.resolution());
    painter.end();
    return 0;
}

/*
 * Paints a report or a ready layout onto white paper in memory and measures the dark pixels. Both
 * render functions take the image's width from the paper and its height from the caller. The
 * rectangle functions turn tenths of a millimetre or 96-dpi design pixels into pixels of such an
 * image, so they need the dpi it was rendered at.
 */
#include "pageprobe.h"

#include "report/pagelayout.h"
#include "report/quickrep.h"
#include "report/renderer.h"

#include <QPainter>

#include <cmath>

namespace pageprobe {

namespace {
QImage blankPage(const QSizeF &paperTenths, double dpi, double heightTenths)
{
    // An inch is 254 tenths: A4's 2100 tenths at 96 dpi make 793.7, so 794 pixels.
    const double perTenth = dpi / 254;
    QImage image(int(std::lround(paperTenths.width() * perTenth)), int(std::lround(heightTenths * perTenth)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}
} // namespace

QImage render(TQuickRep &report, double dpi, double heightTenths)
{
    QImage image = blankPage(report.paperSize(), dpi, heightTenths);
    QPainter painter(&image);
    report::renderPage(report, painter, dpi);
    return image;
}

QImage render(const report::PageLayout &layout, double dpi, double heightTenths)
{
    QImage image = blankPage(layout.paper, dpi, heightTenths);
    QPainter painter(&image);
    report::paintLayout(layout, painter, dpi);
    return image;
}

QRect deviceRect(const QRectF &tenths, double dpi)
{
    const double perTenth = dpi / 254;
    const auto at = [perTenth](double t) { return int(std::lround(t * perTenth)); };
    // QRect's corners are inclusive, hence the - 1: 0 to 100 tenths at 96 dpi end at column 37,
    // and a neighbour starting at 100 begins at 38.
    return QRect(QPoint(at(tenths.left()), at(tenths.top())),
                 QPoint(at(tenths.right()) - 1, at(tenths.bottom()) - 1));
}

QRect designRect(const QPointF &originTenths, const QRect &pixels, double dpi)
{
    const double tenthsPerPixel = 254.0 / 96;
    return deviceRect(QRectF(originTenths.x() + pixels.x() * tenthsPerPixel,
                             originTenths.y() + pixels.y() * tenthsPerPixel, pixels.width() * tenthsPerPixel,
                             pixels.height() * tenthsPerPixel),
                      dpi);
}

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 160;
}

int inkCount(const QImage &image, const QRect &area)
{
    int count = 0;
    // Outside the image the intersection is empty and the loops do not run.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += isInk(image.pixel(x, y));
    }
    return count;
}

QRect inkBounds(const QImage &image, const QRect &area)
{
    // Uniting with a null rectangle gives the other one, so the first ink pixel sets the bounds.
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int inkMissing(const QImage &part, const QImage &page)
{
    int missing = 0;
    for (int y = 0; y < part.height(); ++y) {
        // Both images share their upper left corner, and `page` must be at least as large as
        // `part`.
        for (int x = 0; x < part.width(); ++x)
            missing += isInk(part.pixel(x, y)) && !isInk(page.pixel(x, y));
    }
    return missing;
}

} // namespace pageprobe

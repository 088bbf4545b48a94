#pragma once
// Pages rendered into images, and pixel probes on them, for the report and note tests.
#include <QImage>
#include <QRect>
#include <QRectF>

class TQuickRep;

namespace report {
struct PageLayout;
}

namespace pageprobe {

// The upper `heightTenths` of the page at `dpi`, white paper.
QImage render(TQuickRep &report, double dpi, double heightTenths);
QImage render(const report::PageLayout &layout, double dpi, double heightTenths);

// Device pixels of a rectangle given in tenths of a millimetre from the paper's corner.
QRect deviceRect(const QRectF &tenths, double dpi);
// Device rectangle of a rectangle given in design pixels from the corner `originTenths`.
QRect designRect(const QPointF &originTenths, const QRect &pixels, double dpi);

bool isInk(QRgb pixel);
int inkCount(const QImage &image, const QRect &area);
// Smallest rectangle holding every ink pixel of `area`; null when there is none.
QRect inkBounds(const QImage &image, const QRect &area);
// Ink pixels of `part` that are not ink in `page`.
int inkMissing(const QImage &part, const QImage &page);

} // namespace pageprobe

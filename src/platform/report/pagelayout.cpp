#include "pagelayout.h"

#include <QtNumeric>

#include <algorithm>

namespace report {

namespace {

bool overlapVertically(const TQRPrintable &a, const TQRPrintable &b)
{
    return a.Top < b.Top + b.Height && b.Top < a.Top + a.Height;
}

} // namespace

double roomRight(const TQRPrintable &element)
{
    const TQRBand &band = *element.band();
    double right = band.Width();
    if (band.Frame.drawRight)
        right -= pointsToTenths(band.Frame.width);
    for (const TQRPrintable *other : band.elements()) {
        const double limit = other->Left + other->RoomLimitFrom;
        if (other != &element && !qIsInf(limit) && limit > element.Left && overlapVertically(element, *other))
            right = std::min(right, limit);
    }
    return right;
}

PageLayout layoutPage(TQuickRep &report, double topOffset)
{
    PageLayout page;
    page.paper = report.paperSize();
    if (!report.PrintIfEmpty)
        return page;
    double top = report.Margins.top + topOffset;
    for (TQRBand *band : report.bands()) {
        PlacedBand placedBand;
        placedBand.band = band;
        placedBand.box = QRectF(report.Margins.left, top, band->Width(), band->Height);
        for (TQRPrintable *element : band->elements()) {
            element->beforePrint();
            PlacedElement placed;
            placed.element = element;
            placed.lines = textLines(element->printedText());
            double width = element->Width;
            if (element->fitsToRoom()) {
                const double room = std::max(roomRight(*element) - element->Left, pixelsToTenths(1));
                // A tolerance for float noise: a text exactly filling its room fits.
                if (width > room + 1e-6) {
                    width = room;
                    placed.condensed = true;
                }
            }
            placed.box = QRectF(placedBand.box.left() + element->Left, placedBand.box.top() + element->Top,
                                width, element->Height);
            placedBand.elements.push_back(std::move(placed));
        }
        top += band->Height;
        page.bands.push_back(std::move(placedBand));
    }
    return page;
}

} // namespace report

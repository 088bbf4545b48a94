#pragma once
// The page of a report as boxes on the paper, before any device is involved: where each
// band and element lies (tenths of a millimetre from the paper's top-left corner), what
// text it prints, and whether that text is condensed into its box.
#include "quickrep.h"

#include <QRectF>
#include <QStringList>

#include <vector>

namespace report {

struct PlacedElement
{
    TQRPrintable *element = nullptr;
    QRectF box;
    QStringList lines;
    // The lines are squeezed along x so that the widest ends at box.right().
    bool condensed = false;
};

struct PlacedBand
{
    TQRBand *band = nullptr;
    QRectF box;
    std::vector<PlacedElement> elements; // drawing order
};

struct PageLayout
{
    QSizeF paper;
    std::vector<PlacedBand> bands;
};

// Right edge (band coordinates) of the room of `element`: the nearest room limit
// (Left + RoomLimitFrom) to its right of an element whose box overlaps it vertically, or
// else the band's inner right edge.
double roomRight(const TQRPrintable &element);

// Lays out the page as it stands now. Runs every element's beforePrint first (the date
// element takes today's date). An element that fits to its room and is measured wider than
// it gets the room as its box and is condensed. `topOffset` (tenths of a millimetre) moves
// the bands down the paper, for a second copy of the report's bands on the same page.
PageLayout layoutPage(TQuickRep &report, double topOffset = 0);

} // namespace report

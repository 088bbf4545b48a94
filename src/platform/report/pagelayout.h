#pragma once
// The page of a report as boxes on the paper, before any device is involved: where each
// band and element lies (tenths of a millimetre from the paper's top-left corner), what
// text it prints, and whether that text is condensed into its box.
#include "quickrep.h"

#include <QRectF>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace report {

struct PlacedElement
{
    TQRPrintable *element = nullptr;
    // The white box; for a fitted text on two lines it reaches up by `raise` over the
    // element's own box, so that it holds the first line.
    QRectF box;
    QStringList lines;
    // Fitted into its room (textfit.h): drawn at `pixelSize` design pixels, squeezed along
    // x by `scale`, the last line on the baseline the element's own font has in its box.
    bool condensed = false;
    int pixelSize = 0;
    double scale = 1;
    double raise = 0;
    // Printed as part of another element's text (city and state as one): not drawn.
    bool hidden = false;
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

// Free height, in tenths of a millimetre, above `element` over the columns from its left
// edge to `right` (band coordinates): up to the lowest bottom of the elements that start
// higher and overlap those columns, or to the band's inner top edge. `ignore` are left out.
double freeAbove(const TQRPrintable &element, double right, std::initializer_list<const TQRPrintable *> ignore = {});

// Room left between a data text and the next element on its line: 1 mm.
constexpr double kRoomGap = 10;

// Lays out the page as it stands now. Runs every element's beforePrint first (the date
// element takes today's date). A data text wider than its room less kRoomGap is fitted
// into it by the rule of textfit.h; "city / state" pairs are fitted as one text when the
// city does not fit before its separator. A fixed text kept clear (KeepClear) that would
// reach the next element on its line or past the band, in a font wider than the one the
// page was drawn for, is fitted by the same rule on one line into the room up to there;
// its line is drawn even where the font is too tall for its box. `topOffset` (tenths of a
// millimetre) moves the bands down the paper, for a second copy of the report's bands on
// the same page.
PageLayout layoutPage(TQuickRep &report, double topOffset = 0);

} // namespace report

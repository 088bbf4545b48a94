#pragma once
// Generates a report's page onto a paint device: lays it out (pagelayout.h) and paints the
// bands and their elements in drawing order. The same routine serves image, preview,
// printer and PDF.
#include <QPainter>

class TQuickRep;

namespace report {

struct PageLayout;

// Draws the page of `report` with `painter`, whose device has `dpi` dots per inch and whose
// origin is the paper's top-left corner; `topOffset` (tenths of a millimetre) moves the
// bands down, to draw them a second time lower on the same sheet.
void renderPage(TQuickRep &report, QPainter &painter, double dpi, double topOffset = 0);
// Draws a page already laid out.
void paintLayout(const PageLayout &layout, QPainter &painter, double dpi);

// Device pixels of a frame line `points` thick: never less than one.
int frameStripPixels(double points, double dpi);

} // namespace report

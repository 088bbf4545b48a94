#pragma once
// Generates a report's page onto a paint device.
#include <QPainter>

class TQuickRep;

namespace report {

// Draws the page of `report` with `painter`, whose device has `dpi` dots per inch and whose
// origin is the paper's top-left corner.
void renderPage(TQuickRep &report, QPainter &painter, double dpi);

} // namespace report

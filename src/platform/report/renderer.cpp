#include "renderer.h"

#include "quickrep.h"

namespace report {

void renderPage(TQuickRep &, QPainter &, double) {}

} // namespace report

/*
 * Asks the report for its document on each call; without one it counts one page and draws it
 * whatever the index.
 */
#include "reportpages.h"

#include "renderer.h"

namespace report {

int ReportPages::pageCount() const
{
    return m_report.document() ? m_report.document()->pageCount() : 1;
}

void ReportPages::drawPage(int index, QPainter &painter, double dpi)
{
    if (PageSource *document = m_report.document())
        document->drawPage(index, painter, dpi);
    else
        renderPage(m_report, painter, dpi);
}

} // namespace report

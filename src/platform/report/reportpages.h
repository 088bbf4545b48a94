#pragma once
// The pages a report generates: its document when one is set, else its own page.
#include "quickrep.h"

namespace report {

class ReportPages : public PageSource
{
public:
    explicit ReportPages(TQuickRep &report)
        : m_report(report)
    {
    }
    int pageCount() const override;
    void drawPage(int index, QPainter &painter, double dpi) override;

private:
    TQuickRep &m_report;
};

} // namespace report

#include "printing.h"

#include "previewmodule.h"

namespace report {

void printDocument(const PrinterSettings &settings, PageSource &pages, Delivery *delivered)
{
    detail::previewModule().printDocument(settings, pages, delivered);
}

bool printerInstalled()
{
    return detail::previewModule().printerInstalled();
}

QWidget *openPreviewWindow(const TQuickRep &report)
{
    const detail::PreviewModule *module = detail::loadedPreviewModule();
    return module ? module->window(report) : nullptr;
}

} // namespace report

#pragma once
// The preview and printing code is a module of its own (libnotapromissoria-preview.so,
// library previewmodule), loaded at its first use so that the program starts without Qt
// Print Support and libcups. This is the table through which the report layer reaches it.
#include "quickrep.h"

class QWidget;

namespace report::detail {

struct PreviewModule
{
    int version;
    void (*preview)(TQuickRep &report);
    bool (*isBusy)(const TQuickRep &report);
    QWidget *(*window)(const TQuickRep &report);
    bool (*printDocument)(const PrinterSettings &settings, PageSource &pages, Delivery *delivered,
                          const DeliveryHooks &hooks);
    bool (*printerInstalled)();
    void (*cancelJob)(const QString &printer, int id, const QByteArray &key);
};

constexpr int kPreviewModuleVersion = 4;

// The module, loaded at the first call: linked into the process already (tests), else found
// next to the executable or at <bindir>/../<libdir>/notapromissoria/ of an installation.
// Throws rtl::Exception when it cannot be loaded.
const PreviewModule &previewModule();
// The module if it has been loaded, else null: nothing was ever previewed or printed.
const PreviewModule *loadedPreviewModule();

} // namespace report::detail

// The module's one exported entry point.
extern "C" const report::detail::PreviewModule *np_preview_module();

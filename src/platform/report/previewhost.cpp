// TQuickRep's preview operation, forwarded to the preview module (previewmodule.h).
#include "previewmodule.h"

#include "rtl/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <dlfcn.h>

namespace report::detail {

namespace {

// Null until a module has loaded and passed the version check in previewModule(). Later calls then
// return it without searching again, while a failed attempt leaves it null, so the next call
// searches afresh.
const PreviewModule *s_module = nullptr;

using EntryPoint = const PreviewModule *(*)();

// Gathers one message for each file that exists but fails to load or lacks the entry point; an
// empty list with a null result therefore means no file was found.
EntryPoint findEntryPoint(QStringList &errors)
{
    if (void *linked = dlsym(RTLD_DEFAULT, "np_preview_module"))
        return reinterpret_cast<EntryPoint>(linked);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(NP_PREVIEW_MODULE_FILE);
    for (const QString &path : {bin + u'/' + file, bin + QStringLiteral("/" NP_PREVIEW_MODULE_DIR "/") + file}) {
        if (!QFile::exists(path))
            continue;
        // Kept loaded until the process ends: the module's windows and objects live in it.
        if (void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
            if (void *entry = dlsym(handle, "np_preview_module"))
                return reinterpret_cast<EntryPoint>(entry);
        }
        // Covers both failures above, since dlerror() gives the text of the latest dlopen or dlsym
        // error and clears it.
        errors.append(QString::fromLocal8Bit(dlerror()));
    }
    return nullptr;
}

} // namespace

const PreviewModule &previewModule()
{
    if (s_module)
        return *s_module;
    QStringList errors;
    const EntryPoint entry = findEntryPoint(errors);
    if (!entry)
        throw rtl::Exception(QStringLiteral("The preview and printing module %1 cannot be loaded%2")
                                 .arg(QStringLiteral(NP_PREVIEW_MODULE_FILE),
                                      errors.isEmpty() ? QStringLiteral(": not found")
                                                       : QStringLiteral(": ") + errors.join(u"; ")));
    const PreviewModule *module = entry();
    // The version is checked before the table is stored, because another version may lay out the
    // function pointers after it differently.
    if (!module || module->version != kPreviewModuleVersion)
        throw rtl::Exception(QStringLiteral("The preview and printing module %1 does not match the program")
                                 .arg(QStringLiteral(NP_PREVIEW_MODULE_FILE)));
    s_module = module;
    return *s_module;
}

const PreviewModule *loadedPreviewModule()
{
    return s_module;
}

} // namespace report::detail

void TQuickRep::Preview()
{
    report::detail::previewModule().preview(*this);
}

bool TQuickRep::isBusy() const
{
    // Asking must not load the module: until it is loaded no preview can be open, so the answer is
    // false.
    const report::detail::PreviewModule *module = report::detail::loadedPreviewModule();
    return module && module->isBusy(*this);
}

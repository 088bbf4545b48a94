// SPDX-License-Identifier: GPL-3.0-or-later
// fontconfig writes its complaints to standard error itself, outside Qt's message handler:
// "Fontconfig error: No writable cache directories" when a font folder's cache is stale or
// missing (fonts installed, their cache not yet rebuilt) and no cache folder can be written
// (a read-only home, XDG_CACHE_HOME elsewhere). It loads its configuration and scans the
// folders once, at its initialisation: done here, before anything else runs, with standard
// error pointed at a file of this process only, its words go to the trace.
#include "batchcommand.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <fontconfig/fontconfig.h>

#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFonts, "notapromissoria.fonts", QtWarningMsg)

namespace app {

void loadFontsQuietly()
{
    std::fflush(stderr);
    const int said = ::memfd_create("fontconfig", MFD_CLOEXEC);
    const int saved = said >= 0 ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0 || ::dup2(said, STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (said >= 0)
            ::close(said);
        FcInit();
        return;
    }
    FcInit();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QByteArray words;
    char buffer[4096];
    ::lseek(said, 0, SEEK_SET);
    for (ssize_t size; (size = ::read(said, buffer, sizeof buffer)) > 0 && words.size() < 65536;)
        words.append(buffer, size);
    ::close(said);
    if (!words.isEmpty())
        qCDebug(lcFonts).noquote() << QString::fromLocal8Bit(words).trimmed();
}

} // namespace app

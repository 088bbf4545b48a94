// SPDX-License-Identifier: GPL-3.0-or-later
#include "causes.h"

#include "report/printerror.h"
#include "texts.h"

#include <QFile>
#include <QFileInfo>

#include <cups/ipp.h>

#include <cerrno>
#include <unistd.h>

namespace app {

namespace {

// Empty for a code with no text of its own, which is what both callers test: errnoCause() then
// falls back on the bare number, writeCause() on a look at the folder.
QString knownErrnoCause(int code)
{
    switch (code) {
    case ENOENT:
        return texts::causeNoSuchFile;
    case ENOTDIR:
        return texts::causeNotFolder;
    case EACCES:
    case EPERM:
        return texts::causeNoPermission;
    case EROFS:
        return texts::causeReadOnly;
    // A quota used up (EDQUOT) and a file over the size limit (EFBIG) are told as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return texts::causeDiskFull;
    case EISDIR:
        return texts::causeIsFolder;
    case EIO:
        return texts::causeDiskFault;
    case ENAMETOOLONG:
        return texts::causeNameTooLong;
    case EMFILE:
    case ENFILE:
        return texts::causeTooManyFiles;
    case ECONNREFUSED:
        return texts::causeConnectionRefused;
    case ETIMEDOUT:
        return texts::causeTimedOut;
    case EPIPE:
    case EBADF:
        return texts::causeClosed;
    case ELOOP:
        return texts::causeLinkLoop;
    default:
        return {};
    }
}

QString ippCause(int status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return texts::causeQueueNotAccepting;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return texts::causeNoPermission;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        return texts::causeNotFound;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
        return texts::causeSpoolerStopped;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return texts::causeFormat;
    default:
        // Any other status is shown as four hexadecimal digits, the way IPP lists them: 1280
        // becomes "0x0500".
        return texts::causeSpooler.arg(QStringLiteral("0x%1").arg(status, 4, 16, QLatin1Char('0')));
    }
}

} // namespace

QString errnoCause(int code)
{
    const QString known = knownErrnoCause(code);
    return known.isEmpty() ? texts::causeSystem.arg(code) : known;
}

QString printFailure(const report::PrintError &error)
{
    using Kind = report::PrintError::Kind;
    switch (error.kind()) {
    case Kind::NoPrinter:
        return texts::cliNoPrinterInstalled;
    case Kind::NoDefault:
        return texts::cliNoDefaultPrinter;
    case Kind::NotAvailable:
        return texts::cliPrinterMissing.arg(error.printer());
    case Kind::Unreachable:
        // Refused, slow, or else no scheduler there (no socket, nobody listening on it: libcups
        // then leaves ENOENT, ECONNREFUSED or EBADF).
        if (error.code() == EACCES || error.code() == EPERM || error.code() == ETIMEDOUT)
            return texts::cliSpoolerUnreachable.arg(errnoCause(error.code()));
        return texts::cliSpoolerUnreachable.arg(texts::causeSpoolerNotRunning);
    case Kind::Lost:
        return texts::cliSpoolerLost.arg(error.printer());
    case Kind::Refused:
        // For this kind code() is an IPP status, while under Unreachable it is an errno; the two
        // number spaces overlap, so each needs its own translator.
        return texts::cliPrinterRefused.arg(error.printer(), ippCause(error.code()));
    // Incomplete shares the return after the switch, which also serves a value outside the
    // enumeration.
    case Kind::Incomplete:
        break;
    }
    return texts::cliPrintIncomplete.arg(error.printer());
}

QString writeCause(const QString &path, int code)
{
    const QString known = knownErrnoCause(code);
    if (!known.isEmpty())
        return known;
    // A bare name such as "saida.pdf" resolves to the working directory, so there is a folder to
    // look at even when the path names none.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // access() sets errno afresh, so the cause told here is the folder's (missing, read-only, no
    // permission) and no longer the one in `code`.
    if (::access(folder.constData(), W_OK) != 0)
        return errnoCause(errno);
    // The folder can be written to, so all that is left to tell is the unlisted number.
    return errnoCause(code);
}

} // namespace app

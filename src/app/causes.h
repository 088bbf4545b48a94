// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why something failed, in the command line's Portuguese: by the system's code (errno) or the
// print spooler's, never by a library's English text.
#include <QString>

namespace report {
class PrintError;
}

namespace app {

QString errnoCause(int code);
// The whole message of a failed print.
QString printFailure(const report::PrintError &error);
// Why `path` cannot be written: `code` (errno right after the failure) when it is one users
// meet, else what the path's folder shows.
QString writeCause(const QString &path, int code);

} // namespace app

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "rtl/errors.h"

#include <QString>

namespace report {

// Why printing failed, for a caller that words it itself (the command line, in Portuguese);
// message() is the platform's own text, as the window's error box shows it.
class PrintError : public rtl::Exception
{
public:
    enum class Kind {
        NoPrinter,    // no printer is installed
        NoDefault,    // none chosen, and no default
        NotAvailable, // the printer named does not exist
        Unreachable,  // the spooler cannot be reached; code(): errno
        Lost,         // the spooler went away during the job
        Refused,      // the spooler refused the job; code(): its IPP status
        Incomplete,   // the job could not be completed
    };
    PrintError(Kind kind, const QString &printer, int code, const QString &message)
        : rtl::Exception(message)
        , m_kind(kind)
        , m_printer(printer)
        , m_code(code)
    {
    }
    Kind kind() const { return m_kind; }
    const QString &printer() const { return m_printer; }
    int code() const { return m_code; }

private:
    Kind m_kind;
    QString m_printer;
    int m_code;
};

} // namespace report

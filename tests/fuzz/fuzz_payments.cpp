// SPDX-License-Identifier: GPL-3.0-or-later
// The payments' CSV reader over arbitrary bytes: it either gives rows or faults, or throws
// InputError naming the file; no other exception, no message box. Every row it gives has a
// number, a valid date and an amount above nothing; every fault names the file and a line.
#include "paymentreader.h"
#include "rtl/dialogs.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

const QString kName = QStringLiteral("P.csv");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool once = [] {
        rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) { fail("message box", request.text); });
        return true;
    }();
    (void)once;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    batch::PaymentFile file;
    try {
        file = batch::readPayments(device, kName, QDate(2027, 1, 4),
                                   [](const QString &form) { return form == u"pix" || form == u"dinheiro"; });
    } catch (const batch::InputError &error) {
        if (!error.message().startsWith(kName + u':'))
            fail("error without the file name", error.message());
        return 0;
    }
    for (const QString &fault : file.faults.split(u'\n', Qt::SkipEmptyParts))
        if (!fault.startsWith(kName + u':'))
            fail("fault without the file name", fault);
    if (file.rows.empty() && file.faults.isEmpty())
        fail("no rows and no fault", QString());
    for (const batch::PaymentRow &row : file.rows)
        if (row.numero.isEmpty() || !row.date.isValid() || row.cents <= 0 || row.line < 2)
            fail("a row that should be a fault", row.numero);
    return 0;
}

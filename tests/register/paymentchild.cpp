// SPDX-License-Identifier: GPL-3.0-or-later
// A desk that pays one note, for the tests that run several at once or kill one: COUNT
// payments of CENTS to note ID, each with a receipt written to RECEIPT (when given) while the
// note is held for HOLD milliseconds; prints "paid BALANCE" or "refused WHY" for each once
// pay() has returned. With --crash STAGE it kills itself with SIGKILL at that stage of the
// last payment.
//   paymentchild (--sqlite FILE | --pg SOCKETDIR --db NAME) --journal FILE --note ID --cents CENTS
//                [--count COUNT] [--hold MS] [--receipt FILE] [--crash journaled|delivered|committed]
#include "payments.h"

#include "childdesk.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("sqlite"), QString(), QStringLiteral("file")},
                       {QStringLiteral("pg"), QString(), QStringLiteral("socket")},
                       {QStringLiteral("db"), QString(), QStringLiteral("database")},
                       {QStringLiteral("journal"), QString(), QStringLiteral("file")},
                       {QStringLiteral("note"), QString(), QStringLiteral("id")},
                       {QStringLiteral("cents"), QString(), QStringLiteral("cents")},
                       {QStringLiteral("count"), QString(), QStringLiteral("n"), QStringLiteral("1")},
                       {QStringLiteral("hold"), QString(), QStringLiteral("ms"), QStringLiteral("0")},
                       {QStringLiteral("receipt"), QString(), QStringLiteral("file")},
                       {QStringLiteral("crash"), QString(), QStringLiteral("stage")}});
    parser.process(app);
    registry::Register reg(childdesk::config(parser, QStringLiteral("np")));
    QString error;
    if (!reg.open(&error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 1;
    }
    registry::Payments payments(reg);
    const int count = parser.value(QStringLiteral("count")).toInt();
    const int hold = parser.value(QStringLiteral("hold")).toInt();
    const QString receiptFile = parser.value(QStringLiteral("receipt"));
    const QString crash = parser.value(QStringLiteral("crash"));
    const auto receipt = [&](const registry::NoteAccount &, const registry::NoteEvent &event, qint64 balance,
                             QString *) {
        if (hold > 0)
            QThread::msleep(hold);
        if (receiptFile.isEmpty())
            return true;
        QFile file(receiptFile);
        if (!file.open(QIODevice::Append))
            return false;
        file.write(event.uid.toLatin1() + ' ' + QByteArray::number(balance) + '\n');
        file.close();
        return true;
    };
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 && !crash.isEmpty()) {
            const auto stage = crash == u"committed"   ? registry::Payments::Stage::Committed
                               : crash == u"delivered" ? registry::Payments::Stage::Delivered
                                                       : registry::Payments::Stage::Journaled;
            payments.setStageHook([stage](registry::Payments::Stage now) {
                if (now == stage)
                    std::raise(SIGKILL);
            });
        }
        const auto outcome =
            payments.pay(parser.value(QStringLiteral("note")).toLongLong(), QDate::currentDate(),
                         parser.value(QStringLiteral("cents")).toLongLong(), registry::PaymentForm::Pix, QString(),
                         receipt);
        if (outcome.ok())
            std::printf("paid %lld\n", outcome.balanceAfter);
        else
            std::printf("refused %s\n", qPrintable(outcome.error));
        std::fflush(stdout);
    }
    return 0;
}

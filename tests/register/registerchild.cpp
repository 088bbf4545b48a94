// A desk that records notes, for the tests that run two at once or kill one: records COUNT
// notes numbered TAG-1 .. TAG-COUNT and prints "stored TAG-i" (or "queued TAG-i") once each
// record() has returned. With --crash STAGE it kills itself with SIGKILL at that stage of the
// last note's record.
//   registerchild (--sqlite FILE | --pg SOCKETDIR [--db NAME]) --journal FILE --tag TAG --count COUNT
//                 [--crash journaled|inserted]
#include "noteregister.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("sqlite"), QString(), QStringLiteral("file")},
                       {QStringLiteral("pg"), QString(), QStringLiteral("socket")},
                       {QStringLiteral("db"), QString(), QStringLiteral("database"), QStringLiteral("notas")},
                       {QStringLiteral("journal"), QString(), QStringLiteral("file")},
                       {QStringLiteral("tag"), QString(), QStringLiteral("tag")},
                       {QStringLiteral("count"), QString(), QStringLiteral("n")},
                       {QStringLiteral("crash"), QString(), QStringLiteral("stage")}});
    parser.process(app);

    registry::Config config;
    if (parser.isSet(QStringLiteral("pg"))) {
        config.backend = registry::Config::Backend::Postgres;
        config.host = parser.value(QStringLiteral("pg"));
        config.database = parser.value(QStringLiteral("db"));
        config.user = QStringLiteral("np");
    } else {
        config.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    config.journalPath = parser.value(QStringLiteral("journal"));
    registry::Register reg(config);
    QString error;
    if (!reg.open(&error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 1;
    }
    const int count = parser.value(QStringLiteral("count")).toInt();
    const QString tag = parser.value(QStringLiteral("tag"));
    const QString crash = parser.value(QStringLiteral("crash"));
    for (int i = 1; i <= count; ++i) {
        if (i == count && !crash.isEmpty()) {
            const auto stage =
                crash == u"inserted" ? registry::Register::Stage::Inserted : registry::Register::Stage::Journaled;
            reg.setStageHook([stage](registry::Register::Stage now) {
                if (now == stage)
                    std::raise(SIGKILL);
            });
        }
        note::Note note;
        note.numero = QStringLiteral("%1-%2").arg(tag).arg(i);
        note.emissor = QStringLiteral("Banco do Cerrado S.A.");
        note.cnpj = QStringLiteral("12.345.678/0001-90");
        note.emitente = QStringLiteral("José da Silva");
        note.valor = QStringLiteral("1.234,50");
        note.cents = 123450 + i;
        report::Delivery delivery;
        delivery.printer = QStringLiteral("pdf");
        delivery.jobId = i;
        const registry::Outcome outcome = reg.record(note, delivery);
        std::printf("%s %s\n", outcome.stored ? "stored" : "queued", qPrintable(note.numero));
        std::fflush(stdout);
    }
    return 0;
}

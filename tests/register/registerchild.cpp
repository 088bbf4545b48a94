// A desk that records notes, for the tests that run several at once or kill one: records COUNT
// notes numbered TAG-1 .. TAG-COUNT and prints "stored TAG-i" (or "queued TAG-i") once each
// record() has returned. With --carne the COUNT notes are one delivery written ahead (a carnê
// printed from the window: intent, seal, outcome), and "stored TAG" follows. With --crash
// STAGE it kills itself with SIGKILL at that stage of the last delivery. With --search TEXT
// it prints "found N" for the notes a search finds at the end.
//   registerchild (--sqlite FILE | --pg SOCKETDIR [--db NAME] [--user ROLE]) --journal FILE --tag TAG
//                 --count COUNT [--carne] [--crash sealed|delivered|inserted] [--search TEXT]
#include "noteregister.h"

#include "childdesk.h"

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
                       {QStringLiteral("user"), QString(), QStringLiteral("role"), QStringLiteral("np")},
                       {QStringLiteral("carne"), QString()},
                       {QStringLiteral("search"), QString(), QStringLiteral("text")},
                       {QStringLiteral("crash"), QString(), QStringLiteral("stage")}});
    parser.process(app);

    registry::Register reg(childdesk::config(parser, parser.value(QStringLiteral("user"))));
    QString error;
    if (!reg.open(&error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        return 1;
    }
    const int count = parser.value(QStringLiteral("count")).toInt();
    const QString tag = parser.value(QStringLiteral("tag"));
    const QString crash = parser.value(QStringLiteral("crash"));
    const bool carne = parser.isSet(QStringLiteral("carne"));
    const auto crashAt = [&] {
        const auto stage = crash == u"inserted"    ? registry::Register::Stage::Inserted
                           : crash == u"delivered" ? registry::Register::Stage::Delivered
                                                   : registry::Register::Stage::Sealed;
        reg.setStageHook([stage](registry::Register::Stage now) {
            if (now == stage)
                std::raise(SIGKILL);
        });
    };
    const auto makeNote = [&](int i) {
        note::Note note;
        note.numero = QStringLiteral("%1-%2").arg(tag).arg(i);
        note.emissor = QStringLiteral("Banco do Cerrado S.A.");
        note.cnpj = QStringLiteral("12.345.678/0001-90");
        note.emitente = QStringLiteral("José da Silva");
        note.valor = QStringLiteral("1.234,50");
        note.cents = 123450 + i;
        return note;
    };
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    if (carne) {
        QList<note::Note> notes;
        for (int i = 1; i <= count; ++i)
            notes << makeNote(i);
        if (!crash.isEmpty())
            crashAt();
        delivery.jobId = 77;
        const std::unique_ptr<registry::Intent> intent = reg.intend(delivery, 77, &error);
        if (!intent || !intent->add(notes, &error) || !intent->seal(&error)) {
            std::fprintf(stderr, "journal: %s\n", qPrintable(error));
            return 1;
        }
        const registry::Outcome outcome = intent->delivered(delivery);
        std::printf("%s %s\n", outcome.stored ? "stored" : "queued", qPrintable(tag));
    }
    for (int i = 1; !carne && i <= count; ++i) {
        if (i == count && !crash.isEmpty())
            crashAt();
        const note::Note note = makeNote(i);
        delivery.jobId = i;
        const registry::Outcome outcome = reg.record(note, delivery);
        std::printf("%s %s\n", outcome.stored ? "stored" : "queued", qPrintable(note.numero));
        std::fflush(stdout);
    }
    if (parser.isSet(QStringLiteral("search")))
        std::printf("found %d\n",
                    int(reg.search({parser.value(QStringLiteral("search")), {}, {}}, 100000).size()));
    return 0;
}

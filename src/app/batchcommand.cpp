#include "batchcommand.h"

#include "appsettings.h"
#include "csvreader.h"
#include "noteregister.h"
#include "notedocument.h"
#include "report/pdfwriter.h"
#include "report/printing.h"
#include "rtl/dialogs.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace app {

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
    std::fflush(stream);
}

int badUsage(const QString &message)
{
    printLine(stderr, QStringLiteral("notapromissoria: ") + message);
    printLine(stderr, texts::cliSeeHelp);
    return ExitBadInput;
}

// A register that cannot take the delivered batch now keeps its records in the journal for
// the next start; the notes already went out, so that is said, not failed.
void reportRecorded(const registry::Outcome &outcome, const report::Delivery &delivery)
{
    if (!outcome.stored)
        printLine(stderr, QStringLiteral("notapromissoria: ") +
                              (delivery.kind == report::Delivery::Kind::SavedPdf ? texts::registerPdfNotRecorded
                                                                                 : texts::registerNotRecorded)
                                  .arg(outcome.error));
}

} // namespace

bool isCommandLine(const QStringList &arguments)
{
    static const QStringList options = {QStringLiteral("--pdf"), QStringLiteral("--imprimir"),
                                        QStringLiteral("--impressora"), QStringLiteral("--por-pagina")};
    static const QStringList alone = {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("-?"),
                                      QStringLiteral("--version"), QStringLiteral("-v")};
    for (const QString &argument : arguments) {
        if (alone.contains(argument) || argument.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            return true;
        for (const QString &option : options) {
            if (argument == option || argument.startsWith(option + u'='))
                return true;
        }
    }
    return false;
}

int runCommandLine(const QStringList &arguments)
{
    // Nobody is there to press OK.
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) {
        printLine(stderr, QStringLiteral("notapromissoria: ") + request.text);
    });
    QCommandLineParser parser;
    parser.setApplicationDescription(texts::cliDescription);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption pdf(QStringLiteral("pdf"), texts::cliPdf, texts::cliPdfValue);
    const QCommandLineOption print(QStringLiteral("imprimir"), texts::cliPrint);
    const QCommandLineOption printer(QStringLiteral("impressora"), texts::cliPrinter, texts::cliPrinterValue);
    const QCommandLineOption perPage(QStringLiteral("por-pagina"), texts::cliPerPage, QStringLiteral("1|2"),
                                     QStringLiteral("1"));
    parser.addOptions({pdf, print, printer, perPage});
    parser.addPositionalArgument(QStringLiteral("NOTAS.csv"), texts::cliCsv);

    if (!parser.parse(arguments))
        return badUsage(parser.errorText());
    if (parser.isSet(help)) {
        printLine(stdout, parser.helpText().trimmed());
        return ExitOk;
    }
    if (parser.isSet(version)) {
        printLine(stdout, QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion());
        return ExitOk;
    }
    if (parser.isSet(pdf) && parser.isSet(print))
        return badUsage(texts::cliBothOutputs);
    if (!parser.isSet(pdf) && !parser.isSet(print))
        return badUsage(texts::cliNeedOneOutput);
    if (parser.isSet(printer) && !parser.isSet(print))
        return badUsage(texts::cliPrinterWithoutPrint);
    const QString perPageText = parser.value(perPage);
    if (perPageText != u"1" && perPageText != u"2")
        return badUsage(texts::cliBadPerPage.arg(perPageText));
    if (parser.positionalArguments().size() != 1)
        return badUsage(texts::cliNeedOneFile);

    std::vector<note::Note> notes;
    try {
        notes = batch::readNotesFile(parser.positionalArguments().constFirst(), rtl::regionalSettings());
    } catch (const batch::InputError &error) {
        printLine(stderr, error.message());
        return ExitBadInput;
    }

    // Written ahead: every note of the batch is journaled, linked as one batch, before the PDF
    // is put in place or the job goes to the spooler; nothing leaves unrecorded.
    report::Delivery delivery;
    delivery.kind = parser.isSet(pdf) ? report::Delivery::Kind::SavedPdf : report::Delivery::Kind::Printed;
    delivery.fileName = parser.value(pdf);
    delivery.printer = parser.value(printer);
    registry::Register store(registry::Config::load(*appsettings::open()));
    store.open();
    QString cause;
    const auto unrecordable = [&] {
        printLine(stderr, QStringLiteral("notapromissoria: ") + texts::registerCannotWrite.arg(cause));
        return ExitOutputFailed;
    };
    const std::unique_ptr<registry::Intent> intent =
        store.intend(delivery, QDateTime::currentMSecsSinceEpoch(), &cause);
    if (!intent || !intent->add(QList<note::Note>(notes.begin(), notes.end()), &cause))
        return unrecordable();

    TForm1 form;
    note::NoteDocument document(form, notes, perPageText.toInt());
    if (parser.isSet(pdf)) {
        QString error;
        const QString fileName = parser.value(pdf);
        if (!report::writePdf(document, fileName, &error, QPageLayout::Portrait,
                              [&](const report::PendingFile &file) { return intent->seal(file, &cause); })) {
            intent->dropped();
            if (error.isEmpty())
                return unrecordable();
            printLine(stderr, QStringLiteral("notapromissoria: ") + error);
            return ExitOutputFailed;
        }
        reportRecorded(intent->delivered(delivery), delivery);
        printLine(stdout, texts::cliWrotePdf.arg(notes.size()).arg(document.pageCount()).arg(fileName));
    } else {
        report::PrinterSettings settings;
        settings.printerName = parser.value(printer);
        report::DeliveryHooks hooks;
        hooks.before = [&](const report::Delivery &) { return intent->seal(&cause); };
        hooks.failed = [&](const report::Delivery &planned, bool uncertain) {
            if (uncertain)
                reportRecorded(intent->uncertain(planned), planned);
            else
                intent->dropped();
        };
        try {
            if (!report::printDocument(settings, document, &delivery, hooks)) {
                intent->dropped();
                return unrecordable();
            }
        } catch (const rtl::Exception &error) {
            printLine(stderr, QStringLiteral("notapromissoria: ") + error.message());
            return ExitOutputFailed;
        }
        reportRecorded(intent->delivered(delivery), delivery);
        printLine(stdout, texts::cliPrinted.arg(notes.size()).arg(document.pageCount()).arg(delivery.printer));
        if (delivery.held)
            printLine(stderr, QStringLiteral("notapromissoria: ") + texts::printerStopped.arg(delivery.printer));
    }
    return ExitOk;
}

} // namespace app

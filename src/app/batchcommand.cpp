#include "batchcommand.h"

#include "appsettings.h"
#include "batchinput.h"
#include "batchrows.h"
#include "desktop.h"
#include "noteregister.h"
#include "notedocument.h"
#include "report/pdfwriter.h"
#include "report/printing.h"
#include "rtl/dialogs.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace app {

namespace {

const QLocale &brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString notesText(int count)
{
    return count == 1 ? texts::notesOne : texts::notesMany.arg(brazil().toString(count));
}

QString pagesText(int count)
{
    return count == 1 ? texts::cliOnePage : texts::cliPages.arg(brazil().toString(count));
}

// A register that cannot take the delivered batch now keeps its records in the journal for
// the next start; the notes already went out, so that is said, not failed.
void reportRecorded(const registry::Outcome &outcome, const report::Delivery &delivery)
{
    if (!outcome.stored)
        printLine(stderr,
                  (delivery.kind == report::Delivery::Kind::SavedPdf ? texts::registerPdfNotRecorded
                                                                     : texts::registerNotRecorded)
                      .arg(outcome.error),
                  true);
}

// The note's figure and dates follow the regional settings, as in the window; where the
// environment names none (C or POSIX, as under cron) the note is Brazilian.
void settleRegionalSettings()
{
    if (QLocale::system().language() != QLocale::C)
        return;
    QLocale::setDefault(brazil());
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(brazil()));
}

// Copies a finished file to standard output.
bool copyToStandardOutput(const QString &fileName, QString *error)
{
    QFile in(fileName);
    QFile out;
    if (!in.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)) {
        *error = in.errorString();
        return false;
    }
    for (;;) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            return false;
        }
    }
    if (!out.flush()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

int runCommandLine(const QStringList &arguments)
{
    // Nobody is there to press OK.
    rtl::setMessageBoxHandler(
        [](const rtl::MessageBoxRequest &request) { printLine(stderr, request.text, true); });
    settleRegionalSettings();
    // The command line speaks Portuguese, Qt's parser texts included.
    desktop::installQtTranslations(brazil());
    int status = ExitOk;
    const std::optional<Command> command = parseCommand(arguments, &status);
    if (!command)
        return status;
    if (!desktop::missingFontMessage().isEmpty())
        printLine(stderr,
                  texts::cliFontMissing.arg(desktop::kNoteFontFamily, QStringLiteral("fonts-liberation2")),
                  true);

    const bool toStdout = command->pdf == kStandardStream;
    if (toStdout && ::isatty(STDOUT_FILENO)) {
        printLine(stderr, texts::cliStdoutTerminal, true);
        return ExitBadInput;
    }
    std::unique_ptr<BatchInput> input;
    try {
        input = std::make_unique<BatchInput>(*command);
    } catch (const batch::InputError &error) {
        printLine(stderr, error.message());
        return ExitBadInput;
    }
    if (command->toPdf() && input->isSameFile(command->pdf)) {
        printLine(stderr, texts::cliSameFile.arg(command->pdf, command->input), true);
        return ExitBadInput;
    }

    std::unique_ptr<registry::Register> store;
    if (!command->noRegister) {
        store = std::make_unique<registry::Register>(registry::Config::load(*appsettings::open()));
        store->open();
    }
    const rtl::RegionalSettings &settings = rtl::regionalSettings();
    const RowCheck check = checkRows(*input, *command, store.get(), settings);
    if (check.refused)
        return ExitBadInput;

    // Written ahead: every note of the batch is journaled, linked as one batch, before the PDF
    // is put in place or the job goes to the spooler; nothing leaves unrecorded.
    report::Delivery delivery;
    delivery.kind = command->toPdf() ? report::Delivery::Kind::SavedPdf : report::Delivery::Kind::Printed;
    delivery.fileName = toStdout ? texts::cliStdoutName : command->pdf;
    delivery.printer = command->printer;
    QString cause;
    std::unique_ptr<registry::Intent> intent;
    if (store) {
        intent = store->intend(delivery, QDateTime::currentMSecsSinceEpoch(), &cause);
        if (!intent) {
            printLine(stderr, texts::registerCannotWrite.arg(cause) + texts::cliNoRegisterHint, true);
            return ExitOutputFailed;
        }
    }

    NotesFromFile notes(*input, *command, check.notes, store.get(), intent.get(), settings);
    TForm1 form;
    note::NoteDocument document(form, notes, command->perPage);
    // Nothing leaves when the file changed since it was checked, or the journal failed. A PDF's
    // journal knows the temporary file that becomes it.
    const auto beforeLeavingAs = [&](const report::PendingFile *file) {
        if (!notes.finish(&cause))
            return false;
        if (!intent)
            return true;
        return file ? intent->seal(*file, &cause) : intent->seal(&cause);
    };
    const auto refusedToLeave = [&] {
        if (intent)
            intent->dropped();
        printLine(stderr, cause, true);
        return ExitOutputFailed;
    };
    const QString counted = notesText(check.notes);
    const QString paged = pagesText(document.pageCount());

    if (command->toPdf()) {
        // Standard output takes the file once it is complete and recorded.
        std::optional<QTemporaryDir> spool;
        if (toStdout)
            spool.emplace();
        const QString fileName = spool ? spool->filePath(QStringLiteral("notas.pdf")) : command->pdf;
        QString error;
        if (!report::writePdf(document, fileName, &error, QPageLayout::Portrait,
                              [&](const report::PendingFile &file) { return beforeLeavingAs(&file); })) {
            if (error.isEmpty())
                return refusedToLeave();
            if (intent)
                intent->dropped();
            printLine(stderr, error, true);
            return ExitOutputFailed;
        }
        if (toStdout && !copyToStandardOutput(fileName, &error)) {
            if (intent)
                intent->dropped();
            printLine(stderr, error, true);
            return ExitOutputFailed;
        }
        if (intent)
            reportRecorded(intent->delivered(delivery), delivery);
        const bool one = check.notes == 1;
        if (toStdout)
            printLine(stderr, (one ? texts::cliWroteStdoutOne : texts::cliWroteStdout).arg(counted, paged));
        else
            printLine(stdout,
                      (one ? texts::cliWrotePdfOne : texts::cliWrotePdf).arg(counted, paged, command->pdf));
        return ExitOk;
    }

    report::PrinterSettings printerSettings;
    printerSettings.printerName = command->printer;
    report::DeliveryHooks hooks;
    hooks.title = command->input == kStandardStream
                      ? texts::jobBatchUnnamed.arg(counted)
                      : texts::jobBatch.arg(QFileInfo(command->input).fileName(), counted);
    hooks.before = [&](const report::Delivery &) { return beforeLeavingAs(nullptr); };
    // What the window warns of is told here too; under --estrito it stops the job.
    hooks.notice = [&](const QString &notice) {
        if (command->strict) {
            cause = texts::cliStrictPrintNotice.arg(notice);
            return false;
        }
        printLine(stderr, texts::cliPrintNotice.arg(notice));
        return true;
    };
    hooks.failed = [&](const report::Delivery &planned, bool uncertain) {
        if (!intent)
            return;
        if (uncertain)
            reportRecorded(intent->uncertain(planned), planned);
        else
            intent->dropped();
    };
    try {
        if (!report::printDocument(printerSettings, document, &delivery, hooks))
            return refusedToLeave();
    } catch (const rtl::Exception &error) {
        printLine(stderr, error.message(), true);
        return ExitOutputFailed;
    }
    if (intent)
        reportRecorded(intent->delivered(delivery), delivery);
    printLine(
        stdout,
        (check.notes == 1 ? texts::cliPrintedOne : texts::cliPrinted).arg(counted, paged, delivery.printer));
    if (delivery.held)
        printLine(stderr, texts::printerStopped.arg(delivery.printer), true);
    return ExitOk;
}

} // namespace app

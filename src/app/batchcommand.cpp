#include "batchcommand.h"
#include "paymentcommand.h"

#include "appsettings.h"
#include "batchinput.h"
#include "batchrows.h"
#include "causes.h"
#include "interruption.h"
#include "desktop.h"
#include "noteregister.h"
#include "notedocument.h"
#include "report/pdfwriter.h"
#include "report/printerror.h"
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

bool g_stdoutClosed = false; // when the program started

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
    // Both are set because they are separate stores: QLocale's default serves Qt code, while rtl's
    // settings are what runCommandLine hands to the check and the notes.
    QLocale::setDefault(brazil());
    rtl::setRegionalSettings(rtl::RegionalSettings::fromLocale(brazil()));
}

// Whether `path` is a device or a pipe (/dev/stdout, /dev/null, a FIFO): written through,
// never replaced by a file of that name.
bool isStream(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

// Copies a finished file to standard output, or to the stream `target`.
bool copyToStream(const QString &fileName, const QString &target, QString *error)
{
    const QString name = target.isEmpty() ? texts::cliStdoutName : target;
    const auto fail = [&] {
        *error = texts::cliCannotWrite.arg(name, errnoCause(errno));
        return false;
    };
    QFile in(fileName);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        return fail();
    if (!(target.isEmpty() ? out.open(stdout, QIODevice::WriteOnly) : out.open(QIODevice::WriteOnly)))
        return fail();
    for (;;) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            return fail();
    }
    if (!out.flush())
        return fail();
    return true;
}

int runCommand(const QStringList &arguments)
{
    // Nobody is there to press OK.
    rtl::setMessageBoxHandler(
        [](const rtl::MessageBoxRequest &request) { printLine(stderr, request.text, true); });
    settleRegionalSettings();
    // The command line speaks Portuguese, Qt's parser texts included.
    desktop::installQtTranslations(brazil());
    if (isPaymentCommand(arguments))
        return runPaymentCommand(arguments);
    int status = ExitOk;
    const std::optional<Command> command = parseCommand(arguments, &status);
    if (!command)
        return status;
    if (!desktop::missingFontMessage().isEmpty())
        printLine(stderr,
                  texts::cliFontMissing.arg(desktop::kNoteFontFamily, QStringLiteral("fonts-liberation2")),
                  true);

    const bool toStdout = command->pdf == kStandardStream;
    if (toStdout && g_stdoutClosed) {
        printLine(stderr, texts::cliStdoutClosed, true);
        return ExitOutputFailed;
    }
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
        printLine(stderr,
                  command->input == kStandardStream ? texts::cliSameAsStdin.arg(command->pdf)
                                                    : texts::cliSameFile.arg(command->pdf, command->input),
                  true);
        return ExitBadInput;
    }

    std::unique_ptr<registry::Register> store;
    if (!command->noRegister) {
        store = std::make_unique<registry::Register>(registry::Config::load(*appsettings::open()));
        // A job a killed run created and never gave its document is cancelled.
        store->setJobCanceller([](const QString &printer, int job, const QByteArray &key) {
            try {
                report::cancelPrintJob(printer, job, key);
            } catch (const rtl::Exception &) {
            }
        });
        if (const QString refused = appsettings::refusal(); !refused.isEmpty())
            printLine(stderr, QString(refused).replace(u'\n', u' '), true);
        store->open();
        for (const QString &notice : store->takeNotices())
            printLine(stderr, notice, true);
    }
    const rtl::RegionalSettings &settings = rtl::regionalSettings();
    TForm1 form;
    stopIfInterrupted();
    const RowCheck check =
        checkRows(*input, *command, store.get(), settings, note::pagePlanFor(form, command->perPage));
    stopIfInterrupted();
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
    note::NoteDocument document(form, notes, check.pages);
    if (const int alone = check.pages.notesAlone(); alone == check.notes)
        printLine(stderr, texts::cliOnePerPageGuarantors, true);
    else if (alone > 0)
        printLine(stderr,
                  alone == 1 ? texts::cliOnePerPageOne.arg(brazil().toString(check.notes))
                             : texts::cliOnePerPageSome.arg(brazil().toString(alone), brazil().toString(check.notes)),
                  true);
    // Nothing leaves when the file changed since it was checked, or the journal failed. A PDF's
    // journal knows the temporary file that becomes it.
    const auto beforeLeavingAs = [&](const report::PendingFile &file) {
        if (!notes.finish(&cause))
            return false;
        return !intent || intent->seal(file, &cause);
    };
    const auto refusedToLeave = [&] {
        stopIfInterrupted();
        if (intent)
            intent->dropped();
        printLine(stderr, cause, true);
        return ExitOutputFailed;
    };
    const QString counted = notesText(check.notes);
    const QString paged = pagesText(document.pageCount());

    if (command->toPdf()) {
        // Standard output (or a device) takes the file once it is complete and recorded.
        const bool toStream = toStdout || isStream(command->pdf);
        std::optional<QTemporaryDir> spool;
        if (toStream)
            spool.emplace();
        const QString fileName = spool ? spool->filePath(QStringLiteral("notas.pdf")) : command->pdf;
        QString error;
        if (!report::writePdf(document, fileName, &error, QPageLayout::Portrait,
                              beforeLeavingAs)) {
            const int code = errno;
            if (error.isEmpty())
                return refusedToLeave();
            stopIfInterrupted();
            error = texts::cliCannotWrite.arg(command->pdf, writeCause(fileName, code));
            if (intent)
                intent->dropped();
            printLine(stderr, error, true);
            return ExitOutputFailed;
        }
        if (toStream && !copyToStream(fileName, toStdout ? QString() : command->pdf, &error)) {
            stopIfInterrupted();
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
            // A device may be standard output under another name (/dev/stdout): the line goes apart.
            printLine(toStream ? stderr : stdout,
                      (one ? texts::cliWrotePdfOne : texts::cliWrotePdf).arg(counted, paged, command->pdf));
        return ExitOk;
    }

    report::PrinterSettings printerSettings;
    printerSettings.printerName = command->printer;
    report::DeliveryHooks hooks;
    hooks.title = command->input == kStandardStream
                      ? texts::jobBatchUnnamed.arg(counted)
                      : texts::jobBatch.arg(QFileInfo(command->input).fileName(), counted);
    // The job carries the intent's key, journaled before it is asked for: a run killed before
    // its number is journaled leaves a job the next start still finds.
    hooks.creating = [&](const report::Delivery &job) {
        return intent ? intent->jobKey(job.printer) : QByteArray();
    };
    hooks.created = [&](const report::Delivery &job) {
        if (intent)
            intent->jobCreated(job);
    };
    // The seal names the job the spooler numbered and its printer.
    hooks.before = [&](const report::Delivery &planned) {
        if (!notes.finish(&cause))
            return false;
        return !intent || intent->seal(planned, &cause);
    };
    hooks.keepGoing = [] { return interruption() == 0; };
    // What the window warns of is told here too; under --estrito it stops the job.
    hooks.notice = [&](const QString &notice) {
        if (command->strict) {
            cause = texts::cliStrictPrintNotice.arg(notice);
            return false;
        }
        printLine(stderr, texts::cliPrintNotice.arg(notice));
        return true;
    };
    // A job the spooler may have is recorded as uncertain, and that is said after the failure.
    QString recordedUncertain;
    hooks.failed = [&](const report::Delivery &planned, bool uncertain) {
        // Given up for a signal: the journal keeps the delivery for the next start to settle.
        stopIfInterrupted();
        if (!intent)
            return;
        if (!uncertain) {
            intent->dropped();
            return;
        }
        const registry::Outcome outcome = intent->uncertain(planned);
        reportRecorded(outcome, planned);
        const QString job = planned.printer + u'-' + QString::number(planned.jobId);
        if (outcome.stored)
            recordedUncertain = check.notes == 1 ? texts::cliRecordedUncertainOne.arg(job)
                                                 : texts::cliRecordedUncertain.arg(counted, job);
    };
    const auto failedWith = [&](const QString &failure) {
        printLine(stderr, failure, true);
        if (!recordedUncertain.isEmpty())
            printLine(stderr, recordedUncertain, true);
        return ExitOutputFailed;
    };
    try {
        if (!report::printDocument(printerSettings, document, &delivery, hooks))
            return refusedToLeave();
    } catch (const report::PrintError &error) {
        stopIfInterrupted();
        return failedWith(printFailure(error));
    } catch (const rtl::Exception &error) {
        stopIfInterrupted();
        return failedWith(error.message());
    }
    if (intent)
        reportRecorded(intent->delivered(delivery), delivery);
    printLine(
        stdout,
        (check.notes == 1 ? texts::cliPrintedOne : texts::cliPrinted).arg(counted, paged, delivery.printer));
    if (delivery.held)
        printLine(stderr,
                  check.notes == 1 ? texts::printerStopped.arg(delivery.printer)
                                   : texts::printerStoppedMany.arg(delivery.printer, counted),
                  true);
    return ExitOk;
}

} // namespace

void fillClosedStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        if (fd == STDOUT_FILENO)
            g_stdoutClosed = true;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

void keepLibrariesQuiet()
{
    static const bool traced =
        !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES") || !qEnvironmentVariableIsEmpty("QT_DEBUG_PLUGINS");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (traced || type == QtFatalMsg)
            std::fputs(qPrintable(qFormatLogMessage(type, context, message) + u'\n'), stderr);
    });
    loadFontsQuietly();
}

int runCommandLine(const QStringList &arguments)
{
    // A signal unwinds the run: the job is cancelled at the spooler, the partial file and the
    // temporary folders are removed, and the journal keeps what it held for the next start.
    installInterruptHandlers();
    try {
        return runCommand(arguments);
    } catch (const Interrupted &stop) {
        printLine(stderr, texts::cliInterrupted.arg(QLatin1String(signalName(stop.signal))), true);
        return 128 + stop.signal;
    }
}

} // namespace app

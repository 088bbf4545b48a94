/*
 * Finds a destination, creates a print job over IPP, streams a PDF into it and cancels jobs left
 * without a document. A Job keeps one connection and one heap-held State from its constructor to
 * its destructor; the constructor creates the job, send() delivers the document, and the
 * destructor cancels what was not delivered. Cancelling uses the default connection instead, so it
 * does not depend on the job's own. Names come in as "queue" or "queue/instance": the queue goes
 * into URIs, the instance only selects saved options. Failures are thrown as PrintError, while
 * giving up is recorded in State.
 */
#include "cupsadapter.h"

#include "printerror.h"
#include "rtl/errors.h"

#include <QList>
#include <QScopeGuard>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

namespace report::cups {

namespace {

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool failed(ipp_status_t status)
{
    // The IPP success codes end here; client errors begin at 0x400, so "not found" (0x406) counts
    // as failed.
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The printer a message names when none was chosen: the one the environment makes the
// default, as libcups does.
QString printerForMessages(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    for (const char *variable : {"LPDEST", "PRINTER"}) {
        const QString name = qEnvironmentVariable(variable);
        // With LPDEST=lp and PRINTER=office the result is office: "lp" is passed over like an
        // unset variable.
        if (!name.isEmpty() && name != u"lp")
            return name;
    }
    return {};
}

[[noreturn]] void unreachable(const QString &printer, const QString &cause, int code)
{
    // The name may still be empty here, which selects the wording about the default printer.
    const QString name = printerForMessages(printer);
    throw PrintError(
        PrintError::Kind::Unreachable, name, code,
        name.isEmpty()
            ? QStringLiteral("The print spooler cannot be reached for the default printer: %1").arg(cause)
            : QStringLiteral("The print spooler cannot be reached for the printer \"%1\": %2")
                  .arg(name, cause));
}

[[noreturn]] void lost(const QString &printer)
{
    throw PrintError(PrintError::Kind::Lost, printer, 0,
                     QStringLiteral("The print spooler was lost while the job for the printer \"%1\" was "
                                    "sent; the job may not have reached the printer's queue")
                         .arg(printer));
}

// Takes ownership of `response`, which may be null: send() has no response to give, and the code
// and text then come from libcups's last error.
[[noreturn]] void refused(const QString &printer, ipp_t *response)
{
    QString cause = lastError();
    const int status = response ? int(ippGetStatusCode(response)) : int(cupsLastError());
    // The spooler's own message is preferred to libcups's text. It is copied into `cause` before
    // ippDelete() frees the response that holds it.
    if (ipp_attribute_t *message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT))
        cause = QString::fromUtf8(ippGetString(message, 0, nullptr));
    ippDelete(response);
    throw PrintError(
        PrintError::Kind::Refused, printer, status,
        QStringLiteral("The printer \"%1\" did not accept the print job: %2").arg(printer, cause));
}

} // namespace

std::optional<QString> jobPrinter(const QString &requested)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    const auto release = qScopeGuard([&] { cupsFreeDests(count, dests); });
    // An empty list can mean no printers or a failed request; only the last libcups status tells
    // them apart.
    if (count == 0) {
        // "Not found" is the scheduler's answer when it has no printers.
        const int code = errno;
        if (failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            unreachable(requested, lastError(), code);
        return std::nullopt;
    }
    if (!requested.isEmpty()) {
        // An instance of a printer is named "printer/instance", as lpoptions does.
        const QByteArray name = requested.section(u'/', 0, 0).toUtf8();
        // "office/draft" gives the queue "office" and the instance "draft"; plain "office" gives
        // an empty instance, passed on as null to mean the queue itself.
        const QByteArray instance = requested.section(u'/', 1).toUtf8();
        if (!cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, dests))
            throw PrintError(PrintError::Kind::NotAvailable, requested, 0,
                             QStringLiteral("The printer \"%1\" is not available").arg(requested));
        return requested;
    }
    // With no name given, libcups picks the entry marked as default from the list.
    const cups_dest_t *standard = cupsGetDest(nullptr, nullptr, count, dests);
    if (!standard)
        throw PrintError(PrintError::Kind::NoDefault, QString(), 0,
                         QStringLiteral("No default printer is set; choose a printer in the printer setup"));
    // Put back together as "queue/instance", the form that printableArea() and Job split again. It
    // must be copied before the guard frees the list.
    QString name = QString::fromUtf8(standard->name);
    if (standard->instance)
        name += u'/' + QString::fromUtf8(standard->instance);
    return name;
}

namespace {

// The paper's PWG media name ("iso_a4_210x297mm").
QByteArray mediaName(const QPageSize &paper)
{
    // PWG sizes are in hundredths of a millimetre: A4, 210 x 297 mm, becomes 21000 x 29700.
    // Rounding keeps a product just below a whole number from losing a unit. A size without a PWG
    // name falls back to A4.
    const QSizeF size = paper.size(QPageSize::Millimeter);
    const pwg_media_t *media =
        pwgMediaForSize(int(std::lround(size.width() * 100)), int(std::lround(size.height() * 100)));
    return media && media->pwg ? QByteArray(media->pwg) : QByteArray("iso_a4_210x297mm");
}

} // namespace

std::optional<QRectF> printableArea(const QString &printer, const QPageSize &paper)
{
    const QByteArray name = printer.section(u'/', 0, 0).toUtf8();
    const QByteArray instance = printer.section(u'/', 1).toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return std::nullopt;
    // Guards run in reverse order, so the info made from this destination is freed before the
    // destination itself.
    const auto releaseDest = qScopeGuard([&] { cupsFreeDests(1, dest); });
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info)
        return std::nullopt;
    const auto releaseInfo = qScopeGuard([&] { cupsFreeDestInfo(info); });
    cups_size_t size = {};
    if (!cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, mediaName(paper).constData(),
                                CUPS_MEDIA_FLAGS_DEFAULT, &size))
        return std::nullopt;
    const QSizeF whole = paper.size(QPageSize::Millimeter);
    // Margins are in hundredths of a millimetre too. On A4 with 423 on each side, the left edge is
    // at 4.23 mm and the right one at 210 - 4.23 = 205.77 mm.
    return QRectF(QPointF(size.left / 100.0, size.top / 100.0),
                  QPointF(whole.width() - size.right / 100.0, whole.height() - size.bottom / 100.0));
}

namespace {

// The job attribute that carries a Job's key.
constexpr char kKeyAttribute[] = "notapromissoria-delivery";

// A job's state and documents, as the spooler told them.
struct JobState
{
    int id = 0;
    int state = 0;
    int documents = 0;
    bool mine = false;
    bool keyed = false;

    // State 0 means that the spooler told none, and gives false. Pending, held and processing jobs
    // come below "stopped": a pending job (3) with 0 documents waits, with 1 document it does not,
    // and a completed one (9) never does.
    bool waitsWithoutDocument() const { return state && state < IPP_JSTATE_STOPPED && documents == 0; }
};

// Takes one attribute into `job` and ignores names it does not know. An empty `key` matches no
// job, so jobs without a key are not taken for keyed ones.
void readJobAttribute(ipp_attribute_t *attribute, const QByteArray &key, JobState &job)
{
    const QByteArray name(ippGetName(attribute));
    if (name == "job-id")
        job.id = ippGetInteger(attribute, 0);
    else if (name == "job-state")
        job.state = ippGetInteger(attribute, 0);
    else if (name == "number-of-documents")
        job.documents = ippGetInteger(attribute, 0);
    else if (name == "job-originating-user-name")
        job.mine = qstrcmp(ippGetString(attribute, 0, nullptr), cupsUser()) == 0;
    else if (name == kKeyAttribute)
        job.keyed = !key.isEmpty() && ippGetString(attribute, 0, nullptr) == key;
}

// This user's jobs on `queue` that carry `key` and wait without a document.
QList<int> keyedJobs(const QByteArray &queue, const QByteArray &key)
{
    char uri[HTTP_MAX_URI];
    // The queue name is encoded on its way into the URI, so a character such as a blank cannot
    // break it.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // Asks the spooler for this user's jobs only; the user name of each job is compared again
    // before its number is taken.
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char *const wanted[] = {"job-id", "job-state", "number-of-documents",
                                         "job-originating-user-name", kKeyAttribute};
    // The 5 must stay equal to the number of names in `wanted`. An attribute not asked for may be
    // absent, and its JobState field would keep its default.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
    // cupsDoRequest() frees the request, whatever the outcome; only the response is left to
    // delete.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QList<int> found;
    // Without an answer no job is known to qualify, so none is reported.
    if (!response)
        return found;
    // The jobs follow one another, each a group of its own.
    JobState job;
    // Judges the job read so far, then clears it so that nothing carries over into the next. With
    // no job read the number is 0 and nothing is added, so an extra call does no harm.
    const auto close = [&] {
        if (job.id && job.mine && job.keyed && job.waitsWithoutDocument())
            found << job.id;
        job = {};
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        // An attribute without a name is the separator between two groups.
        if (!ippGetName(attribute))
            close();
        else if (ippGetGroupTag(attribute) == IPP_TAG_JOB)
            readJobAttribute(attribute, key, job);
    }
    // The last job has no separator that must follow it, so it is closed here.
    close();
    ippDelete(response);
    return found;
}

} // namespace

void cancelJob(const QString &printer, int id, const QByteArray &key)
{
    const QByteArray queue = printer.section(u'/', 0, 0).toUtf8();
    // Without a key no list is requested, and only `id` can be cancelled.
    QList<int> waiting = key.isEmpty() ? QList<int>() : keyedJobs(queue, key);
    // A job already found by its key has passed the same test and needs no second request.
    if (id > 0 && !waiting.contains(id)) {
        // Only a job still waiting without a document: one that has its document prints.
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/jobs/%d", id);
        ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        static const char *const wanted[] = {"job-state", "number-of-documents"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                      wanted);
        // If the spooler does not answer, or no longer knows the job, `waiting` stays as it was
        // and the job is not cancelled.
        if (ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
            JobState job;
            for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute;
                 attribute = ippNextAttribute(response))
                if (ippGetName(attribute))
                    readJobAttribute(attribute, {}, job);
            if (job.waitsWithoutDocument())
                waiting << id;
            ippDelete(response);
        }
    }
    for (const int job : std::as_const(waiting))
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
}

// Shared by Job's methods and keepWaiting(), which libcups calls with a pointer to it. That
// pointer must stay good as long as the connection is open.
struct Job::State
{
    QString printer;
    QByteArray queue;
    QByteArray uri;
    QByteArray resource;
    http_t *http = nullptr;
    // 0 until the spooler has answered with a number; cancel() and the destructor then have
    // nothing to cancel.
    int id = 0;
    bool delivered = false;
    bool sending = false; // the document began to go: the spooler may have it all
    bool cancelled = false;
    // Set by keepWaiting() alone. A request that was given up fails like a broken one, so this
    // must be looked at before the failure is reported as a lost spooler.
    bool gaveUp = false;
    bool held = false;
    std::function<bool()> whileWaiting;
    struct sigaction previousPipe = {};

    // Call it right after ippNewRequest(): IPP wants the target URI directly after the charset and
    // language that ippNewRequest() puts in.
    void addTarget(ipp_t *request) const
    {
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    }
};

namespace {

// Called by libcups every 50 ms while the spooler keeps it waiting.
int keepWaiting(http_t *, void *data)
{
    auto *state = static_cast<Job::State *>(data);
    if (state->whileWaiting && !state->whileWaiting()) {
        state->gaveUp = true;
        // Zero makes libcups stop waiting and fail the request under way; an empty `whileWaiting`
        // waits on.
        return 0;
    }
    return 1;
}

} // namespace

Job::Job(const QString &printer, int copies, const QString &title, const QPageSize &paper,
         std::function<bool()> whileWaiting, const QByteArray &key)
    : m_state(std::make_unique<State>())
{
    State &state = *m_state;
    state.printer = printer;
    state.queue = printer.section(u'/', 0, 0).toUtf8();
    state.whileWaiting = std::move(whileWaiting);
    // A spooler that goes away mid-job must end in an error, not in SIGPIPE.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // The setting holds for the whole process, so the previous one is kept and put back when the
    // Job ends.
    sigaction(SIGPIPE, &ignore, &state.previousPipe);

    try {
        open(title, copies, paper, key);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection and the signal
        // setting are undone here. The connection is null when connecting itself failed.
        if (state.http)
            httpClose(state.http);
        sigaction(SIGPIPE, &state.previousPipe, nullptr);
        throw;
    }
}

void Job::open(const QString &title, int copies, const QPageSize &paper, const QByteArray &key)
{
    State &state = *m_state;
    const QString &printer = state.printer;
    state.http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!state.http) {
        // Kept before any further call can change errno.
        const int code = errno;
        unreachable(printer, lastError(), code);
    }
    httpSetTimeout(state.http, 0.05, keepWaiting, &state);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", state.queue.constData());
    state.uri = uri;
    state.resource = "/printers/" + state.queue;

    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    state.addTarget(request);
    if (!title.isEmpty())
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                     title.toUtf8().constData());
    // One copy is what a job prints anyway, so only a larger number is sent.
    if (copies > 1)
        ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", copies);
    if (!key.isEmpty())
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_NAME, kKeyAttribute, nullptr, key.constData());
    // The options of a printer's instance, as lpoptions keeps them.
    const QByteArray instance = printer.section(u'/', 1).toUtf8();
    bool ownMedia = false;
    bool ownScaling = false;
    if (!instance.isEmpty()) {
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(state.http, &dests);
        // An instance that is no longer in the list adds no options, and the job goes to the queue
        // with the document's own paper and scaling.
        if (const cups_dest_t *dest =
                cupsGetDest(state.queue.constData(), instance.constData(), count, dests)) {
            cupsEncodeOptions2(request, dest->num_options, dest->options, IPP_TAG_JOB);
            // Either spelling counts as the instance's own choice; adding ours as well would ask
            // for the paper twice.
            ownMedia = cupsGetOption("media", dest->num_options, dest->options) ||
                       cupsGetOption("PageSize", dest->num_options, dest->options);
            ownScaling = cupsGetOption("print-scaling", dest->num_options, dest->options) ||
                         cupsGetOption("fit-to-page", dest->num_options, dest->options);
        }
        cupsFreeDests(count, dests);
    }
    // The paper of the document, whatever the queue's default (Letter, on many), and its
    // pages as they are: a queue left to its defaults shrinks or moves the note.
    if (!ownMedia)
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, mediaName(paper).constData());
    if (!ownScaling)
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    ipp_t *response = cupsDoRequest(state.http, request, state.resource.constData());
    if (!response) {
        // The spooler may have made the job without its number reaching us: found by its key.
        if (!key.isEmpty())
            cancelJob(printer, 0, key);
        // Leaves a Job with number 0 and no error; send() then returns false.
        if (state.gaveUp)
            return;
        lost(printer);
    }
    if (failed(ippGetStatusCode(response)))
        refused(printer, response);
    if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        state.id = ippGetInteger(id, 0);
    ippDelete(response);
}

// Until the document began to go, the job is cancelled outright. After that cancelJob() asks the
// spooler first and cancels only a job that has no document.
Job::~Job()
{
    State &state = *m_state;
    // A document whose answer never came may be whole at the spooler: that job prints.
    if (state.id && !state.delivered && !state.cancelled && state.sending)
        cancelJob(state.printer, state.id);
    else if (state.id && !state.delivered)
        cancel();
    // Closed while SIGPIPE is still ignored, since the connection may be broken by now.
    if (state.http)
        httpClose(state.http);
    sigaction(SIGPIPE, &state.previousPipe, nullptr);
}

int Job::id() const
{
    return m_state->id;
}

bool Job::held() const
{
    return m_state->held;
}

void Job::cancel()
{
    State &state = *m_state;
    if (!state.id || state.cancelled || state.delivered)
        return;
    // Set before the request and whatever its outcome, so that neither a second call nor the
    // destructor asks again, and send() refuses to start.
    state.cancelled = true;
    // On a connection of its own: the job's may be broken or in the middle of a request.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, state.queue.constData(), state.id, 0);
}

bool Job::send(const QByteArray &pdf)
{
    State &state = *m_state;
    if (state.gaveUp || state.cancelled)
        return false;
    const char *format = "application/pdf";
    // Must come before the first byte goes out: from here on a failure leaves it open how much the
    // spooler has.
    state.sending = true;
    // The final 1 marks this as the job's last document, which lets the spooler close the job.
    http_status_t status =
        cupsStartDocument(state.http, state.queue.constData(), state.id, nullptr, format, 1);
    constexpr qsizetype chunk = 64 * 1024;
    // 150000 bytes go as 65536, 65536 and 18928. Any status other than "continue" ends the loop,
    // and the document is then not finished.
    for (qsizetype at = 0; status == HTTP_STATUS_CONTINUE && at < pdf.size(); at += chunk)
        status =
            cupsWriteRequestData(state.http, pdf.constData() + at, size_t(std::min(chunk, pdf.size() - at)));
    ipp_status_t answer = IPP_STATUS_ERROR_INTERNAL;
    bool answered = false;
    if (status == HTTP_STATUS_CONTINUE) {
        answer = cupsFinishDocument(state.http, state.queue.constData());
        // libcups leaves its own errors (no answer read) as internal ones.
        answered = answer != IPP_STATUS_ERROR_INTERNAL;
    }
    // Comes before the checks below, which would report the interrupted request as a lost spooler.
    if (state.gaveUp) {
        cancel();
        return false;
    }
    if (!answered)
        lost(state.printer);
    if (failed(answer))
        refused(state.printer, nullptr);
    // Set before the query below, so that its failure cannot make the destructor cancel a job that
    // was accepted.
    state.delivered = true;

    ipp_t *query = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    state.addTarget(query);
    ippAddString(query, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    // An unanswered query leaves `held` false and send() still succeeds: the document is already
    // delivered.
    if (ipp_t *answer = cupsDoRequest(state.http, query, "/")) {
        ipp_attribute_t *printerState = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
        state.held = printerState && ippGetInteger(printerState, 0) == IPP_PSTATE_STOPPED;
        ippDelete(answer);
    }
    return true;
}

} // namespace report::cups

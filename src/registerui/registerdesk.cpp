#include "registerdesk.h"

#include "overduewindow.h"

#include "appsettings.h"
#include "checks.h"
#include "foldedcompleter.h"
#include "issuednotes.h"
#include "registersettings.h"
#include "report/printing.h"
#include "rtl/dates.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"
#include "rtl/numbers.h"
#include "rtl/regional.h"
#include "texts.h"
#include "unit1.h"

#include <QAction>
#include <QLineEdit>
#include <QCloseEvent>
#include <QDateTime>
#include <QScopeGuard>
#include <QTimer>

namespace registryui {

Desk::Desk(TForm1 &form1, entry::NoteEntry &entry, QObject *parent)
    : Desk(form1, entry, registry::Config::load(*appsettings::open()), parent)
{
}

Desk::Desk(TForm1 &form1, entry::NoteEntry &entry, registry::Config config, QObject *parent)
    : QObject(parent)
    , m_form1(form1)
    , m_entry(entry)
    , m_register(std::make_unique<registry::Register>(std::move(config)))
{
    // The after-print step copies the entry's number onto the page; the job just printed
    // showed the number before it. Shown records keep their own number.
    m_form1.setNumberSource([this] {
        m_printedNumero = m_form1.qrnumero->Caption();
        m_havePrintedNumero = true;
        return m_showing.isEmpty() ? m_entry.enteredNote().numero : m_form1.qrnumero->Caption();
    });
    // Written ahead: journaled just before the job or the PDF leaves, settled after.
    m_report = m_form1.QuickRep2;
    m_report->BeforeDelivery = [this](const report::Delivery &planned) { return beforeDelivery(planned); };
    m_report->BeforeJob = [this](const report::Delivery &job) { return beforeJob(job); };
    connect(m_form1.QuickRep2, &TQuickRep::Delivered, this, &Desk::delivered);
    connect(m_form1.QuickRep2, &TQuickRep::DeliveryFailed, this, &Desk::deliveryFailed);
    // Records kept only in memory are lost when the program ends: quitting asks first.
    m_entry.window().installEventFilter(this);

    using Field = entry::CompletionField;
    const auto field = [this](Field which) { return &m_entry.completionField(which); };
    // A choice fills the rest of its party, written back as the note's values.
    const auto withParties = [this](const std::function<void(note::Note &)> &change) {
        note::Note note = m_entry.enteredNote();
        change(note);
        m_entry.takeParties(note);
    };
    m_numero = new FoldedCompleter(field(Field::Numero), {});
    m_emissor = new FoldedCompleter(field(Field::Emissor), [this, withParties](int i) {
        withParties([&](note::Note &note) {
            note.emissor = m_payees[i].name;
            note.cnpj = m_payees[i].cnpj;
        });
    });
    m_cnpj = new FoldedCompleter(field(Field::Cnpj), [this, withParties](int i) {
        withParties([&](note::Note &note) {
            note.emissor = m_payees[i].name;
            note.cnpj = m_payees[i].cnpj;
        });
    });
    const auto maker = [this, withParties](int i) {
        withParties([&](note::Note &note) {
            note.emitente = m_makers[i].name;
            note.cpf = m_makers[i].document;
            note.endereco = m_makers[i].address;
        });
    };
    m_emitente = new FoldedCompleter(field(Field::Emitente), maker);
    m_cpf = new FoldedCompleter(field(Field::Cpf), maker);
    // An earlier guarantor, with address and spouse, into the slot its field belongs to.
    const std::pair<Field, int> guarantorFields[] = {{Field::Guarantor1Name, 0},
                                                     {Field::Guarantor1Document, 0},
                                                     {Field::Guarantor2Name, 1},
                                                     {Field::Guarantor2Document, 1}};
    m_entry.whenGuarantorFieldsExist([this, alive = QPointer<Desk>(this), field, guarantorFields] {
        if (!alive)
            return;
        for (const auto &[which, place] : guarantorFields) {
            const int slot = place;
            m_guarantorCompleters << new FoldedCompleter(
                field(which), [this, slot](int i) { m_entry.takeGuarantor(slot, m_guarantors[i]); });
        }
        setGuarantorEntries();
    });

    // A number already issued to this payee joins the one question before printing.
    m_entry.addPrePrintCheck([this](const note::Note &note) { return prePrintLines(note); });

    QAction &issued = m_entry.menuAction(entry::MenuAction::IssuedNotes);
    issued.setEnabled(true);
    connect(&issued, &QAction::triggered, this, &Desk::openIssuedNotes);
    addOverdueAction(issued, *this, m_entry.window());
    QAction &settings = m_entry.menuAction(entry::MenuAction::RegisterSettings);
    settings.setEnabled(true);
    connect(&settings, &QAction::triggered, this, &Desk::openSettings);
    start();
}

Desk::~Desk()
{
    // The report form may be gone already (the program deletes it first at its end).
    if (m_report) {
        m_report->BeforeDelivery = nullptr;
        m_report->BeforeJob = nullptr;
    }
}

bool Desk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_entry.window() && event->type() == QEvent::Close && m_register->unjournaled() > 0) {
        m_register->flush();
        const int lost = m_register->unjournaled();
        if (lost > 0 && rtl::askYesNo(texts::registerAskQuitUnrecorded.arg(lost), rtl::MessageIcon::Warning,
                                      rtl::MessageAnswer::No) != rtl::MessageAnswer::Yes) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void Desk::start()
{
    // A job a killed run created and never gave its document is cancelled.
    m_register->setJobCanceller([](const QString &printer, int job, const QByteArray &key) {
        try {
            report::cancelPrintJob(printer, job, key);
        } catch (const rtl::Exception &) {
        }
    });
    QString error;
    if (!m_register->open(&error) && m_register->pending() > 0)
        rtl::showErrorBox(texts::registerStillQueued.arg(m_register->pending()).arg(error));
    for (const QString &notice : m_register->takeNotices())
        rtl::showErrorBox(notice);
    reloadCompletions();
    setNextNumber(m_register->lastNumber());
}

void Desk::reloadCompletions()
{
    m_payees = m_register->payees();
    m_makers = m_register->makers();
    QStringList names, cnpjs, makers, documents;
    for (const registry::Payee &payee : std::as_const(m_payees)) {
        names << payee.name;
        cnpjs << payee.cnpj;
    }
    for (const registry::Maker &maker : std::as_const(m_makers)) {
        makers << maker.name;
        documents << maker.document;
    }
    m_emissor->setEntries(names);
    m_cnpj->setEntries(cnpjs);
    m_emitente->setEntries(makers);
    m_cpf->setEntries(documents);
    m_guarantors = m_register->guarantors();
    setGuarantorEntries();
}

void Desk::setGuarantorEntries()
{
    QStringList names, documents;
    for (const note::Guarantor &guarantor : std::as_const(m_guarantors)) {
        names << guarantor.nome;
        documents << guarantor.documento;
    }
    // Name and document fields alternate, as they were made.
    for (qsizetype i = 0; i < m_guarantorCompleters.size(); ++i)
        m_guarantorCompleters[i]->setEntries(i % 2 == 0 ? names : documents);
}

void Desk::setNextNumber(const QString &last)
{
    const QString next = registry::nextNumber(last);
    m_entry.setNextNumber(next);
    m_numero->setFirst(next);
}

// The notes a delivery records, as the report holds them now: the one note of its labels
// (with the number the job printed), or each note of a document of many (a carnê), linked to
// its carnê; nothing for a document whose notes cannot be read.
std::optional<Desk::Going> Desk::whatLeaves(const report::Delivery &delivery)
{
    Going going;
    note::Note note = m_form1.currentNote();
    if (delivery.kind == report::Delivery::Kind::Printed && m_havePrintedNumero)
        note.numero = m_printedNumero;
    m_havePrintedNumero = false;
    if (note.cents < 0)
        note.cents = checks::amountCents(note.valor, rtl::regionalSettings()).value_or(-1);
    if (!note.dueDate.isValid()) {
        const QDate date = m_entry.enteredNote().dueDate;
        if (date.isValid() && rtl::formatLongDate(date, rtl::regionalSettings()) + u' ' == note.vencimento)
            note.dueDate = date;
    }
    going.notes = {note};
    if (report::PageSource *document = m_form1.QuickRep2->document()) {
        if (!m_documentNotes) {
            qWarning("register: a document was delivered without a way to read its notes");
            return std::nullopt;
        }
        going.notes = m_documentNotes(*document);
        going.document = true;
        // The first delivery of a preview starts a carnê; a reprint from it belongs to it.
        if (delivery.sequence <= 1 || !m_documentCarne)
            m_documentCarne = m_carneId ? *m_carneId : QDateTime::currentMSecsSinceEpoch();
        going.carne = m_documentCarne;
        // A reprint of a document links each note to that note's first record.
        going.documentReprint = delivery.sequence > 1 && m_documentFirstUids.size() == going.notes.size();
        if (going.documentReprint)
            going.reprintOf = m_documentFirstUids;
    }
    if (!m_showing.isEmpty() && !going.documentReprint)
        for (qsizetype i = 0; i < going.notes.size(); ++i)
            going.reprintOf << m_showing;
    return going;
}

// A job is about to be made at the spooler: the key it carries is journaled first, apart from
// the notes (they are known only once its pages are drawn), so that a start after a kill before
// its number is journaled finds the job and cancels it.
QByteArray Desk::beforeJob(const report::Delivery &job)
{
    dropJobKey();
    m_jobKey = m_register->intend(job);
    return m_jobKey ? m_jobKey->jobKey(job.printer) : QByteArray();
}

void Desk::dropJobKey()
{
    if (m_jobKey)
        std::exchange(m_jobKey, nullptr)->dropped();
}

bool Desk::beforeDelivery(const report::Delivery &planned)
{
    std::optional<Going> going = whatLeaves(planned);
    m_going.reset();
    if (!going)
        return true;
    QString cause;
    going->intent = m_register->intend(planned, going->carne, &cause);
    if (going->intent && going->intent->add(going->notes, &cause, going->reprintOf) &&
        going->intent->seal(&cause)) {
        m_going = std::move(going);
        return true;
    }
    if (going->intent) {
        going->intent->dropped();
        going->intent.reset();
    }
    const QString &question = planned.kind == report::Delivery::Kind::SavedPdf
                                  ? texts::registerAskSaveUnrecorded
                                  : texts::registerAskPrintUnrecorded;
    if (rtl::askYesNo(question.arg(cause), rtl::MessageIcon::Warning, rtl::MessageAnswer::No) !=
        rtl::MessageAnswer::Yes)
        return false;
    // With the user's consent: recorded once it left, kept in memory if need be.
    m_going = std::move(going);
    return true;
}

void Desk::delivered(const report::Delivery &delivery)
{
    const auto dropKey = qScopeGuard([this] { dropJobKey(); });
    // Without BeforeDelivery (a report that did not ask), recorded after the fact.
    std::optional<Going> going = m_going ? std::move(m_going) : whatLeaves(delivery);
    m_going.reset();
    m_havePrintedNumero = false; // the number this job printed is in its records already
    if (!going)
        return;
    const bool pdf = delivery.kind == report::Delivery::Kind::SavedPdf;
    if (going->intent) {
        const registry::Outcome outcome = going->intent->delivered(delivery);
        recorded(*going, going->intent->uids(), outcome.stored ? QString() : outcome.error, pdf);
        return;
    }
    QStringList uids;
    QString failure;
    for (const registry::Outcome &outcome :
         m_register->recordAll(going->notes, delivery, going->carne, going->reprintOf)) {
        uids << outcome.uid;
        if (!outcome.stored && failure.isEmpty())
            failure = outcome.error;
    }
    recorded(*going, uids, failure, pdf);
}

void Desk::deliveryFailed(const report::Delivery &planned, bool uncertain)
{
    const auto dropKey = qScopeGuard([this] { dropJobKey(); });
    std::optional<Going> going = std::move(m_going);
    m_going.reset();
    if (!going)
        return;
    if (!uncertain) {
        if (going->intent)
            going->intent->dropped();
        return;
    }
    // The job may have reached the spooler: recorded, marked as uncertain.
    if (going->intent) {
        const registry::Outcome outcome = going->intent->uncertain(planned);
        recorded(*going, going->intent->uids(), outcome.stored ? QString() : outcome.error, false);
    } else {
        delivered(planned);
    }
}

// After the records of a delivery: one box for the whole delivery when they could not be
// written, the next number of the series, and the completions again.
void Desk::recorded(const Going &going, const QStringList &uids, const QString &failure, bool pdf)
{
    if (going.document && !going.documentReprint)
        m_documentFirstUids = uids;
    if (!failure.isEmpty())
        rtl::showErrorBox((pdf ? texts::registerPdfNotRecorded : texts::registerNotRecorded).arg(failure));
    if (m_showing.isEmpty() && !going.notes.isEmpty()) {
        // After a carnê the series goes on from its base number, not from its last instalment.
        const QString last = going.notes.back().numero;
        const QString base = going.document ? registry::carneBaseNumber(last) : last;
        if (!base.isEmpty() || !going.document)
            setNextNumber(base);
    }
    QTimer::singleShot(0, this, &Desk::reloadCompletions);
}

QStringList Desk::prePrintLines(const note::Note &note)
{
    return m_register->duplicateLines(note);
}

void Desk::showPage(const registry::Record &record)
{
    TQuickRep *report = m_form1.QuickRep2;
    if (report->isBusy() || report::openPreviewWindow(*report)) {
        if (QWidget *preview = report::openPreviewWindow(*report)) {
            preview->raise();
            preview->activateWindow();
        }
        return;
    }
    // The labels belong to the entry window's last note: they come back afterwards, with
    // the date of issue of the day of generation.
    const note::Note saved = m_form1.currentNote();
    m_form1.fill(record.note);
    m_showing = record.firstUid.isEmpty() ? record.uid : record.firstUid;
    report->ReportTitle = TForm1::jobTitle(record.note.numero);
    report->Preview();
    report->ReportTitle.clear();
    m_showing.clear();
    m_form1.fill(saved);
}

void Desk::newNoteFrom(const registry::Record &record)
{
    m_entry.takeParties(record.note);
    m_entry.focusForNextNote();
}

void Desk::openIssuedNotes()
{
    if (!m_list)
        m_list = new IssuedNotesWindow(*this, &m_entry.window());
    m_list->refresh();
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

void Desk::openSettings()
{
    RegisterSettingsDialog dialog(m_register->config(), &m_entry.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const registry::Config config = dialog.config();
    config.save(*appsettings::open());
    if (m_register->pending() > 0) {
        rtl::showMessage(texts::registerSettingsLater);
        return;
    }
    if (m_list)
        m_list->close();
    delete m_list;
    m_register = std::make_unique<registry::Register>(config);
    start();
}

namespace {
QPointer<Desk> g_desk;
}

Desk *attach(TForm1 &form1, entry::NoteEntry &entry, registry::Config config)
{
    g_desk = new Desk(form1, entry, std::move(config), &entry.window());
    return g_desk;
}

Desk *attached()
{
    return g_desk;
}

} // namespace registryui

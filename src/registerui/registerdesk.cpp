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
#include "unit2.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QTimer>

namespace registryui {

Desk::Desk(TForm1 &form1, TForm2 &form2, QObject *parent)
    : Desk(form1, form2, registry::Config::load(*appsettings::open()), parent)
{
}

Desk::Desk(TForm1 &form1, TForm2 &form2, registry::Config config, QObject *parent)
    : QObject(parent)
    , m_form1(form1)
    , m_form2(form2)
    , m_register(std::make_unique<registry::Register>(std::move(config)))
{
    // The after-print step copies the entry's number onto the page; the job just printed
    // showed the number before it. Shown records keep their own number.
    m_form1.setNumberSource([this] {
        m_printedNumero = m_form1.qrnumero->Caption();
        m_havePrintedNumero = true;
        return m_showing.isEmpty() ? m_form2.numero->text() : m_form1.qrnumero->Caption();
    });
    // Written ahead: journaled just before the job or the PDF leaves, settled after.
    m_report = m_form1.QuickRep2;
    m_report->BeforeDelivery = [this](const report::Delivery &planned) { return beforeDelivery(planned); };
    connect(m_form1.QuickRep2, &TQuickRep::Delivered, this, &Desk::delivered);
    connect(m_form1.QuickRep2, &TQuickRep::DeliveryFailed, this, &Desk::deliveryFailed);
    // Records kept only in memory are lost when the program ends: quitting asks first.
    m_form2.installEventFilter(this);

    m_numero = new FoldedCompleter(m_form2.numero, {});
    m_emissor =
        new FoldedCompleter(m_form2.emissor, [this](int i) { m_form2.cnpj->setText(m_payees[i].cnpj); });
    m_cnpj = new FoldedCompleter(m_form2.cnpj, [this](int i) { m_form2.emissor->setText(m_payees[i].name); });
    m_emitente = new FoldedCompleter(m_form2.emitente, [this](int i) {
        m_form2.cpf->setText(m_makers[i].document);
        m_form2.endereco->setText(m_makers[i].address);
    });
    m_cpf = new FoldedCompleter(m_form2.cpf, [this](int i) {
        m_form2.emitente->setText(m_makers[i].name);
        m_form2.endereco->setText(m_makers[i].address);
    });

    // A number already issued to this payee joins the one question before printing.
    m_form2.addPrePrintCheck([this](const note::Note &note) { return prePrintLines(note); });

    m_form2.actionIssuedNotes->setEnabled(true);
    connect(m_form2.actionIssuedNotes, &QAction::triggered, this, &Desk::openIssuedNotes);
    addOverdueAction(*m_form2.actionIssuedNotes, *this, m_form2);
    m_form2.actionRegisterSettings->setEnabled(true);
    connect(m_form2.actionRegisterSettings, &QAction::triggered, this, &Desk::openSettings);
    start();
}

Desk::~Desk()
{
    // The report form may be gone already (the program deletes it first at its end).
    if (m_report)
        m_report->BeforeDelivery = nullptr;
}

bool Desk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form2 && event->type() == QEvent::Close && m_register->unjournaled() > 0) {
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
    QString error;
    if (!m_register->open(&error) && m_register->pending() > 0)
        rtl::showErrorBox(texts::registerStillQueued.arg(m_register->pending()).arg(error));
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
}

void Desk::setNextNumber(const QString &last)
{
    const QString next = registry::nextNumber(last);
    m_form2.numero->setPlaceholderText(next);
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
        const QDate date = m_form2.vencimento->date();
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
    m_form2.emissor->setText(record.note.emissor);
    m_form2.cnpj->setText(record.note.cnpj);
    m_form2.emitente->setText(record.note.emitente);
    m_form2.cpf->setText(record.note.cpf);
    m_form2.endereco->setText(record.note.endereco);
    m_form2.raise();
    m_form2.activateWindow();
    m_form2.numero->setFocus(Qt::OtherFocusReason);
}

void Desk::openIssuedNotes()
{
    if (!m_list)
        m_list = new IssuedNotesWindow(*this, &m_form2);
    m_list->refresh();
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

void Desk::openSettings()
{
    RegisterSettingsDialog dialog(m_register->config(), &m_form2);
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

Desk *attach(TForm1 &form1, TForm2 &form2)
{
    g_desk = new Desk(form1, form2, &form2);
    return g_desk;
}

Desk *attached()
{
    return g_desk;
}

} // namespace registryui

#include "registerdesk.h"

#include "appsettings.h"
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
#include <QDateTime>
#include <QTimer>

namespace registryui {

namespace {

qint64 centsOf(const QString &figure)
{
    if (figure.trimmed().isEmpty())
        return -1;
    try {
        const auto cents = rtl::roundedCents(rtl::strToFloat(figure, rtl::regionalSettings()));
        return cents ? qint64(*cents) : -1;
    } catch (const rtl::Exception &) {
        return -1;
    }
}

} // namespace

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
    connect(m_form1.QuickRep2, &TQuickRep::Delivered, this, &Desk::delivered);

    m_numero = new FoldedCompleter(m_form2.numero, {});
    m_emissor = new FoldedCompleter(m_form2.emissor, [this](int i) { m_form2.cnpj->setText(m_payees[i].cnpj); });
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
    m_form2.actionRegisterSettings->setEnabled(true);
    connect(m_form2.actionRegisterSettings, &QAction::triggered, this, &Desk::openSettings);
    start();
}

Desk::~Desk() = default;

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

void Desk::delivered(const report::Delivery &delivery)
{
    note::Note note = m_form1.currentNote();
    if (delivery.kind == report::Delivery::Kind::Printed && m_havePrintedNumero)
        note.numero = m_printedNumero;
    m_havePrintedNumero = false;
    if (note.cents < 0)
        note.cents = centsOf(note.valor);
    if (!note.dueDate.isValid()) {
        const QDate date = m_form2.vencimento->date();
        if (date.isValid() && rtl::formatLongDate(date, rtl::regionalSettings()) + u' ' == note.vencimento)
            note.dueDate = date;
    }
    // A document of many notes (a carnê, a batch: QuickRep2->document() is then a
    // note::NoteDocument) records each of its notes, one record per note, linked to its carnê.
    QList<note::Note> notes{note};
    std::optional<qint64> carne;
    if (report::PageSource *document = m_form1.QuickRep2->document()) {
        if (!m_documentNotes) {
            qWarning("register: a document was delivered without a way to read its notes");
            return;
        }
        notes = m_documentNotes(*document);
        // The first delivery of a preview starts a carnê; a reprint from it belongs to it.
        if (delivery.sequence <= 1 || !m_documentCarne)
            m_documentCarne = m_carneId ? *m_carneId : QDateTime::currentMSecsSinceEpoch();
        carne = m_documentCarne;
    }
    // One box for the whole delivery, however many notes it held.
    // A reprint of a document links each note to that note's first record, not to the last
    // record written.
    const bool documentReprint = carne && delivery.sequence > 1 && m_documentFirstUids.size() == notes.size();
    if (carne && !documentReprint)
        m_documentFirstUids.clear();
    QString failure;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const QString reprintOf = documentReprint ? m_documentFirstUids[i] : m_showing;
        const registry::Outcome outcome = m_register->record(notes[i], delivery, carne, reprintOf);
        if (carne && !documentReprint)
            m_documentFirstUids << outcome.uid;
        if (!outcome.stored && failure.isEmpty())
            failure = outcome.error;
    }
    if (!failure.isEmpty())
        rtl::showErrorBox((delivery.kind == report::Delivery::Kind::SavedPdf ? texts::registerPdfNotRecorded
                                                                             : texts::registerNotRecorded)
                              .arg(failure));
    if (m_showing.isEmpty())
        setNextNumber(note.numero);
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
    report->Preview();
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

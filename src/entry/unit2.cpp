#include "unit2.h"

#include "checks.h"
#include "extens.h"
#include "forms/events.h"
#include "guarantorsdialog.h"
#include "legibility.h"
#include "rtl/clock.h"
#include "rtl/dates.h"
#include "rtl/dialogs.h"
#include "rtl/numbers.h"
#include "rtl/regional.h"
#include "report/printing.h"
#include "texts.h"
#include "unit1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>

#include <optional>

#include <utility>

QString VencimentoTexto;
TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : TForm(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint)
{
    setupUi(this);

    auto *bar = new QMenuBar(this);
    QMenu *noteMenu = bar->addMenu(texts::menuNote);
    actionPrint = noteMenu->addAction(texts::menuPrint);
    actionPrint->setShortcut(QKeySequence::Print);
    actionCarne = noteMenu->addAction(texts::menuCarne);
    actionGuarantors = noteMenu->addAction(texts::menuGuarantors);
    actionGuarantors->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    noteMenu->addSeparator();
    actionQuit = noteMenu->addAction(texts::menuQuit);
    actionQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *registerMenu = bar->addMenu(texts::menuRegister);
    actionIssuedNotes = registerMenu->addAction(texts::menuIssuedNotes);
    actionRegisterSettings = registerMenu->addAction(texts::menuRegisterSettings);
    QMenu *helpMenu = bar->addMenu(texts::menuHelp);
    actionAbout = helpMenu->addAction(texts::menuAbout);
    for (QAction *action : {actionIssuedNotes, actionRegisterSettings, actionAbout})
        action->setEnabled(false);
    setMenuBar(bar);
    // First for a screen reader too, which meets the window's children in this order.
    bar->stackUnder(GroupBox1);
    // As a click on the button: the focus moves there first, so leaving VALOR comes first.
    connect(actionPrint, &QAction::triggered, BitBtn1, [this] {
        BitBtn1->setFocus(Qt::OtherFocusReason);
        BitBtn1->click();
    });
    connect(actionQuit, &QAction::triggered, this, &QWidget::close);
    forms::bindEvent(actionCarne, &QAction::triggered, this, &TForm2::CarneClick);
    forms::bindEvent(actionGuarantors, &QAction::triggered, this, &TForm2::GuarantorsClick);

    forms::bindEvent(BitBtn1, &TBitBtn::clicked, this, &TForm2::BitBtn1Click);
    forms::bindEvent(VALOR, &TMaskEdit::exit, this, &TForm2::VALORExit);
    forms::bindEvent(vencimento, &TDateEdit::change, this, &TForm2::vencimentoChange);

    for (TEdit *field : {numero, cidade, estado, emissor, cnpj, emitente, cpf, static_cast<TEdit *>(VALOR), extenso})
        connect(field, &TEdit::textCut, this, [](qsizetype offered) {
            rtl::showMessage(texts::fieldCut.arg(offered).arg(forms::kMaxFieldLength));
        });
    connect(endereco, &TMemo::textCut, this, [](qsizetype offered) {
        rtl::showMessage(texts::fieldCut.arg(offered).arg(forms::kMaxFieldLength));
    });
    // A screen reader names each field by its label (the address by its box's title); the
    // due date is its editor's line, its calendar button named too.
    const std::pair<QLabel *, QWidget *> labelled[] = {
        {Label1, numero},   {Label3, cidade},   {Label4, estado}, {Label2, vencimento->lineEdit()},
        {Label9, emissor},  {Label10, cnpj},    {Label5, emitente}, {Label6, cpf},
        {Label7, VALOR},    {Label8, extenso}};
    for (const auto &[label, field] : labelled) {
        label->setBuddy(field);
        field->setAccessibleName(label->text().trimmed());
    }
    endereco->setAccessibleName(GroupBox5->title().trimmed());
    vencimento->setCalendarName(texts::calendarButtonName);
    for (TEdit *field : {cnpj, cpf}) {
        connect(field, &TEdit::exit, this, [this, field] { markDocument(field, false); });
        connect(field, &QLineEdit::textChanged, this, [this, field] { markDocument(field, true); });
    }
}

TForm2::~TForm2() = default;

void TForm2::BitBtn1Click(QObject *)
{
    // Leaving VALOR by this click refused its figure: no note from it, and VALOR keeps the
    // focus for the correction.
    if (std::exchange(m_clickRefused, false))
        return;

    TQuickRep *report = Form1->QuickRep2;
    // A second press while a note is previewed or printing would overwrite the note under
    // the open preview and then clear what has been typed since: show that preview instead.
    if (raiseOpenPreview())
        return;
    if (!confirmPrint())
        return;

    Form1->fill(noteFromForm());
    // The job is named for its note in the queue.
    report->ReportTitle = TForm1::jobTitle(numero->text());
    const auto untitle = qScopeGuard([report] { report->ReportTitle.clear(); });

    // Only a note that left this preview (printed, or saved as PDF) is done with. A job
    // prints the number on the note; the after-print step, just before Delivered, then puts
    // the number field's text there for the next job.
    std::optional<QString> printedNumber;
    QString numberOnNote = Form1->qrnumero->Caption();
    const QMetaObject::Connection watch = connect(report, &TQuickRep::Delivered, this, [&] {
        printedNumber = numberOnNote;
        numberOnNote = Form1->qrnumero->Caption();
    });
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
    report->Preview();
    if (printedNumber)
        clearShownNote(*printedNumber);
}

bool TForm2::raiseOpenPreview()
{
    TQuickRep *report = Form1->QuickRep2;
    if (!report->isBusy() && !report::openPreviewWindow(*report))
        return false;
    if (QWidget *preview = report::openPreviewWindow(*report)) {
        preview->raise();
        preview->activateWindow();
    }
    return true;
}

void TForm2::clearShownNote(const QString &printedNumber)
{
    // A field changed while the preview was open holds the next note: it stays. The number
    // is compared with the one printed last, not with the label the after-print step rewrote.
    const auto clearIfShown = [](auto *field, const QString &shown) {
        if (field->text() == shown)
            field->clear();
    };
    clearIfShown(numero, printedNumber);
    if (VencimentoTexto == Form1->Qrvencimento->Caption())
        vencimento->clear();
    clearIfShown(emitente, Form1->qremitente2->Caption());
    clearIfShown(cpf, Form1->QRCPF2->Caption());
    clearIfShown(extenso, Form1->qrextenso->Caption());
    clearIfShown(endereco, Form1->qrendereco->Caption());
    clearIfShown(VALOR, Form1->qrvalor->Caption());
    clearIfShown(emissor, Form1->qremissor->Caption());
    clearIfShown(cnpj, Form1->qrcpf->Caption());
    if (m_guarantors && m_guarantors->guarantors() == Form1->currentNote().avalistas)
        takeGuarantors({});
}

void TForm2::takeGuarantors(const QList<note::Guarantor> &guarantors)
{
    if (!m_guarantors && guarantors.isEmpty())
        return;
    guarantorsDialog().setGuarantors(guarantors);
    showGuarantorCount();
}

GuarantorsDialog &TForm2::guarantorsDialog()
{
    if (!m_guarantors) {
        m_guarantors = new GuarantorsDialog(this);
        for (const auto &ready : std::exchange(m_guarantorFieldsReady, {}))
            ready();
    }
    return *m_guarantors;
}

void TForm2::whenGuarantorFieldsExist(std::function<void()> ready)
{
    if (m_guarantors)
        ready();
    else
        m_guarantorFieldsReady.push_back(std::move(ready));
}

void TForm2::GuarantorsClick(QObject *)
{
    guarantorsDialog().exec();
    showGuarantorCount();
}

void TForm2::showGuarantorCount()
{
    const qsizetype count = m_guarantors ? m_guarantors->guarantors().size() : 0;
    actionGuarantors->setText(count == 0 ? texts::menuGuarantors : texts::menuGuarantorsCount.arg(count));
}

void TForm2::takeParties(const note::Note &note)
{
    emissor->setText(note.emissor);
    cnpj->setText(note.cnpj);
    emitente->setText(note.emitente);
    cpf->setText(note.cpf);
    endereco->setText(note.endereco);
    takeGuarantors(note.avalistas);
}

void TForm2::takeGuarantor(int slot, const note::Guarantor &guarantor)
{
    guarantorsDialog().setGuarantor(slot, guarantor);
    showGuarantorCount();
}

void TForm2::setNextNumber(const QString &next)
{
    numero->setPlaceholderText(next);
}

QAction &TForm2::menuAction(entry::MenuAction which)
{
    switch (which) {
    case entry::MenuAction::IssuedNotes:
        return *actionIssuedNotes;
    case entry::MenuAction::RegisterSettings:
        return *actionRegisterSettings;
    case entry::MenuAction::About:
        break;
    }
    return *actionAbout;
}

QLineEdit &TForm2::completionField(entry::CompletionField which)
{
    using F = entry::CompletionField;
    switch (which) {
    case F::Numero:
        return *numero;
    case F::Emissor:
        return *emissor;
    case F::Cnpj:
        return *cnpj;
    case F::Emitente:
        return *emitente;
    case F::Cpf:
        return *cpf;
    case F::Guarantor1Name:
        return guarantorsDialog().nameField(0);
    case F::Guarantor1Document:
        return guarantorsDialog().documentField(0);
    case F::Guarantor2Name:
        return guarantorsDialog().nameField(1);
    case F::Guarantor2Document:
        break;
    }
    return guarantorsDialog().documentField(1);
}

void TForm2::focusForNextNote()
{
    raise();
    activateWindow();
    numero->setFocus(Qt::OtherFocusReason);
}

note::Note TForm2::noteFromForm() const
{
    note::Note note;
    note.numero = numero->text();
    note.vencimento = VencimentoTexto;
    note.vencimento2 = VencimentoTexto;
    note.cidade = cidade->text();
    note.cidade2 = cidade->text();
    note.estado = estado->text();
    note.estado2 = estado->text();
    note.emissor = emissor->text();
    note.cnpj = cnpj->text();
    note.emitente = emitente->text();
    note.cpf = cpf->text();
    note.extenso = extenso->text();
    note.endereco = endereco->text();
    note.valor = VALOR->text();
    note.cents = checks::amountCents(note.valor, rtl::regionalSettings()).value_or(-1);
    note.dueDate = vencimento->date();
    if (m_guarantors)
        note.avalistas = m_guarantors->guarantors();
    return note;
}

void TForm2::addPrePrintCheck(std::function<QStringList(const note::Note &)> check)
{
    m_prePrintChecks.push_back(std::move(check));
}

bool TForm2::confirmPrint()
{
    const note::Note note = noteFromForm();
    QStringList findings =
        checks::noteFindings(note, rtl::today(), rtl::regionalSettings(), vencimento->text());
    if (!m_takenFigure.isEmpty() && VALOR->text() == m_takenFigure)
        findings += texts::checkExtraDecimals.arg(m_typedFigure, m_takenFigure);
    findings += note::legibilityFindings(*Form1, note);
    for (const auto &check : m_prePrintChecks)
        findings += check(note);
    if (findings.isEmpty())
        return true;
    return rtl::askYesNo(texts::checkQuestion.arg(findings.join(u'\n')), rtl::MessageIcon::Warning,
                         rtl::MessageAnswer::No, texts::checkPrintAnyway,
                         texts::checkBackToForm) == rtl::MessageAnswer::Yes;
}

void TForm2::markDocument(TEdit *field, bool onlyClear)
{
    // While typing the mark may only go, once the text is valid or empty again.
    if (onlyClear && field->toolTip().isEmpty())
        return;
    const checks::DocumentCheck check = checks::checkDocument(field->text());
    const bool refused = !check.valid();
    if (refused && onlyClear)
        return;
    // Today's look is the inherited palette and no tool tip.
    QPalette palette;
    if (refused)
        palette.setColor(QPalette::Text, Qt::red);
    field->setPalette(palette);
    field->setToolTip(check.reason());
}

void TForm2::VALORExit(QObject *)
{
    m_clickRefused = false;
    const QString text = VALOR->text();
    if (text.isEmpty())
        return;
    // Leaving by a click on the print button: a refused figure stops that click's print action
    // and the field gets the focus back for the correction.
    const bool byPrintClick = QApplication::focusWidget() == BitBtn1;
    const auto refuse = [&] {
        if (!byPrintClick)
            return;
        m_clickRefused = true;
        VALOR->setFocus(Qt::OtherFocusReason);
    };
    ValorEscrito written;
    try {
        written = EscreveValor(text, rtl::regionalSettings());
    } catch (...) {
        refuse();
        throw;
    }
    if (!written.accepted)
        refuse();
    const bool cut = written.accepted && checks::hasDecimalsBeyondCents(text, rtl::regionalSettings());
    m_typedFigure = cut ? text : QString();
    m_takenFigure = cut ? written.figura : QString();
    extenso->setText(written.extenso);
    VALOR->setText(written.figura);
}

void TForm2::vencimentoChange(QObject *)
{
    // Day 0 is no date: a note without a valid due date prints none rather than 30/12/1899.
    const QDate date = vencimento->date();
    VencimentoTexto = date.isValid() ? rtl::formatLongDate(date, rtl::regionalSettings()) + u' ' : QString();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, also from inside a preview's nested loop.
    event->accept();
    QCoreApplication::exit(0);
}

#pragma once
// The entry window, built from its stored layout (unit2.ui): every control is a public
// member named as in the layout. Leaving VALOR writes the amount in words into extenso and
// rewrites the figure; a change of vencimento recomputes VencimentoTexto; the print button
// fills Form1's labels, previews the note and clears the form. A CPF or CNPJ field left
// holding a refused document shows it in red with the reason as tool tip; a note with
// findings (checks.h, and the lines of every added pre-print check) asks once before printing.
// Nota > Avalistas… holds the note's guarantors. Other code speaks to the window through
// entry::NoteEntry (noteentry.h) only.
#include "forms/stdctrls.h"
#include "notedata.h"
#include "noteentry.h"
#include "ui_unit2.h"

#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class GuarantorsDialog;

// The due date as the note prints it: the long date and one blank, or empty for no date.
extern QString VencimentoTexto;

class TForm2 : public TForm, public Ui::TForm2, public entry::NoteEntry
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    void BitBtn1Click(QObject *Sender);
    void VALORExit(QObject *Sender);
    void vencimentoChange(QObject *Sender);
    // Nota > Carnê…: the carnê dialog over the filled form, then one preview of all its
    // notes; once they were printed or saved, the form is cleared as after one note.
    void CarneClick(QObject *Sender);

    // The note the print action would print now: the fourteen texts as it copies them, the
    // figure's cents (-1: none) and the due date; the date of issue is the day of printing.
    note::Note noteFromForm() const;
    // Lines that `check` returns for the note to be printed join the one question asked
    // before printing; no line from any check and no finding of the form's own: no question.
    void addPrePrintCheck(std::function<QStringList(const note::Note &)> check) override;

    // entry::NoteEntry
    QWidget &window() override { return *this; }
    note::Note enteredNote() const override { return noteFromForm(); }
    void takeParties(const note::Note &note) override;
    void takeGuarantor(int slot, const note::Guarantor &guarantor) override;
    void setNextNumber(const QString &next) override;
    QAction &menuAction(entry::MenuAction which) override;
    QLineEdit &completionField(entry::CompletionField which) override;
    void whenGuarantorFieldsExist(std::function<void()> ready) override;
    void focusForNextNote() override;

    // Nota > Avalistas…: the guarantors' dialog; the action's text counts them.
    void GuarantorsClick(QObject *Sender);
    // Made on first use, so that no hidden window waits from the start.
    GuarantorsDialog &guarantorsDialog();
    void takeGuarantors(const QList<note::Guarantor> &guarantors);

    // The menu bar above the client area. Printing and quitting are wired here; the other
    // actions stay disabled until the capability behind them connects and enables them.
    QAction *actionPrint = nullptr;           // Nota > Imprimir…: as the print button
    QAction *actionCarne = nullptr;           // Nota > Carnê…
    QAction *actionGuarantors = nullptr;      // Nota > Avalistas…
    QAction *actionQuit = nullptr;            // Nota > Sair
    QAction *actionIssuedNotes = nullptr;     // Registro > Notas emitidas…
    QAction *actionRegisterSettings = nullptr; // Registro > Configurar registro…
    QAction *actionAbout = nullptr;           // Ajuda > Sobre…

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // After a note has gone out: each of those fields that still holds what the note shows,
    // the number field when it holds the number printed last.
    void clearShownNote(const QString &printedNumber);
    // The preview that is open or printing, brought to the front; false when there is none.
    bool raiseOpenPreview();
    // Asks whether to print a note with findings; true to go on.
    bool confirmPrint();
    // The same one question for all the notes of a carnê (carneaction.cpp).
    bool confirmCarne(const std::vector<note::Note> &notes);
    // Red text and the reason as tool tip while `field` holds a refused CPF or CNPJ.
    void markDocument(TEdit *field, bool onlyClear);

    // The action's text with the number of guarantors typed.
    void showGuarantorCount();

    std::vector<std::function<QStringList(const note::Note &)>> m_prePrintChecks;
    GuarantorsDialog *m_guarantors = nullptr;
    std::vector<std::function<void()>> m_guarantorFieldsReady;
    bool m_clickRefused = false; // leaving VALOR by a click on BitBtn1 refused the figure
    // The figure typed with digits past the centavos, and what VALOR took of it.
    QString m_typedFigure, m_takenFigure;
};

extern TForm2 *Form2;

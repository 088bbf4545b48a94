#pragma once
// The entry window, built from its stored layout (unit2.ui): every control is a public
// member named as in the layout. Leaving VALOR writes the amount in words into extenso and
// rewrites the figure; a change of vencimento recomputes VencimentoTexto; the print button
// fills Form1's labels, previews the note and clears the form.
#include "forms/stdctrls.h"
#include "ui_unit2.h"

class QAction;

// The due date as the note prints it: the long date and one blank, or empty for no date.
extern QString VencimentoTexto;

class TForm2 : public TForm, public Ui::TForm2
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    void BitBtn1Click(QObject *Sender);
    void VALORExit(QObject *Sender);
    void vencimentoChange(QObject *Sender);

    // The menu bar above the client area. Printing and quitting are wired here; the other
    // actions stay disabled until the capability behind them connects and enables them.
    QAction *actionPrint = nullptr;           // Nota > Imprimir…: as the print button
    QAction *actionCarne = nullptr;           // Nota > Carnê…
    QAction *actionQuit = nullptr;            // Nota > Sair
    QAction *actionIssuedNotes = nullptr;     // Registro > Notas emitidas…
    QAction *actionRegisterSettings = nullptr; // Registro > Configurar registro…
    QAction *actionAbout = nullptr;           // Ajuda > Sobre…

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_clickRefused = false; // leaving VALOR by a click on BitBtn1 refused the figure
};

extern TForm2 *Form2;

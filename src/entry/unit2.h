#pragma once
// The entry window, built from its stored layout (unit2.ui): every control is a public
// member named as in the layout. Leaving VALOR writes the amount in words into extenso and
// rewrites the figure; a change of vencimento recomputes VencimentoTexto; the print button
// fills Form1's labels, previews the note and clears the form.
#include "forms/stdctrls.h"
#include "ui_unit2.h"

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

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern TForm2 *Form2;

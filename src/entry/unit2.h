#pragma once
// The entry window: the note is typed here; leaving VALOR writes the amount in words,
// a due-date change recomputes VencimentoTexto, and the print button fills Form1's labels,
// previews the note and clears the form.
#include <QWidget>

extern QString VencimentoTexto;

class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

extern TForm2 *Form2;

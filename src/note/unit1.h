#pragma once
// The report form: the A4 note page (QuickRep2 with its title band and elements), never
// shown. The print action fills its data labels; printing calls QuickRep2AfterPrint.
#include <QWidget>

#include <functional>

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;
};

extern TForm1 *Form1;

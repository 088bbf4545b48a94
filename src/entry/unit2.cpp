#include "unit2.h"

#include <QCloseEvent>
#include <QCoreApplication>

QString VencimentoTexto;
TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Emissão Nota Promissória"));
}

TForm2::~TForm2() = default;

void TForm2::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, also from inside a preview's nested loop.
    event->accept();
    QCoreApplication::quit();
}

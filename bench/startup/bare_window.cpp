// A plain Qt window with the same number and kinds of widgets as the entry window: the
// yardstick for the program's start-up time and memory.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(529, 534);
    // The entry window's menu bar: three menus, six items.
    auto *bar = new QMenuBar(&window);
    bar->setGeometry(0, 0, 529, 21);
    QMenu *first = bar->addMenu(QStringLiteral("&Nota"));
    for (const char *item : {"&Imprimir…", "&Carnê…", "&Sair"})
        first->addAction(QString::fromUtf8(item));
    QMenu *second = bar->addMenu(QStringLiteral("&Registro"));
    for (const char *item : {"&Notas emitidas…", "&Configurar registro…"})
        second->addAction(QString::fromUtf8(item));
    bar->addMenu(QStringLiteral("A&juda"))->addAction(QString::fromUtf8("&Sobre…"));
    auto *frame = new QGroupBox(&window);
    frame->setGeometry(0, 21, 529, 513);
    for (int i = 0; i < 5; ++i) {
        auto *box = new QGroupBox(frame);
        box->setGeometry(16, 56 + i * 90, 497, 88);
        for (int j = 0; j < 2; ++j) {
            auto *label = new QLabel(QStringLiteral("Label:"), box);
            label->move(8, 16 + j * 32);
        }
    }
    for (int i = 0; i < 8; ++i)
        (new QLineEdit(frame))->setGeometry(88, 60 + i * 50, 401, 22);
    (new QLineEdit(frame))->setGeometry(88, 20, 100, 22);
    (new QPlainTextEdit(frame))->setGeometry(16, 440, 465, 52);
    (new QToolButton(frame))->setGeometry(200, 20, 21, 17);
    (new QPushButton(QStringLiteral("Imprimir..."), frame))->setGeometry(368, 12, 145, 37);
    window.show();
    return application.exec();
}

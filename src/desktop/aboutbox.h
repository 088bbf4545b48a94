#pragma once
// "Ajuda > Sobre…": the program's name, version and licence, the Qt version, where the
// register lives, and links to the README's sections on printing and the register.
#include <QDialog>

class QLabel;

namespace desktop {

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    // The README's section as a link into the program's own copy, which the help window
    // shows (helpwindow.h).
    static QString readmeLink(const QString &section);

    // As wide as it asks and the screen allows, and as tall as its text needs up to the
    // screen's free height (a window's own size stops at two thirds of it), scrolling beyond.
    void fitToScreen();

private:
    QLabel *m_text = nullptr;
};

// Opens the one about box (raises it when already open).
void showAbout(QWidget *parent);

} // namespace desktop

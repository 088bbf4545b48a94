#include "application.h"

#include "events.h"

#include "rtl/dialogs.h"
#include "rtl/errors.h"

#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>

namespace forms {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installMessageBoxes();
}

void TApplication::setTitle(const QString &title)
{
    rtl::setApplicationTitle(title);
    // The desktop shows the title through the desktop entry, found by the desktop file name
    // (Wayland) and the window class (X11). Not applicationDisplayName: on X11 Qt would
    // append it to every window title.
    setApplicationName(QStringLiteral("notapromissoria"));
    setDesktopFileName(QStringLiteral("notapromissoria"));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Last resort for an exception that escaped outside bindEvent's dispatch.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return true;
}

void showCurrentException() noexcept
{
    try {
        throw;
    } catch (const rtl::Exception &e) {
        rtl::showErrorBox(e.message());
    } catch (const std::exception &e) {
        rtl::showErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        rtl::showErrorBox(QStringLiteral("Unknown error"));
    }
}

void installMessageBoxes()
{
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) {
        const QMessageBox::Icon icon = request.icon == rtl::MessageIcon::Error     ? QMessageBox::Critical
                                       : request.icon == rtl::MessageIcon::Warning ? QMessageBox::Warning
                                                                                    : QMessageBox::NoIcon;
        const bool question = request.buttons == rtl::MessageButtons::YesNo;
        QMessageBox box(icon, request.caption, request.text,
                        question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        box.setObjectName(QStringLiteral("messageBox"));
        if (question) {
            if (!request.yesText.isEmpty())
                box.button(QMessageBox::Yes)->setText(request.yesText);
            if (!request.noText.isEmpty())
                box.button(QMessageBox::No)->setText(request.noText);
            box.setDefaultButton(request.defaultAnswer == rtl::MessageAnswer::Yes ? QMessageBox::Yes
                                                                                   : QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
        }
        box.adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            box.move(screen->availableGeometry().center() - box.rect().center());
        const int pressed = box.exec();
        if (!question)
            return rtl::MessageAnswer::Ok;
        return pressed == QMessageBox::Yes ? rtl::MessageAnswer::Yes : rtl::MessageAnswer::No;
    });
}

} // namespace forms

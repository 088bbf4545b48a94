#include "application.h"

#include "events.h"
#include "screenfit.h"

#include "rtl/dialogs.h"
#include "rtl/errors.h"

#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace forms {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installMessageBoxes();
    installScreenFit();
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

namespace {
// A message box centred on the screen once its size is final: the box fits its text to the
// screen's width when it is shown, after any placing done before. Where that leaves it
// taller than the screen, it is made as wide as the screen allows, so that its text wraps
// into fewer lines.
class CentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        // Widened, the box keeps its size: QMessageBox would narrow it again at the next
        // layout request.
        if (event->type() == QEvent::LayoutRequest && m_widened)
            return QDialog::event(event);
        return QMessageBox::event(event);
    }

    void showEvent(QShowEvent *event) override
    {
        m_widened = false;
        QMessageBox::showEvent(event);
        const QRect room = screenRoom(this);
        const QSize most = largestClient(this, room);
        if (height() > most.height() && width() < most.width() && layout() && layout()->hasHeightForWidth()) {
            const int tall = layout()->totalHeightForWidth(most.width());
            if (tall < height()) {
                m_widened = true;
                setFixedSize(most.width(), tall);
            }
        }
        const QSize outer = size().grownBy(frameMargins(this));
        move(std::max(room.left(), room.center().x() - outer.width() / 2),
             std::max(room.top(), room.center().y() - outer.height() / 2));
    }

private:
    bool m_widened = false;
};
} // namespace

void installMessageBoxes()
{
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) {
        const QMessageBox::Icon icon = request.icon == rtl::MessageIcon::Error     ? QMessageBox::Critical
                                       : request.icon == rtl::MessageIcon::Warning ? QMessageBox::Warning
                                       : request.icon == rtl::MessageIcon::Information
                                           ? QMessageBox::Information
                                           : QMessageBox::NoIcon;
        const bool question = request.buttons == rtl::MessageButtons::YesNo;
        CentredMessageBox box(icon, request.caption, request.text,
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
        const int pressed = box.exec();
        if (!question)
            return rtl::MessageAnswer::Ok;
        return pressed == QMessageBox::Yes ? rtl::MessageAnswer::Yes : rtl::MessageAnswer::No;
    });
}

} // namespace forms

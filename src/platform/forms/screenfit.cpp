#include "screenfit.h"

#include "stdctrls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace forms {

namespace {

// The frame last seen around one of the program's windows; one window manager frames them
// all alike.
std::optional<QMargins> &seenFrame()
{
    static std::optional<QMargins> seen;
    return seen;
}

QMargins knownFrame(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool framed(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

bool fitsIn(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// Windows this fits: the program's own windows and dialogs, not menus, lists, tool tips.
bool fitted(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

const QString kFrameWatch = QStringLiteral("screenFitFrameWatch");

// Looks again once the window manager has framed the window: a frame larger than the guess
// may push it off the screen. Gives up after a few seconds (no window manager, offscreen).
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(kFrameWatch);
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, &FrameWatch::look);
        m_timer.start();
    }

private:
    void look()
    {
        if (!m_window->isVisible() || ++m_looks > 100) {
            deleteLater();
            return;
        }
        if (!framed(m_window))
            return;
        if (!m_window->isMaximized() && !m_window->isFullScreen())
            seenFrame() = knownFrame(m_window);
        keepWhole(m_window);
        // A busy window manager may still place the frame after this: looks until it has
        // stayed where it is for a few looks.
        const QRect outer = m_window->frameGeometry();
        m_still = outer == m_last ? m_still + 1 : 0;
        m_last = outer;
        if (m_still >= 3)
            deleteLater();
    }

    QWidget *m_window; // the parent
    QTimer m_timer;
    int m_looks = 0;
    QRect m_last;
    int m_still = 0;
};

class ScreenFit : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (fitted(window)) {
                keepWhole(window);
                watchFrame(window);
            }
        }
        return false;
    }
};

} // namespace

QMargins frameMargins(const QWidget *window)
{
    if (framed(window))
        return knownFrame(window);
    if (seenFrame())
        return *seenFrame();
    // A title bar and thin borders of most window managers, drawn unscaled.
    const double ratio = std::max(1.0, window->devicePixelRatioF());
    const auto logical = [ratio](int pixels) { return int(std::ceil(pixels / ratio)); };
    return QMargins(logical(6), logical(32), logical(6), logical(6));
}

QRect screenRoom(const QWidget *window)
{
    const QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize largestClient(const QWidget *window, const QRect &room)
{
    const QMargins frame = frameMargins(window);
    // Scaled, the frame may be a fraction of a logical pixel wider than it says.
    const int slack = window->devicePixelRatioF() > 1 ? 1 : 0;
    return QSize(std::max(1, room.width() - frame.left() - frame.right() - slack),
                 std::max(1, room.height() - frame.top() - frame.bottom() - slack));
}

bool scrollContent(QWidget *window)
{
    // A message box lays its text out itself; it wraps the text to the screen.
    QLayout *layout = window->layout();
    if (!layout || qobject_cast<QMessageBox *>(window) ||
        window->findChild<QScrollArea *>(QStringLiteral("screenFitScroll"), Qt::FindDirectChildrenOnly))
        return false;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && window->isAncestorOf(focus);
    auto *area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("screenFitScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    area->setWidget(content); // inside the window before the controls move: their tab order stays
    // A minimum set on the window itself (beyond its layout's) goes with its content.
    if (window->minimumSize() != layout->totalMinimumSize())
        content->setMinimumSize(window->minimumSize());
    window->setMinimumSize(0, 0);
    content->setLayout(layout);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    outer->activate();
    if (hadFocus && focus)
        focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void keepWhole(QWidget *window)
{
    if (!window->isWindow() || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QRect room = screenRoom(window);
    if (room.isEmpty())
        return;
    const QSize most = largestClient(window, room);
    if (auto *form = qobject_cast<TForm *>(window)) {
        form->fitTo(most);
    } else if (!fitsIn(window->size(), most)) {
        QSize wanted = window->size().boundedTo(most);
        const bool scrolls = !fitsIn(window->minimumSize(), wanted);
        // Narrower, a wrapping text takes more lines: the window grows into the room's free
        // height for them (and for the scroll bar below, where its content is wider still).
        if (QLayout *layout = window->layout(); layout && layout->hasHeightForWidth()) {
            const int width = std::max(wanted.width(), window->minimumWidth());
            int needed = layout->totalHeightForWidth(width);
            if (width > wanted.width())
                needed += window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
            wanted.setHeight(std::min(most.height(), std::max(wanted.height(), needed)));
        }
        if (scrolls)
            scrollContent(window);
        window->resize(wanted.expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
    }

    // The frame whole on the room where it can be; else its top left (the title bar) there.
    const QMargins frame = frameMargins(window);
    const QSize outer = window->size().grownBy(frame);
    const QPoint corner = window->pos(); // of the frame, where the window manager puts it
    const QPoint place(
        std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
        std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    // Not yet framed, the window manager puts the window itself where the frame was asked
    // for: the frame would stand above it.
    if (place != corner)
        window->move(framed(window) ? place : place + QPoint(frame.left(), frame.top()));
}

void watchFrame(QWidget *window)
{
    if (!window->findChild<QObject *>(kFrameWatch, Qt::FindDirectChildrenOnly))
        new FrameWatch(window);
}

void installScreenFit()
{
    static ScreenFit *const fit = [] {
        auto *made = new ScreenFit;
        made->setParent(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(fit);
}

} // namespace forms

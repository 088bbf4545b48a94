#pragma once
// Event binding: a control's event calls a handler `void Handler(QObject *Sender)` of its
// form. The dispatch here is where an exception escaping any handler is caught, once for
// all handlers, and shown in the application's default error box; the event loop goes on.
// (Letting it unwind through Qt's own frames instead would skip their clean-up.)
#include <QObject>

#include <utility>

namespace forms {

// Shows the exception being handled in the default error box; call only inside a catch.
void showCurrentException() noexcept;

template <typename F>
void dispatchEvent(F &&handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        showCurrentException();
    }
}

template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection bindEvent(Sender *sender, Signal signal, Receiver *receiver,
                                  void (Receiver::*handler)(QObject *))
{
    return QObject::connect(sender, signal, receiver, [sender, receiver, handler] {
        dispatchEvent([&] { (receiver->*handler)(sender); });
    });
}

} // namespace forms

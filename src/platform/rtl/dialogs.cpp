#include "dialogs.h"

#include "errors.h"

#include <QDebug>

namespace rtl {

namespace {
MessageBoxHandler &handler()
{
    static MessageBoxHandler current;
    return current;
}

QString &title()
{
    static QString current;
    return current;
}

void dispatch(const MessageBoxRequest &request)
{
    if (handler())
        handler()(request);
    else
        qWarning().noquote() << request.caption << ":" << request.text;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler next)
{
    return std::exchange(handler(), std::move(next));
}

void showMessage(const QString &text)
{
    dispatch({title(), text, MessageIcon::None});
}

void showErrorBox(const QString &message)
{
    dispatch({title(), errorBoxText(message), MessageIcon::Error});
}

void showInformation(const QString &text)
{
    dispatch({title(), text, MessageIcon::Information});
}

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString &value)
{
    title() = value;
}

} // namespace rtl

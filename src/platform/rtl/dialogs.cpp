/*
 * Builds a request for a message, an error or a question and hands it to the one installed
 * handler, which decides how the box appears and what it answers. The handler and the application
 * title live in function-local statics, so the title must be set before a box is built to show in
 * its caption.
 */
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

MessageAnswer dispatch(const MessageBoxRequest &request)
{
    // An empty std::function would throw when called, so the box is logged and answered with its
    // default.
    if (handler())
        return handler()(request);
    qWarning().noquote() << request.caption << ":" << request.text;
    return request.defaultAnswer;
}

MessageBoxRequest request(const QString &text, MessageIcon icon)
{
    MessageBoxRequest request;
    request.caption = title();
    request.text = text;
    request.icon = icon;
    return request;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler next)
{
    // The result is an empty handler if none was installed.
    return std::exchange(handler(), std::move(next));
}

void showMessage(const QString &text)
{
    dispatch(request(text, MessageIcon::None));
}

void showErrorBox(const QString &message)
{
    dispatch(request(errorBoxText(message), MessageIcon::Error));
}

MessageAnswer askYesNo(const QString &text, MessageIcon icon, MessageAnswer defaultAnswer, const QString &yesText,
                       const QString &noText)
{
    MessageBoxRequest question = request(text, icon);
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = defaultAnswer;
    question.yesText = yesText;
    question.noText = noText;
    const MessageAnswer answer = dispatch(question);
    // Any answer but Yes, Ok included, counts as No.
    return answer == MessageAnswer::Yes ? MessageAnswer::Yes : MessageAnswer::No;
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

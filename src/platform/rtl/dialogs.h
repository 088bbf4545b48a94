#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace rtl {

// Every modal box of the program passes through here. The widget layer installs the
// handler that shows a real box and returns the button pressed; tests install one that
// records the request and answers at once.
enum class MessageIcon { None, Error, Warning };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok; // the button Enter presses
    QString yesText;                                 // captions of Yes and No; empty: the platform's
    QString noText;
};

using MessageBoxHandler = std::function<MessageAnswer(const MessageBoxRequest &)>;

// Installs a handler and returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// A handler that returns nothing answers every box with its default button.
template <typename F>
    requires std::invocable<F &, const MessageBoxRequest &> &&
             std::is_void_v<std::invoke_result_t<F &, const MessageBoxRequest &>>
MessageBoxHandler setMessageBoxHandler(F handler)
{
    return setMessageBoxHandler(MessageBoxHandler([handler = std::move(handler)](const MessageBoxRequest &request) mutable {
        handler(request);
        return request.defaultAnswer;
    }));
}

// The plain box: no icon, one OK button, the application title as caption.
void showMessage(const QString &text);
// The default error display: the message with the full-stop rule, error icon, one OK.
void showErrorBox(const QString &message);
// A question with Yes and No, the application title as caption; returns Yes or No. With
// no handler installed the answer is the default.
MessageAnswer askYesNo(const QString &text, MessageIcon icon, MessageAnswer defaultAnswer,
                       const QString &yesText = {}, const QString &noText = {});

QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace rtl

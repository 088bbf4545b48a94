#pragma once

#include <QString>

#include <functional>

namespace rtl {

// Every modal box of the program passes through here. The widget layer installs the
// handler that shows a real box; tests install one that records the request and returns,
// which stands for the user pressing OK.
enum class MessageIcon { None, Error, Information };

struct MessageBoxRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest &)>;

// Installs a handler and returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// The plain box: no icon, one OK button, the application title as caption.
void showMessage(const QString &text);
// An information box: information icon, one OK, the application title as caption.
void showInformation(const QString &text);
// The default error display: the message with the full-stop rule, error icon, one OK.
void showErrorBox(const QString &message);

QString applicationTitle();
void setApplicationTitle(const QString &title);

} // namespace rtl

#pragma once
// Answers every modal box of the program while alive: records the request and returns at
// once, as if the user had pressed the default button (OK; for a question its default, or
// the answer given to answerQuestions). The previous handler comes back on destruction.
#include "rtl/dialogs.h"

#include <QList>

#include <optional>

class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    const QList<rtl::MessageBoxRequest> &requests() const { return m_requests; }
    int count() const { return int(m_requests.size()); }
    // Text of the only box shown; fails the test through QTest when there was not exactly one.
    QString onlyText() const;
    void clear() { m_requests.clear(); }
    // Every question from now on is answered so (Yes or No).
    void answerQuestions(rtl::MessageAnswer answer) { m_answer = answer; }

private:
    QList<rtl::MessageBoxRequest> m_requests;
    rtl::MessageBoxHandler m_previous;
    std::optional<rtl::MessageAnswer> m_answer;
};

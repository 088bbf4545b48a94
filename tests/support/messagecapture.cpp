/*
 * Swaps in a message box handler that records requests and answers at once; it captures this, and
 * the destructor puts the previous handler back.
 */
#include "messagecapture.h"

MessageCapture::MessageCapture()
{
    m_previous = rtl::setMessageBoxHandler([this](const rtl::MessageBoxRequest &request) {
        m_requests.append(request);
        if (request.buttons == rtl::MessageButtons::YesNo && m_answer)
            return *m_answer;
        return request.defaultAnswer;
    });
}

MessageCapture::~MessageCapture()
{
    rtl::setMessageBoxHandler(std::move(m_previous));
}

QString MessageCapture::onlyText() const
{
    return m_requests.size() == 1 ? m_requests.front().text : QString();
}

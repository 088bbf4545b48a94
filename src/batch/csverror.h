#pragma once
// Faults of a file of notes: InputError stops reading it; Faults gathers the first
// kMaxFaults faults of a file so that one run tells them together.
#include "rtl/errors.h"

#include <QString>
#include <QStringList>

namespace batch {

class InputError : public rtl::Exception
{
public:
    using Exception::Exception;
};

constexpr int kMaxFaults = 20;

class Faults
{
public:
    explicit Faults(const QString &name)
        : m_name(name)
    {
    }

    // False once kMaxFaults faults are there and this one is left untold: stop reading.
    bool add(const QString &fault);
    bool isEmpty() const { return m_lines.isEmpty(); }
    qsizetype count() const { return m_lines.size(); }
    // One fault a line, and a last line when more were left untold.
    QString text() const;

private:
    QString m_name;
    QStringList m_lines;
    bool m_more = false;
};

} // namespace batch

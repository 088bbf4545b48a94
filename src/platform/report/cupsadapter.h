#pragma once
// The print spooler, CUPS: the one file of the program that speaks to libcups. Errors come
// as rtl::Exception with the printer's name, worded by what happened: the spooler cannot be
// reached, the printer is not available, it refused the job, or the spooler was lost while
// the job was on its way (the job may then not have reached the queue).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace report::cups {

// The printer a job goes to: `requested`, else the system's default; none when no printer
// is installed.
std::optional<QString> jobPrinter(const QString &requested);

// One job at the spooler, created at once (and so refused at once by a queue that takes no
// jobs), its document sent later. While the spooler keeps the program waiting,
// `whileWaiting` runs every 50 ms; it returns false to give up (the job is then cancelled).
class Job
{
public:
    Job(const QString &printer, int copies, const QString &title, std::function<bool()> whileWaiting);
    ~Job(); // cancels a job whose document was not delivered
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    int id() const;
    // Sends the whole PDF document, which closes the job; false when the waiting was given
    // up (the job is then cancelled).
    bool send(const QByteArray &pdf);
    // Cancels the job at the spooler.
    void cancel();
    // After send(): the printer is stopped, so the job waits in its queue until it is
    // started again.
    bool held() const;

    struct State;

private:
    void open(const QString &title, int copies);
    std::unique_ptr<State> m_state;
};

} // namespace report::cups

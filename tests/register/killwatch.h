#pragma once
// Files created, renamed into or written in some folders, as inotify tells them: for the
// tests that kill a process at the moment a file appears.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

class Watcher
{
public:
    explicit Watcher(const QStringList &folders)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &folder : folders)
            m_watches << inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                           IN_CREATE | IN_MOVED_TO | IN_MODIFY);
    }
    ~Watcher() { ::close(m_fd); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // Waits for a name matching `pattern` in the folder watched `index`th, the `count`th time
    // one does; false when `pid` ended first or after `timeoutMs`.
    bool waitFor(int index, const QRegularExpression &pattern, pid_t pid, int timeoutMs, int count = 1)
    {
        QElapsedTimer clock;
        clock.start();
        alignas(inotify_event) char buffer[8192];
        while (clock.elapsed() < timeoutMs) {
            pollfd one{m_fd, POLLIN, 0};
            if (::poll(&one, 1, 5) > 0) {
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                for (ssize_t at = 0; at < n;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    if (event->wd == m_watches.value(index) && event->len > 0 &&
                        pattern.match(QString::fromUtf8(event->name)).hasMatch() && --count <= 0)
                        return true;
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            } else if (::kill(pid, 0) != 0) {
                return false;
            }
        }
        return false;
    }

private:
    int m_fd;
    QList<int> m_watches;
};

inline void sleepMicroseconds(int us)
{
    timespec wait{us / 1000000, (us % 1000000) * 1000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

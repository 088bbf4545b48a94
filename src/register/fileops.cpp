// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileops.h"

#include "privatefiles.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <stdio.h>
#include <unistd.h>

namespace registry {

namespace {

// Runs the journal's open, write, sync, truncate and rename calls, each of which first counts
// itself in one process-wide state that can make it fail before the real call is made. A failure
// comes back as -1 or false with the cause in `error`, so callers see an injected one just as they
// see a real one.
struct Injection
{
    std::atomic<int> count{0};
    std::atomic<int> failAt{0};
    std::atomic<int> error{0};
    std::atomic<bool> persistent{false};
};

Injection &injection()
{
    static Injection state;
    return state;
}

// Counts one operation; true (with the error) when it is to fail.
bool injected(int *error)
{
    Injection &state = injection();
    const int n = ++state.count;
    const int at = state.failAt;
    // With failAt 3, calls 1 and 2 go through, call 3 fails, and call 4 onwards fails only when
    // persistent.
    if (at <= 0 || n < at || (n > at && !state.persistent))
        return false;
    *error = state.error;
    return true;
}

} // namespace

int testing::failFileOperation(int n, int error, bool persistent)
{
    Injection &state = injection();
    state.error = error;
    state.persistent = persistent;
    const int ran = state.count.exchange(0); // counted from 1 again
    state.failAt = n;
    return ran;
}

namespace detail::fileops {

int open(const QString &path, int flags, int *error)
{
    if (injected(error))
        return -1;
    return privatefiles::open(path, flags, error);
}

bool write(int fd, const char *data, qint64 size, int *error)
{
    if (injected(error))
        return false;
    qint64 written = 0;
    // A short write goes on where it stopped: if 60 of 100 bytes went out, the next call gets the
    // other 40. A size of 0 succeeds without a call.
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is told as a full disk instead of looping forever.
        // Bytes already written stay in the file; Journal::append cuts them off again.
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

bool sync(int fd, bool whole, int *error)
{
    if (injected(error))
        return false;
    if ((whole ? ::fsync(fd) : ::fdatasync(fd)) == 0)
        return true;
    *error = errno;
    return false;
}

bool truncate(int fd, qint64 size, int *error)
{
    if (injected(error))
        return false;
    if (::ftruncate(fd, size) == 0)
        return true;
    *error = errno;
    return false;
}

bool rename(const QString &from, const QString &to, int *error)
{
    if (injected(error))
        return false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = errno;
    return false;
}

} // namespace detail::fileops

} // namespace registry

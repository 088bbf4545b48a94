// The journal's file: made private, locked, appended to after its torn tail is cut, read a
// block at a time, and compacted; every call into the file system through fileops.
#include "fd.h"
#include "fileops.h"
#include "journal.h"

#include "privatefiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry::detail {

namespace {

constexpr qint64 kBlock = 1 << 20;

// An exclusive lock on a folder while alive (flock: released when the descriptor closes, also
// when the process is killed).
class FolderLock
{
public:
    explicit FolderLock(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd.ok())
            while (::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    Fd m_fd;
};

bool readAt(int fd, char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Position of the last line end before `end`, or -1.
qint64 lastNewline(int fd, qint64 end)
{
    std::vector<char> block;
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - 65536);
        block.resize(size_t(end - start));
        if (!readAt(fd, block.data(), end - start, start))
            return -1;
        for (qint64 i = end - start - 1; i >= 0; --i)
            if (block[size_t(i)] == '\n')
                return start + i;
        end = start;
    }
    return -1;
}

// The end of the file's last line end: what follows it is a torn tail.
qint64 tornTailStart(int fd, qint64 size)
{
    return lastNewline(fd, size) + 1;
}

} // namespace

Journal::Journal(QString path, bool ownFolder)
    : m_path(std::move(path))
    , m_ownFolder(ownFolder)
{
}

QString Journal::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

bool Journal::open(int *error)
{
    if (!privatefiles::makeFolder(folder(), m_ownFolder, error))
        return false;
    Fd fd(fileops::open(m_path, O_WRONLY | O_APPEND | O_CREAT, error));
    return fd.ok();
}

bool Journal::append(const QByteArray &lines, bool sync, int *error, qint64 *offset, quint64 *inode)
{
    if (!privatefiles::makeFolder(folder(), m_ownFolder, error))
        return false;
    FolderLock lock(folder());
    const bool existed = QFileInfo::exists(m_path);
    Fd fd(fileops::open(m_path, O_RDWR | O_APPEND | O_CREAT, error));
    struct stat info
    {
    };
    if (!fd.ok())
        return false;
    if (::fstat(fd.get(), &info) != 0) {
        *error = errno;
        return false;
    }
    // A line cut short by a crash is cut off, so that the next one starts on a line of its own.
    qint64 end = qint64(info.st_size);
    if (!(quint64(info.st_ino) == m_knownInode && end == m_knownEnd)) {
        const qint64 valid = tornTailStart(fd.get(), end);
        if (valid < end && !fileops::truncate(fd.get(), valid, error))
            return false;
        end = valid;
    }
    m_knownEnd = -1; // until this append is whole and flushed
    // What a failed append left goes at once: a seal whose flush failed must not read as one
    // at the next start, since the delivery does not leave. When even that fails, the part
    // is a torn tail (or a seal never followed by an outcome) for the next start to judge.
    const auto undo = [&] {
        int ignored = 0;
        if (fileops::truncate(fd.get(), end, &ignored)) {
            m_knownInode = quint64(info.st_ino);
            m_knownEnd = end;
        }
        return false;
    };
    if (!fileops::write(fd.get(), lines.constData(), lines.size(), error))
        return undo();
    if (sync && !fileops::sync(fd.get(), false, error))
        return undo();
    if (!fd.close()) {
        *error = errno;
        return false;
    }
    if (sync && !existed)
        privatefiles::syncFolder(folder());
    m_knownInode = quint64(info.st_ino);
    m_knownEnd = end + lines.size();
    if (offset)
        *offset = end;
    if (inode)
        *inode = m_knownInode;
    return true;
}

bool Journal::sync(int *error)
{
    Fd fd(fileops::open(m_path, O_RDONLY, error));
    return fd.ok() && fileops::sync(fd.get(), false, error);
}

bool Journal::read(const std::function<bool(const JournalLine &)> &visit, qint64 from, quint64 inode,
                   const std::function<void(qint64, const QByteArray &)> &damaged) const
{
    int error = 0;
    Fd fd(privatefiles::open(m_path, O_RDONLY, &error));
    if (!fd.ok())
        return error == ENOENT;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return false;
    qint64 offset = inode && quint64(info.st_ino) == inode ? from : 0;
    QByteArray pending; // the start of a line that goes on in the next block
    qint64 pendingAt = offset;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::pread(fd.get(), block.data(), size_t(block.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true; // what is left in `pending` is a torn tail
        qint64 start = 0;
        for (qint64 i = 0; i < n; ++i) {
            if (block[i] != '\n')
                continue;
            JournalLine line;
            bool whole = false;
            const char *text = block.constData() + start;
            qint64 size = i - start;
            if (pending.isEmpty()) {
                line.offset = offset + start;
            } else {
                pending.append(text, size);
                text = pending.constData();
                size = pending.size();
                line.offset = pendingAt;
            }
            whole = parseJournalLine(text, size, line);
            if (!whole && damaged && size > 0)
                damaged(line.offset, QByteArray(text, size) + '\n');
            pending.clear();
            line.size = offset + i + 1 - line.offset;
            if (whole && !visit(line))
                return true;
            start = i + 1;
        }
        if (start < n) {
            if (pending.isEmpty())
                pendingAt = offset + start;
            pending.append(block.constData() + start, n - start);
        }
        offset += n;
    }
}

bool Journal::keepDamaged(const QByteArray &lines, int *error) const
{
    Fd fd(fileops::open(damagedFile(), O_WRONLY | O_APPEND | O_CREAT, error));
    return fd.ok() && fileops::write(fd.get(), lines.constData(), lines.size(), error) &&
           fileops::sync(fd.get(), false, error);
}

bool Journal::remove(const std::function<bool(const JournalLine &)> &drop, int *error, bool damagedLeave)
{
    FolderLock lock(folder());
    Fd fd(fileops::open(m_path, O_RDWR, error));
    if (!fd.ok())
        return *error == ENOENT;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0) {
        *error = errno;
        return false;
    }
    // The stretches of lines to keep, and where the last of them ends.
    std::vector<std::pair<qint64, qint64>> keep;
    qint64 keptEnd = 0;
    bool dropsAny = false;
    QByteArray damaged;
    const auto keepStretch = [&](qint64 offset, qint64 size) {
        if (!keep.empty() && keep.back().first + keep.back().second == offset)
            keep.back().second += size;
        else
            keep.emplace_back(offset, size);
        keptEnd = offset + size;
    };
    if (!read(
            [&](const JournalLine &line) {
                if (drop(line))
                    dropsAny = true;
                else
                    keepStretch(line.offset, line.size);
                return true;
            },
            0, 0,
            [&](qint64 offset, const QByteArray &line) {
                if (damagedLeave)
                    damaged += line;
                else
                    keepStretch(offset, line.size());
            })) {
        *error = errno;
        return false;
    }
    // A damaged line leaves the journal only into the side file.
    if (!damaged.isEmpty() && !keepDamaged(damaged, error))
        return false;
    const qint64 size = qint64(info.st_size);
    m_knownEnd = -1;
    const bool onlyKept = keep.empty() || (keep.size() == 1 && keep.front().first == 0);
    if (onlyKept) {
        // Everything to go ends the file. Emptied, not removed: the next delivery writes into
        // it without a flush of its folder.
        return keptEnd >= size || fileops::truncate(fd.get(), keptEnd, error);
    }
    if (!dropsAny && damaged.isEmpty() && keptEnd == size)
        return true;
    const QString temporary = m_path + QStringLiteral(".new");
    // One an earlier run left goes first: it is never written through.
    ::unlink(QFile::encodeName(temporary).constData());
    Fd out(fileops::open(temporary, O_WRONLY | O_CREAT | O_EXCL, error));
    if (!out.ok())
        return false;
    bool ok = true;
    QByteArray block;
    for (const auto &[start, length] : keep) {
        for (qint64 done = 0; ok && done < length;) {
            const qint64 n = std::min(kBlock, length - done);
            block.resize(n);
            if (!readAt(fd.get(), block.data(), n, start + done)) {
                *error = errno ? errno : EIO;
                ok = false;
                break;
            }
            ok = fileops::write(out.get(), block.constData(), n, error);
            done += n;
        }
    }
    ok = ok && fileops::sync(out.get(), true, error);
    if (!out.close() && ok) {
        *error = errno;
        ok = false;
    }
    ok = ok && fileops::rename(temporary, m_path, error);
    if (!ok) {
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    privatefiles::syncFolder(folder());
    return true;
}

} // namespace registry::detail

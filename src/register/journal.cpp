/*
 * Builds, reads and repairs an append-only file of checksummed lines that several processes may
 * share. line() makes the text that append() writes, and parse() checks that same layout when
 * read(), append() and remove() go back over the file. append() and remove() take the folder lock
 * before they touch the file; read() takes none and relies on the checksums to pass over
 * half-written lines. append() remembers the inode and end it left behind, so the next one can
 * skip the search for a torn tail when both still match. remove() resets that memory whenever it
 * changes the file.
 */
#include "journal.h"

#include "fd.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace registry::detail {

namespace {

// 1 MiB, the step both for scanning the journal in read() and for copying kept stretches in
// remove(), which bounds memory whatever the size of the file.
constexpr qint64 kBlock = 1 << 20;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// An exclusive lock on a folder while alive (flock: released when the descriptor closes, also
// when the process is killed).
class FolderLock
{
public:
    // The lock is on the folder and not on the journal itself because remove() renames a new file
    // over the journal: a lock on the old inode would not hold back a process that opens the new
    // one. The loop retries when a signal interrupts the wait.
    explicit FolderLock(const QString &folder)
        : m_fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd.ok())
            while (::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
    }

private:
    Fd m_fd;
};

bool writeAll(int fd, const char *data, qint64 size, int *error)
{
    qint64 written = 0;
    // write() may take less than asked: if 4096 of 10000 bytes go in, the next round starts at
    // byte 4096 with 5904 left.
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        written += n;
    }
    return true;
}

bool readAt(int fd, char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before `size` bytes counts as failure too, and leaves errno as it was.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

quint32 checksum(const char *data, qint64 size)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(data), uInt(size)));
}

// Lower case only, which is what QByteArray::number() writes in line().
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Parses one line without its line end; false for a torn or damaged one.
bool parse(const char *data, qint64 size, JournalLine &line)
{
    if (size > 0 && data[0] == '{') {
        // One JSON object per line, as earlier versions wrote: whole when it closes.
        if (data[size - 1] != '}')
            return false;
        line.tag = 'L';
        line.intent.clear();
        line.body = QByteArray(data, size);
        return true;
    }
    qint64 i = 0;
    qint64 length = 0;
    // At most 12 digits are taken, so a damaged line of digits cannot overflow `length`.
    while (i < size && i < 12 && data[i] >= '0' && data[i] <= '9')
        length = length * 10 + (data[i++] - '0');
    // After the length and its space, 9 more bytes must be there: eight hex digits and a space.
    // This check is what lets the loop below read without looking at `size` again.
    if (i == 0 || i >= size || data[i++] != ' ' || size - i < 9)
        return false;
    quint32 crc = 0;
    for (int k = 0; k < 8; ++k) {
        const int digit = hexValue(data[i++]);
        if (digit < 0)
            return false;
        crc = crc << 4 | quint32(digit);
    }
    // The rest of the line must be exactly as long as announced. The shortest payload is 3 bytes:
    // a tag and two spaces around an empty intent, with an empty body.
    if (data[i++] != ' ' || size - i != length || length < 3)
        return false;
    const char *payload = data + i;
    if (checksum(payload, length) != crc || payload[1] != ' ')
        return false;
    // The first space after the tag ends the intent, so an intent must hold no space, while the
    // body may.
    const char *intentEnd = static_cast<const char *>(memchr(payload + 2, ' ', size_t(length - 2)));
    if (!intentEnd)
        return false;
    line.tag = payload[0];
    line.intent = QByteArray(payload + 2, intentEnd - payload - 2);
    line.body = QByteArray(intentEnd + 1, payload + length - intentEnd - 1);
    return true;
}

// Position of the last line end before `end`, or -1.
qint64 lastNewline(int fd, qint64 end)
{
    std::vector<char> block;
    while (end > 0) {
        // Searches backwards 64 KiB at a time, so finding the end of a large journal reads just
        // its tail.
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

// The end of the last whole line of the file: what follows is a torn tail.
qint64 validEnd(int fd, qint64 size)
{
    // Walks back line by line until one parses. With lines ending at 100 and 250 and a size of
    // 280, the newline at 249 is found, bytes 100 to 248 are parsed and 250 is returned; if that
    // line is damaged, the search goes on from 100.
    qint64 end = size;
    while (end > 0) {
        const qint64 newline = lastNewline(fd, end);
        if (newline < 0)
            return 0;
        const qint64 start = lastNewline(fd, newline) + 1;
        QByteArray text(newline - start, Qt::Uninitialized);
        JournalLine line;
        if (readAt(fd, text.data(), text.size(), start) && parse(text.constData(), text.size(), line))
            return newline + 1;
        end = start;
    }
    return 0;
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

QByteArray Journal::line(char tag, const QByteArray &intent, const QByteArray &body)
{
    QByteArray payload;
    payload.reserve(intent.size() + body.size() + 3);
    payload += tag;
    payload += ' ';
    payload += intent;
    payload += ' ';
    payload += body;
    QByteArray out = QByteArray::number(payload.size());
    out += ' ';
    // Padded because parse() reads exactly eight digits: 1a2b becomes 00001a2b.
    out += QByteArray::number(checksum(payload.constData(), payload.size()), 16).rightJustified(8, '0');
    out += ' ';
    out += payload;
    out += '\n';
    return out;
}

bool Journal::open(int *error)
{
    if (!makePrivateFolder(folder(), m_ownFolder, error))
        return false;
    // Opened just to create the file and prove it can be written; nothing is kept open between
    // calls.
    Fd fd(::open(encoded(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.ok()) {
        *error = errno;
        return false;
    }
    return true;
}

bool Journal::append(const QByteArray &lines, bool sync, int *error, qint64 *offset, quint64 *inode)
{
    if (!makePrivateFolder(folder(), m_ownFolder, error))
        return false;
    FolderLock lock(folder());
    // Asked before the open below, which creates a missing file and would make the answer always
    // yes.
    const bool existed = QFileInfo::exists(m_path);
    // Readable as well, since validEnd() reads back through it; O_APPEND puts the write at the new
    // end after a cut.
    Fd fd(::open(encoded(m_path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    struct stat info
    {
    };
    if (!fd.ok() || ::fstat(fd.get(), &info) != 0) {
        *error = errno;
        return false;
    }
    // The mode given to open() applies only to a file it creates, so an existing one of this user
    // is tightened here.
    if ((info.st_mode & 077) && info.st_uid == geteuid())
        ::fchmod(fd.get(), 0600);
    // A line cut short by a crash is cut off, so that the next one starts on a line of its own.
    qint64 end = qint64(info.st_size);
    // Same inode and same size as after this object's last append: the file still ends in a whole
    // line and needs no scan. Another process's append changes the size, a rewrite by remove() the
    // inode, and a stored end of -1 matches no size.
    if (!(quint64(info.st_ino) == m_knownInode && end == m_knownEnd)) {
        const qint64 valid = validEnd(fd.get(), end);
        if (valid < end && ::ftruncate(fd.get(), valid) != 0) {
            *error = errno;
            return false;
        }
        end = valid;
    }
    if (!writeAll(fd.get(), lines.constData(), lines.size(), error)) {
        // Whatever part of it went in is a torn tail for the next append to cut.
        m_knownEnd = -1;
        return false;
    }
    if (sync && ::fdatasync(fd.get()) != 0) {
        *error = errno;
        m_knownEnd = -1;
        return false;
    }
    if (!fd.close()) {
        *error = errno;
        m_knownEnd = -1;
        return false;
    }
    // A new file's name lives in its folder, which has to be flushed too, or a power cut could
    // lose the entry along with the flushed lines.
    if (sync && !existed)
        syncFolder(folder());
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
    // A fresh descriptor will do: fdatasync() flushes the file's data whichever descriptor wrote
    // it.
    Fd fd(::open(encoded(m_path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok() || ::fdatasync(fd.get()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool Journal::read(const std::function<bool(const JournalLine &)> &visit, qint64 from, quint64 inode) const
{
    Fd fd(::open(encoded(m_path).constData(), O_RDONLY | O_CLOEXEC));
    // A missing journal is an empty one: success, with no visits.
    if (!fd.ok())
        return errno == ENOENT;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return false;
    // An offset means something only in the file it was taken from. After a rewrite the inode
    // differs and reading starts at 0; an `inode` of 0 does the same.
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
            if (pending.isEmpty()) {
                whole = parse(block.constData() + start, i - start, line);
                line.offset = offset + start;
            } else {
                pending.append(block.constData() + start, i - start);
                whole = parse(pending.constData(), pending.size(), line);
                line.offset = pendingAt;
                pending.clear();
            }
            // Counted from where the line began, perhaps in an earlier block. A line at 1048000
            // leaves 576 bytes in `pending`; with its newline at index 423 of the block at
            // 1048576, the size is 1048576 + 424 - 1048000 = 1000.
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

bool Journal::remove(const std::function<bool(const JournalLine &)> &drop, int *error)
{
    FolderLock lock(folder());
    Fd fd(::open(encoded(m_path).constData(), O_RDWR | O_CLOEXEC));
    if (!fd.ok())
        return errno == ENOENT || ((*error = errno), false);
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
    if (!read([&](const JournalLine &line) {
            if (drop(line)) {
                dropsAny = true;
                return true;
            }
            // Lines that touch are merged into one stretch. Damaged lines are never visited, so
            // they leave a gap just as dropped ones do.
            if (!keep.empty() && keep.back().first + keep.back().second == line.offset)
                keep.back().second += line.size;
            else
                keep.emplace_back(line.offset, line.size);
            keptEnd = line.offset + line.size;
            return true;
        })) {
        *error = errno;
        return false;
    }
    const qint64 size = qint64(info.st_size);
    // Keeping 0-100 and dropping the rest needs just a cut at 100. Keeping 0-100 and 250-300 makes
    // two stretches, so the file must be rewritten.
    const bool onlyKept = keep.empty() || (keep.size() == 1 && keep.front().first == 0);
    if (onlyKept) {
        // Everything to go ends the file.
        // Emptied, not removed: the next delivery writes into it without a flush of its folder.
        m_knownEnd = -1;
        if (keptEnd < size && ::ftruncate(fd.get(), keptEnd) != 0) {
            *error = errno;
            return false;
        }
        m_knownEnd = -1;
        return true;
    }
    // Nothing was selected and there is no torn tail: the gaps are damaged lines, which read()
    // skips anyway, so the file stays as it is.
    if (!dropsAny && keptEnd == size)
        return true;
    const QString temporary = m_path + QStringLiteral(".new");
    // O_TRUNC clears what an interrupted rewrite may have left under this name; the folder lock
    // keeps two rewrites from sharing it.
    Fd out(::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out.ok()) {
        *error = errno;
        return false;
    }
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
            ok = writeAll(out.get(), block.constData(), n, error);
            done += n;
        }
    }
    // Flushed before the rename, so that after a power cut the journal's name does not lead to a
    // file whose contents never reached the disk.
    if (ok && ::fsync(out.get()) != 0) {
        *error = errno;
        ok = false;
    }
    // Closed even after a failure, but the first error is the one kept.
    if (!out.close() && ok) {
        *error = errno;
        ok = false;
    }
    // The rename swaps the file in one step: a reader that already has the old one open goes on
    // reading it undisturbed.
    if (ok && ::rename(encoded(temporary).constData(), encoded(m_path).constData()) != 0) {
        *error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(encoded(temporary).constData());
        return false;
    }
    syncFolder(folder());
    m_knownEnd = -1;
    return true;
}

} // namespace registry::detail

// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatefiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privatefiles {

int open(const QString &path, int flags, int *error)
{
    // O_NOFOLLOW refuses a link only in the last path component; links among the parent folders
    // are still followed. The mode counts only when O_CREAT makes the file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        // O_NOFOLLOW on a link: ELOOP.
        *error = errno == ELOOP ? kForeignFile : errno;
        return -1;
    }
    struct stat info
    {
    };
    // Examines the open descriptor rather than the path, so a file put under that name afterwards
    // cannot change what was checked.
    if (::fstat(fd, &info) != 0) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        *error = kForeignFile;
        ::close(fd);
        return -1;
    }
    // Best effort: a file on a read-only mount is still read.
    if (info.st_mode & 077)
        ::fchmod(fd, info.st_mode & 0600);
    return fd;
}

bool checkOwn(const QString &path, int *error)
{
    // O_NONBLOCK keeps a FIFO from blocking the check.
    const int fd = open(path, O_RDONLY | O_NONBLOCK, error);
    if (fd < 0)
        return *error == ENOENT;
    ::close(fd);
    return true;
}

bool makeFolder(const QString &folder, bool tighten, int *error)
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info
    {
    };
    // stat() follows links, so a link to a folder counts as a folder.
    if (::stat(encoded.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            *error = ENOTDIR;
            return false;
        }
        if (tighten && (info.st_mode & 077) && info.st_uid == ::geteuid())
            ::chmod(encoded.constData(), info.st_mode & 0700);
        return true;
    }
    // Climbs until a folder exists, then creates downwards. Parents pass tighten as false, so an
    // existing ~/.config keeps its mode.
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makeFolder(parent, false, error))
        return false;
    if (::mkdir(encoded.constData(), 0700) == 0)
        return true; // the umask takes bits off, never adds them
    if (errno == EEXIST)
        return makeFolder(path, tighten, error);
    *error = errno;
    return false;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file created or renamed can vanish in a crash until its folder is synced, even when the
    // file's own data was.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace privatefiles

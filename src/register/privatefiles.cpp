// Files only their owner reads: folders 0700, files 0600, whatever the umask.
#include "journal.h"

#include "fd.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry::detail {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// Climbs to the nearest existing ancestor, then creates downwards, so a parent exists before its
// child.
bool makePrivateFolder(const QString &folder, bool tighten, int *error)
{
    const QString path = QFileInfo(folder).absoluteFilePath();
    struct stat info
    {
    };
    if (::stat(encoded(path).constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            *error = ENOTDIR;
            return false;
        }
        // Keeps only the owner's bits: 0755 becomes 0700, 0550 becomes 0500. Ancestors get tighten
        // = false, so existing folders above the target keep their modes.
        if (tighten && (info.st_mode & 077) && info.st_uid == geteuid())
            ::chmod(encoded(path).constData(), info.st_mode & 0700);
        return true;
    }
    const QString parent = QFileInfo(path).path();
    // The root is its own parent, which ends the recursion.
    if (parent != path && !makePrivateFolder(parent, false, error))
        return false;
    // Another process may create the folder between the stat and this call; EEXIST is then
    // success.
    if (::mkdir(encoded(path).constData(), 0700) != 0 && errno != EEXIST) {
        *error = errno;
        return false;
    }
    return true;
}

bool makePrivateFile(const QString &file, int *error)
{
    const QByteArray path = encoded(file);
    // Without O_TRUNC an existing file keeps its contents, and its old mode too, hence the check
    // below.
    Fd fd(::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
    struct stat info
    {
    };
    if (!fd.ok() || ::fstat(fd.get(), &info) != 0) {
        *error = errno;
        return false;
    }
    if ((info.st_mode & 077) && info.st_uid == geteuid() && ::fchmod(fd.get(), info.st_mode & 0600) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool syncFolder(const QString &folder)
{
    // A file's own fsync does not cover its directory entry; syncing the folder makes creations
    // and renames in it durable.
    Fd fd(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.ok() && ::fsync(fd.get()) == 0;
}

} // namespace registry::detail

#include "batchinput.h"

#include "causes.h"
#include "csverror.h"
#include "texts.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// Why a file cannot be read, in the user's words where the cause is a common one.
QString readCause(const QString &path)
{
    const int code = errno;
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return texts::cliNoSuchFile;
    } else if (S_ISDIR(info.st_mode)) {
        return texts::cliIsFolder;
    } else if (::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES) {
        return texts::cliNotReadable;
    }
    return errnoCause(code);
}

} // namespace

namespace {

// `in` read to its end into a private temporary file, which stays open.
std::unique_ptr<QTemporaryFile> spooled(QFile &in, const QString &name)
{
    auto spool = std::make_unique<QTemporaryFile>();
    if (!spool->open())
        throw batch::InputError(texts::cliCannotSpool.arg(name, errnoCause(errno)));
    for (;;) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        if (spool->write(chunk) != chunk.size())
            throw batch::InputError(texts::cliCannotSpool.arg(name, errnoCause(errno)));
    }
    if (!spool->flush())
        throw batch::InputError(texts::cliCannotSpool.arg(name, errnoCause(errno)));
    return spool;
}

} // namespace

BatchInput::BatchInput(const Command &command)
    : m_name(command.inputName())
{
    auto in = std::make_unique<QFile>();
    const bool standard = command.input == kStandardStream;
    if (!standard)
        in->setFileName(command.input);
    if (!(standard ? in->open(stdin, QIODevice::ReadOnly) : in->open(QIODevice::ReadOnly)))
        throw batch::InputError(texts::csvCannotRead.arg(m_name, readCause(command.input)));
    struct stat info = {};
    if (::fstat(in->handle(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_known = true;
    }
    if (m_known && S_ISDIR(info.st_mode))
        throw batch::InputError(texts::csvCannotRead.arg(m_name, texts::cliIsFolder));
    // What can be read only once (standard input, a pipe, a FIFO, <(…)) is kept aside in a
    // file of its own, so that it can be read again.
    if (standard || !m_known || !S_ISREG(info.st_mode))
        m_file = spooled(*in, m_name);
    else
        m_file = std::move(in);
}

BatchInput::~BatchInput() = default;

QIODevice &BatchInput::rewound()
{
    if (!m_file->seek(0))
        throw batch::InputError(texts::csvCannotRead.arg(m_name, errnoCause(errno)));
    return *m_file;
}

bool BatchInput::isSameFile(const QString &path) const
{
    if (!m_known || path == kStandardStream)
        return false;
    struct stat output = {};
    // An output that does not exist yet is no file at all, let alone this one.
    if (::stat(QFile::encodeName(path).constData(), &output) != 0)
        return false;
    // A device (/dev/stdout, /dev/null) is written through, never replaced.
    if (S_ISCHR(output.st_mode))
        return false;
    return m_device == output.st_dev && m_inode == output.st_ino;
}

} // namespace app

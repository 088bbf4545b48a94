#include "batchinput.h"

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
QString readCause(const QString &path, const QFile &file)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return texts::cliNoSuchFile;
    } else if (S_ISDIR(info.st_mode)) {
        return texts::cliIsFolder;
    } else if (::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES) {
        return texts::cliNotReadable;
    }
    return file.errorString();
}

} // namespace

BatchInput::BatchInput(const Command &command)
    : m_name(command.inputName())
    , m_standard(command.input == kStandardStream)
{
    if (!m_standard) {
        m_file = std::make_unique<QFile>(command.input);
        if (!m_file->open(QIODevice::ReadOnly))
            throw batch::InputError(texts::csvCannotRead.arg(m_name, readCause(command.input, *m_file)));
        return;
    }
    // Standard input can be read once: the file it holds is kept aside, in a file of its own.
    auto spool = std::make_unique<QTemporaryFile>();
    QFile in;
    if (!spool->open() || !in.open(stdin, QIODevice::ReadOnly))
        throw batch::InputError(texts::cliCannotSpool.arg(m_name, spool->errorString()));
    for (;;) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        if (spool->write(chunk) != chunk.size())
            throw batch::InputError(texts::cliCannotSpool.arg(m_name, spool->errorString()));
    }
    if (!spool->flush())
        throw batch::InputError(texts::cliCannotSpool.arg(m_name, spool->errorString()));
    m_file = std::move(spool);
}

BatchInput::~BatchInput() = default;

QIODevice &BatchInput::rewound()
{
    if (!m_file->seek(0))
        throw batch::InputError(texts::csvCannotRead.arg(m_name, m_file->errorString()));
    return *m_file;
}

bool BatchInput::isSameFile(const QString &path) const
{
    if (m_standard || path == kStandardStream)
        return false;
    struct stat input = {};
    struct stat output = {};
    if (::fstat(m_file->handle(), &input) != 0)
        return false;
    // An output that does not exist yet is no file at all, let alone this one.
    if (::stat(QFile::encodeName(path).constData(), &output) != 0)
        return false;
    return input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

} // namespace app

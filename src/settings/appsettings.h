#pragma once
// The program's one settings file, where a desktop keeps them:
// $XDG_CONFIG_HOME/notapromissoria/notapromissoria.conf (~/.config/... by default).
// Every capability that remembers something reads and writes it through open(). Only its
// owner reads it (it names the register's server and user): its folder 0700, the file 0600
// whatever the umask; QSettings keeps the mode of the file it replaces.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appsettings {

inline QString fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/notapromissoria/notapromissoria.conf");
}

// The settings file's folder 0700 and the file 0600, created so when missing.
inline void makePrivate(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray encodedFolder = QFile::encodeName(folder);
    struct stat info
    {
    };
    if (::stat(encodedFolder.constData(), &info) != 0) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(encodedFolder.constData(), 0700);
    } else if (S_ISDIR(info.st_mode) && (info.st_mode & 077) && info.st_uid == ::geteuid()) {
        ::chmod(encodedFolder.constData(), info.st_mode & 0700);
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) &&
        info.st_uid == ::geteuid())
        ::fchmod(fd, info.st_mode & 0600);
    ::close(fd);
}

inline std::unique_ptr<QSettings> open()
{
    makePrivate(fileName());
    return std::make_unique<QSettings>(fileName(), QSettings::IniFormat);
}

} // namespace appsettings

// SPDX-License-Identifier: GPL-3.0-or-later
#include "appsettings.h"

#include "privatefiles.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace appsettings {

namespace {

// Keeps the outcome of the latest open(): set when the file is foreign, cleared otherwise, so
// refusal() speaks of the last call only.
QString &refused()
{
    static QString text;
    return text;
}

// Settings that go nowhere: a file in a folder of this run's own, gone when it ends.
QString asideFile()
{
    // Static, so repeated open() calls in one run share one file and see each other's saved
    // values.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/notapromissoria-settings-XXXXXX"));
    return folder.filePath(QStringLiteral("notapromissoria.conf"));
}

} // namespace

QString fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/notapromissoria/notapromissoria.conf");
}

QString refusal()
{
    return refused();
}

std::unique_ptr<QSettings> open()
{
    const QString file = fileName();
    int error = 0;
    bool own = privatefiles::makeFolder(QFileInfo(file).absolutePath(), true, &error);
    if (own) {
        // Creating the file here fixes its mode before QSettings writes to it; O_NONBLOCK keeps
        // the open from hanging on a FIFO.
        const int fd = privatefiles::open(file, O_RDONLY | O_CREAT | O_NONBLOCK, &error);
        own = fd >= 0 || error != privatefiles::kForeignFile;
        if (fd >= 0)
            ::close(fd);
    }
    // Only kForeignFile diverts to the aside file; an errno from makeFolder() or from the open,
    // such as EACCES, still leads to the real path.
    if (!own && error == privatefiles::kForeignFile) {
        refused() = texts::settingsForeign.arg(QDir::toNativeSeparators(file));
        return std::make_unique<QSettings>(asideFile(), QSettings::IniFormat);
    }
    refused().clear();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace appsettings

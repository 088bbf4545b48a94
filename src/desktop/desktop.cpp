#include "desktop.h"

#include "aboutbox.h"
#include "appsettings.h"
#include "readingorder.h"
#include "rtl/dialogs.h"
#include "texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <unistd.h>

namespace desktop {

namespace {
QString &registerLocationOverride()
{
    static QString location;
    return location;
}

bool settingsUnreadable(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() && !info.isSymLink())
        return false;
    // A link or another account's file is not the program's to read or write (appsettings).
    if (!info.isFile() || !info.isReadable() || info.isSymLink() || info.ownerId() != ::geteuid())
        return true;
    // Qt's reader takes NUL bytes (a file zeroed by a crash) and broken UTF-8 for keys.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray content = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(content);
    if (utf8.hasError() || decoded.contains(QChar(0)))
        return true;
    QSettings settings(fileName, QSettings::IniFormat);
    return settings.status() != QSettings::NoError;
}

// Moves the file (or whatever stands in its place) aside to name.bak, replacing an older
// backup file; a folder there is kept and the next free name.bak.N taken. Returns the
// backup's name, or an empty string when nothing could be moved.
QString setAside(const QString &fileName)
{
    QString backup = fileName + QStringLiteral(".bak");
    for (int n = 1; QFileInfo(backup).isDir() && n < 100; ++n)
        backup = fileName + QStringLiteral(".bak.%1").arg(n);
    if (QFileInfo(backup).isDir())
        return {};
    const QFileInfo old(backup);
    if (old.exists() || old.isSymLink())
        QFile::remove(backup);
    return QDir().rename(fileName, backup) ? backup : QString();
}
} // namespace

bool installQtTranslations(const QLocale &locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the file and print dialogs; a few languages only have the older catalogue.
    for (const QString &name : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
        if (translator->load(locale, name, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    return false;
}

QString defaultRegisterLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/registro.sqlite");
}

void setRegisterLocation(const QString &location)
{
    registerLocationOverride() = location;
}

QString registerLocation()
{
    const QString &location = registerLocationOverride();
    return location.isEmpty() ? defaultRegisterLocation() : location;
}

QString repairSettings()
{
    const QString fileName = appsettings::fileName();
    if (!settingsUnreadable(fileName))
        return {};
    if (const QString backup = setAside(fileName); !backup.isEmpty())
        return texts::settingsSetAside.arg(QDir::toNativeSeparators(fileName),
                                           QDir::toNativeSeparators(backup));
    return texts::settingsNotSetAside.arg(QDir::toNativeSeparators(fileName));
}

QString missingFontMessage()
{
    // families() lists what fontconfig really has; asking for a QFont would give a substitute.
    if (QFontDatabase::families().contains(kNoteFontFamily, Qt::CaseInsensitive))
        return {};
    return texts::fontMissing.arg(kNoteFontFamily, QStringLiteral("fonts-liberation2"));
}

void startUp(QWidget &mainWindow, QAction &about)
{
    installQtTranslations();
    // Before anything reads or writes the settings file.
    const QString settingsProblem = repairSettings();
    // What Qt's own dialogs remember (the file dialog's last folder) goes beside it, not
    // into ~/.config/QtProject.conf.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QFileInfo(appsettings::fileName()).absolutePath());

    readFramesInReadingOrder(mainWindow);

    QWidget *window = &mainWindow; // the connection ends with the window
    QObject::connect(&about, &QAction::triggered, window, [window] { showAbout(window); });
    about.setEnabled(true);

    // After the entry window is shown: start-up stays light, and a box never comes first.
    QTimer::singleShot(0, &mainWindow, [settingsProblem] {
        if (!settingsProblem.isEmpty())
            rtl::showMessage(settingsProblem);
        if (const QString font = missingFontMessage(); !font.isEmpty())
            rtl::showMessage(font);
    });
}

} // namespace desktop

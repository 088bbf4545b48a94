#pragma once
// The program's one settings file, where a desktop keeps them:
// $XDG_CONFIG_HOME/notapromissoria/notapromissoria.conf (~/.config/... by default).
// Every capability that remembers something reads and writes it through open().
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <memory>

namespace appsettings {

inline QString fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/notapromissoria/notapromissoria.conf");
}

inline std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(fileName(), QSettings::IniFormat);
}

} // namespace appsettings

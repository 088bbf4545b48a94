#pragma once
// The program's one settings file, where a desktop keeps them:
// $XDG_CONFIG_HOME/notapromissoria/notapromissoria.conf (~/.config/... by default).
// Every capability that remembers something reads and writes it through open(). Only its
// owner reads it (it names the register's server and user): its folder 0700, the file 0600
// whatever the umask (privatefiles.h); QSettings keeps the mode of the file it replaces. A
// settings file that is not this user's own regular file (a link, another account's file) is
// neither read nor written: open() then gives settings that start empty and are kept apart,
// and refusal() says why.
#include <QSettings>
#include <QString>

#include <memory>

namespace appsettings {

QString fileName();

// Why the settings file is not used, for people; empty when it is.
QString refusal();

std::unique_ptr<QSettings> open();

} // namespace appsettings

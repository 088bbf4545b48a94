#pragma once
// The program at home on a desktop. startUp() is called once the entry window exists: it
// loads Qt's own translations for the desktop's language, sets the damaged settings file
// aside, connects "Ajuda > Sobre…", gives a screen reader the window's frames in reading order
// (readingorder.h), and once the event loop runs (the entry window shown)
// reports, each once, a settings file that had to be replaced and a missing note font.
#include <QLocale>
#include <QString>

class QAction;
class QWidget;

namespace desktop {

void startUp(QWidget &mainWindow, QAction &about);

// Installs Qt's translations (qtbase, else the older qt catalogue) for the locale's user
// interface languages; false when there is none for them.
bool installQtTranslations(const QLocale &locale = QLocale::system());

// Where the register lives, as the about box shows it. By default the SQLite file in the
// user's data folder.
void setRegisterLocation(const QString &location);
QString registerLocation();
QString defaultRegisterLocation();

// Checks the settings file (appsettings::fileName()). A damaged or unreadable one is moved
// aside to <name>.bak so that the program starts from defaults; returns the message telling
// so, or an empty string when the file is sound or absent.
QString repairSettings();

// The message naming the package to install when the note's font family is not really
// installed (a substitute does not count); empty when it is.
QString missingFontMessage();
inline const QString kNoteFontFamily = QStringLiteral("Liberation Sans");

} // namespace desktop

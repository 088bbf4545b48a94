#pragma once
// The command line: notes from a CSV file into one PDF or one print job, with no window
// and no display (run() selects the offscreen platform before the application exists).
//   notapromissoria --pdf OUT.pdf|- [--por-pagina 1|2] [--estrito] [--sem-registro] NOTAS.csv|-
//   notapromissoria --imprimir [--impressora NOME] [--por-pagina 1|2] [...] NOTAS.csv|-
//   notapromissoria --help | --version
// The whole file is read and checked before anything is written (bad input leaves no file
// and no job), then read again as its pages are drawn, a chunk at a time; the notes are
// journaled in the register before they leave.
#include "commandoptions.h"

#include <QStringList>

namespace app {

// Runs the command given by `arguments` (as QCoreApplication::arguments(), the program's
// name first); the application object must exist. Returns the exit status.
int runCommandLine(const QStringList &arguments);

// What Qt, its plugins and the database drivers say on their own (English, for developers)
// stays off the command line's standard error; a trace the user asks for (QT_LOGGING_RULES,
// QT_DEBUG_PLUGINS) and a fatal error are still written. Call before the application exists.
void keepLibrariesQuiet();
// Loads fontconfig's configuration and fonts, what it says on standard error kept for the trace
// (quietfonts.cpp). Called by keepLibrariesQuiet().
void loadFontsQuietly();
// Standard input, output or error closed by the caller (">&-") would be taken by the next
// file the program opens, the register's for one: /dev/null takes their place, and a closed
// standard output is remembered, so that "--pdf -" refuses. Call first.
void fillClosedStreams();

} // namespace app

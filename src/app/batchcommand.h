#pragma once
// The command line: notes from a CSV file into one PDF or one print job, with no window
// and no display (run() selects the offscreen platform before the application exists).
//   notapromissoria --pdf OUT.pdf [--por-pagina 1|2] NOTAS.csv
//   notapromissoria --imprimir [--impressora NOME] [--por-pagina 1|2] NOTAS.csv
//   notapromissoria --help | --version
// The whole file is read and checked before anything is written: bad input leaves no file
// and no job.
#include <QStringList>

namespace app {

enum ExitStatus { ExitOk = 0, ExitOutputFailed = 1, ExitBadInput = 2 };

// Whether the program's arguments (argv without its first) ask for the command line rather
// than the window: one of its options, or a .csv file named.
bool isCommandLine(const QStringList &arguments);

// Runs the command given by `arguments` (as QCoreApplication::arguments(), the program's
// name first); the application object must exist. Returns the exit status.
int runCommandLine(const QStringList &arguments);

} // namespace app

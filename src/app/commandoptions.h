#pragma once
// The command line's options: which arguments ask for it rather than the window, and what
// they ask. Help, the version and every fault of usage are answered here, in Portuguese
// (Qt's own parser texts through Qt's translations).
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace app {

enum ExitStatus { ExitOk = 0, ExitOutputFailed = 1, ExitBadInput = 2 };

// "-" for standard input or output.
inline const QString kStandardStream = QStringLiteral("-");

struct Command
{
    QString input;   // the CSV file as given, or kStandardStream
    QString pdf;     // the PDF file as given, or kStandardStream; empty: print
    QString printer; // empty: the default printer
    int perPage = 1;
    bool strict = false;     // --estrito: findings are faults
    bool noRegister = false; // --sem-registro

    bool toPdf() const { return !pdf.isEmpty(); }
    // The input as messages name it.
    QString inputName() const;
};

// Whether the program's arguments (argv without its first) ask for the command line rather
// than the window: anything but Qt's own options for windows (-platform, -style, ...).
bool isCommandLine(const QStringList &arguments);

// The command `arguments` (as QCoreApplication::arguments(), the program's name first) asks
// for. Help, the version and usage faults are written out here: nothing is returned then,
// and `status` says how to exit.
std::optional<Command> parseCommand(const QStringList &arguments, int *status);

// Writes one line to `stream` ("notapromissoria: " before it with `prefixed`).
void printLine(std::FILE *stream, const QString &text, bool prefixed = false);

} // namespace app

// Kills a process (SIGKILL) a moment after a file appears in a folder, for the end-to-end
// tests that kill the program at a table of moments: waits for a name matching PATTERN to be
// created, renamed into or written in FOLDER (the COUNTth time, 1 by default), then waits
// DELAY microseconds and kills PID. Exits 0 once it killed, 1 when the process ended first or
// nothing came within 30 s.
//   killwhen PID FOLDER PATTERN DELAY [COUNT]
#include "killwatch.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5 && arguments.size() != 6) {
        std::fprintf(stderr, "usage: killwhen PID FOLDER PATTERN DELAY [COUNT]\n");
        return 2;
    }
    const pid_t pid = pid_t(arguments[1].toInt());
    Watcher watcher({arguments[2]});
    std::printf("watching\n");
    std::fflush(stdout);
    if (!watcher.waitFor(0, QRegularExpression(arguments[3]), pid, 30000,
                         arguments.value(5, QStringLiteral("1")).toInt()))
        return 1;
    sleepMicroseconds(arguments[4].toInt());
    return ::kill(pid, SIGKILL) == 0 ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Signals that end a command-line run (SIGINT, SIGTERM, SIGHUP, SIGPIPE): the handler only
// notes the signal; the run looks at it where it can stop cleanly (between notes, while the
// spooler keeps it waiting) and unwinds from there, so that the job is cancelled and every
// temporary file and folder removed. A second signal ends the process at once.

namespace app {

// Thrown by stopIfInterrupted(): the run unwinds to runCommandLine().
struct Interrupted
{
    int signal;
};

void installInterruptHandlers();
// The signal that asked the run to end, or 0.
int interruption();
// Throws Interrupted once a signal came.
void stopIfInterrupted();
// "SIGTERM" and the like.
const char *signalName(int signal);

} // namespace app

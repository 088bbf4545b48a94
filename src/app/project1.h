#pragma once
// Start-up and shutdown: names the application, creates the entry window Form2 (the main
// window) and then the hidden report form Form1, runs the event loop, frees both.
#include <QString>

namespace forms {
class TApplication;
}

namespace app {

inline const QString kApplicationTitle = QStringLiteral("Emissão de Notas Promissórias");

// Sets the title and creates Form2, then Form1; shows only Form2.
void startUp(forms::TApplication &application);
// Destroys the forms and finalises the units, in reverse order.
void shutDown();

// The whole program: start-up, event loop, shutdown. Returns the exit code.
int run(int argc, char **argv);

} // namespace app

#include "project1.h"

#include "forms/application.h"
#include "registerdesk.h"
#include "unit1.h"
#include "unit2.h"

#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace app {

void startUp(forms::TApplication &application)
{
    application.setTitle(kApplicationTitle);
    application.setWindowIcon(QIcon(QStringLiteral(":/app/resources/notapromissoria.svg")));
    Form2 = new TForm2;
    Form1 = new TForm1;
    Form1->setNumberSource([] { return Form2->numero->text(); });
    Form2->show();
    // The register opens its database once the entry window is up.
    QTimer::singleShot(0, Form2, [] { registryui::attach(*Form1, *Form2); });
}

void shutDown()
{
    delete Form1;
    Form1 = nullptr;
    delete Form2;
    Form2 = nullptr;
    VencimentoTexto.clear();
}

namespace {
bool haveDisplay()
{
    // A platform that needs no display server (offscreen, vnc, ...) counts as one.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsServer = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !needsServer || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int run(int argc, char **argv)
{
    if (!haveDisplay()) {
        std::fprintf(stderr, "notapromissoria: no desktop display (DISPLAY or WAYLAND_DISPLAY is not set).\n");
        return 2;
    }
    // The entry window is laid out in unscaled pixels.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    forms::TApplication application(argc, argv);
    startUp(application);
    const int code = application.exec();
    shutDown();
    return code;
}

} // namespace app

#include "project1.h"

#include "appsettings.h"
#include "batchcommand.h"
#include "desktop.h"
#include "forms/application.h"
#include "noteregister.h"
#include "notedocument.h"
#include "registerdesk.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace app {

namespace {
// Runs `then` once, after the window's first paint: a 0 ms timer fires before the window
// is even mapped, and what it does would come before the user sees anything.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget &window, std::function<void()> then)
        : QObject(&window), m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this paint has reached the screen.
            QTimer::singleShot(0, parent(), std::move(m_then));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

// The window icon from PNG pictures drawn at build time, at the sizes the X11 platform
// sends: no SVG engine to load. Read as PNG, told so: QIcon::addFile and QImage::load would
// first load every image format plugin (the SVG one among them) to ask what the file is.
QIcon windowIcon()
{
    QIcon icon;
    for (const int size : {NP_WINDOW_ICON_SIZES}) {
        QImageReader reader(QStringLiteral(":/app/icons/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
} // namespace

void startUp(forms::TApplication &application)
{
    application.setTitle(kApplicationTitle);
    Form2 = new TForm2;
    desktop::startUp(*Form2, *Form2->actionAbout);
    // The entry window is mapped before the report form measures its texts.
    Form2->show();
    Form1 = new TForm1;
    Form1->setNumberSource([] { return Form2->numero->text(); });
    // The icon and the register's database come once the entry window is on the screen.
    new AfterFirstPaint(*Form2, [] {
        QApplication::setWindowIcon(windowIcon());
        // The settings file read once for the register and the about box.
        const registry::Config config = registry::Config::load(*appsettings::open());
        desktop::setRegisterLocation(registry::describeLocation(config));
        registryui::Desk *desk = registryui::attach(*Form1, *Form2, config);
        // A carnê's pages are a document of notes: each of them is recorded.
        desk->setDocumentNotes([](report::PageSource &pages) {
            const auto *document = dynamic_cast<const note::NoteDocument *>(&pages);
            return document ? QList<note::Note>(document->notes().begin(), document->notes().end())
                            : QList<note::Note>();
        });
    });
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
    const bool needsServer =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !needsServer || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Without HOME (env -i, some timers and crontabs) Qt would put every folder under "/": the
// account's own home folder instead, as glibc's and Qt's own fallbacks take it.
void settleHome()
{
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return;
    if (const passwd *account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir)
        qputenv("HOME", account->pw_dir);
}

} // namespace

int run(int argc, char **argv)
{
    fillClosedStreams();
    settleHome();
    registry::keepDriverMessagesUntranslated();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (isCommandLine(arguments)) {
        keepLibrariesQuiet();
        // No window opens, so no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Run by cron there is no runtime folder, and Qt would say so: one of its own, for
        // this run only.
        std::unique_ptr<QTemporaryDir> runtime;
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime = std::make_unique<QTemporaryDir>();
            if (runtime->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        }
        forms::TApplication application(argc, argv);
        application.setTitle(kApplicationTitle);
        QCoreApplication::setApplicationName(QStringLiteral("notapromissoria"));
        QCoreApplication::setApplicationVersion(QStringLiteral(NP_VERSION));
        return runCommandLine(QCoreApplication::arguments());
    }
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "notapromissoria: no desktop display (DISPLAY or WAYLAND_DISPLAY is not set).\n");
        return 2;
    }
    forms::TApplication application(argc, argv);
    startUp(application);
    const int code = application.exec();
    shutDown();
    return code;
}

} // namespace app

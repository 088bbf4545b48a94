// Quitting the application ends the wait inside Preview(): a program of its own, since after
// quitting no event loop of the process runs again.
#include "report/preview.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    samplenote::useSampleEnvironment();
    TForm1 form;
    samplenote::fill(form);
    // Another window stays open, as the entry window does.
    QWidget other;
    other.show();

    bool returned = false;
    bool previewWasOpen = false;
    QTimer::singleShot(0, [&] {
        form.QuickRep2->Preview();
        returned = true;
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (const auto *window = report::previewWindow(*form.QuickRep2); window && window->isGenerated()) {
            previewWasOpen = true;
            poll.stop();
            QCoreApplication::quit();
        }
    });
    poll.start(10);
    // Bound: a loop that ignored the quit would be ended here and fail the test.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int code = app.exec();

    if (!previewWasOpen || !returned || code != 0 || report::previewWindow(*form.QuickRep2)) {
        std::fprintf(stderr, "FAIL: preview open %d, returned %d, exit code %d\n", previewWasOpen, returned,
                     code);
        return 1;
    }
    std::printf("PASS: Preview() returned when the application quit\n");
    return 0;
}

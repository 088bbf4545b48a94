#pragma once
// Widget side of the platform: the application object with its default error box, the real
// message boxes behind the run-time layer's seam (rtl/dialogs.h), and every window fitted to
// the screen it opens on (screenfit.h).
#include <QApplication>

namespace forms {

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    // Title of every message box and the name the desktop shows.
    void setTitle(const QString &title);

    // Exceptions of handlers are caught by bindEvent (events.h); this is the last resort.
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the seam's requests as real modal boxes, centred on the screen.
void installMessageBoxes();

} // namespace forms

#pragma once
// The preview session of a report: lives for one call of TQuickRep::Preview(), which owns it
// (module side: report::detail::preview()). The report is then busy or previewing; the
// session carries out what its preview window requests. Destroying the report during a
// preview closes the window and ends the call; the session never touches the report again.
#include "quickrep.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QPrinter>

#include <memory>

class QEventLoop;

namespace report {
class TPreviewWindow;
}

namespace report::detail {

class PreviewSession : public QObject
{
    Q_OBJECT
public:
    explicit PreviewSession(TQuickRep &report);
    ~PreviewSession() override;

    // The open session of `report`, or null.
    static PreviewSession *of(const TQuickRep &report);

    void run();
    bool busy() const { return m_generating || m_printing; }
    TPreviewWindow *window() const { return m_window.get(); }

protected:
    // Notes when the press that may ask for a print was made (see requestPrint).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestPrint();
    void print();
    void printJob();
    void printerSetup();
    void savePdfAs();
    void windowClosed();
    void reportDestroyed();

    QPointer<TQuickRep> m_report;
    const TQuickRep *m_key; // the registry's key, valid as an address only
    // The page images; declared before the window, which paints from it.
    QPrinter m_pagePrinter{QPrinter::ScreenResolution};
    std::unique_ptr<TPreviewWindow> m_window;
    QEventLoop *m_loop = nullptr;
    QElapsedTimer m_lastPrint; // since the request that printed was handled
    ulong m_pressStamp = 0;    // the press on the print button or of Ctrl+P, by the event's clock
    ulong m_printedStamp = 0;  // the press that printed, by the event's clock
    ulong m_releaseStamp = 0;  // the last release of a key that prints
    bool m_generating = false;
    bool m_printing = false;
    bool m_closed = false;
    int m_deliveries = 0;
};

// TQuickRep::Preview() and isBusy(), in the module.
void preview(TQuickRep &report);
bool isBusy(const TQuickRep &report);

} // namespace report::detail

#include "previewsession.h"

#include "cupsadapter.h"
#include "forms/events.h"
#include "pdfwriter.h"
#include "preview.h"
#include "printersetup.h"
#include "printjob.h"
#include "reportpages.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"
#include "texts.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleHints>

#include <optional>
#include <utility>

namespace report::detail {

namespace {

QHash<const TQuickRep *, PreviewSession *> &sessions()
{
    static QHash<const TQuickRep *, PreviewSession *> open;
    return open;
}

// Paper, orientation and coordinates from the paper's corner, for the page images.
void applyPage(QPrinter &printer, const TQuickRep &report)
{
    printer.setPageSize(QPageSize(report.PaperSize));
    printer.setPageOrientation(report.Orientation);
    printer.setFullPage(true);
    printer.setDocName(report.ReportTitle);
}

} // namespace

PreviewSession::PreviewSession(TQuickRep &report)
    : m_report(&report)
    , m_key(&report)
{
    sessions().insert(m_key, this);
    connect(&report, &QObject::destroyed, this, &PreviewSession::reportDestroyed);
    // The page images need no printer: the preview works with none installed.
    m_pagePrinter.setOutputFormat(QPrinter::PdfFormat);
    applyPage(m_pagePrinter, report);
}

PreviewSession::~PreviewSession()
{
    sessions().remove(m_key);
}

PreviewSession *PreviewSession::of(const TQuickRep &report)
{
    return sessions().value(&report);
}

void PreviewSession::run()
{
    m_window = std::make_unique<TPreviewWindow>(*m_report, m_pagePrinter);
    qApp->installEventFilter(this);
    connect(m_window.get(), &TPreviewWindow::printRequested, this, &PreviewSession::requestPrint);
    connect(m_window.get(), &TPreviewWindow::printerSetupRequested, this, &PreviewSession::printerSetup);
    connect(m_window.get(), &TPreviewWindow::savePdfRequested, this, &PreviewSession::savePdfAs);
    connect(m_window.get(), &TPreviewWindow::closed, this, &PreviewSession::windowClosed);

    m_generating = true;
    // The screen's size as the normal size too: some window managers ignore the maximized
    // state of a window that maps smaller than the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->availableGeometry());
    m_window->showMaximized();
    // The window comes up before the page; closing it now cancels the generation.
    QCoreApplication::processEvents();
    if (!m_closed) {
        m_window->generate();
        // The page has the focus, not the first of the toolbar's buttons: none shows a focus
        // frame as the window opens, and Tab goes on to them.
        m_window->previewWidget()->setFocus(Qt::OtherFocusReason);
    }
    m_generating = false;
    if (m_closed)
        return;

    QEventLoop loop;
    m_loop = &loop;
    const auto forget = qScopeGuard([this] { m_loop = nullptr; });
    // Returns at once when the application is quitting; QCoreApplication::exit() ends it.
    loop.exec();
}

void PreviewSession::windowClosed()
{
    m_closed = true;
    if (m_loop)
        m_loop->quit();
}

void PreviewSession::reportDestroyed()
{
    sessions().remove(m_key);
    if (m_window)
        m_window->close();
    windowClosed();
}

bool PreviewSession::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (auto *button = qobject_cast<QWidget *>(watched);
            button && button->objectName() == u"printButton" && m_window && m_window->isAncestorOf(button))
            m_pressStamp = static_cast<QInputEvent *>(event)->timestamp();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_window || widget->window() != m_window.get())
            break;
        const bool onButton = widget->objectName() == u"printButton" &&
                              (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        if (!onButton && !key->matches(QKeySequence::Print))
            break;
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                m_releaseStamp = key->timestamp();
            break;
        }
        // A key held down repeats its press; the display's repeat comes with a release of the
        // same moment, which is all that tells it from a press when the toolkit misses it.
        if (key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == m_releaseStamp)) {
            event->accept();
            return true;
        }
        if (key->timestamp() != 0)
            m_pressStamp = key->timestamp();
        break;
    }
    default:
        break;
    }
    return false;
}

void PreviewSession::requestPrint()
{
    // One press, one note: a second request within the desktop's double-click interval of
    // the press that printed (a double click) is ignored. The presses are timed by their
    // events' own clock, when they were made: a click handled late, once a slow job has
    // been handed over, is still the second of a double click.
    const ulong stamp = std::exchange(m_pressStamp, 0);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (m_lastPrint.isValid() && m_lastPrint.elapsed() < interval)
        return;
    if (stamp && m_printedStamp && stamp >= m_printedStamp && stamp - m_printedStamp < ulong(interval))
        return;
    if (busy() || m_closed)
        return;
    m_lastPrint.start();
    m_printedStamp = stamp;
    // Delivered by the waiting loop.
    QMetaObject::invokeMethod(this, &PreviewSession::print, Qt::QueuedConnection);
}

void PreviewSession::print()
{
    if (busy() || m_closed || !m_report)
        return;
    forms::dispatchEvent([this] { printJob(); });
}

void PreviewSession::printJob()
{
    const std::optional<QString> printer = cups::jobPrinter(m_report->PrinterSettings.printerName);
    if (!printer)
        return;

    m_printing = true;
    m_window->setPrintingEnabled(false);
    const auto done = qScopeGuard([this] {
        m_printing = false;
        if (m_window)
            m_window->setPrintingEnabled(true);
    });

    auto progress = std::make_unique<TPrintProgress>(m_window.get());
    progress->show();
    QCoreApplication::processEvents();
    // The progress window stays on top: a box asked or shown meanwhile (the register cannot
    // write ahead, or could not record) would hide under it.
    rtl::MessageBoxHandler shown;
    shown = rtl::setMessageBoxHandler([&](const rtl::MessageBoxRequest &request) {
        const bool visible = progress && progress->isVisible();
        if (visible)
            progress->hide();
        const rtl::MessageAnswer answer = shown ? shown(request) : request.defaultAnswer;
        if (visible && progress)
            progress->show();
        return answer;
    });
    const auto restoreBoxes = qScopeGuard([&] { rtl::setMessageBoxHandler(shown); });

    ReportPages pages(*m_report);
    PrintHooks hooks;
    hooks.nextPage = [&](int done, int total) {
        progress->setProgress(done * 100 / total);
        QCoreApplication::processEvents();
        return m_report && !progress->cancelRequested();
    };
    // The windows stay drawn and usable while the spooler is slow to answer.
    hooks.waiting = [] {
        QCoreApplication::processEvents();
        return true;
    };
    hooks.creating = [&](const Delivery &job) {
        return m_report && m_report->BeforeJob ? m_report->BeforeJob(job) : QByteArray();
    };
    const int sequence = m_deliveries + 1;
    std::optional<Delivery> planned;
    hooks.beforeSend = [&](const Delivery &job) {
        planned = job;
        planned->sequence = sequence;
        return m_report && (!m_report->BeforeDelivery || m_report->BeforeDelivery(*planned));
    };
    hooks.lostInSending = [&](const Delivery &) {
        if (m_report)
            emit m_report->DeliveryFailed(*planned, true);
    };
    const PrintOutcome outcome = printPages(*printer, m_report->PrinterSettings, m_report->Orientation,
                                            m_report->ReportTitle, pages, hooks);
    if (outcome.cancelled && planned && !outcome.stopped && !outcome.lost && m_report)
        emit m_report->DeliveryFailed(*planned, false);
    if (outcome.cancelled || !m_report)
        return;
    progress->setProgress(100);

    QCoreApplication::processEvents();
    if (!m_report)
        return;
    emit m_report->AfterPrint();
    const bool hadFocus = QApplication::activeWindow() == progress.get();
    progress.reset();
    if (hadFocus && m_window && m_window->isVisible())
        m_window->activateWindow();
    Delivery delivery = outcome.delivery;
    delivery.sequence = ++m_deliveries;
    if (m_report)
        emit m_report->Delivered(delivery);
    if (outcome.held)
        rtl::showInformation(texts::printerStopped.arg(*printer));
    else if (const QString cut = m_report ? frameCutOnce(*printer, framedArea(*m_report), m_report->Orientation) : QString(); !cut.isEmpty())
        rtl::showInformation(cut);
}

void PreviewSession::printerSetup()
{
    if (busy() || m_closed || !m_report)
        return;
    TPrinterSetup dialog(m_report->PrinterSettings, m_report->Orientation, ReportPages(*m_report).pageCount(),
                         m_window.get(), framedArea(*m_report));
    if (dialog.exec() != QDialog::Accepted || m_closed || !m_report)
        return;
    m_report->PrinterSettings = dialog.settings(m_report->PrinterSettings);
    const QPageLayout::Orientation orientation = dialog.orientation();
    if (orientation != m_report->Orientation) {
        m_report->Orientation = orientation;
        // The preview shows the page as it will print.
        m_pagePrinter.setPageOrientation(orientation);
        m_generating = true;
        const auto done = qScopeGuard([this] { m_generating = false; });
        forms::dispatchEvent([this] { m_window->generate(); });
    }
}

void PreviewSession::savePdfAs()
{
    if (busy() || m_closed || !m_report)
        return;
    QString fileName = QFileDialog::getSaveFileName(m_window.get(), QStringLiteral("Save as PDF"), QString(),
                                                    QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty() || !m_report)
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    ReportPages pages(*m_report);
    Delivery delivery;
    delivery.kind = Delivery::Kind::SavedPdf;
    delivery.fileName = fileName;
    delivery.sequence = m_deliveries + 1;
    bool asked = false;
    const auto before = [&](const PendingFile &temporary) {
        asked = true;
        delivery.pending = temporary;
        return m_report && (!m_report->BeforeDelivery || m_report->BeforeDelivery(delivery));
    };
    QString error;
    if (!writePdf(pages, fileName, &error, m_report->Orientation, before)) {
        if (error.isEmpty())
            return; // stopped before it left
        if (asked && m_report)
            emit m_report->DeliveryFailed(delivery, false);
        rtl::showErrorBox(error);
        return;
    }
    ++m_deliveries;
    delivery.pending = {};
    emit m_report->Delivered(delivery);
}

void preview(TQuickRep &report)
{
    QCoreApplication::processEvents();
    // Busy, or a preview already open: at once back, with the open preview to the front.
    if (PreviewSession *open = PreviewSession::of(report)) {
        if (QWidget *window = open->window()) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    // The call owns the session: it ends with the call, whatever became of the report.
    const auto session = std::make_unique<PreviewSession>(report);
    session->run();
}

bool isBusy(const TQuickRep &report)
{
    const PreviewSession *session = PreviewSession::of(report);
    return session && session->busy();
}

} // namespace report::detail

namespace report {

TPreviewWindow *previewWindow(const TQuickRep &report)
{
    const detail::PreviewSession *session = detail::PreviewSession::of(report);
    return session ? session->window() : nullptr;
}

} // namespace report

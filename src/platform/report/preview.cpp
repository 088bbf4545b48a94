/*
 * Shows a report's page in a preview window and carries out what its buttons ask for: printing
 * through CUPS, printer setup and saving as PDF. TQuickRep::Preview() puts a PreviewSession on the
 * stack as a child of the report, and run() blocks until the window closes; other calls find that
 * child to learn that a preview is open. The window emits requests, and the session acts on them
 * unless it is busy or closed. Preview, print job and PDF all draw with renderPage() on a printer
 * set up by applyPage(), so that they agree.
 */
#include "preview.h"

#include "forms/events.h"
#include "quickrep.h"
#include "renderer.h"
#include "rtl/errors.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <utility>

namespace report {

namespace detail {

// Lives as a child of the report while its Preview() runs: the report is then busy or
// previewing, and the session carries out what the preview window requests.
class PreviewSession : public QObject
{
    Q_OBJECT
public:
    explicit PreviewSession(TQuickRep &report);
    ~PreviewSession() override;

    void run();
    // The request handlers turn back while this is true, since events processed during a job could
    // otherwise start a second one.
    bool busy() const { return m_generating || m_printing; }
    TPreviewWindow *window() const { return m_window.get(); }

private:
    void print();
    void printJob();
    void printerSetup();
    void savePdfAs();
    void windowClosed();

    TQuickRep &m_report;
    // The page images; declared before the window, which paints from it.
    QPrinter m_pagePrinter{QPrinter::ScreenResolution};
    // Made by run(), so it is null until then. It lives as long as the session, even after the
    // user has closed it.
    std::unique_ptr<TPreviewWindow> m_window;
    // Set only while run() waits for the window to close; it points to a local of run().
    QEventLoop *m_loop = nullptr;
    bool m_generating = false;
    bool m_printing = false;
    // Stays true once set: a session is not used for a second window.
    bool m_closed = false;
    // Counts prints and saved PDFs together, to number the Delivered signals of this session from
    // 1.
    int m_deliveries = 0;
};

} // namespace detail

namespace {

// Works because a session's constructor makes the report its parent and its destruction removes it
// again. Null when no preview runs.
detail::PreviewSession *sessionOf(const TQuickRep &report)
{
    return report.findChild<detail::PreviewSession *>(QString(), Qt::FindDirectChildrenOnly);
}

QString cupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// The IPP status codes up to this one report success, some of them with remarks; the errors lie
// above it.
bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The printer a job goes to: the one of the settings, else the system's default; none when
// no printer is installed.
std::optional<QString> jobPrinter(const PrinterSettings &settings)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // Frees the list on the throwing paths too. The names returned below are copies, so they
    // outlive it.
    const auto release = qScopeGuard([&] { cupsFreeDests(count, dests); });
    if (count == 0) {
        // "Not found" is the scheduler's answer when it has no printers.
        if (failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            throw rtl::Exception(QStringLiteral("The print spooler cannot be reached: %1").arg(cupsError()));
        return std::nullopt;
    }
    if (!settings.printerName.isEmpty()) {
        // Qt names an instance of a printer "printer/instance", as lpoptions does.
        const QByteArray name = settings.printerName.section(u'/', 0, 0).toUtf8();
        // For "laser/draft" the name is "laser" and the instance "draft". Without a slash the
        // instance is empty, and CUPS must then be given null to find the plain printer.
        const QByteArray instance = settings.printerName.section(u'/', 1).toUtf8();
        if (!cupsGetDest(name.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, dests))
            throw rtl::Exception(
                QStringLiteral("The printer \"%1\" is not available").arg(settings.printerName));
        return settings.printerName;
    }
    // Without a name, cupsGetDest() looks for the default destination.
    const cups_dest_t *standard = cupsGetDest(nullptr, nullptr, count, dests);
    if (!standard)
        throw rtl::Exception(
            QStringLiteral("No default printer is set; choose a printer in the printer setup"));
    QString name = QString::fromUtf8(standard->name);
    if (standard->instance)
        name += u'/' + QString::fromUtf8(standard->instance);
    return name;
}

// Paper, orientation and coordinates from the paper's corner, for every device of the page.
void applyPage(QPrinter &printer, const TQuickRep &report)
{
    printer.setPageSize(QPageSize(report.PaperSize));
    printer.setPageOrientation(report.Orientation);
    printer.setFullPage(true);
    printer.setDocName(report.ReportTitle);
}

bool hasPageRange(const PrinterSettings &settings)
{
    // Zero in both fields stands for the whole report.
    return settings.firstPage > 0 || settings.lastPage > 0;
}

// The report has one page.
bool pageOneInRange(const PrinterSettings &settings)
{
    // A range from 2 to 3 leaves page one out; an end without a start, such as 0 to 4, includes
    // it.
    return !hasPageRange(settings) || settings.firstPage <= 1;
}

void applyJobSettings(QPrinter &printer, const TQuickRep &report)
{
    const PrinterSettings &settings = report.PrinterSettings;
    applyPage(printer, report);
    printer.setCopyCount(settings.copies);
    printer.setDuplex(settings.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    if (hasPageRange(settings)) {
        printer.setPrintRange(QPrinter::PageRange);
        // Fills in a bound that was not given: 0 to 3 becomes 1 to 3, and 2 to 0 becomes 2 to 2,
        // so the range is never reversed.
        printer.setFromTo(std::max(settings.firstPage, 1), std::max(settings.lastPage, settings.firstPage));
    }
}

// A desktop theme's icon, else the picture of Qt's own preview dialog, where it has one.
QIcon previewIcon(const char *name)
{
    // From the theme's icon name to the name of Qt's picture. A name without an entry gets no
    // fallback, so its icon can be null when the theme lacks it.
    static const QHash<QString, QString> qtPictures = {
        {QStringLiteral("zoom-fit-best"), QStringLiteral("zoom-fit-page")},
        {QStringLiteral("zoom-fit-width"), QStringLiteral("zoom-fit-width")},
        {QStringLiteral("zoom-original"), QStringLiteral("zoom-in")},
        {QStringLiteral("go-first"), QStringLiteral("go-first")},
        {QStringLiteral("go-previous"), QStringLiteral("go-previous")},
        {QStringLiteral("go-next"), QStringLiteral("go-next")},
        {QStringLiteral("go-last"), QStringLiteral("go-last")},
        {QStringLiteral("document-page-setup"), QStringLiteral("page-setup")},
        {QStringLiteral("document-print"), QStringLiteral("printer")},
    };
    QIcon fallback;
    const QString picture = qtPictures.value(QLatin1String(name));
    if (!picture.isEmpty()) {
        const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + picture;
        fallback.addFile(base + QStringLiteral("-24.png"), QSize(24, 24));
        fallback.addFile(base + QStringLiteral("-32.png"), QSize(32, 32));
    }
    return QIcon::fromTheme(QLatin1String(name), fallback);
}

} // namespace

// ---- preview window

TPreviewWindow::TPreviewWindow(TQuickRep &report, QPrinter &printer)
    : m_report(report)
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(report.ReportTitle.isEmpty() ? QStringLiteral("Print Preview") : report.ReportTitle);
    // Closing the preview only ends the preview, never the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The widget keeps using this printer to record pages, so the printer must outlive the window.
    m_preview = new QPrintPreviewWidget(&printer, this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    // Left hidden so that showing the window does not generate the page: generate() does,
    // after the window is on the screen.
    m_preview->hide();
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TPreviewWindow::paintPage);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TPreviewWindow::showPageNumber);
    setCentralWidget(m_preview);

    auto *bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Builds the handler of a zoom button. The custom mode needs a factor as well, and 1.0 is the
    // 100 % its button promises.
    const auto zoomMode = [this](QPrintPreviewWidget::ZoomMode mode) {
        return [this, mode] {
            m_preview->setZoomMode(mode);
            if (mode == QPrintPreviewWidget::CustomZoom)
                m_preview->setZoomFactor(1.0);
        };
    };
    // Builds the handler of a page button from a function that gets the current page and the page
    // count and returns the page to show. The functions passed below keep the result at 1 or more
    // even while there are no pages: "next" on page 3 of 3 stays at 3.
    const auto goTo = [this](auto page) {
        return [this, page] {
            m_preview->setCurrentPage(page(m_preview->currentPage(), m_preview->pageCount()));
            showPageNumber();
        };
    };
    connect(makeAction("zoomToFit", QStringLiteral("Zoom to fit"), "zoom-fit-best"), &QAction::triggered,
            this, zoomMode(QPrintPreviewWidget::FitInView));
    connect(makeAction("zoom100", QStringLiteral("100 %"), "zoom-original"), &QAction::triggered, this,
            zoomMode(QPrintPreviewWidget::CustomZoom));
    connect(makeAction("pageWidth", QStringLiteral("Page width"), "zoom-fit-width"), &QAction::triggered,
            this, zoomMode(QPrintPreviewWidget::FitToWidth));
    bar->addSeparator();
    connect(makeAction("firstPage", QStringLiteral("First page"), "go-first", Qt::Key_Home),
            &QAction::triggered, this, goTo([](int, int) { return 1; }));
    connect(makeAction("previousPage", QStringLiteral("Previous page"), "go-previous", Qt::Key_PageUp),
            &QAction::triggered, this, goTo([](int current, int) { return std::max(current - 1, 1); }));
    connect(makeAction("nextPage", QStringLiteral("Next page"), "go-next", Qt::Key_PageDown),
            &QAction::triggered, this,
            goTo([](int current, int count) { return std::min(current + 1, std::max(count, 1)); }));
    connect(makeAction("lastPage", QStringLiteral("Last page"), "go-last", Qt::Key_End), &QAction::triggered,
            this, goTo([](int, int count) { return std::max(count, 1); }));
    bar->addSeparator();
    m_printerSetup = makeAction("printerSetup", QStringLiteral("Printer setup..."), "document-page-setup");
    connect(m_printerSetup, &QAction::triggered, this, &TPreviewWindow::printerSetupRequested);
    m_print = makeAction("print", QStringLiteral("Print"), "document-print", QKeySequence::Print);
    connect(m_print, &QAction::triggered, this, &TPreviewWindow::printRequested);
    m_savePdf = makeAction("saveAsPdf", QStringLiteral("Save as PDF..."), "document-save-as");
    connect(m_savePdf, &QAction::triggered, this, &TPreviewWindow::savePdfRequested);
    // Zoom and page buttons show their pictures only, so that the bar fits a small screen.
    for (const char *name :
         {"zoomToFit", "zoom100", "pageWidth", "firstPage", "previousPage", "nextPage", "lastPage"}) {
        // makeAction() gave the button this name, the action's own with "Button" added. A button
        // without a picture keeps its text, or it would be blank.
        auto *button = findChild<QToolButton *>(QLatin1String(name) + QStringLiteral("Button"));
        if (!button->icon().isNull())
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    bar->addSeparator();
    connect(makeAction("close", QStringLiteral("Close"), "window-close", Qt::Key_Escape), &QAction::triggered,
            this, &QWidget::close);
    // Has to follow the creation of the three actions, which it uses without a check.
    setPrintingEnabled(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("pageStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(200);
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    m_status->setText(QStringLiteral("Generating page..."));
}

TPreviewWindow::~TPreviewWindow() = default;

// Finds the tool bar by its object name, so the bar must be created and named before the first
// call. The action and its button get names of their own, by which they can be found later.
QAction *TPreviewWindow::makeAction(const char *name, const QString &text, const char *icon,
                                    const QKeySequence &key)
{
    auto *bar = findChild<QToolBar *>(QStringLiteral("toolBar"));
    QAction *action = bar->addAction(previewIcon(icon), text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    bar->widgetForAction(action)->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    return action;
}

// Makes the page image anew, at first and after a change of orientation. updatePreview() calls
// paintPage() before it returns, so success or failure is known on the next line. If drawing
// failed, the error is thrown from here, with m_generated still false and the print, setup and PDF
// actions still disabled.
void TPreviewWindow::generate()
{
    m_generated = false;
    setPrintingEnabled(false);
    m_status->setText(QStringLiteral("Generating page..."));
    m_progress->setValue(0);
    m_progress->show();
    m_preview->updatePreview();
    // exchange() empties the member, so that an old error cannot be thrown again after a later
    // generation that succeeds.
    if (m_generationError)
        std::rethrow_exception(std::exchange(m_generationError, nullptr));
    m_progress->setValue(100);
    m_progress->hide();
    m_preview->show();
    // Set before the two calls below, because both look at it: earlier, the actions would stay
    // disabled and the page number would not appear.
    m_generated = true;
    setPrintingEnabled(true);
    showPageNumber();
    emit generated();
}

void TPreviewWindow::paintPage(QPrinter *printer)
{
    // Called from inside QPrintPreviewWidget: an error must not unwind through it.
    try {
        QPainter painter(printer);
        // The page is recorded and replayed scaled to the zoom: aliased, strips of one pixel
        // such as the frame lines would drop out below 100 %.
        painter.setRenderHint(QPainter::Antialiasing);
        renderPage(m_report, painter, printer->resolution());
    } catch (...) {
        // Kept for generate(), which throws it again once the widget's code has returned.
        m_generationError = std::current_exception();
    }
}

void TPreviewWindow::setPrintingEnabled(bool enabled)
{
    // Enabling takes effect only with a page generated, so the end of a job cannot enable the
    // actions for a page that failed.
    for (QAction *action : {m_print, m_printerSetup, m_savePdf})
        action->setEnabled(enabled && m_generated);
}

void TPreviewWindow::showPageNumber()
{
    // The widget reports changes during generation too; until it is done the status keeps its
    // "Generating" text.
    if (!m_generated)
        return;
    // The widget's numbers can be 0 while it has no page, so the text shows 1 at the least.
    m_status->setText(QStringLiteral("Page %1 of %2")
                          .arg(std::max(m_preview->currentPage(), 1))
                          .arg(std::max(m_preview->pageCount(), 1)));
}

void TPreviewWindow::closeEvent(QCloseEvent *event)
{
    // The base class goes first, because it settles whether the close is accepted. Only then is
    // closed() emitted, which ends the session's wait.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

// ---- progress window

TPrintProgress::TPrintProgress(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("printingProgress"));
    setWindowTitle(QStringLiteral("Printing progress"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The keyboard stays with the preview (or wherever the user is).
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_percentage = new QLabel(this);
    m_percentage->setObjectName(QStringLiteral("percentage"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_percentage);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setProgress(0);
    setFixedWidth(300);
}

void TPrintProgress::setProgress(int percent)
{
    // Bar and label are set together here so that they cannot disagree.
    m_bar->setValue(percent);
    m_percentage->setText(QStringLiteral("%1 %").arg(percent));
}

// ---- session

namespace detail {

PreviewSession::PreviewSession(TQuickRep &report)
    : QObject(&report)
    , m_report(report)
{
    // The page images need no printer: the preview works with none installed.
    m_pagePrinter.setOutputFormat(QPrinter::PdfFormat);
    applyPage(m_pagePrinter, report);
}

PreviewSession::~PreviewSession() = default;

// Runs the preview from the creation of its window to its closing. The window is shown first and
// the page made afterwards, so that the user can already close it in between. An error of the
// first generation leaves through this method and ends the session with it.
void PreviewSession::run()
{
    m_window = std::make_unique<TPreviewWindow>(m_report, m_pagePrinter);
    // A request of the print button is posted, to be delivered by the waiting loop.
    connect(m_window.get(), &TPreviewWindow::printRequested, this, &PreviewSession::print,
            Qt::QueuedConnection);
    connect(m_window.get(), &TPreviewWindow::printerSetupRequested, this, &PreviewSession::printerSetup);
    connect(m_window.get(), &TPreviewWindow::savePdfRequested, this, &PreviewSession::savePdfAs);
    connect(m_window.get(), &TPreviewWindow::closed, this, &PreviewSession::windowClosed);

    // Set before any event is processed, so that a request arriving while the window comes up is
    // turned away.
    m_generating = true;
    // The screen's size as the normal size too: some window managers ignore the maximized
    // state of a window that maps smaller than the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->availableGeometry());
    m_window->showMaximized();
    // The window comes up before the page; closing it now cancels the generation.
    QCoreApplication::processEvents();
    // The call above may have delivered a close. The later check of m_closed also catches one that
    // came during the generation, when there was no loop to quit and waiting would never end.
    if (!m_closed)
        m_window->generate();
    m_generating = false;
    if (m_closed)
        return;

    QEventLoop loop;
    m_loop = &loop;
    // The loop is a local, so the pointer must be cleared before it goes, even when an exception
    // leaves exec().
    const auto forget = qScopeGuard([this] { m_loop = nullptr; });
    // Returns at once when the application is quitting; QCoreApplication::exit() ends it.
    loop.exec();
}

void PreviewSession::windowClosed()
{
    // The flag serves a close that comes before the loop starts, quit() one that comes while it
    // runs.
    m_closed = true;
    if (m_loop)
        m_loop->quit();
}

void PreviewSession::print()
{
    // Checked when the queued request arrives, not at the click: a second click may be delivered
    // by the event processing inside the first job and is dropped here.
    if (busy() || m_closed)
        return;
    forms::dispatchEvent([this] { printJob(); });
}

// Prints the report once and announces it. Printer and page range are checked before the session
// becomes busy. From then on a failure throws, and the scope guard ends the busy state on the way
// out. AfterPrint and Delivered are emitted only when the painter has finished and CUPS has
// reported no error.
void PreviewSession::printJob()
{
    const std::optional<QString> printerName = jobPrinter(m_report.PrinterSettings);
    // With no printer installed the request ends quietly, without a job and without a signal.
    if (!printerName)
        return;
    if (!pageOneInRange(m_report.PrinterSettings))
        throw rtl::Exception(QStringLiteral("The page range %1 to %2 holds no page of the report")
                                 .arg(m_report.PrinterSettings.firstPage)
                                 .arg(m_report.PrinterSettings.lastPage));

    m_printing = true;
    m_window->setPrintingEnabled(false);
    const auto done = qScopeGuard([this] {
        m_printing = false;
        m_window->setPrintingEnabled(true);
    });

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(*printerName);
    // setPrinterName() returns no result, so a name Qt did not take shows only in what the printer
    // says afterwards: another name, PDF output or an invalid state.
    if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != *printerName ||
        !printer->isValid())
        throw rtl::Exception(QStringLiteral("The printer \"%1\" is not available").arg(*printerName));
    applyJobSettings(*printer, m_report);

    auto progress = std::make_unique<TPrintProgress>(m_window.get());
    progress->show();
    // Rendering below does not return to the event loop, so the progress window gets its chance to
    // appear here.
    QCoreApplication::processEvents();

    QPainter painter;
    if (!painter.begin(printer.get()))
        throw rtl::Exception(QStringLiteral("The printer \"%1\" cannot start a print job").arg(*printerName));
    renderPage(m_report, painter, printer->resolution());
    progress->setProgress(100);
    // Closing the job hands it to the spooler. Qt reports a failing document stream here and
    // in the printer's state, but not the scheduler refusing the job: libcups's last error,
    // left by submitting it, tells that.
    if (!painter.end() || printer->printerState() == QPrinter::Error ||
        printer->printerState() == QPrinter::Aborted)
        throw rtl::Exception(
            QStringLiteral("The print job for the printer \"%1\" could not be completed").arg(*printerName));
    // Read straight after the job is closed; another CUPS call in between would replace the last
    // error.
    if (failed(cupsLastError()))
        throw rtl::Exception(QStringLiteral("The printer \"%1\" did not accept the print job: %2")
                                 .arg(*printerName, cupsError()));

    QCoreApplication::processEvents();
    emit m_report.AfterPrint();
    Delivery delivery;
    delivery.kind = Delivery::Kind::Printed;
    delivery.printer = *printerName;
    delivery.copies = printer->copyCount();
    // Counted up just before the signal, so failed jobs leave no gap in the sequence.
    delivery.sequence = ++m_deliveries;
    emit m_report.Delivered(delivery);
    printer.reset();
    // Asked while the progress window still exists. Focus goes back to the preview only if the
    // progress window had it, so a window the user has moved to meanwhile is left alone, and a
    // preview closed during the job is not activated.
    const bool hadFocus = QApplication::activeWindow() == progress.get();
    progress.reset();
    if (hadFocus && m_window->isVisible())
        m_window->activateWindow();
}

// Lets the user change the report's printer settings in Qt's print dialog without printing. A
// temporary printer carries the current settings into the dialog and the chosen ones back;
// cancelling leaves the report as it was.
void PreviewSession::printerSetup()
{
    if (busy() || m_closed)
        return;
    PrinterSettings &settings = m_report.PrinterSettings;
    QPrinter printer(QPrinter::HighResolution);
    if (!settings.printerName.isEmpty())
        printer.setPrinterName(settings.printerName);
    applyJobSettings(printer, m_report);

    QPrintDialog dialog(&printer, m_window.get());
    dialog.setObjectName(QStringLiteral("printerSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // Saving to a file is the preview's own button.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog runs an event loop of its own, so the preview may have been closed by the time it
    // returns.
    if (dialog.exec() != QDialog::Accepted || m_closed)
        return;

    // With PDF output the printer is no installed one, and the name in the settings is left as it
    // was.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        settings.printerName = printer.printerName();
    settings.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange) {
        settings.firstPage = printer.fromPage();
        settings.lastPage = printer.toPage();
    } else {
        // Clears an earlier range, since 0 in both fields means all pages.
        settings.firstPage = settings.lastPage = 0;
    }
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    // Paper orientation is the one choice here that changes the picture, so the page is made again
    // only when it differs.
    if (orientation != m_report.Orientation) {
        m_report.Orientation = orientation;
        // The preview shows the page as it will print.
        m_pagePrinter.setPageOrientation(orientation);
        // Makes the session busy during the new generation. The guard lifts that even if an
        // exception passes through.
        m_generating = true;
        const auto done = qScopeGuard([this] { m_generating = false; });
        forms::dispatchEvent([this] { m_window->generate(); });
    }
}

void PreviewSession::savePdfAs()
{
    if (busy() || m_closed)
        return;
    // An empty name means that the dialog was cancelled.
    QString fileName = QFileDialog::getSaveFileName(m_window.get(), QStringLiteral("Save as PDF"), QString(),
                                                    QStringLiteral("PDF files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // "contract" becomes "contract.pdf", while a name that has an ending, such as "contract.txt",
    // is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    bool saved = false;
    forms::dispatchEvent([&] {
        savePdf(m_report, fileName);
        // Reached only when savePdf() has not thrown, so Delivered is emitted for a file that was
        // finished and for no other.
        saved = true;
    });
    if (saved) {
        Delivery delivery;
        delivery.kind = Delivery::Kind::SavedPdf;
        delivery.fileName = fileName;
        delivery.sequence = ++m_deliveries;
        emit m_report.Delivered(delivery);
    }
}

} // namespace detail

// ---- free functions

TPreviewWindow *previewWindow(const TQuickRep &report)
{
    // The window belongs to the session, so the pointer must not be kept beyond the end of the
    // preview.
    const detail::PreviewSession *session = sessionOf(report);
    return session ? session->window() : nullptr;
}

bool printerInstalled()
{
    // Asks the spooler on every call, and throws instead of answering when it cannot be reached.
    return jobPrinter(PrinterSettings()).has_value();
}

// Draws the report into a PDF through QPrinter, with the same page setup as the preview. Copies,
// duplex and page range are left out, as they concern a print job. Throws when the file cannot be
// started or finished.
void savePdf(TQuickRep &report, const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    applyPage(printer, report);
    QPainter painter;
    if (!painter.begin(&printer))
        throw rtl::Exception(QStringLiteral("The file \"%1\" cannot be written").arg(fileName));
    renderPage(report, painter, printer.resolution());
    // Ending the painter completes the document, so an error at this point counts as a failed file
    // too.
    if (!painter.end())
        throw rtl::Exception(QStringLiteral("The file \"%1\" cannot be written").arg(fileName));
}

} // namespace report

// ---- the report's preview operation

void TQuickRep::Preview()
{
    // Comes before the search for a session, because an event delivered here may itself open a
    // preview.
    QCoreApplication::processEvents();
    // Busy, or a preview already open: at once back, with the open preview to the front.
    if (report::detail::PreviewSession *open = report::sessionOf(*this)) {
        if (QWidget *window = open->window()) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    // A local object is enough, since run() returns only when the preview is over; leaving the
    // scope destroys the window and takes the session off the report.
    report::detail::PreviewSession session(*this);
    session.run();
}

bool TQuickRep::isBusy() const
{
    const report::detail::PreviewSession *session = report::sessionOf(*this);
    // An open preview that waits for the user does not count as busy; generating the page and
    // printing do.
    return session && session->busy();
}

#include "preview.moc"

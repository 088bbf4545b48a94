// The preview window and the printing progress box.
#include "preview.h"

#include "quickrep.h"
#include "reportpages.h"

#include <QAction>
#include <QCloseEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace report {

namespace {

// A desktop theme's icon, else the picture of Qt's own preview dialog, where it has one.
QIcon previewIcon(const char *name)
{
    // Pairs the theme names with the differently named pictures built into Qt. A name missing
    // here, such as document-save-as or window-close, gets no fallback, so its icon is null when
    // the theme has none either.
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
    // The preview keeps its own caption; the report's title names the print job.
    setWindowTitle(QStringLiteral("Print Preview"));
    // Closing the preview only ends the preview, never the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The widget keeps only a pointer to the printer, so the printer has to outlive this window.
    m_preview = new QPrintPreviewWidget(&printer, this);
    m_preview->setObjectName(QStringLiteral("previewWidget"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    // Left hidden so that showing the window does not generate the page: generate() does,
    // after the window is on the screen.
    m_preview->hide();
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &TPreviewWindow::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &TPreviewWindow::showPageNumber);
    // The scrolling view is internal to the widget and reachable only as a child. Should it not be
    // found, the page number simply stops following the scroll bar.
    if (auto *view = m_preview->findChild<QGraphicsView *>())
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &TPreviewWindow::showPageNumber);
    setCentralWidget(m_preview);

    auto *bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Every zoom but "fit" opens on the top of the page, where the note is.
    const auto zoomMode = [this](QPrintPreviewWidget::ZoomMode mode) {
        return [this, mode] {
            // Read before the mode changes, because rescaling can bring another page into view.
            // The lower bound of 1 covers a preview that has no current page yet.
            const int page = std::max(m_preview->currentPage(), 1);
            m_preview->setZoomMode(mode);
            if (mode == QPrintPreviewWidget::CustomZoom)
                m_preview->setZoomFactor(1.0);
            showPageTop(page);
        };
    };
    // Wraps a rule that maps the current page and the page count to a target page. Both numbers
    // are read when the action fires, not when it is connected, so they fit whatever was generated
    // last.
    const auto goTo = [this](auto page) {
        return [this, page] { showPageTop(page(m_preview->currentPage(), m_preview->pageCount())); };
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
    // On page 3 of 3 this gives min(4, 3) = 3, so the view stays on the last page. With no pages
    // the inner max turns the limit into 1 rather than 0.
    connect(makeAction("nextPage", QStringLiteral("Next page"), "go-next", Qt::Key_PageDown),
            &QAction::triggered, this,
            goTo([](int current, int count) { return std::min(current + 1, std::max(count, 1)); }));
    connect(makeAction("lastPage", QStringLiteral("Last page"), "go-last", Qt::Key_End), &QAction::triggered,
            this, goTo([](int, int count) { return std::max(count, 1); }));
    bar->addSeparator();
    m_printerSetup = makeAction("printerSetup", QStringLiteral("Printer setup..."), "document-page-setup",
                                QKeySequence(Qt::ALT | Qt::Key_S));
    connect(m_printerSetup, &QAction::triggered, this, &TPreviewWindow::printerSetupRequested);
    m_print = makeAction("print", QStringLiteral("Print"), "document-print", QKeySequence::Print);
    // A key held down asks once: one press, one note.
    m_print->setAutoRepeat(false);
    connect(m_print, &QAction::triggered, this, &TPreviewWindow::printRequested);
    m_savePdf = makeAction("saveAsPdf", QStringLiteral("Save as PDF..."), "document-save-as", QKeySequence::Save);
    connect(m_savePdf, &QAction::triggered, this, &TPreviewWindow::savePdfRequested);
    // Zoom and page buttons show their pictures only, so that the bar fits a small screen.
    for (const char *name :
         {"zoomToFit", "zoom100", "pageWidth", "firstPage", "previousPage", "nextPage", "lastPage"}) {
        // Each name listed must be one given to makeAction above, which names the button by adding
        // "Button"; the button found is used directly.
        auto *button = findChild<QToolButton *>(QLatin1String(name) + QStringLiteral("Button"));
        // A button without a picture keeps its text, or it would show nothing at all.
        if (!button->icon().isNull())
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    bar->addSeparator();
    connect(makeAction("close", QStringLiteral("Close"), "window-close", Qt::Key_Escape), &QAction::triggered,
            this, &QWidget::close);
    // Has to follow the creation of the print, setup and PDF actions, since it goes through all
    // three.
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

// Adds an action to the tool bar and gives its button the action's name plus "Button": "print"
// becomes "printButton", the name by which PreviewSession recognises a press that may print.
// Changing the suffix breaks that match and the icon-only loop in the constructor.
QAction *TPreviewWindow::makeAction(const char *name, const QString &text, const char *icon,
                                    const QKeySequence &key)
{
    // Found by object name, so the constructor must name the bar before it makes the first action.
    auto *bar = findChild<QToolBar *>(QStringLiteral("toolBar"));
    QAction *action = bar->addAction(previewIcon(icon), text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    QWidget *button = bar->widgetForAction(action);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    // Reached by Tab as by the mouse; a screen reader names it by its text.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(text);
    button->installEventFilter(this);
    return action;
}

// Lets Return and Enter work a focused tool button, which by itself reacts only to Space.
// PreviewSession's filter sits on the application and therefore sees the key first, so the press
// is already timed when the click asks for a print.
bool TPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto *button = qobject_cast<QToolButton *>(watched); button && !key->isAutoRepeat())
                button->click();
            // Repeats of a held key are swallowed too: they neither click again nor travel on to
            // the window.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs one generation from start to end: updatePreview() emits paintRequested, so paintPages() has
// finished by the time it returns. If painting failed, the error leaves from here, with printing
// still disabled and generated() not emitted. It is called again when the orientation changes.
void TPreviewWindow::generate()
{
    // Cleared first, because setPrintingEnabled() and showPageNumber() both depend on it; the
    // previewChanged signal sent during generation then cannot overwrite the status text.
    m_generated = false;
    setPrintingEnabled(false);
    m_status->setText(QStringLiteral("Generating page..."));
    m_progress->setValue(0);
    m_progress->show();
    m_preview->updatePreview();
    // The exchange empties the stored error before throwing, so a later successful generation does
    // not throw the old one again.
    if (m_generationError)
        std::rethrow_exception(std::exchange(m_generationError, nullptr));
    m_progress->setValue(100);
    m_progress->hide();
    // Shown only after updatePreview(): a widget that has never generated would do so on being
    // shown, and the pages would be painted twice.
    m_preview->show();
    // Must come before the next two calls, which do nothing useful while it is false.
    m_generated = true;
    setPrintingEnabled(true);
    showPageNumber();
    emit generated();
}

void TPreviewWindow::paintPages(QPrinter *printer)
{
    // Called from inside QPrintPreviewWidget: an error must not unwind through it.
    try {
        ReportPages pages(m_report);
        // Declared inside the try block so that painting ends, even after an error, before control
        // returns to the preview widget.
        QPainter painter(printer);
        // The pages are recorded and replayed scaled to the zoom: aliased, strips of one
        // pixel such as the frame lines would drop out below 100 %.
        painter.setRenderHint(QPainter::Antialiasing);
        const int count = pages.pageCount();
        // The painter starts on the first page, so a new one is begun only from the second on;
        // otherwise a blank sheet would lead.
        for (int index = 0; index < count; ++index) {
            if (index > 0)
                printer->newPage();
            pages.drawPage(index, painter, printer->resolution());
            // Three pages give 33, 66 and 100. With no pages the loop body never runs, so there is
            // no division by zero.
            m_progress->setValue((index + 1) * 100 / count);
        }
    } catch (...) {
        m_generationError = std::current_exception();
    }
}

// Goes to a page, counted from 1, and scrolls until its top left corner lies just inside the view.
// Zoom changes and page buttons all end here.
void TPreviewWindow::showPageTop(int page)
{
    m_preview->setCurrentPage(page);
    auto *view = m_preview->findChild<QGraphicsView *>();
    if (!view || !view->scene())
        return;
    // The pages are the scene's top-level items, stacked from the top in page order.
    QList<QGraphicsItem *> sheets;
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            sheets.append(item);
    // Sorting is needed because items() returns stacking order, not position.
    std::sort(sheets.begin(), sheets.end(), [](QGraphicsItem *a, QGraphicsItem *b) { return a->y() < b->y(); });
    if (page < 1 || page > sheets.size())
        return;
    // The corner is in viewport coordinates, relative to the present scroll position, hence the
    // addition below. Scrolled to 400 with the corner at 250, the new value is 400 + 250 - 10 =
    // 640, which leaves the corner 10 pixels from the edge. The scroll bars clamp values beyond
    // their range.
    const QPoint corner = view->mapFromScene(sheets[page - 1]->sceneBoundingRect().topLeft());
    constexpr int margin = 10;
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + corner.y() - margin);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + corner.x() - margin);
    showPageNumber();
}

// Asking to enable has no effect until a generation has succeeded, so a caller may restore the
// actions after a job without checking the preview's state.
void TPreviewWindow::setPrintingEnabled(bool enabled)
{
    for (QAction *action : {m_print, m_printerSetup, m_savePdf})
        action->setEnabled(enabled && m_generated);
}

void TPreviewWindow::showPageNumber()
{
    if (!m_generated)
        return;
    m_status->setText(QStringLiteral("Page %1 of %2")
                          .arg(std::max(m_preview->currentPage(), 1))
                          .arg(std::max(m_preview->pageCount(), 1)));
}

void TPreviewWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Announced only for a close that was accepted, because PreviewSession ends its waiting loop
    // and the whole preview call on this signal.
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
    // The label beside the bar shows the percentage instead.
    m_bar->setTextVisible(false);
    m_percentage = new QLabel(this);
    m_percentage->setObjectName(QStringLiteral("percentage"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // The click only records the wish. The print job reads it between pages through
    // cancelRequested(), and the click arrives only when that job processes events. Disabling the
    // button shows that the request was taken.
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
    // Needs both the bar and the label to exist already.
    setProgress(0);
    // A fixed width keeps the box from resizing as the text grows from "0 %" to "100 %".
    setFixedWidth(300);
}

// Expects 0 to 100: the bar ignores a value outside its range, while the label would still print
// it.
void TPrintProgress::setProgress(int percent)
{
    m_bar->setValue(percent);
    m_percentage->setText(QStringLiteral("%1 %").arg(percent));
}

} // namespace report

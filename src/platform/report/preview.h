#pragma once
// The preview module's windows (library previewmodule, loaded by TQuickRep::Preview()): the
// preview window around Qt's QPrintPreviewWidget, so that one drawing routine paints the
// preview, the paper and a saved PDF alike, and the "Printing progress" box. The window's
// buttons only raise requests; the report's preview session (previewsession.h) carries
// them out.
#include <QKeySequence>
#include <QMainWindow>

#include <exception>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QProgressBar;
class QPushButton;
class TQuickRep;

namespace report {

class TPreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    // `printer` holds the page images and must outlive the window.
    TPreviewWindow(TQuickRep &report, QPrinter &printer);
    ~TPreviewWindow() override;

    // Generates the pages into the window; an error of their generation is thrown here.
    void generate();
    bool isGenerated() const { return m_generated; }
    // Print and printer setup are offered only while no job runs.
    void setPrintingEnabled(bool enabled);
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    // Shows page `page` (from 1) from its top edge.
    void showPageTop(int page);

signals:
    void printRequested();
    void printerSetupRequested();
    void savePdfRequested();
    // The pages are complete in the window.
    void generated();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter on a toolbar button clicks it, as Space does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &text, const char *icon,
                        const QKeySequence &key = {});
    void paintPages(QPrinter *printer);
    void showPageNumber();

    TQuickRep &m_report;
    QPrintPreviewWidget *m_preview = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_print = nullptr;
    QAction *m_printerSetup = nullptr;
    QAction *m_savePdf = nullptr;
    std::exception_ptr m_generationError;
    bool m_generated = false;
};

// The small window shown while a job is generated on the printer. Cancel stops a job of
// many pages between two pages; a page being generated is finished first.
class TPrintProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TPrintProgress(QWidget *parent);

    void setProgress(int percent);
    bool cancelRequested() const { return m_cancelRequested; }

private:
    QProgressBar *m_bar;
    QLabel *m_percentage;
    QPushButton *m_cancel;
    bool m_cancelRequested = false;
};

// The report's open preview window, or null.
TPreviewWindow *previewWindow(const TQuickRep &report);

} // namespace report

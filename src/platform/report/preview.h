#pragma once
// The preview window of a report and printing from it. TQuickRep::Preview() opens a
// TPreviewWindow around Qt's QPrintPreviewWidget, so that renderPage paints the preview, the
// paper and a saved PDF alike, and waits in a nested event loop until the window closes.
// The window's buttons only raise requests; the report's preview session carries them out:
// a print request is queued, delivered by that loop, prints the page anew from the labels
// as they stand, on the printer of the report's PrinterSettings, and emits AfterPrint once
// the job is with the spooler. Printer setup stores its choices in the report.
#include <QKeySequence>
#include <QMainWindow>

#include <exception>
#include <functional>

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

    // Generates the page into the window; an error of the page's generation is thrown here.
    void generate();
    bool isGenerated() const { return m_generated; }
    // Print and printer setup are offered only while no job runs.
    void setPrintingEnabled(bool enabled);
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

signals:
    void printRequested();
    void printerSetupRequested();
    void savePdfRequested();
    // The page is complete in the window.
    void generated();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &text, const char *icon,
                        const QKeySequence &key = {});
    void paintPage(QPrinter *printer);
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

// The small window shown while a job is generated on the printer. Its Cancel button is
// there, but a one-page report has no point between records where a job could stop.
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

// Whether the printing system has at least one printer. Throws rtl::Exception when the
// print spooler cannot be reached.
bool printerInstalled();

// Generates the page into a PDF file, as it is printed.
void savePdf(TQuickRep &report, const QString &fileName);

} // namespace report

#pragma once
// Report layer: a page (TQuickRep) with one title band (TQRBand) carrying labels (TQRLabel)
// and system-data elements (TQRSysData). renderer.h generates the page onto any paint
// device; preview.h shows it in the preview window and prints it, generating it again.
// Lengths are held in tenths of a millimetre.
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace report {

struct PrinterSettings
{
    QString printerName; // empty: the system's default printer
    int copies = 1;
    int firstPage = 0; // 0 and 0: all pages
    int lastPage = 0;
    bool duplex = false;
    // The paper bin is always chosen by the printer (automatic).
};

} // namespace report

class TQuickRep : public QObject
{
    Q_OBJECT
public:
    explicit TQuickRep(QObject *parent = nullptr);
    ~TQuickRep() override;

    report::PrinterSettings PrinterSettings;
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QString ReportTitle;

    // Generates the page into the preview window and waits there until that window is
    // closed; at once back when the report is busy.
    void Preview();
    // Generating for the preview or printing.
    bool isBusy() const;

signals:
    // Once per completed print job, after it was handed to the spooler.
    void AfterPrint();
};

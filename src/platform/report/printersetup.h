#pragma once
// The preview's printer setup: only what a print honours — the printer, the number of
// copies, the orientation and the page range. Its confirm button prints nothing. Beside the
// printer it says when that printer cannot print all of the note's frame.
#include "quickrep.h"

#include <QDialog>
#include <QRectF>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace report {

class TPrinterSetup : public QDialog
{
    Q_OBJECT
public:
    // Preset from `settings` and `orientation`; `pageCount` bounds the page range. `frame`:
    // the note's frame in millimetres from the page's corner, in `orientation`, which a
    // printer should print.
    TPrinterSetup(const PrinterSettings &settings, QPageLayout::Orientation orientation, int pageCount,
                  QWidget *parent, const QRectF &frame = {});

    // `base` with the choices made here.
    PrinterSettings settings(const PrinterSettings &base) const;
    QPageLayout::Orientation orientation() const;

private:
    QComboBox *m_printers;
    QLabel *m_frameCut;
    QSpinBox *m_copies;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QRadioButton *m_all;
    QRadioButton *m_range;
    QSpinBox *m_from;
    QSpinBox *m_to;
};

} // namespace report

#pragma once
// The preview's printer setup: only what a print honours — the printer, the number of
// copies, the orientation and the page range. Its confirm button prints nothing.
#include "quickrep.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class QSpinBox;

namespace report {

class TPrinterSetup : public QDialog
{
    Q_OBJECT
public:
    // Preset from `settings` and `orientation`; `pageCount` bounds the page range.
    TPrinterSetup(const PrinterSettings &settings, QPageLayout::Orientation orientation, int pageCount,
                  QWidget *parent);

    // `base` with the choices made here.
    PrinterSettings settings(const PrinterSettings &base) const;
    QPageLayout::Orientation orientation() const;

private:
    QComboBox *m_printers;
    QSpinBox *m_copies;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QRadioButton *m_all;
    QRadioButton *m_range;
    QSpinBox *m_from;
    QSpinBox *m_to;
};

} // namespace report

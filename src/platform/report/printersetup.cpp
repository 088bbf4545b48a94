/*
 * Builds the printer setup dialog from the given settings and reads the choices back out of its
 * controls. The constructor fills the controls and connects them: a change of printer renews the
 * note about the cut frame, and the two page bounds push each other so that they stay in order.
 * Nothing is written to the caller's settings; after the dialog is accepted, the caller fetches a
 * changed copy from settings() and the page direction from orientation().
 */
#include "printersetup.h"

#include "printjob.h"
#include "texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TPrinterSetup::TPrinterSetup(const PrinterSettings &settings, QPageLayout::Orientation orientation,
                             int pageCount, QWidget *parent, const QRectF &frame)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("printerSetupDialog"));
    setWindowTitle(texts::printerSetupTitle);
    // An empty report counts as one page, so that the bounds below get a valid range from 1 up.
    pageCount = std::max(pageCount, 1);

    m_printers = named(new QComboBox(this), "printers");
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    const QString current =
        settings.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : settings.printerName;
    // A printer that is not in the list gives -1, which becomes the first entry. With an empty
    // list the box stays at index -1, which tellCut and settings() both check for.
    m_printers->setCurrentIndex(std::max(m_printers->findText(current), 0));
    m_frameCut = named(new QLabel(this), "frameCut");
    m_frameCut->setWordWrap(true);
    // The frame as the report stands now, in the orientation it has.
    const auto tellCut = [this, frame, orientation] {
        const QString cut = m_printers->currentIndex() >= 0
                                ? detail::frameCut(m_printers->currentText(), frame, orientation)
                                : QString();
        m_frameCut->setText(cut);
        m_frameCut->setVisible(!cut.isEmpty());
    };
    connect(m_printers, &QComboBox::currentIndexChanged, this, tellCut);
    // The printer was chosen before the signal was connected, so the first note has to be asked
    // for here.
    tellCut();
    m_copies = named(new QSpinBox(this), "copies");
    m_copies->setRange(1, 999);
    m_copies->setValue(std::max(settings.copies, 1));

    // The radio buttons are children of their group box, which makes them exclude each other only
    // within it; orientation and page range stay independent.
    auto *orientationBox = new QGroupBox(texts::printerSetupOrientation, this);
    m_portrait = named(new QRadioButton(texts::printerSetupPortrait, orientationBox), "portrait");
    m_landscape = named(new QRadioButton(texts::printerSetupLandscape, orientationBox), "landscape");
    (orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);

    auto *rangeBox = new QGroupBox(texts::printerSetupPages, this);
    m_all = named(new QRadioButton(texts::printerSetupAllPages, rangeBox), "printAll");
    m_range = named(new QRadioButton(texts::printerSetupPagesFrom, rangeBox), "printRange");
    m_from = named(new QSpinBox(rangeBox), "from");
    m_to = named(new QSpinBox(rangeBox), "to");
    const bool ranged = settings.firstPage > 0 || settings.lastPage > 0;
    // The range comes before the values, since a spin box limits each value to the range it has at
    // that moment.
    for (QSpinBox *bound : {m_from, m_to})
        bound->setRange(1, pageCount);
    // One bound is enough for a range: first 0 and last 4 show as 1 to 4, first 3 and last 0 as 3
    // to 3. printPages() reads such settings the same way.
    m_from->setValue(ranged ? std::max(settings.firstPage, 1) : 1);
    m_to->setValue(ranged ? std::max(settings.lastPage, settings.firstPage) : pageCount);
    (ranged ? m_range : m_all)->setChecked(true);
    const auto enableBounds = [this] {
        m_from->setEnabled(m_range->isChecked());
        m_to->setEnabled(m_range->isChecked());
    };
    connect(m_range, &QRadioButton::toggled, this, enableBounds);
    enableBounds();
    // With 2 to 5 shown, raising the first bound to 7 makes it 7 to 7; lowering the last to 4 then
    // makes it 4 to 4. Setting an unchanged value emits no signal, so the two connections do not
    // call each other endlessly.
    connect(m_from, &QSpinBox::valueChanged, this,
            [this](int from) { m_to->setValue(std::max(m_to->value(), from)); });
    connect(m_to, &QSpinBox::valueChanged, this,
            [this](int to) { m_from->setValue(std::min(m_from->value(), to)); });
    auto *rangeRow = new QHBoxLayout(rangeBox);
    rangeRow->addWidget(m_all);
    rangeRow->addWidget(m_range);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(texts::printerSetupPagesTo, rangeBox));
    rangeRow->addWidget(m_to);

    auto *buttons =
        named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(texts::printerSetupPrinter, m_printers);
    form->addRow(m_frameCut);
    form->addRow(texts::printerSetupCopies, m_copies);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientationBox);
    layout->addWidget(rangeBox);
    layout->addWidget(buttons);
}

// Starts from a copy of the base, so that fields without a control here are kept, as is the
// printer name when no printer is listed. Both bounds at 0 mean all pages.
PrinterSettings TPrinterSetup::settings(const PrinterSettings &base) const
{
    PrinterSettings result = base;
    if (m_printers->currentIndex() >= 0)
        result.printerName = m_printers->currentText();
    result.copies = m_copies->value();
    if (m_range->isChecked()) {
        result.firstPage = m_from->value();
        result.lastPage = m_to->value();
    } else {
        result.firstPage = result.lastPage = 0;
    }
    return result;
}

QPageLayout::Orientation TPrinterSetup::orientation() const
{
    return m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace report

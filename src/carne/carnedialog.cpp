/*
 * Plans a series of instalment notes over one base note and shows the resulting list before
 * printing. The widgets hold the choices: plan() reads them afresh at each call, problem() judges
 * them and notes() builds one note per instalment. A change to the count, first date, interval or
 * amount choice runs refresh(), which shows the problem or rebuilds the list, and then the line
 * about pages. Callers need an empty problem() before they use plan() or notes().
 */
#include "carnedialog.h"

#include "dateedit/dateedit.h"
#include "notevalues.h"
#include "rtl/dates.h"
#include "rtl/numbers.h"
#include "texts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr int kLargestTypedCount = 999;

// A spin box whose text, even while it is no number yet, is what the dialog reads. Enter over
// such a text goes to the dialog as it is: the spin box would put the count before it back.
class CountBox : public QSpinBox
{
public:
    using QSpinBox::lineEdit;
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        bool number = false;
        cleanText().toInt(&number);
        if (!number && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // An ignored key event goes on to the parent, where QDialog clicks its default button
            // if that is enabled. refresh() has disabled it while the text is no number, so the
            // window stays open with its message.
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

QString figure(qint64 cents)
{
    // Divided as Extended to keep the centavos: 1234 becomes 12.34, where integer division would
    // give 12.
    return rtl::formatNumber(rtl::Extended(cents) / 100, rtl::regionalSettings());
}

// The typed amount in cents, when it reads as a number that fits.
std::optional<qint64> typedCents(const QString &text)
{
    const std::optional<rtl::Extended> amount = batch::readAmount(text, rtl::regionalSettings());
    // Written as !(>= 0) so that a NaN is refused along with negative amounts.
    if (!amount || !(*amount >= 0))
        return std::nullopt;
    const std::optional<std::uint64_t> cents = rtl::roundedCents(*amount);
    // The rounded cents are unsigned; above the signed maximum the cast below could not hold them.
    if (!cents || *cents > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(*cents);
}

} // namespace

// refresh() writes to the list, the labels and the print button, so its connections come after all
// of them exist. Values set on the way there do not reach it, and the one call at the end fills
// the window.
CarneDialog::CarneDialog(const note::Note &base, const QString &amountText, QDate firstDue, QWidget *parent)
    : QDialog(parent)
    , m_base(base)
    , m_amountText(amountText)
{
    setObjectName(QStringLiteral("carneDialog"));
    setWindowTitle(texts::carneTitle);
    setModal(true);

    // Kept under its own type too: lineEdit() is public in CountBox but protected in QSpinBox, and
    // its signal is connected below.
    auto *count = new CountBox(this);
    m_count = count;
    m_count->setObjectName(QStringLiteral("instalments"));
    // Any count can be entered, typed, pasted or by the arrows; one the carnê cannot take is
    // refused with its message, never left for the count before it.
    m_count->setRange(0, kLargestTypedCount);
    m_count->setValue(12);

    m_firstDue = new TDateEdit(this);
    m_firstDue->setObjectName(QStringLiteral("firstDueDate"));
    m_firstDue->setDate(firstDue);

    m_monthly = new QRadioButton(texts::carneMonthly, this);
    m_monthly->setObjectName(QStringLiteral("monthly"));
    m_monthly->setChecked(true);
    m_everyDays = new QRadioButton(texts::carneEveryDays, this);
    m_everyDays->setObjectName(QStringLiteral("everyDays"));
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("intervalDays"));
    m_days->setRange(1, 366);
    m_days->setValue(30);
    // All four radio buttons have the dialog as parent, and Qt makes ungrouped siblings exclude
    // each other. Each pair therefore gets a group, and this one must exist before m_total is
    // checked, or that would uncheck m_monthly.
    auto *intervalGroup = new QButtonGroup(this);
    intervalGroup->addButton(m_monthly);
    intervalGroup->addButton(m_everyDays);
    auto *interval = new QHBoxLayout;
    interval->addWidget(m_monthly);
    interval->addSpacing(12);
    interval->addWidget(m_everyDays);
    interval->addWidget(m_days);
    interval->addWidget(new QLabel(texts::carneDays, this));
    interval->addStretch();

    const std::optional<qint64> cents = typedCents(amountText);
    m_total = new QRadioButton(texts::carneAmountTotal, this);
    m_total->setObjectName(QStringLiteral("amountTotal"));
    m_total->setChecked(true);
    m_each = new QRadioButton(texts::carneAmountEach, this);
    m_each->setObjectName(QStringLiteral("amountEach"));
    auto *amountGroup = new QButtonGroup(this);
    amountGroup->addButton(m_total);
    amountGroup->addButton(m_each);
    auto *amount = new QHBoxLayout;
    amount->addWidget(m_total);
    amount->addSpacing(12);
    amount->addWidget(m_each);
    amount->addStretch();

    m_perPage = new QComboBox(this);
    m_perPage->setObjectName(QStringLiteral("perPage"));
    m_perPage->addItem(texts::carneOnePerPage, 1);
    m_perPage->addItem(texts::carneTwoPerPage, 2);

    auto *form = new QFormLayout;
    form->addRow(texts::carneInstalments, m_count);
    form->addRow(texts::carneFirstDue, m_firstDue);
    form->addRow(texts::carneInterval, interval);
    form->addRow(cents ? texts::carneAmount.arg(figure(*cents)) : texts::carneAmountUnread, amount);
    form->addRow(texts::carnePerPage, m_perPage);
    m_perPageNote = new QLabel(this);
    m_perPageNote->setObjectName(QStringLiteral("perPageNote"));
    m_perPageNote->setWordWrap(true);
    m_perPageNote->hide();
    form->addRow(QString(), m_perPageNote);
    // Connected only now because adding the first item already moves the index from -1 to 0, and
    // showPages() needs m_perPageNote to exist.
    connect(m_perPage, &QComboBox::currentIndexChanged, this, &CarneDialog::showPages);

    m_schedule = new QTreeWidget(this);
    m_schedule->setObjectName(QStringLiteral("schedule"));
    m_schedule->setRootIsDecorated(false);
    m_schedule->setHeaderLabels({texts::carneColumnNumber, texts::carneColumnDue, texts::carneColumnAmount});
    m_schedule->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_schedule->setFocusPolicy(Qt::NoFocus);
    m_schedule->setMinimumHeight(220);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));

    auto *buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(texts::carnePrint, QDialogButtonBox::AcceptRole);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setDefault(true);
    QPushButton *cancel = buttons->addButton(texts::carneCancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (problem().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_schedule);
    layout->addWidget(m_summary);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    // The arrows set the text without its signal, typing a text that is no number yet sets no value.
    connect(m_count, &QSpinBox::valueChanged, this, &CarneDialog::refresh);
    connect(count->lineEdit(), &QLineEdit::textChanged, this, &CarneDialog::refresh);
    // Changing the days also chooses that interval. When it is already chosen no button toggles,
    // so the explicit refresh() is what updates the list.
    connect(m_days, &QSpinBox::valueChanged, this, [this] {
        m_everyDays->setChecked(true);
        refresh();
    });
    connect(m_firstDue, &TDateEdit::change, this, &CarneDialog::refresh);
    connect(intervalGroup, &QButtonGroup::buttonToggled, this, &CarneDialog::refresh);
    connect(amountGroup, &QButtonGroup::buttonToggled, this, &CarneDialog::refresh);
    refresh();
    m_count->setFocus();
    m_count->selectAll();
}

CarneDialog::~CarneDialog() = default;

// An unreadable count or amount becomes 0 here, which is why problem() tests both before it trusts
// a plan. cents holds the typed figure either way; amount tells whether it is the total or one
// instalment.
batch::CarnePlan CarneDialog::plan() const
{
    batch::CarnePlan plan;
    plan.count = typedCount().value_or(0);
    plan.firstDue = m_firstDue->date();
    plan.interval =
        m_monthly->isChecked() ? batch::Interval::monthly() : batch::Interval::everyDays(m_days->value());
    plan.cents = typedCents(m_amountText).value_or(0);
    plan.amount =
        m_total->isChecked() ? batch::CarnePlan::Amount::Total : batch::CarnePlan::Amount::EachInstalment;
    return plan;
}

// Reads the text, not value(): in an emptied field value() still gives the last count, such as 12,
// and the list would be built for it.
std::optional<int> CarneDialog::typedCount() const
{
    bool ok = false;
    const int count = m_count->cleanText().toInt(&ok);
    return ok ? std::optional<int>(count) : std::nullopt;
}

// Only the first problem is told. Count and amount come before planError(), which would see just
// the 0 that plan() puts in their place and could not quote the typed text.
QString CarneDialog::problem() const
{
    if (!typedCount())
        return texts::carneCountMissing.arg(batch::kMinInstalments).arg(batch::kMaxInstalments);
    if (m_amountText.trimmed().isEmpty())
        return texts::carneNoAmount;
    if (!typedCents(m_amountText))
        return texts::carneBadAmount.arg(m_amountText);
    return batch::planError(plan());
}

// The constructor has already refreshed without a planner, so the line about pages is worked out
// again here. An empty planner hides it.
void CarneDialog::setPagePlanner(PagePlanner planner)
{
    m_planner = std::move(planner);
    showPages();
}

void CarneDialog::showPages()
{
    QString text;
    if (m_planner && notesPerPage() == 2 && problem().isEmpty()) {
        const std::vector<note::Note> all = notes();
        const int count = int(all.size());
        const Pages pages = m_planner(all, 2);
        // Tested first, so a plan of one note that goes alone gets this text and not the next. Of
        // 12 notes, 12 alone end here, 1 and 3 take the following branches, and 0 leaves the line
        // hidden.
        if (pages.alone == count)
            text = texts::onePerPageGuarantors.arg(count);
        else if (pages.alone == 1)
            text = texts::onePerPageOne.arg(count).arg(pages.pages);
        else if (pages.alone > 1)
            text = texts::onePerPageSome.arg(pages.alone).arg(count).arg(pages.pages);
    }
    m_perPageNote->setText(text);
    m_perPageNote->setVisible(!text.isEmpty());
}

std::vector<note::Note> CarneDialog::notes() const
{
    return batch::carneNotes(m_base, batch::instalments(m_base.numero, plan()), rtl::regionalSettings());
}

int CarneDialog::notesPerPage() const
{
    return m_perPage->currentData().toInt();
}

void CarneDialog::refresh()
{
    const QString why = problem();
    m_problem->setText(why);
    m_problem->setVisible(!why.isEmpty());
    m_print->setEnabled(why.isEmpty());
    // Cleared before the early return, so that a refused choice does not stand beside the rows of
    // the previous plan.
    m_schedule->clear();
    showPages();
    if (!why.isEmpty()) {
        m_summary->clear();
        return;
    }
    qint64 total = 0;
    QList<QTreeWidgetItem *> items;
    for (const batch::Instalment &instalment : batch::instalments(m_base.numero, plan())) {
        auto *item = new QTreeWidgetItem({instalment.numero,
                                          rtl::formatShortDate(instalment.dueDate, rtl::regionalSettings()),
                                          figure(instalment.cents)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
        // Summed from the rows because the plan's cents may be one instalment's: 12 of 5000 cents
        // make 60000.
        total += instalment.cents;
    }
    // The tree owns the items from here on and deletes them at the next clear().
    m_schedule->addTopLevelItems(items);
    m_summary->setText(texts::carneSummary.arg(items.size()).arg(figure(total)));
}

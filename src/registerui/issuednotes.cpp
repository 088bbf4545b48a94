/*
 * Turns the search text, the period and the state filter into one query on the register, and shows
 * the rows found, their total and the selected note's guarantors. Filter changes end in refresh(),
 * typed text after a short pause; it reruns the model's query and then adds up the loaded rows or
 * starts a count on a pool thread, whose result showCount() writes. The model keeps the last
 * filter and sort order, so sorting and filtering each reuse the other's setting. The view sits on
 * a proxy, so its indexes must be mapped to the source before they serve as model rows. Pages, new
 * notes and payments start from the record that selected() reads again from the register.
 */
#include "issuednotes.h"

#include "noteaccounts.h"
#include "paymenttexts.h"

#include "forms/elidinglabel.h"
#include "registerdesk.h"
#include "rtl/clock.h"
#include "rtl/numbers.h"
#include "rtl/regional.h"
#include "texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QSemaphore>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace registryui {

namespace {

// The position of a column by its register name, -1 for an unknown one. It serves as a model
// column because the list query's columns are taken to come in the order of columns().
int column(const char *name)
{
    return int(registry::Register::columns().indexOf(QLatin1String(name)));
}

} // namespace

RecordModel::RecordModel(registry::Register &reg, QObject *parent)
    : QSqlQueryModel(parent)
    , m_register(reg)
{
}

// The filter is kept even when the query fails, so a later sort() tries the same one again.
bool RecordModel::setFilter(const registry::Filter &filter)
{
    m_filter = filter;
    return run();
}

// Sorts by a new query, not in memory, so the order covers the whole result and not just the rows
// fetched so far. The parameter hides the function column(), which is why the calls below name the
// namespace.
void RecordModel::sort(int column, Qt::SortOrder order)
{
    // The figure sorts by its amount, not by its text.
    m_column = column == registryui::column("valor") ? registryui::column("cents") : column;
    m_descending = order == Qt::DescendingOrder;
    run();
}

// Runs the query for the filter and order now held. Both outcomes reset the model, and the
// summaries, the proxy and the details line follow from that reset.
bool RecordModel::run()
{
    QSqlQuery query;
    if (!m_register.prepareList(query, m_filter, m_column, m_descending)) {
        // The message is taken first; clear() then removes the old rows, which would otherwise
        // pass for matches of the new filter.
        m_error = query.lastError().text();
        clear();
        return false;
    }
    m_error.clear();
    setQuery(std::move(query));
    // Titles go by position, so their order has to follow the register's columns. They are set
    // after the query because setHeaderData() refuses a section the model does not have yet.
    const QStringList titles = {QString(),
                                texts::registerColumnRecorded,
                                texts::registerColumnIssued,
                                texts::registerColumnNumber,
                                texts::registerColumnPayee,
                                texts::registerColumnPayeeDocument,
                                texts::registerColumnMaker,
                                texts::registerColumnMakerDocument,
                                texts::registerColumnAmount,
                                QString(),
                                texts::registerColumnPrinter,
                                texts::registerColumnFile,
                                texts::registerColumnCopies,
                                texts::registerColumnUser,
                                texts::registerColumnStatus,
                                QString(),
                                QString()};
    for (int i = 0; i < titles.size(); ++i)
        setHeaderData(i, Qt::Horizontal, titles[i]);
    return true;
}

// Only the displayed text is reworded; the other roles give the stored value. record() reads
// through this method in the edit role, so callers get raw values and the call to record() below
// does not recurse without end.
QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    // "2024-03-05" is shown as "05/03/2024"; a text that is no ISO date gives an empty cell.
    if (index.column() == column("issue_date"))
        return QDate::fromString(value.toString(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    // A text marked as UTC is moved to the local clock: "2024-03-05T14:07:09.250Z" reads
    // "05/03/2024 11:07" three hours behind UTC.
    if (index.column() == column("recorded_at"))
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs)
            .toLocalTime()
            .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The status cell draws on three columns. Doubt about the job comes before the reprint mark,
    // so an uncertain reprint shows as uncertain; a file name selects the PDF wording.
    if (index.column() == column("uncertain")) {
        const QSqlRecord row = record(index.row());
        if (value.toInt() != 0)
            return row.value(QStringLiteral("file_name")).toString().isEmpty()
                       ? texts::registerStatusUncertain
                       : texts::registerStatusUncertainPdf;
        return row.value(QStringLiteral("first_uid")).toString().isEmpty() ? QString()
                                                                           : texts::registerStatusReprint;
    }
    return value;
}

bool RecordModel::isReprint(int row) const
{
    return !record(row).value(QStringLiteral("first_uid")).toString().isEmpty();
}

// Row numbers change with each query, so whatever must outlast one identifies a record by its uid.
QString RecordModel::uidAt(int row) const
{
    return record(row).value(QStringLiteral("uid")).toString();
}

// Builds the widgets, then the model chain, then the connections, and loads the list last:
// refresh() needs the view's columns and finds the payment actions among the children. The desk is
// held by reference and must outlive the window.
IssuedNotesWindow::IssuedNotesWindow(Desk &desk, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_desk(desk)
    , m_model(new AccountModel(desk.reg(), this))
    , m_search(new QLineEdit(this))
    , m_period(new QCheckBox(texts::registerPeriod, this))
    , m_from(new QDateEdit(this))
    , m_to(new QDateEdit(this))
    , m_view(new QTableView(this))
    , m_total(new forms::ElidingLabel(this)) // a register's long path must not widen the window
    , m_details(new QLabel(this))
    , m_showPage(new QPushButton(texts::registerShowPage, this))
    , m_newFrom(new QPushButton(texts::registerNewFrom, this))
    , m_typing(new QTimer(this))
    , m_counting(new QFutureWatcher<std::optional<registry::Register::Count>>(this))
{
    setObjectName(QStringLiteral("IssuedNotes"));
    setWindowTitle(texts::registerListTitle);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(texts::registerSearch);
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(texts::registerSearch);
    // Esc closes the list as it closes a dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    m_period->setObjectName(QStringLiteral("period"));
    m_from->setObjectName(QStringLiteral("from"));
    m_to->setObjectName(QStringLiteral("to"));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setEnabled(false);
    }
    // Set before the date signals are connected, so these defaults start no query. On 17 March
    // they give 1 to 17 March, used once the period is ticked.
    const QDate today = rtl::today();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    m_view->setObjectName(QStringLiteral("notes"));
    m_total->setObjectName(QStringLiteral("total"));
    m_showPage->setObjectName(QStringLiteral("showPage"));
    m_newFrom->setObjectName(QStringLiteral("newFrom"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_search, 1);
    filters->addWidget(m_period);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(texts::registerPeriodTo, this));
    filters->addWidget(m_to);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_total, 1);
    actions->addWidget(m_showPage);
    actions->addWidget(m_newFrom);
    // State, balance and payments of the selected note.
    auto *accounts = new AccountFilter(*static_cast<AccountModel *>(m_model), this);
    // The actions get callbacks, not a record: each click asks for the note selected at that
    // moment, and a change reloads the list.
    auto *payments = new PaymentActions(
        desk.reg(), [this] { return selected(); }, [this] { refresh(); }, this);
    // Only the open or the overdue notes: the register's query keeps them, whatever its limit.
    connect(payments->show(), &QComboBox::currentIndexChanged, this, &IssuedNotesWindow::refresh);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_details);
    layout->addWidget(payments);
    layout->addLayout(actions);

    m_view->setModel(accounts);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // The indicator comes first because enabling sorting sorts at once by whatever it shows; here
    // that is column 0, descending.
    m_view->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    m_view->setSortingEnabled(true);

    // Each keystroke restarts the timer, so the query runs once, 200 ms after the last one.
    m_typing->setSingleShot(true);
    m_typing->setInterval(200);
    connect(m_typing, &QTimer::timeout, this, &IssuedNotesWindow::refresh);
    connect(m_search, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    connect(m_period, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    connect(m_from, &QDateEdit::dateChanged, this, &IssuedNotesWindow::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &IssuedNotesWindow::refresh);
    connect(m_showPage, &QPushButton::clicked, this, &IssuedNotesWindow::showPage);
    connect(m_newFrom, &QPushButton::clicked, this, &IssuedNotesWindow::newFrom);
    connect(m_view, &QTableView::doubleClicked, this, &IssuedNotesWindow::showPage);
    // Must follow setModel(), which gives the view a new selection model. A reset clears the
    // current row without currentChanged, hence the second connection below; without it the former
    // note's guarantors would stay on show.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &IssuedNotesWindow::showDetails);
    connect(m_model, &QAbstractItemModel::modelReset, this, &IssuedNotesWindow::showDetails);
    connect(m_counting, &QFutureWatcherBase::finished, this, &IssuedNotesWindow::showCount);
    resize(1000, 500);
    refresh();
}

namespace {

// A count with the regional thousands separator ("12.345").
QString formatCount(qint64 count)
{
    QString digits = QString::number(count);
    // Works from the right, so an insertion does not shift the places still to come: 1234567
    // becomes "1234.567", then "1.234.567". A count below 1000 is left as it is.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, rtl::regionalSettings().thousandSeparator);
    return digits;
}

// The conversion comes before the division, so 123456 gives 1234.56; dividing the integers would
// lose the centavos.
QString formatCents(qint64 cents)
{
    return rtl::formatNumber(rtl::Extended(cents) / 100, rtl::regionalSettings());
}

} // namespace

// Reads the filters afresh and brings the rows, the dues and the total in line with them. It runs
// after typing, a change of period or state, and a change made by the payment actions.
void IssuedNotesWindow::refresh()
{
    registry::Filter filter;
    filter.text = m_search->text();
    if (m_period->isChecked()) {
        filter.from = m_from->date();
        filter.to = m_to->date();
    }
    bool cut = false;
    // Called only for the flag that tells whether words beyond the limit were dropped; the total
    // line then says so.
    registry::Register::searchWords(filter.text, &cut);
    m_counting->setFuture(QFuture<std::optional<registry::Register::Count>>()); // no longer shown
    m_pending = false;
    // What is open and overdue among the matches, whichever of them are listed.
    const registry::Filter matches = filter;
    auto *payments = findChild<PaymentActions *>();
    if (payments) {
        // The box's index is cast to the enum, so the entries added in PaymentActions must keep
        // the order of Filter::Show.
        filter.show = registry::Filter::Show(payments->show()->currentIndex());
        filter.today = rtl::today();
    }
    const bool listed = m_model->setFilter(filter);
    // Repeated after each query, since a failed one leaves the model without its record columns
    // and the header can lose their hidden state.
    for (const char *hidden : {"id", "cents", "first_uid", "uid"})
        m_view->setColumnHidden(column(hidden), true);
    // Two failures share the message: a closed register is named by its database file, a failed
    // query by its error.
    if (!m_desk.reg().isOpen() || !listed) {
        m_total->setText(texts::registerUnavailable.arg(
            m_desk.reg().isOpen() ? m_model->error() : m_desk.reg().config().databaseFile()));
        return;
    }
    if (payments) {
        const registry::Register::Dues dues = m_desk.reg().dues(matches, rtl::today());
        payments->setTotals(texts::accountTotals.arg(registry::brazilianAmount(dues.open),
                                                     registry::brazilianAmount(dues.overdue)));
    }
    // Each note once: a reprint is shown, not added again. When the model holds every match
    // (its first fetch took them all) its rows give the total; else the register counts and
    // adds up every match, and the view fetches the rows as they are scrolled to. That count
    // runs on a connection of its own: the line waits for it a moment, then says it is
    // counting until it ends, so that the rows never wait for it.
    m_countPrefix = cut ? texts::registerSearchCut.arg(registry::Register::kMaxSearchWords) + u' ' : QString();
    if (!m_model->canFetchMore()) {
        const int centsColumn = column("cents");
        // A negative amount adds nothing. Rows of 10000, a reprint of 10000 and -1 give 10000,
        // shown as one hundred.
        qint64 cents = 0;
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (!m_model->isReprint(row))
                cents += qMax<qint64>(0, m_model->record(row).value(centsColumn).toLongLong());
        m_total->setText(m_countPrefix + texts::registerTotal.arg(formatCents(cents)));
        return;
    }
    // Shared by the task and this method, because either may finish first: when the wait below
    // runs out, refresh() returns while the count still needs both objects.
    auto promise = std::make_shared<QPromise<std::optional<registry::Register::Count>>>();
    auto done = std::make_shared<QSemaphore>();
    // countApart() is called here, on the window's thread; only the function it returns runs in
    // the pool.
    QThreadPool::globalInstance()->start([promise, done, count = m_desk.reg().countApart(filter)] {
        promise->start();
        promise->addResult(count());
        promise->finish();
        // Released after finish(), so a successful wait below finds a finished future and
        // showCount() can read it at once.
        done->release();
    });
    m_counting->setFuture(promise->future());
    // Set before the wait because showCount() clears it. With the default of 25 ms, a count of 10
    // ms is shown straight away, while one of 300 ms first shows the counting text and arrives by
    // the watcher's signal.
    m_pending = true;
    if (done->tryAcquire(1, m_countWait))
        showCount();
    else
        m_total->setText(m_countPrefix + texts::registerCounting);
}

// The figures of the count now watched, once it has ended; a count of an earlier filter is
// no longer watched and never shown.
void IssuedNotesWindow::showCount()
{
    const QFuture<std::optional<registry::Register::Count>> future = m_counting->future();
    // The empty future that refresh() sets also counts as finished but carries no result. A count
    // shown within the wait comes here again by the signal and writes the same text.
    if (!future.isFinished() || future.resultCount() == 0)
        return;
    const std::optional<registry::Register::Count> all = future.result();
    m_pending = false;
    // The future has a result, but the count itself gave no figures: the line says it failed
    // instead of showing zero.
    if (!all) {
        m_total->setText(m_countPrefix + texts::registerCountFailed);
        return;
    }
    m_total->setText(m_countPrefix +
                     (all->records > registry::Register::kListLimit
                          ? texts::registerTotalNewest.arg(formatCount(registry::Register::kListLimit),
                                                           formatCount(all->records), formatCents(all->cents))
                          : texts::registerTotal.arg(formatCents(all->cents))));
}

// Nothing when no row is current or the register has no such uid. The record is read from the
// register, not put together from the row, so it carries the guarantors too. The cast relies on
// the constructor giving the view a proxy model.
std::optional<registry::Record> IssuedNotesWindow::selected() const
{
    const QModelIndex current = static_cast<QSortFilterProxyModel *>(m_view->model())->mapToSource(m_view->currentIndex());
    if (!current.isValid())
        return std::nullopt;
    return m_desk.reg().byUid(m_model->uidAt(current.row()));
}

void IssuedNotesWindow::showPage()
{
    if (const auto record = selected())
        m_desk.showPage(*record);
}

void IssuedNotesWindow::showDetails()
{
    QStringList lines;
    if (const auto record = selected()) {
        for (const note::Guarantor &guarantor : record->note.avalistas) {
            QString line = texts::registerGuarantorLine.arg(guarantor.nome, guarantor.documento);
            if (guarantor.married())
                line += texts::registerSpouseLine.arg(guarantor.conjugeNome, guarantor.conjugeCpf);
            lines << line;
        }
    }
    // With no note selected the list of lines is empty as well, so the same text shows.
    m_details->setText(lines.isEmpty() ? texts::registerNoGuarantor : lines.join(u'\n'));
}

void IssuedNotesWindow::newFrom()
{
    if (const auto record = selected())
        m_desk.newNoteFrom(*record);
}

} // namespace registryui

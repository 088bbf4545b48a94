// SPDX-License-Identifier: GPL-3.0-or-later
#include "noteaccounts.h"

#include "notestate.h"
#include "paymenttexts.h"
#include "receipt.h"
#include "rtl/clock.h"
#include "report/printing.h"
#include "report/quickrep.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace registryui {

namespace {

// Worked out on each call from today's date and not stored with the summary, so a note falls
// overdue at midnight without a new query.
registry::StateOnDay stateOf(const registry::NoteSummary &summary)
{
    return registry::noteState(summary.cents, summary.paid, summary.dueDate, summary.returned, summary.cancelled,
                               rtl::today());
}

// "1.234,56" (or "1234,56", "R$ 10") in cents; nothing for anything else.
std::optional<qint64> readCents(const QString &text)
{
    // Points are accepted only before groups of three digits and the comma only before one or two:
    // "1.234,5" passes, "1234.56" and "1.23" do not. A sign is refused, so the result is never
    // negative.
    static const QRegularExpression figure(
        QStringLiteral("^(?:R\\$\\s*)?(\\d{1,3}(?:\\.\\d{3})*|\\d+)(?:,(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = figure.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 units = QString(m.captured(1)).remove(u'.').toLongLong();
    // Padded on the right, as a single digit means tenths: "12,5" gives "50" and 1250 cents, and
    // "12" gives "00" and 1200.
    const QString centavos = m.captured(2).leftJustified(2, u'0');
    return units * 100 + centavos.toLongLong();
}

// The line serves both the list of events and the pickers for a reversal or a receipt, which find
// the chosen payment by this text.
QString eventLine(const registry::NoteEvent &event)
{
    const QString day = event.date.toString(QStringLiteral("dd/MM/yyyy"));
    switch (event.kind) {
    case registry::NoteEvent::Kind::Payment:
        return texts::eventPayment.arg(day, registry::brazilianAmount(event.cents), registry::formName(event.form),
                                       event.userName);
    case registry::NoteEvent::Kind::Reversal:
        return texts::eventReversal.arg(day, registry::brazilianAmount(event.cents), event.userName);
    case registry::NoteEvent::Kind::Returned:
        return texts::eventReturned.arg(day, event.userName);
    case registry::NoteEvent::Kind::Cancelled:
        return texts::eventCancelled.arg(day, event.remark, event.userName);
    }
    return QString();
}

} // namespace

// Connected here, ahead of the proxy and the window, so the summaries are renewed before those
// handle the same signal and ask for cells. rowsInserted covers the rows fetched later, as the
// view is scrolled.
AccountModel::AccountModel(registry::Register &reg, QObject *parent)
    : RecordModel(reg, parent)
    , m_reg(reg)
{
    connect(this, &QAbstractItemModel::modelReset, this, &AccountModel::summarize);
    connect(this, &QAbstractItemModel::rowsInserted, this, &AccountModel::summarize);
}

// Asks for the summaries of the loaded rows in one call, not one for each cell, and replaces the
// whole table, so notes no longer listed drop out. It relies on column 0 being the note's id.
void AccountModel::summarize()
{
    QList<qint64> ids;
    for (int row = 0; row < rowCount(); ++row)
        ids << record(row).value(0).toLongLong();
    m_summaries = ids.isEmpty() ? QHash<qint64, registry::NoteSummary>() : registry::noteSummaries(m_reg, ids);
}

// Two columns follow those of the query, the state and then the balance: after 17 record columns
// they are 17 and 18. The count comes from the base class, so it adapts to the query.
int AccountModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : QSqlQueryModel::columnCount() + 2;
}

// Looks up by note id, not by row. Nothing comes back for a note without a summary, and its state
// and balance cells then stay empty.
std::optional<registry::NoteSummary> AccountModel::summaryAt(int row) const
{
    const auto found = m_summaries.constFind(record(row).value(0).toLongLong());
    if (found == m_summaries.cend())
        return std::nullopt;
    return *found;
}

// The number behind a cell of the two added columns, since their texts would sort wrongly. A note
// without an amount gets -1, just below a settled one at 0. Overdue notes get their days negated,
// so 30 days (-30) comes before 5 days (-5) in ascending order; other states use their enum value.
QVariant AccountModel::sortKey(int row, int column) const
{
    const auto summary = summaryAt(row);
    if (!summary)
        return QVariant();
    if (column == balanceColumn())
        return summary->cents < 0 ? qint64(-1) : summary->cents - summary->paid;
    const registry::StateOnDay state = stateOf(*summary);
    return state.state == registry::NoteState::Vencida ? -state.daysOverdue : int(state.state);
}

QVariant AccountModel::data(const QModelIndex &index, int role) const
{
    // The record columns keep the base class's wording. What follows answers only for state and
    // balance, and only for the text and its alignment.
    if (index.column() < stateColumn())
        return RecordModel::data(index, role);
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == balanceColumn() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    const auto summary = summaryAt(index.row());
    if (!summary)
        return QVariant();
    // A negative amount means that the note states none, so there is no balance to show; 10000
    // with 3000 paid shows the amount for 7000.
    if (index.column() == balanceColumn())
        return summary->cents < 0 ? QString() : registry::brazilianAmount(summary->cents - summary->paid);
    const registry::StateOnDay state = stateOf(*summary);
    QString text = registry::stateName(state.state);
    // An overdue note shows its days in place of the state's name.
    if (state.state == registry::NoteState::Vencida)
        text = texts::accountOverdueDays.arg(state.daysOverdue);
    return text;
}

// The base class has titles for the query's columns only; the two added ones are named here.
QVariant AccountModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= stateColumn())
        return section == stateColumn() ? texts::accountColumnState : texts::accountColumnBalance;
    return RecordModel::headerData(section, orientation, role);
}

// Puts the balance and state columns in order in memory, while the record columns stay sorted by
// the register. Dynamic sorting is off, so the proxy does not sort again by itself when the source
// changes; it does so when sort() is called.
AccountFilter::AccountFilter(AccountModel &model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
{
    setSourceModel(&model);
    setDynamicSortFilter(false);
}

// Record columns go to the register's query, which orders all the matches. State and balance are
// not among its columns, so the proxy orders the rows loaded so far.
void AccountFilter::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && column < m_model.stateColumn()) {
        // Column -1 puts the proxy back in source order; otherwise an earlier sort by balance
        // would rearrange the rows the register has just ordered.
        QSortFilterProxyModel::sort(-1);
        m_model.sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

// For a descending order Qt swaps the two sides, so the reversed row comparison below cancels the
// swap and the source order stands.
bool AccountFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The view may sort here by a records' column too: the register's order, kept either way.
    if (left.column() < m_model.stateColumn())
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
    // Compared as numbers, not as shown: 90000 cents come before 100000, though "900,00" would
    // follow "1.000,00" as text. Anything but a clear Less counts as not less.
    const QVariant a = m_model.sortKey(left.row(), left.column());
    const QVariant b = m_model.sortKey(right.row(), right.column());
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// A row of buttons that act on the selected note, with the state filter and the totals. Both
// callbacks are kept and called long after this returns, so what they capture must live as long as
// the widget. One report object serves the receipts, protests and discharges.
PaymentActions::PaymentActions(registry::Register &reg, std::function<std::optional<registry::Record>()> selected,
                               std::function<void()> changed, QWidget *parent)
    : QWidget(parent)
    , m_reg(reg)
    , m_payments(reg)
    , m_selected(std::move(selected))
    , m_changed(std::move(changed))
    , m_show(new QComboBox(this))
    , m_totals(new QLabel(this))
    , m_page(new TQuickRep(this))
{
    m_page->setObjectName(QStringLiteral("pageReport"));
    m_totals->setObjectName(QStringLiteral("accountTotals"));
    m_show->setObjectName(QStringLiteral("show"));
    // The order is part of the contract: the window turns the chosen index straight into the
    // register's filter value.
    m_show->addItems({texts::accountShowAll, texts::accountShowOpen, texts::accountShowOverdue});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_show);
    // Each row ties an object name, a caption and a slot, so a new action needs one row here and
    // its method. The captions are references, used only within the loop below.
    const struct
    {
        const char *name;
        const QString &text;
        void (PaymentActions::*slot)();
    } buttons[] = {{"pay", texts::accountPay, &PaymentActions::pay},
                   {"reverse", texts::accountReverse, &PaymentActions::reverse},
                   {"receipt", texts::accountReceipt, &PaymentActions::receiptAgain},
                   {"returned", texts::accountReturn, &PaymentActions::returned},
                   {"cancel", texts::accountCancel, &PaymentActions::cancel},
                   {"events", texts::accountEvents, &PaymentActions::events},
                   {"protest", texts::accountProtest, &PaymentActions::protest},
                   {"discharge", texts::accountDischarge, &PaymentActions::discharge}};
    for (const auto &button : buttons) {
        auto *push = new QPushButton(button.text, this);
        push->setObjectName(QLatin1String(button.name));
        connect(push, &QPushButton::clicked, this, button.slot);
        layout->addWidget(push);
    }
    layout->addStretch(1);
    layout->addWidget(m_totals);
}

void PaymentActions::setTotals(const QString &text)
{
    m_totals->setText(text);
}

// Goes from the selection to the uid, the note's id and its account, and gives nothing if a step
// finds nothing. It is read anew for each action, so a button works on the account as it is now
// and not on the listed row.
std::optional<registry::NoteAccount> PaymentActions::account()
{
    const auto record = m_selected();
    if (!record)
        return std::nullopt;
    const auto id = m_payments.noteIdOf(record->uid);
    return id ? m_payments.account(*id) : std::nullopt;
}

void PaymentActions::refused(const registry::EventOutcome &outcome)
{
    rtl::showErrorBox(outcome.error);
}

// Shows paragraphs in the shared report. before runs ahead of each delivery and its answer goes
// back to the report; after gets true for a delivery, and for a failed one whether it may have got
// out all the same. Both are optional: a page that records nothing passes neither.
void PaymentActions::previewPage(const QStringList &paragraphs, const QString &title,
                                 const std::function<bool()> &before, const std::function<void(bool)> &after)
{
    // One report can show one page at a time, so an open preview is brought forward and the new
    // page is dropped. Neither callback runs then, and the caller must cope with that.
    if (m_page->isBusy() || report::openPreviewWindow(*m_page)) {
        if (QWidget *open = report::openPreviewWindow(*m_page)) {
            open->raise();
            open->activateWindow();
        }
        return;
    }
    receipt::ParagraphPage page(paragraphs);
    m_page->setDocument(&page);
    m_page->ReportTitle = title;
    if (before)
        m_page->BeforeDelivery = [before](const report::Delivery &) { return before(); };
    // Kept so that they can be cut again: the report outlives this call, and a later preview would
    // otherwise run these callbacks after the variables they refer to are gone.
    QList<QMetaObject::Connection> watches;
    if (after) {
        watches << connect(m_page, &TQuickRep::Delivered, this, [after] { after(true); });
        // A job that may have reached the spooler may have printed.
        watches << connect(m_page, &TQuickRep::DeliveryFailed, this,
                           [after](const report::Delivery &, bool uncertain) { after(uncertain); });
    }
    // Declared after page, so it runs before page is destroyed and the report is not left pointing
    // at it. It also runs when Preview() throws, which leaves the report clear for the next
    // document.
    const auto done = qScopeGuard([&] {
        for (const QMetaObject::Connection &watch : std::as_const(watches))
            disconnect(watch);
        m_page->BeforeDelivery = nullptr;
        m_page->setDocument(nullptr);
        m_page->ReportTitle.clear();
    });
    try {
        m_page->Preview();
    } catch (const rtl::Exception &error) {
        rtl::showErrorBox(error.message());
    }
}

// The wording depends on the account passed in and on the earlier instalments still open in the
// register at this moment. Two calls can therefore differ, which payWithReceipt() uses to notice a
// change.
QStringList PaymentActions::receiptOf(const registry::NoteAccount &account, const registry::NoteEvent &payment)
{
    receipt::ReceiptValues values = receipt::valuesOf(account, payment);
    values.openEarlier = registry::openEarlierInstalments(m_reg, account.noteId);
    return receipt::receiptParagraphs(values);
}

// Records a payment together with its receipt. The preview opens first with nothing recorded; the
// delivery begins the payment, and its outcome completes or drops it. If no receipt leaves, the
// user is asked whether to record the payment without one.
void PaymentActions::payWithReceipt(const registry::NoteAccount &account, const registry::NoteEvent &payment)
{
    // The payment is added to a copy, so the receipt is worded as if it were already recorded
    // while the register is still untouched.
    registry::NoteAccount after = account;
    after.events << payment;
    const QStringList shown = receiptOf(after, payment);
    // Both are shared by the callbacks and the code after the preview. pending holds a payment
    // begun but not completed; recorded says that a receipt has left and nothing more may be
    // recorded.
    std::unique_ptr<registry::PendingPayment> pending;
    bool recorded = false;
    // Journaled just before the receipt leaves, committed after: a copy printed or saved
    // again from the same preview records nothing more.
    const auto before = [&] {
        if (recorded)
            return true;
        pending = m_payments.begin(account.noteId, payment.date, payment.cents, payment.form, payment.remark);
        QString refusal = pending->outcome().error;
        if (pending->outcome().ok()) {
            // The receipt is worded again from the account as the register has it now and must
            // match the page on screen. If, say, another payment entered meanwhile alters a
            // paragraph, the delivery is refused, since the paper would no longer be true.
            registry::NoteAccount now = pending->before();
            now.events << pending->outcome().event;
            if (receiptOf(now, pending->outcome().event) == shown)
                return true;
            refusal = texts::receiptChanged;
        }
        // Given up before the message box opens, so no payment stays begun while the user reads
        // it.
        pending.reset();
        rtl::showErrorBox(texts::receiptNotRecorded.arg(refusal));
        return false;
    };
    const auto left = [&](bool out) {
        // Empty when a further copy leaves from the same preview: its payment was completed with
        // the first.
        if (!pending)
            return;
        // The receipt surely did not get out, so the payment is dropped; the preview is still
        // there, and another attempt begins a new one.
        if (!out) {
            pending.reset();
            return;
        }
        const registry::EventOutcome outcome = pending->delivered();
        pending.reset();
        // Set even when delivered() reports an error: the receipt is out, so neither a second copy
        // nor the question below may start the payment again.
        recorded = true;
        m_changed();
        if (!outcome.error.isEmpty())
            rtl::showErrorBox(texts::receiptWaits.arg(outcome.error));
    };
    previewPage(shown, texts::receiptJobTitle.arg(account.note.numero), before, left);
    // Drops a payment that was begun but had no outcome by the time the preview ended, so that it
    // cannot stand beside the one pay() may record below.
    pending.reset();
    if (recorded)
        return;
    // Reached when the preview was closed without a delivery, or never opened because another was
    // showing. Anything but a clear Yes records nothing, and No is the default.
    if (rtl::askYesNo(texts::payWithoutReceipt.arg(registry::brazilianAmount(payment.cents), account.note.numero),
                      rtl::MessageIcon::Warning, rtl::MessageAnswer::No) != rtl::MessageAnswer::Yes)
        return;
    const registry::EventOutcome outcome =
        m_payments.pay(account.noteId, payment.date, payment.cents, payment.form, payment.remark);
    if (!outcome.ok())
        refused(outcome);
    // The list is reloaded after a refusal too, as the note may have changed since it was read.
    m_changed();
}

// Asks for the date, amount, form and remark. open() returns at once, so the rest happens in the
// handlers, and the dialog deletes itself when closed.
void PaymentActions::pay()
{
    const auto note = account();
    if (!note)
        return;
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("payDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts::payDialogTitle.arg(note->note.numero));
    auto *date = new QDateEdit(rtl::today(), dialog);
    date->setObjectName(QStringLiteral("date"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    // Offers the whole balance. A note paid beyond its amount, or one that states none, offers
    // zero instead of a negative figure, which readCents() would refuse.
    auto *amount = new QLineEdit(registry::brazilianAmount(std::max<qint64>(0, note->balance().value_or(0))), dialog);
    amount->setObjectName(QStringLiteral("amount"));
    auto *form = new QComboBox(dialog);
    form->setObjectName(QStringLiteral("form"));
    // The form travels as item data and not as the row's index, so the entries can be put in
    // another order without changing what is recorded.
    for (const auto kind : {registry::PaymentForm::Dinheiro, registry::PaymentForm::Pix, registry::PaymentForm::Cartao,
                            registry::PaymentForm::Cheque, registry::PaymentForm::Transferencia,
                            registry::PaymentForm::Outro})
        form->addItem(registry::formName(kind), int(kind));
    auto *remark = new QLineEdit(dialog);
    remark->setObjectName(QStringLiteral("remark"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto *layout = new QFormLayout(dialog);
    layout->addRow(texts::payDialogDate, date);
    layout->addRow(texts::payDialogAmount.arg(registry::brazilianAmount(note->balance().value_or(0))), amount);
    layout->addRow(texts::payDialogForm, form);
    layout->addRow(texts::payDialogRemark, remark);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Only the id is carried into the handler; the account may change while the dialog is open and
    // is read again there.
    const qint64 noteId = note->noteId;
    connect(buttons, &QDialogButtonBox::accepted, dialog, [=, this] {
        const auto cents = readCents(amount->text());
        if (!cents) {
            rtl::showErrorBox(texts::payDialogBadAmount);
            return;
        }
        // A check ahead of the preview; payWithReceipt() does the recording. A refusal, like an
        // unreadable amount, leaves the dialog open with what was typed.
        const registry::EventOutcome outcome =
            m_payments.wouldPay(noteId, date->date(), *cents, registry::PaymentForm(form->currentData().toInt()),
                                remark->text().trimmed());
        if (!outcome.ok()) {
            refused(outcome);
            return;
        }
        dialog->accept();
        // The receipt's preview follows, once the dialog has gone.
        QTimer::singleShot(0, this, [this, noteId, event = outcome.event] {
            if (const auto current = m_payments.account(noteId))
                payWithReceipt(*current, event);
        });
    });
    dialog->open();
}

// Lets the user pick a payment and undoes it by an event dated today. Only payments that still
// stand are offered, so one already reversed cannot be chosen again.
void PaymentActions::reverse()
{
    const auto note = account();
    if (!note)
        return;
    // Filled side by side: the dialog hands back only the chosen text, and its place in items
    // gives the uid.
    QStringList items;
    QStringList uids;
    for (const registry::NoteEvent &event : note->events)
        if (note->standingPayment(event.uid)) {
            items << eventLine(event);
            uids << event.uid;
        }
    if (items.isEmpty()) {
        rtl::showInformation(texts::noPayments);
        return;
    }
    auto *dialog = new QInputDialog(window());
    dialog->setObjectName(QStringLiteral("reverseDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts::pickPaymentTitle.arg(note->note.numero));
    dialog->setLabelText(texts::accountReverse);
    dialog->setComboBoxItems(items);
    const qint64 noteId = note->noteId;
    connect(dialog, &QInputDialog::textValueSelected, this, [=, this](const QString &chosen) {
        const registry::EventOutcome outcome =
            m_payments.reverse(noteId, uids.value(items.indexOf(chosen)), rtl::today());
        if (!outcome.ok())
            refused(outcome);
        m_changed();
    });
    dialog->open();
}

// Shows the receipt of an earlier payment again. Unlike reverse() it offers every payment,
// reversed ones included, and since previewPage() gets no callbacks nothing is recorded.
void PaymentActions::receiptAgain()
{
    const auto note = account();
    if (!note)
        return;
    QStringList items;
    QList<registry::NoteEvent> payments;
    for (const registry::NoteEvent &event : note->events)
        if (event.kind == registry::NoteEvent::Kind::Payment) {
            items << eventLine(event);
            payments << event;
        }
    if (items.isEmpty()) {
        rtl::showInformation(texts::noPayments);
        return;
    }
    auto *dialog = new QInputDialog(window());
    dialog->setObjectName(QStringLiteral("receiptDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts::pickPaymentTitle.arg(note->note.numero));
    dialog->setLabelText(texts::accountReceipt);
    dialog->setComboBoxItems(items);
    // The handlers run after this method has returned, so they hold the account by value, as it
    // was when the dialog opened.
    const registry::NoteAccount copy = *note;
    connect(dialog, &QInputDialog::textValueSelected, this, [=, this](const QString &chosen) {
        const registry::NoteEvent payment = payments.value(items.indexOf(chosen));
        // Waits for the next turn of the event loop, so the picker can close before the preview
        // opens.
        QTimer::singleShot(0, this, [this, copy, payment] {
            previewPage(receiptOf(copy, payment), texts::receiptJobTitle.arg(copy.note.numero));
        });
    });
    dialog->open();
}

// Records that the note went back to its maker, dated today. The question has No as its default,
// so a stray Enter changes nothing.
void PaymentActions::returned()
{
    const auto note = account();
    if (!note)
        return;
    if (rtl::askYesNo(texts::returnQuestion.arg(note->note.numero), rtl::MessageIcon::None, rtl::MessageAnswer::No) !=
        rtl::MessageAnswer::Yes)
        return;
    const registry::EventOutcome outcome = m_payments.returnToMaker(note->noteId, rtl::today());
    if (!outcome.ok())
        refused(outcome);
    m_changed();
}

// Asks for a date and a reason and records the cancellation. The reason is not checked here: the
// register refuses a bad one as Invalid, and that answer decides whether the dialog stays.
void PaymentActions::cancel()
{
    const auto note = account();
    if (!note)
        return;
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("cancelDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts::cancelDialogTitle.arg(note->note.numero));
    auto *date = new QDateEdit(rtl::today(), dialog);
    date->setObjectName(QStringLiteral("date"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    auto *reason = new QLineEdit(dialog);
    reason->setObjectName(QStringLiteral("reason"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto *layout = new QFormLayout(dialog);
    layout->addRow(texts::cancelDialogDate, date);
    layout->addRow(texts::cancelDialogReason, reason);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    const qint64 noteId = note->noteId;
    connect(buttons, &QDialogButtonBox::accepted, dialog, [=, this] {
        const registry::EventOutcome outcome = m_payments.cancel(noteId, date->date(), reason->text().trimmed());
        if (!outcome.ok()) {
            // A missing reason keeps the dialog open; a note that cannot be cancelled closes it.
            refused(outcome);
            if (outcome.refusal != registry::Refusal::Invalid)
                dialog->reject();
            return;
        }
        dialog->accept();
        m_changed();
    });
    // The date already has a usable value, so typing starts at the reason.
    reason->setFocus();
    dialog->open();
}

void PaymentActions::events()
{
    const auto note = account();
    if (!note)
        return;
    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("eventsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(texts::eventsTitle.arg(note->note.numero));
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("events"));
    for (const registry::NoteEvent &event : note->events)
        list->addItem(eventLine(event));
    // A line of text stands in for an empty list, which could be taken for a failure to load.
    if (note->events.isEmpty())
        list->addItem(texts::eventNone);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // A Close button has the reject role, so rejected is the signal to connect; accepted would not
    // come.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(560, 300);
    dialog->open();
}

// The paragraphs come back empty when the note does not qualify, with the cause in refusal;
// otherwise they are previewed and nothing is recorded.
void PaymentActions::protest()
{
    const auto note = account();
    if (!note)
        return;
    QString refusal;
    const auto paragraphs = receipt::protestParagraphs(*note, rtl::today(), &refusal);
    if (!paragraphs) {
        rtl::showErrorBox(refusal);
        return;
    }
    previewPage(*paragraphs, texts::protestJobTitle.arg(note->note.numero));
}

void PaymentActions::discharge()
{
    const auto note = account();
    if (!note)
        return;
    // Tested first because a note without an amount has no balance to read below, and gets a
    // message of its own.
    if (!note->balance()) {
        rtl::showErrorBox(texts::paymentNoAmount.arg(note->note.numero));
        return;
    }
    const qint64 balance = *note->balance();
    // Only a balance of exactly zero passes: with 10000 due and 7000 paid, the message names the
    // 3000 left. A cancelled note is refused even at zero.
    if (balance != 0 || note->cancellation()) {
        rtl::showErrorBox(texts::dischargeNotPaid.arg(note->note.numero, registry::brazilianAmount(balance)));
        return;
    }
    previewPage(receipt::dischargeParagraphs(note->note, rtl::today()), texts::dischargeJobTitle.arg(note->note.numero));
}

} // namespace registryui

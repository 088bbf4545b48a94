#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What "Notas emitidas" shows of a note's life after printing: its state and balance as two
// more columns of the records (sortable), the filter to the open or the overdue notes, and for
// the selected note its payments: record one (its receipt follows), reverse one, a receipt
// again, the note returned to its maker, its events, the page for the protest office.
#include "issuednotes.h"
#include "payments.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TQuickRep;

namespace registryui {

class AccountModel : public RecordModel
{
    Q_OBJECT
public:
    explicit AccountModel(registry::Register &reg, QObject *parent = nullptr);
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The two columns after the records'.
    int stateColumn() const { return QSqlQueryModel::columnCount(); }
    int balanceColumn() const { return stateColumn() + 1; }
    std::optional<registry::NoteSummary> summaryAt(int row) const;
    // Sorts key of the state column: overdue first by days, then partial, open, the rest.
    QVariant sortKey(int row, int column) const;

private:
    void summarize();
    registry::Register &m_reg;
    QHash<qint64, registry::NoteSummary> m_summaries; // by record id
};

// The records' columns sort in the register (the state filter is the register's too); state
// and balance sort here.
class AccountFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit AccountFilter(AccountModel &model, QObject *parent = nullptr);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    AccountModel &m_model;
};

// The buttons for the selected note, under the list.
class PaymentActions : public QWidget
{
    Q_OBJECT
public:
    PaymentActions(registry::Register &reg, std::function<std::optional<registry::Record>()> selected,
                   std::function<void()> changed, QWidget *parent = nullptr);
    QComboBox *show() const { return m_show; }
    void setTotals(const QString &text);
    // The report whose preview shows the receipts and the other pages.
    TQuickRep &pageReport() const { return *m_page; }

    void pay();
    void reverse();
    void receiptAgain();
    void returned();
    // Cancels the note: a day (today by default) and a reason.
    void cancel();
    void events();
    void protest();
    // For a paid note that was lost.
    void discharge();

private:
    std::optional<registry::NoteAccount> account();
    void refused(const registry::EventOutcome &outcome);
    QStringList receiptOf(const registry::NoteAccount &account, const registry::NoteEvent &payment);
    // The payment with its receipt: recorded once the receipt left the preview.
    void payWithReceipt(const registry::NoteAccount &account, const registry::NoteEvent &payment);
    // `paragraphs` in the preview window, printed or saved from there; `before` (when
    // given) hears each delivery before it leaves, `after` whether it left (or may have).
    void previewPage(const QStringList &paragraphs, const QString &title, const std::function<bool()> &before = {},
                     const std::function<void(bool left)> &after = {});

    registry::Register &m_reg;
    registry::Payments m_payments;
    std::function<std::optional<registry::Record>()> m_selected;
    std::function<void()> m_changed;
    QComboBox *m_show;
    QLabel *m_totals;
    TQuickRep *m_page;
};

} // namespace registryui

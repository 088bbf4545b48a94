#pragma once
// "Notas emitidas": the records newest first, sortable by any column, filtered by a text over
// number, payee, maker and documents and by a period of dates of issue, with the total of the
// notes found (each note once; at the list's limit it says how many it shows of how many) and
// a mark on reprints and on jobs that may not have printed; for the selected note its
// guarantors and spouses, its page as printed and a new note from its parties.
#include "noteregister.h"

#include <QFutureWatcher>
#include <QSqlQueryModel>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace registryui {

class Desk;

// The records as the register's list query gives them; sorting queries again.
class RecordModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit RecordModel(registry::Register &reg, QObject *parent = nullptr);
    // False (an empty model, error() says why) when the register cannot be read.
    bool setFilter(const registry::Filter &filter);
    void sort(int column, Qt::SortOrder order) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QString uidAt(int row) const;
    bool isReprint(int row) const;
    QString error() const { return m_error; }

private:
    bool run();
    registry::Register &m_register;
    registry::Filter m_filter;
    int m_column = 0;
    bool m_descending = true;
    QString m_error;
};

class IssuedNotesWindow : public QWidget
{
    Q_OBJECT
public:
    IssuedNotesWindow(Desk &desk, QWidget *parent = nullptr);

    void refresh();
    QTableView *view() const { return m_view; }
    RecordModel *model() const { return m_model; }
    // The selected record, if any.
    std::optional<registry::Record> selected() const;
    // How long the line waits for the count of every match before it says it is counting
    // and shows it when it ends (milliseconds).
    static constexpr int kCountWait = 25;
    void setCountWait(int milliseconds) { m_countWait = milliseconds; }
    // Whether the line is waiting for that count.
    bool counting() const { return m_pending; }

private:
    void showCount();
    void showPage();
    void newFrom();
    void showDetails();

    Desk &m_desk;
    RecordModel *m_model;
    QLineEdit *m_search;
    QCheckBox *m_period;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableView *m_view;
    QLabel *m_total;
    QLabel *m_details; // the selected note's guarantors
    QPushButton *m_showPage;
    QPushButton *m_newFrom;
    QTimer *m_typing;
    QFutureWatcher<std::optional<registry::Register::Count>> *m_counting;
    QString m_countPrefix;
    int m_countWait = kCountWait;
    bool m_pending = false;
};

} // namespace registryui

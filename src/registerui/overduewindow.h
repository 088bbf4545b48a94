#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "Registro > Notas vencidas…": every note with a balance due before a chosen day, longest
// overdue first, with the totals per maker and in all, printed or saved as CSV.
#include "payments.h"

#include <QWidget>

class QAction;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace registryui {

class Desk;

class OverdueWindow : public QWidget
{
    Q_OBJECT
public:
    explicit OverdueWindow(Desk &desk, QWidget *parent = nullptr);
    void refresh();
    void save();
    // On the default printer, through the program's printing path.
    void print();

private:
    Desk &m_desk;
    QDateEdit *m_day;
    QTableWidget *m_notes;
    QTableWidget *m_makers;
    QLabel *m_total;
    QList<registry::OverdueNote> m_list;
};

// Puts "Notas vencidas…" after `issuedNotes` in its menu.
void addOverdueAction(QAction &issuedNotes, Desk &desk, QWidget &parent);

} // namespace registryui

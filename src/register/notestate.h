#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A note's state, derived from its amount, what was paid, its due date and its events on a
// given day; never stored.
#include <QDate>

namespace registry {

enum class NoteState { Aberta, Vencida, ParcialmentePaga, Quitada, Devolvida, Cancelada };

struct StateOnDay
{
    NoteState state = NoteState::Aberta;
    int daysOverdue = 0;  // for Vencida: days since the due date
    bool partial = false; // something was paid, something is left
};

// `cents` < 0: a note without an amount, that takes no payment (open or overdue by its date).
// Due today is not overdue; a note without a due date (at sight) is never overdue.
StateOnDay noteState(qint64 cents, qint64 paid, const QDate &dueDate, bool returned, bool cancelled,
                     const QDate &today);

// "aberta", "vencida", "parcialmente paga", "quitada", "devolvida", "cancelada".
QString stateName(NoteState state);

} // namespace registry

// SPDX-License-Identifier: GPL-3.0-or-later
#include "notestate.h"

#include "paymenttexts.h"

namespace registry {

// Reduces a note's amount, payments, due date and events to one state by testing cases in order,
// the first match winning: cancelled, returned, paid off, overdue, then partly paid or open; a
// separate switch gives its display text.
StateOnDay noteState(qint64 cents, qint64 paid, const QDate &dueDate, bool returned, bool cancelled,
                     const QDate &today)
{
    StateOnDay result;
    if (cancelled)
        return result.state = NoteState::Cancelada, result;
    if (returned)
        return result.state = NoteState::Devolvida, result;
    const bool amount = cents >= 0;
    if (amount && paid >= cents && cents > 0)
        return result.state = NoteState::Quitada, result;
    // Set before the date test so that an overdue note still tells of a part payment: 10000 cents
    // with 4000 paid, due yesterday, gives Vencida with partial true and daysOverdue 1.
    result.partial = amount && paid > 0;
    if (dueDate.isValid() && today.isValid() && dueDate < today) {
        result.state = NoteState::Vencida;
        result.daysOverdue = int(dueDate.daysTo(today));
        return result;
    }
    result.state = result.partial ? NoteState::ParcialmentePaga : NoteState::Aberta;
    return result;
}

QString stateName(NoteState state)
{
    switch (state) {
    case NoteState::Aberta:
        return texts::stateOpen;
    case NoteState::Vencida:
        return texts::stateOverdue;
    case NoteState::ParcialmentePaga:
        return texts::statePartial;
    case NoteState::Quitada:
        return texts::statePaid;
    case NoteState::Devolvida:
        return texts::stateReturned;
    case NoteState::Cancelada:
        return texts::stateCancelled;
    }
    return QString();
}

} // namespace registry

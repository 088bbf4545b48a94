// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry window as the rest of the program sees it: the note's values in and out
// (note::Note, guarantors included), the number the series goes on with, the checks that join
// its one question before printing, the menu actions other capabilities connect, and the
// fields that offer completions. Its generated controls stay its own.
#include "notedata.h"

#include <QStringList>

#include <functional>

class QAction;
class QLineEdit;
class QWidget;

namespace entry {

enum class MenuAction { IssuedNotes, RegisterSettings, About };

// Fields where a completer may offer earlier entries; what choosing one fills in besides is
// written back through takeParties().
enum class CompletionField {
    Numero,
    Emissor,
    Cnpj,
    Emitente,
    Cpf,
    Guarantor1Name,
    Guarantor1Document,
    Guarantor2Name,
    Guarantor2Document,
};

class NoteEntry
{
public:
    virtual ~NoteEntry() = default;

    virtual QWidget &window() = 0;
    // The note the print action would print now: its texts, the figure's cents (-1: none),
    // the due date and the guarantors; the date of issue is the day of printing.
    virtual note::Note enteredNote() const = 0;
    // Writes the parties of `note` into the window: payee, maker, their documents, the address
    // and the guarantors with their spouses. Number, dates and amount stay as typed.
    virtual void takeParties(const note::Note &note) = 0;
    // Writes one guarantor into its place in the guarantors' section (0 or 1), as typed there.
    virtual void takeGuarantor(int slot, const note::Guarantor &guarantor) = 0;
    // The number the series goes on with: the empty number field's hint.
    virtual void setNextNumber(const QString &next) = 0;
    // Lines that `check` returns join the one question asked before printing.
    virtual void addPrePrintCheck(std::function<QStringList(const note::Note &)> check) = 0;
    // Disabled until the capability behind it connects and enables it.
    virtual QAction &menuAction(MenuAction which) = 0;
    // A guarantor's field exists once the guarantors' section was first opened or filled:
    // ask for one only from `ready`, which is called then (at once if it exists already).
    virtual QLineEdit &completionField(CompletionField which) = 0;
    virtual void whenGuarantorFieldsExist(std::function<void()> ready) = 0;
    // Raised and active, the focus in the number field, for the next note.
    virtual void focusForNextNote() = 0;
};

} // namespace entry

#pragma once
// The program's own texts, in Brazilian Portuguese, in one place: a rewording or a later
// translation touches this file only. The platform's messages (conversion errors, the
// preview window) are not here: they stay as the platform writes them.
#include <QString>

namespace texts {

// Menu bar of the entry window.
inline const QString menuNote = QStringLiteral("&Nota");
inline const QString menuPrint = QStringLiteral("&Imprimir…");
inline const QString menuCarne = QStringLiteral("&Carnê…");
inline const QString menuQuit = QStringLiteral("&Sair");
inline const QString menuRegister = QStringLiteral("&Registro");
inline const QString menuIssuedNotes = QStringLiteral("&Notas emitidas…");
inline const QString menuRegisterSettings = QStringLiteral("&Configurar registro…");
inline const QString menuHelp = QStringLiteral("A&juda");
inline const QString menuAbout = QStringLiteral("&Sobre…");

// Entry window.

// Checks before printing.

// Printing.
// The job went to a stopped queue: accepted and held there (%1: the printer).
inline const QString printerStopped =
    QStringLiteral("A impressora \"%1\" está parada. A nota foi aceita e aguarda na fila dessa impressora "
                   "até que a impressora seja iniciada novamente.");

// Register.

// Carnê and batch.

// Desktop: about box, settings, fonts.

} // namespace texts

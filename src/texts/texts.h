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

// Register.
inline const QString registerNotRecorded = QStringLiteral("A nota foi impressa, mas não foi registrada: %1");
inline const QString registerPdfNotRecorded = QStringLiteral("A nota foi salva em PDF, mas não foi registrada: %1");
inline const QString registerStillQueued =
    QStringLiteral("%1 nota(s) impressa(s) ainda não registrada(s): %2");
inline const QString registerDuplicate = QStringLiteral("A nota nº %1 já foi emitida em %2 para %3; imprimir assim mesmo?");
inline const QString registerJournalFailed = QStringLiteral("; nem o diário %1 pôde ser gravado (%2)");
inline const QString registerCauseDiskFull = QStringLiteral("disco cheio");
inline const QString registerCauseReadOnly = QStringLiteral("sem permissão de escrita em %1");
inline const QString registerCausePassword = QStringLiteral("o servidor recusou a senha ou o usuário");
inline const QString registerCauseServer = QStringLiteral("o servidor do registro não responde");
inline const QString registerCauseDisk = QStringLiteral("o disco não aceitou a gravação (cheio ou com defeito)");
inline const QString registerListTitle = QStringLiteral("Notas emitidas");
inline const QString registerSearch = QStringLiteral("Procurar número, favorecido, emitente ou documento");
inline const QString registerPeriod = QStringLiteral("Emitidas de");
inline const QString registerPeriodTo = QStringLiteral("até");
inline const QString registerTotal = QStringLiteral("Total: R$ %1");
inline const QString registerShowPage = QStringLiteral("&Mostrar página");
inline const QString registerNewFrom = QStringLiteral("&Nova nota a partir desta");
inline const QString registerUnavailable = QStringLiteral("O registro não está disponível: %1");
inline const QString registerColumnRecorded = QStringLiteral("Registrada em");
inline const QString registerColumnIssued = QStringLiteral("Emissão");
inline const QString registerColumnNumber = QStringLiteral("Nº");
inline const QString registerColumnPayee = QStringLiteral("Favorecido");
inline const QString registerColumnPayeeDocument = QStringLiteral("CNPJ");
inline const QString registerColumnMaker = QStringLiteral("Emitente");
inline const QString registerColumnMakerDocument = QStringLiteral("CPF / CNPJ");
inline const QString registerColumnAmount = QStringLiteral("Valor");
inline const QString registerColumnPrinter = QStringLiteral("Impressora");
inline const QString registerColumnFile = QStringLiteral("Arquivo PDF");
inline const QString registerColumnCopies = QStringLiteral("Cópias");
inline const QString registerColumnUser = QStringLiteral("Usuário");
inline const QString registerSettingsTitle = QStringLiteral("Configurar registro");
inline const QString registerSettingsSqlite = QStringLiteral("&Arquivo SQLite neste computador");
inline const QString registerSettingsPostgres = QStringLiteral("Servidor &PostgreSQL compartilhado");
inline const QString registerSettingsFile = QStringLiteral("Arquivo:");
inline const QString registerSettingsBrowse = QStringLiteral("&Escolher…");
inline const QString registerSettingsHost = QStringLiteral("Servidor:");
inline const QString registerSettingsPort = QStringLiteral("Porta:");
inline const QString registerSettingsDatabase = QStringLiteral("Banco:");
inline const QString registerSettingsUser = QStringLiteral("Usuário:");
inline const QString registerSettingsPasswordNote =
    QStringLiteral("A senha não é guardada pelo programa: use o arquivo ~/.pgpass ou a autenticação peer do servidor.");
inline const QString registerSettingsLater =
    QStringLiteral("Há notas ainda não registradas no registro atual: a nova configuração vale a partir do próximo início do programa.");

// Carnê and batch.

// Desktop: about box, settings, fonts.

} // namespace texts

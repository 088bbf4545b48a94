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
// Why a CPF or CNPJ is refused: the tool tip of its field and a line of the question.
inline const QString documentCharacter =
    QStringLiteral("CPF ou CNPJ inválido: o caractere “%1” não pode estar num CPF ou CNPJ.");
inline const QString documentLength =
    QStringLiteral("CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 caracteres; aqui há %1.");
inline const QString cpfLetter = QStringLiteral("CPF inválido: um CPF tem só algarismos.");
inline const QString cpfRepeated = QStringLiteral("CPF inválido: todos os algarismos são iguais.");
inline const QString cpfCheckDigits = QStringLiteral("CPF inválido: os dígitos verificadores não conferem.");
inline const QString cnpjLetterInCheckDigits =
    QStringLiteral("CNPJ inválido: os dois últimos caracteres, os dígitos verificadores, são algarismos.");
inline const QString cnpjRepeated = QStringLiteral("CNPJ inválido: todos os algarismos são iguais.");
inline const QString cnpjCheckDigits = QStringLiteral("CNPJ inválido: os dígitos verificadores não conferem.");
// The lines of the question before printing, and the question.
inline const QString checkPayeeDocument = QStringLiteral("Cnpj do emissor: %1");
inline const QString checkMakerDocument = QStringLiteral("Cpf / Cnpj do emitente: %1");
inline const QString checkDueBeforeIssue = QStringLiteral("O vencimento (%1) é anterior à data de emissão (%2).");
inline const QString checkDueYear =
    QStringLiteral("O ano do vencimento (%1) é anterior a 1900: a data parece incompleta.");
inline const QString checkWordsDiffer = QStringLiteral("O valor por extenso não corresponde ao valor %1.");
inline const QString checkWordsOutOfRange =
    QStringLiteral("O valor %1 passa de 999.999,99 e não pode ser escrito por extenso.");
inline const QString checkNoAmount = QStringLiteral("Falta o valor da nota.");
inline const QString checkUnreadableAmount = QStringLiteral("O valor “%1” não pode ser lido como uma quantia.");
inline const QString checkZeroAmount = QStringLiteral("O valor %1 é de zero reais.");
inline const QString checkNoMaker = QStringLiteral("Falta o nome do emitente.");
inline const QString checkQuestion = QStringLiteral("Antes de imprimir, confira:\n\n%1\n\nImprimir a nota assim mesmo?");
inline const QString checkPrintAnyway = QStringLiteral("&Sim");
inline const QString checkBackToForm = QStringLiteral("&Não");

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

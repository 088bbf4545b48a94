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

// Carnê and batch.

// Desktop: about box, settings, fonts.
inline const QString aboutTitle = QStringLiteral("Sobre o programa");
inline const QString aboutVersion = QStringLiteral("Versão %1");
inline const QString aboutLicence = QStringLiteral("Licença: GNU GPL, versão 3 ou posterior (%1).");
inline const QString aboutQt = QStringLiteral("Feito com Qt %1.");
inline const QString aboutRegister = QStringLiteral("O registro das notas fica em: %1");
inline const QString aboutReadme = QStringLiteral("No README: %1 e %2.");
inline const QString aboutReadmePrinting = QStringLiteral("Impressão");
inline const QString aboutReadmeRegister = QStringLiteral("Registro");
inline const QString aboutClose = QStringLiteral("Fechar");
inline const QString settingsSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido. Ele foi guardado "
                   "como\n%2\ne o programa continua com as configurações padrão.");
inline const QString settingsNotSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido, e não foi possível "
                   "tirá-lo do lugar. O programa continua com as configurações padrão nesta sessão.");
inline const QString fontMissing = QStringLiteral(
    "A fonte %1 não está instalada. A nota será impressa com outra fonte, de larguras diferentes "
    "das do modelo, e os textos podem não caber nos seus lugares.\n\nInstale o pacote %2 "
    "(por exemplo: sudo apt install %2).");

} // namespace texts

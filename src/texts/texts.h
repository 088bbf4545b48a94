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

// Carnê and batch.
inline const QString carneCountOutOfRange = QStringLiteral("O número de parcelas deve estar entre %1 e %2.");
inline const QString carneNoFirstDue = QStringLiteral("Informe uma data válida para o primeiro vencimento.");
inline const QString carneNoInterval = QStringLiteral("O intervalo deve ser de pelo menos um dia.");
inline const QString carneNoAmount =
    QStringLiteral("Informe em VALOR um valor de pelo menos um centavo por parcela.");
inline const QString carneAmountOutOfRange =
    QStringLiteral("O valor de cada parcela deve ser menor ou igual a 999.999,99.");
inline const QString carneBadAmount = QStringLiteral("O valor \"%1\" em VALOR não é um valor válido.");

// CSV reader: "<file>:<line>: ..."; the column by name.
inline const QString csvCannotRead = QStringLiteral("%1: não foi possível ler o arquivo (%2)");
inline const QString csvEmptyFile = QStringLiteral("%1: o arquivo está vazio (falta a linha de cabeçalho)");
inline const QString csvNoNotes = QStringLiteral("%1: o arquivo não tem nenhuma nota além do cabeçalho");
inline const QString csvColumnNumber = QStringLiteral("coluna %1");
inline const QString csvUnknownColumn =
    QStringLiteral("%1:%2: coluna \"%3\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
                   "emissor, cnpj, emitente, cpf, valor e endereco)");
inline const QString csvRepeatedColumn = QStringLiteral("%1:%2: coluna \"%3\" repetida");
inline const QString csvUnclosedQuote = QStringLiteral("%1:%2: %3: aspas abertas e não fechadas");
inline const QString csvTextAfterQuote = QStringLiteral("%1:%2: %3: texto depois das aspas de fechamento");
inline const QString csvFieldCount = QStringLiteral("%1:%2: a linha tem %3 campos e o cabeçalho tem %4");
inline const QString csvBadAmount = QStringLiteral("%1:%2: valor \"%3\" não é um valor válido");
inline const QString csvAmountOutOfRange =
    QStringLiteral("%1:%2: valor \"%3\" está fora do intervalo permitido (de 0 a 999.999,99)");
inline const QString csvBadDate =
    QStringLiteral("%1:%2: vencimento \"%3\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)");

// Desktop: about box, settings, fonts.

} // namespace texts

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
inline const QString carneCountOutOfRange = QStringLiteral("O número de parcelas deve estar entre %1 e %2.");
inline const QString carneNoFirstDue = QStringLiteral("Informe uma data válida para o primeiro vencimento.");
inline const QString carneNoInterval = QStringLiteral("O intervalo deve ser de pelo menos um dia.");
inline const QString carneNoAmount =
    QStringLiteral("Informe no campo Valor um valor de pelo menos um centavo por parcela.");
inline const QString carneAmountOutOfRange =
    QStringLiteral("O valor de cada parcela deve ser menor ou igual a 999.999,99.");
inline const QString carneBadAmount = QStringLiteral("O valor \"%1\" do campo Valor não é um valor válido.");
inline const QString carneTitle = QStringLiteral("Carnê");
inline const QString carneInstalments = QStringLiteral("&Parcelas:");
inline const QString carneFirstDue = QStringLiteral("Primeiro &vencimento:");
inline const QString carneInterval = QStringLiteral("Intervalo:");
inline const QString carneMonthly = QStringLiteral("&Mensal");
inline const QString carneEveryDays = QStringLiteral("&A cada");
inline const QString carneDays = QStringLiteral("dias");
inline const QString carneAmount = QStringLiteral("Valor (R$ %1):");
inline const QString carneAmountUnread = QStringLiteral("Valor:");
inline const QString carneAmountTotal = QStringLiteral("É o &total do carnê");
inline const QString carneAmountEach = QStringLiteral("É o valor de &cada parcela");
inline const QString carnePerPage = QStringLiteral("Notas por pá&gina:");
inline const QString carneOnePerPage = QStringLiteral("1 nota por página");
inline const QString carneTwoPerPage = QStringLiteral("2 notas por página");
inline const QString carneColumnNumber = QStringLiteral("Nº");
inline const QString carneColumnDue = QStringLiteral("Vencimento");
inline const QString carneColumnAmount = QStringLiteral("Valor (R$)");
inline const QString carneSummary = QStringLiteral("%1 parcelas, total R$ %2");
inline const QString carnePrint = QStringLiteral("&Imprimir…");
inline const QString carneCancel = QStringLiteral("Cancelar");

// CSV reader: "<file>:<line>: ..."; the column by name.
inline const QString csvCannotRead = QStringLiteral("%1: não foi possível ler o arquivo (%2)");
inline const QString csvEmptyFile = QStringLiteral("%1: o arquivo está vazio (falta a linha de cabeçalho)");
inline const QString csvNoNotes = QStringLiteral("%1: o arquivo não tem nenhuma nota além do cabeçalho");
inline const QString csvColumnNumber = QStringLiteral("coluna %1");
inline const QString csvUnknownColumn =
    QStringLiteral("%1:%2: coluna \"%3\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
                   "emissor, cnpj, emitente, cpf, valor e endereco)");
inline const QString csvUnnamedColumn = QStringLiteral("%1:%2: %3 não tem nome no cabeçalho, mas tem \"%4\"");
inline const QString csvRepeatedColumn = QStringLiteral("%1:%2: coluna \"%3\" repetida");
inline const QString csvUnclosedQuote = QStringLiteral("%1:%2: %3: aspas abertas e não fechadas");
inline const QString csvTextAfterQuote = QStringLiteral("%1:%2: %3: texto depois das aspas de fechamento");
inline const QString csvFieldCount = QStringLiteral("%1:%2: a linha tem %3 campos e o cabeçalho tem %4");
inline const QString csvBadAmount = QStringLiteral("%1:%2: valor \"%3\" não é um valor válido");
inline const QString csvAmountOutOfRange =
    QStringLiteral("%1:%2: valor \"%3\" está fora do intervalo permitido (de 0 a 999.999,99)");
inline const QString csvBadDate =
    QStringLiteral("%1:%2: vencimento \"%3\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)");

// Command line.
inline const QString cliDescription =
    QStringLiteral("Emite as notas promissórias de um arquivo CSV, uma por linha, sem abrir janela.");
inline const QString cliPdf = QStringLiteral("Grava as notas no arquivo PDF <arquivo>.");
inline const QString cliPdfValue = QStringLiteral("arquivo");
inline const QString cliPrint = QStringLiteral("Imprime as notas, num só trabalho de impressão.");
inline const QString cliPrinter = QStringLiteral("Imprime na impressora <nome> (sem ela, na impressora padrão).");
inline const QString cliPrinterValue = QStringLiteral("nome");
inline const QString cliPerPage = QStringLiteral("Notas por página A4: 1 (padrão) ou 2.");
inline const QString cliCsv = QStringLiteral("O arquivo CSV das notas: uma linha de cabeçalho com as colunas "
                                             "numero, vencimento, cidade, estado, emissor, cnpj, emitente, cpf, "
                                             "valor, endereco, e uma linha por nota.");
inline const QString cliNeedOneOutput = QStringLiteral("escolha uma saída: --pdf ARQUIVO ou --imprimir");
inline const QString cliBothOutputs = QStringLiteral("--pdf e --imprimir não podem ser usados juntos");
inline const QString cliPrinterWithoutPrint = QStringLiteral("--impressora só vale com --imprimir");
inline const QString cliBadPerPage = QStringLiteral("--por-pagina deve ser 1 ou 2, não \"%1\"");
inline const QString cliNeedOneFile = QStringLiteral("informe um arquivo CSV (e só um)");
inline const QString cliSeeHelp = QStringLiteral("Use --help para ver as opções.");
inline const QString cliWrotePdf = QStringLiteral("%1 notas em %2 páginas gravadas em %3");
inline const QString cliPrinted = QStringLiteral("%1 notas em %2 páginas enviadas à impressora %3");

// Desktop: about box, settings, fonts.

} // namespace texts

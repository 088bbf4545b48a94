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
inline const QString checkDueIncomplete =
    QStringLiteral("Vencimento incompleto: “%1” não é uma data, e a nota sairia sem vencimento.");
inline const QString checkWordsDiffer = QStringLiteral("O valor por extenso não corresponde ao valor %1.");
inline const QString checkWordsOutOfRange =
    QStringLiteral("O valor %1 passa de 999.999,99 e não pode ser escrito por extenso.");
inline const QString checkNoAmount = QStringLiteral("Falta o valor da nota.");
inline const QString checkUnreadableAmount = QStringLiteral("O valor “%1” não pode ser lido como uma quantia.");
inline const QString checkZeroAmount = QStringLiteral("O valor %1 é de zero reais.");
// %1: the field (below), %2: the characters, %3: the Debian package with fonts for them.
inline const QString checkNoFont =
    QStringLiteral("%1 tem caracteres que nenhuma fonte instalada desenha: %2; instale %3.");
// %1: the field, %2: the letter's size in points.
inline const QString checkTooSmall = QStringLiteral("%1 é longo demais para a nota: sairia com letra de %2 pt.");
inline const QString fieldNumero = QStringLiteral("O número da nota");
inline const QString fieldCidade = QStringLiteral("A cidade");
inline const QString fieldEstado = QStringLiteral("O estado");
inline const QString fieldEmissor = QStringLiteral("O nome do emissor");
inline const QString fieldCnpj = QStringLiteral("O Cnpj do emissor");
inline const QString fieldEmitente = QStringLiteral("O nome do emitente");
inline const QString fieldCpf = QStringLiteral("O Cpf / Cnpj do emitente");
inline const QString fieldEndereco = QStringLiteral("O endereço");
inline const QString fieldExtenso = QStringLiteral("O valor por extenso");
// %1: the figure as typed, %2: as the value field took it.
inline const QString checkExtraDecimals = QStringLiteral("O valor tem mais de duas casas decimais: %1 — foi lido como %2.");
inline const QString checkNoMaker = QStringLiteral("Falta o nome do emitente.");
inline const QString checkNoPayee = QStringLiteral("Falta o nome do emissor, a quem a nota deve ser paga.");
inline const QString checkQuestion = QStringLiteral("Antes de imprimir, confira:\n\n%1\n\nImprimir a nota assim mesmo?");
inline const QString checkPrintAnyway = QStringLiteral("&Sim");
inline const QString checkBackToForm = QStringLiteral("&Não");
// The due-date editor's calendar button, to a screen reader.
inline const QString calendarButtonName = QStringLiteral("Calendário");
// A paste cut to a single-line field's length.
inline const QString fieldCut =
    QStringLiteral("O texto colado tinha %1 caracteres; o campo guarda só os primeiros %2.");

// Printing.
// The job went to a stopped queue: accepted and held there (%1: the printer).
inline const QString printerStoppedMany =
    QStringLiteral("A impressora \"%1\" está parada. As %2 foram aceitas e aguardam na fila dessa impressora "
                   "até que a impressora seja iniciada novamente.");
inline const QString printerStopped =
    QStringLiteral("A impressora \"%1\" está parada. A nota foi aceita e aguarda na fila dessa impressora "
                   "até que a impressora seja iniciada novamente.");
// The printer cannot print near the paper's edge where the note's frame lies (%1: the
// printer, %2: its margin there, %3: the frame's distance from that edge, in mm).
inline const QString printerCutsFrame =
    QStringLiteral("A impressora \"%1\" não imprime a menos de %2 mm da borda do papel: a moldura da nota, "
                   "a %3 mm da borda, sai cortada.");

// Printer setup of the preview.
inline const QString printerSetupTitle = QStringLiteral("Configurar impressora");
inline const QString printerSetupPrinter = QStringLiteral("&Impressora:");
inline const QString printerSetupCopies = QStringLiteral("&Cópias:");
inline const QString printerSetupOrientation = QStringLiteral("Orientação");
inline const QString printerSetupPortrait = QStringLiteral("&Retrato");
inline const QString printerSetupLandscape = QStringLiteral("&Paisagem");
inline const QString printerSetupPages = QStringLiteral("Páginas");
inline const QString printerSetupAllPages = QStringLiteral("&Todas");
inline const QString printerSetupPagesFrom = QStringLiteral("&De");
inline const QString printerSetupPagesTo = QStringLiteral("até");

// Register.
inline const QString registerNotRecorded = QStringLiteral("A nota foi impressa, mas não foi registrada: %1");
inline const QString registerPdfNotRecorded = QStringLiteral("A nota foi salva em PDF, mas não foi registrada: %1");
inline const QString registerStillQueued =
    QStringLiteral("%1 nota(s) impressa(s) ainda não registrada(s): %2");
inline const QString registerDuplicate = QStringLiteral("A nota nº %1 já foi emitida em %2 para %3; imprimir assim mesmo?");
inline const QString registerJournalFailed = QStringLiteral("; nem o diário %1 pôde ser gravado (%2)");
inline const QString registerCannotWrite = QStringLiteral("O registro não pode ser gravado: %1");
inline const QString registerCauseDiskFull = QStringLiteral("disco cheio");
inline const QString registerCauseReadOnly = QStringLiteral("sem permissão de escrita em %1");
inline const QString registerCausePassword = QStringLiteral("o servidor recusou a senha ou o usuário");
inline const QString registerCauseServer = QStringLiteral("o servidor do registro não responde");
inline const QString registerCauseConnect = QStringLiteral("não foi possível conectar ao servidor do registro");
inline const QString registerCauseDisk = QStringLiteral("o disco não aceitou a gravação (cheio ou com defeito)");
inline const QString registerCauseDiskFullIn = QStringLiteral("disco cheio em %1");
inline const QString registerCauseJournal = QStringLiteral("não foi possível gravar em %1 (%2)");
inline const QString registerCauseStopped = QStringLiteral("o servidor do registro foi parado");
inline const QString registerCauseCode = QStringLiteral("erro %1 do banco de dados");
inline const QString registerCauseDamaged = QStringLiteral("o arquivo %1 está danificado");
// A file the register would write that is not this user's own regular file (%1: its path).
inline const QString registerCauseForeign =
    QStringLiteral("%1 não é um arquivo comum deste usuário (é um link, uma pasta ou de outra conta) e não foi "
                   "alterado");
inline const QString registerCauseUnknown = QStringLiteral("erro desconhecido");
// Lines of the journal that could not be read at a start (%1: how many records, %2: the
// delivery, %3: where the lines were kept; for lines of no known delivery, %2).
inline const QString registerDamagedOne =
    QStringLiteral("1 registro da entrega %2 não pôde ser lido do diário; a linha danificada foi guardada em %3");
inline const QString registerDamagedMany = QStringLiteral(
    "%1 registros da entrega %2 não puderam ser lidos do diário; as linhas danificadas foram guardadas em %3");
inline const QString registerDamagedUnknown =
    QStringLiteral("%1 linhas do diário não puderam ser lidas; foram guardadas em %2");
inline const QString registerCauseRefused =
    QStringLiteral("o usuário do banco não tem permissão de gravar nas tabelas do registro");
// Asked before a delivery that cannot be written ahead (%1: why); "Não" is the default.
inline const QString registerAskPrintUnrecorded = QStringLiteral("O registro não pode ser gravado: %1; imprimir sem registrar?");
inline const QString registerAskSaveUnrecorded =
    QStringLiteral("O registro não pode ser gravado: %1; salvar o PDF sem registrar?");
// Asked before quitting while records wait only in memory (%1: how many).
inline const QString registerAskQuitUnrecorded =
    QStringLiteral("%1 nota(s) impressa(s) ainda não registrada(s) serão perdidas se o programa for fechado agora; "
                   "sair assim mesmo?");
inline const QString registerStatusUncertain = QStringLiteral("pode não ter sido impressa");
inline const QString registerStatusUncertainPdf = QStringLiteral("pode não ter sido salva");
inline const QString registerStatusReprint = QStringLiteral("reimpressão");
inline const QString registerColumnStatus = QStringLiteral("Situação");
// The list at its limit (%1: the rows shown, %2: all matches, %3: their total).
inline const QString registerTotalNewest = QStringLiteral("As %1 mais recentes de %2 notas encontradas. Total: R$ %3");
// While every match of the list is counted and added up, and when that failed.
inline const QString registerCounting = QStringLiteral("Total: contando…");
inline const QString registerCountFailed = QStringLiteral("Total: não foi possível contar as notas encontradas.");
// A search of more words than it looks for (%1: how many it looks for).
inline const QString registerSearchCut = QStringLiteral("Só as primeiras %1 palavras foram procuradas.");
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
inline const QString carneCountOutOfRange = QStringLiteral("O número de parcelas deve estar entre %1 e %2.");
inline const QString carneCountMissing = QStringLiteral("Informe o número de parcelas, de %1 a %2.");
inline const QString carneCheckQuestion =
    QStringLiteral("Antes de imprimir o carnê, confira:\n\n%1\n\nImprimir o carnê assim mesmo?");
inline const QString carneMoreFindings = QStringLiteral("… e mais %1 avisos.");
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

// CSV reader: "<file>:<line>: ..."; the column by name, a field's text cut after 60 characters.
inline const QString csvCannotRead = QStringLiteral("%1: não foi possível ler o arquivo (%2)");
inline const QString csvEmptyFile = QStringLiteral("%1: o arquivo está vazio (falta a linha de cabeçalho)");
inline const QString csvNoNotes = QStringLiteral("%1: o arquivo não tem nenhuma nota além do cabeçalho");
inline const QString csvSpreadsheet = QStringLiteral("%1: é uma planilha; salve como CSV");
inline const QString csvZip = QStringLiteral("%1: é um arquivo compactado (zip), não um CSV; extraia dele o CSV");
inline const QString csvNulBytes =
    QStringLiteral("%1:%2: o arquivo tem caracteres nulos e não é um texto CSV; salve a planilha como CSV");
inline const QString csvBadUtf16 =
    QStringLiteral("%1:%2: o arquivo é UTF-16, mas esta linha não é; salve o arquivo de novo como CSV");
inline const QString csvNotUtf8AfterBom =
    QStringLiteral("%1:%2: o arquivo é UTF-8, mas esta linha tem bytes que não são UTF-8; salve o arquivo de "
                   "novo como CSV UTF-8");
inline const QString csvMixedEncodings =
    QStringLiteral("%1:%2: esta linha não está em UTF-8, mas a linha %3 está; o arquivo mistura codificações: "
                   "salve-o de novo como CSV UTF-8");
inline const QString csvMixedInLine =
    QStringLiteral("%1:%2: esta linha mistura UTF-8 e outra codificação; salve o arquivo de novo como CSV UTF-8");
inline const QString csvColumnNumber = QStringLiteral("coluna %1");
inline const QString csvUnknownColumn =
    QStringLiteral("%1:%2: coluna \"%3\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
                   "emissor, cnpj, emitente, cpf, valor e endereco, e para os avalistas avalista1_nome, "
                   "avalista1_documento, avalista1_endereco, avalista1_casado, avalista1_conjuge_nome, "
                   "avalista1_conjuge_cpf e as mesmas com 2)");
inline const QString csvUnnamedColumn = QStringLiteral("%1:%2: %3 não tem nome no cabeçalho, mas tem \"%4\"");
inline const QString csvRepeatedColumn = QStringLiteral("%1:%2: coluna \"%3\" repetida");
inline const QString csvUnclosedQuote = QStringLiteral("%1:%2: %3: aspas abertas e não fechadas");
inline const QString csvTextAfterQuote = QStringLiteral("%1:%2: %3: texto depois das aspas de fechamento");
inline const QString csvFieldCount = QStringLiteral("%1:%2: a linha tem %3 campos e o cabeçalho tem %4");
inline const QString csvFieldCountOne = QStringLiteral("%1:%2: a linha tem 1 campo e o cabeçalho tem %3");
inline const QString csvQuoteLeftOpen =
    QStringLiteral("%1:%2: %3: aspas abertas e não fechadas nesta linha; a linha %4, tomada pelo mesmo "
                   "campo, parece outra nota");
inline const QString csvFieldTooLong = QStringLiteral("%1:%2: %3 tem %4 caracteres; cabem no máximo %5");
inline const QString csvBadAmount =
    QStringLiteral("%1:%2: valor \"%3\" não é um valor válido (escreva como 1.234,56)");
inline const QString csvAmountOtherNotation =
    QStringLiteral("%1:%2: valor \"%3\" tem ponto antes dos centavos; escreva na notação brasileira: %4");
inline const QString csvAmountAmbiguous =
    QStringLiteral("%1:%2: valor \"%3\" pode ser %4 ou %5; escreva um dos dois");
inline const QString csvAmountDecimals =
    QStringLiteral("%1:%2: valor \"%3\" tem mais de duas casas decimais; seria lido como %4");
inline const QString csvAmountOutOfRange =
    QStringLiteral("%1:%2: valor \"%3\" está fora do intervalo permitido (de 0 a 999.999,99)");
inline const QString csvBadDate =
    QStringLiteral("%1:%2: vencimento \"%3\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)");
inline const QString csvMoreFaults = QStringLiteral("%1: há mais erros; só os %2 primeiros foram mostrados");
inline const QString csvChanged = QStringLiteral("%1: o arquivo mudou durante a emissão; nada foi gravado");

// Command line.
inline const QString cliDescription =
    QStringLiteral("Emite as notas promissórias de um arquivo CSV, uma por linha, sem abrir janela.");
inline const QString cliHelp = QStringLiteral("Mostra esta ajuda e termina.");
inline const QString cliVersion = QStringLiteral("Mostra a versão do programa e termina.");
inline const QString cliPdf = QStringLiteral("Grava as notas no arquivo PDF <arquivo> (- para a saída padrão).");
inline const QString cliPdfValue = QStringLiteral("arquivo");
inline const QString cliPrint = QStringLiteral("Imprime as notas, num só trabalho de impressão.");
inline const QString cliPrinter = QStringLiteral("Imprime na impressora <nome> (sem ela, na impressora padrão).");
inline const QString cliPrinterValue = QStringLiteral("nome");
inline const QString cliPerPage = QStringLiteral("Notas por página A4: 1 (padrão) ou 2.");
inline const QString cliStrict =
    QStringLiteral("Trata os avisos das verificações como erros: havendo algum, nada é gravado nem impresso.");
inline const QString cliNoRegister =
    QStringLiteral("Não registra as notas no registro de notas emitidas (nem o consulta).");
inline const QString cliCsv = QStringLiteral("O arquivo CSV das notas (- para a entrada padrão): uma linha de "
                                             "cabeçalho com as colunas numero, vencimento, cidade, estado, "
                                             "emissor, cnpj, emitente, cpf, valor, endereco, e uma linha por nota.");
inline const QString cliNeedOneOutput = QStringLiteral("escolha uma saída: --pdf ARQUIVO ou --imprimir");
inline const QString cliBothOutputs = QStringLiteral("--pdf e --imprimir não podem ser usados juntos");
inline const QString cliPrinterWithoutPrint = QStringLiteral("--impressora só vale com --imprimir");
inline const QString cliBadPerPage = QStringLiteral("--por-pagina deve ser 1 ou 2, não \"%1\"");
inline const QString cliNeedOneFile = QStringLiteral("informe um arquivo CSV (e só um)");
inline const QString cliNeedValue = QStringLiteral("%1 precisa de um valor");
inline const QString cliSameFile =
    QStringLiteral("o arquivo de saída %1 é o próprio arquivo de entrada %2; escolha outro nome");
inline const QString cliSameAsStdin =
    QStringLiteral("o arquivo de saída %1 é o próprio arquivo da entrada padrão; escolha outro nome");
inline const QString cliInterrupted =
    QStringLiteral("interrompido (%1): a entrega foi cancelada; o registro a confere na próxima execução");
// Causes, in the user's words, by the system's code (errno) or the spooler's (IPP).
inline const QString causeNoSuchFile = QStringLiteral("a pasta ou o arquivo não existe");
inline const QString causeNotFolder = QStringLiteral("uma parte do caminho não é uma pasta");
inline const QString causeNoPermission = QStringLiteral("sem permissão");
inline const QString causeReadOnly = QStringLiteral("o disco é somente leitura");
inline const QString causeDiskFull = QStringLiteral("disco cheio");
inline const QString causeIsFolder = QStringLiteral("é uma pasta");
inline const QString causeDiskFault = QStringLiteral("erro de leitura ou gravação no disco");
inline const QString causeNameTooLong = QStringLiteral("nome longo demais");
inline const QString causeTooManyFiles = QStringLiteral("arquivos abertos demais");
inline const QString causeConnectionRefused = QStringLiteral("conexão recusada");
inline const QString causeTimedOut = QStringLiteral("o servidor não respondeu a tempo");
inline const QString causeClosed = QStringLiteral("a saída foi fechada");
inline const QString causeLinkLoop = QStringLiteral("links simbólicos demais no caminho");
inline const QString causeSystem = QStringLiteral("erro %1 do sistema");
inline const QString causeQueueNotAccepting = QStringLiteral("a fila não está aceitando trabalhos");
inline const QString causeSpoolerStopped = QStringLiteral("o servidor de impressão está parado ou ocupado");
inline const QString causeSpoolerNotRunning = QStringLiteral("o servidor de impressão não está em execução");
inline const QString causeNotFound = QStringLiteral("não encontrada");
inline const QString causeFormat = QStringLiteral("a impressora não aceita documentos PDF");
inline const QString causeSpooler = QStringLiteral("código %1 do servidor de impressão");
inline const QString cliNoPrinterInstalled = QStringLiteral("nenhuma impressora está instalada");
inline const QString cliNoDefaultPrinter =
    QStringLiteral("não há impressora padrão; escolha uma com --impressora NOME");
inline const QString cliPrinterMissing = QStringLiteral("a impressora \"%1\" não existe");
inline const QString cliSpoolerUnreachable = QStringLiteral("o servidor de impressão não responde (%1)");
inline const QString cliSpoolerLost =
    QStringLiteral("a conexão com o servidor de impressão caiu durante o envio à impressora \"%1\"; o "
                   "trabalho pode não ter chegado à fila");
inline const QString cliRecordedUncertainOne =
    QStringLiteral("a nota foi registrada como \"pode não ter sido impressa\" (trabalho %1)");
inline const QString cliRecordedUncertain =
    QStringLiteral("as %1 foram registradas como \"pode não ter sido impressa\" (trabalho %2)");
inline const QString cliPrinterRefused = QStringLiteral("a impressora \"%1\" recusou o trabalho de impressão (%2)");
inline const QString cliPrintIncomplete =
    QStringLiteral("o trabalho de impressão para a impressora \"%1\" não pôde ser concluído");
inline const QString cliCannotWrite = QStringLiteral("não foi possível gravar o arquivo %1 (%2)");
inline const QString cliStdoutClosed = QStringLiteral("a saída padrão está fechada; nada foi gravado");
inline const QString cliStdoutTerminal =
    QStringLiteral("a saída padrão é um terminal; com --pdf - redirecione a saída para um arquivo ou programa");
inline const QString cliSeeHelp = QStringLiteral("Use --help para ver as opções.");
inline const QString cliStdinName = QStringLiteral("(entrada padrão)");
inline const QString cliStdoutName = QStringLiteral("(saída padrão)");
inline const QString cliNoSuchFile = QStringLiteral("o arquivo não existe");
inline const QString cliIsFolder = QStringLiteral("é uma pasta");
inline const QString cliNotReadable = QStringLiteral("sem permissão de leitura");
inline const QString cliFinding = QStringLiteral("%1:%2: aviso: %3");
inline const QString cliStrictFinding = QStringLiteral("%1:%2: %3");
// A notice of the printing path (the printer cuts the frame), on the command line.
inline const QString cliPrintNotice = QStringLiteral("aviso: %1");
inline const QString cliStrictPrintNotice = QStringLiteral("%1 Com --estrito, nada foi impresso.");
inline const QString cliSameNumberInFile =
    QStringLiteral("A nota nº %1 para este emissor já está na linha %2 do arquivo.");
inline const QString cliOnePage = QStringLiteral("1 página");
inline const QString cliPages = QStringLiteral("%1 páginas");
inline const QString cliWrotePdfOne = QStringLiteral("%1 em %2 gravada em %3");
inline const QString cliWrotePdf = QStringLiteral("%1 em %2 gravadas em %3");
inline const QString cliWroteStdoutOne = QStringLiteral("%1 em %2 gravada na saída padrão");
inline const QString cliWroteStdout = QStringLiteral("%1 em %2 gravadas na saída padrão");
inline const QString cliPrintedOne = QStringLiteral("%1 em %2 enviada à impressora %3");
inline const QString cliPrinted = QStringLiteral("%1 em %2 enviadas à impressora %3");
inline const QString cliNoRegisterHint = QStringLiteral(" (com --sem-registro as notas saem sem registro)");
inline const QString cliFontMissing =
    QStringLiteral("a fonte %1 não está instalada: as notas saem com outra fonte e os textos podem não caber "
                   "nos seus lugares; instale o pacote %2");
inline const QString cliCannotSpool = QStringLiteral("não foi possível guardar %1 num arquivo temporário (%2)");

// The names of print jobs in the queue.
inline const QString notesOne = QStringLiteral("1 nota");
inline const QString notesMany = QStringLiteral("%1 notas");
inline const QString jobNote = QStringLiteral("Nota promissória %1");
inline const QString jobNoteUnnumbered = QStringLiteral("Nota promissória");
inline const QString jobCarne = QStringLiteral("Carnê %1 (%2)");
inline const QString jobCarneUnnumbered = QStringLiteral("Carnê (%1)");
inline const QString jobBatch = QStringLiteral("Lote %1 (%2)");
inline const QString jobBatchUnnamed = QStringLiteral("Lote (%1)");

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
inline const QString helpTitle = QStringLiteral("Ajuda");
inline const QString settingsSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido. Ele foi guardado "
                   "como\n%2\ne o programa continua com as configurações padrão.");
inline const QString settingsNotSetAside =
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido, e não foi possível "
                   "tirá-lo do lugar. O programa continua com as configurações padrão nesta sessão.");
inline const QString settingsForeign =
    QStringLiteral("O arquivo de configurações\n%1\nnão é um arquivo comum deste usuário (é um link ou de outra "
                   "conta) e não foi lido nem alterado. O programa continua com as configurações padrão.");
inline const QString fontMissing = QStringLiteral(
    "A fonte %1 não está instalada. A nota será impressa com outra fonte, de larguras diferentes "
    "das do modelo, e os textos podem não caber nos seus lugares.\n\nInstale o pacote %2 "
    "(por exemplo: sudo apt install %2).");

// Guarantors (avalistas): the page's blocks, the window's section, the checks.
inline const QString payeeCpfWording = QStringLiteral("inscrito no  CPF nº");
inline const QString guarantorAval = QStringLiteral("Por aval ao emitente");
inline const QString guarantorSigner = QStringLiteral("Avalista:");
inline const QString guarantorDocument = QStringLiteral("CPF / CNPJ:");
inline const QString guarantorAddress = QStringLiteral("Endereço:");
inline const QString spouseConsent = QStringLiteral("De acordo (art. 1.647, III, do Código Civil)");
inline const QString spouseSigner = QStringLiteral("Cônjuge:");
inline const QString spouseDocument = QStringLiteral("CPF:");
inline const QString onePerPageGuarantors =
    QStringLiteral("Notas com avalistas não cabem duas por folha: as %1 notas saem uma por folha.");
inline const QString onePerPageSome = QStringLiteral(
    "Notas com avalistas não cabem duas por folha: %1 de %2 notas saem uma por folha, em %3 folhas.");
inline const QString onePerPageOne = QStringLiteral(
    "Notas com avalistas não cabem duas por folha: 1 de %1 notas sai sozinha na folha, em %2 folhas.");

inline const QString menuGuarantors = QStringLiteral("A&valistas…");
inline const QString menuGuarantorsCount = QStringLiteral("A&valistas (%1)…");
inline const QString guarantorsTitle = QStringLiteral("Avalistas da nota");
inline const QString guarantorsGroup = QStringLiteral("Avalista %1");
inline const QString guarantorsName = QStringLiteral("&Nome:");
inline const QString guarantorsDocument = QStringLiteral("CPF / CN&PJ:");
inline const QString guarantorsAddress = QStringLiteral("&Endereço:");
inline const QString guarantorsMarried = QStringLiteral("&Casado(a) ou em união estável");
inline const QString guarantorsSpouseName = QStringLiteral("Nome do cônj&uge:");
inline const QString guarantorsSpouseCpf = QStringLiteral("CPF do cônju&ge:");
inline const QString guarantorsClear = QStringLiteral("&Limpar");

inline const QString csvBadMarried =
    QStringLiteral("%1:%2: avalista%3_casado \"%4\" deve ser \"sim\" ou \"não\"");
inline const QString csvSpouseButSingle =
    QStringLiteral("%1:%2: avalista%3_casado diz \"não\", mas há cônjuge do avalista %3");
inline const QString csvSpouseWithoutGuarantor =
    QStringLiteral("%1:%2: cônjuge do avalista %3 sem o avalista (nome, documento ou endereço)");
inline const QString csvSecondGuarantorAlone = QStringLiteral("%1:%2: avalista 2 sem avalista 1");
inline const QString cliOnePerPageGuarantors =
    QStringLiteral("notas com avalistas não cabem duas por folha; sai uma nota por folha");
inline const QString cliOnePerPageSome =
    QStringLiteral("notas com avalistas não cabem duas por folha: %1 de %2 notas saem uma por folha");
inline const QString cliOnePerPageOne =
    QStringLiteral("notas com avalistas não cabem duas por folha: 1 de %1 notas sai sozinha na folha");

inline const QString registerGuarantorLine = QStringLiteral("Avalista: %1, CPF / CNPJ %2");
inline const QString registerSpouseLine = QStringLiteral("; cônjuge: %1, CPF %2");
inline const QString registerNoGuarantor = QStringLiteral("Sem avalistas.");

inline const QString checkGuarantorNoName = QStringLiteral("Falta o nome do avalista %1.");
inline const QString checkGuarantorNoDocument = QStringLiteral("Falta o CPF ou CNPJ do avalista %1.");
inline const QString checkGuarantorDocument = QStringLiteral("Cpf / Cnpj do avalista %1: %2");
inline const QString checkGuarantorIsMaker =
    QStringLiteral("O avalista %1 tem o documento do próprio emitente: o aval dele não acrescenta garantia.");
inline const QString checkGuarantorNoSpouse = QStringLiteral(
    "O avalista %1 é casado(a) ou em união estável e falta o nome ou o CPF do cônjuge: sem a assinatura "
    "do cônjuge o aval não alcança a meação.");
inline const QString checkSpouseDocument = QStringLiteral("Cpf do cônjuge do avalista %1: %2");
inline const QString checkSpouseNotCpf = QStringLiteral("um cônjuge tem CPF, não CNPJ.");
inline const QString checkSpouseIsGuarantor =
    QStringLiteral("O CPF do cônjuge do avalista %1 é o do próprio avalista.");

} // namespace texts

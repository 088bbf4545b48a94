/*
 * Supplies the Portuguese wording of the windows, the checks, the register, the CSV reader, the
 * command line and the page's guarantor blocks as constant strings, with no logic of its own. Many
 * are templates whose markers %1, %2 and so on are filled by the code that shows them, so a text's
 * markers belong to its interface: QString::arg() gives the next value to the lowest-numbered
 * marker left. Others are fragments (causes, counts, field names) that go inside another text,
 * which is why capitals, final periods and leading spaces differ. Each value is a literal of its
 * own and reads no other text, so the order of the lines is free.
 */
#pragma once
// The program's own texts, in Brazilian Portuguese, in one place: a rewording or a later
// translation touches this file only. The platform's messages (conversion errors, the
// preview window) are not here: they stay as the platform writes them. Each is written
// NP_TEXT(name, value) and defined once (textmacros.h).
#include "textmacros.h"

#include <QString>

namespace texts {

// Menu bar of the entry window.
NP_TEXT(menuNote, QStringLiteral("&Nota"));
// The & marks the access key, the letter after it. Entries of one menu need different letters:
// where two share one, Qt only moves between them instead of triggering either. The ellipsis
// follows the usual convention for an entry that asks for more before it acts.
NP_TEXT(menuPrint, QStringLiteral("&Imprimir…"));
NP_TEXT(menuCarne, QStringLiteral("&Carnê…"));
NP_TEXT(menuQuit, QStringLiteral("&Sair"));
NP_TEXT(menuRegister, QStringLiteral("&Registro"));
NP_TEXT(menuIssuedNotes, QStringLiteral("&Notas emitidas…"));
NP_TEXT(menuRegisterSettings, QStringLiteral("&Configurar registro…"));
NP_TEXT(menuHelp, QStringLiteral("A&juda"));
NP_TEXT(menuAbout, QStringLiteral("&Sobre…"));

// Entry window.

// Checks before printing.
// Why a CPF or CNPJ is refused: the tool tip of its field and a line of the question.
NP_TEXT(documentCharacter,
    QStringLiteral("CPF ou CNPJ inválido: o caractere “%1” não pode estar num CPF ou CNPJ."));
// %1 is the number of characters found. The wording separates "algarismos" for a CPF from
// "caracteres" for a CNPJ, because a CNPJ may hold letters; calling both digits would contradict
// cnpjLetterInCheckDigits below.
NP_TEXT(documentLength,
    QStringLiteral("CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 caracteres; aqui há %1."));
// For a text whose length already makes it a CPF: a letter is wrong anywhere in it, while in a
// CNPJ the wording below refuses letters just in the last two places.
NP_TEXT(cpfLetter, QStringLiteral("CPF inválido: um CPF tem só algarismos."));
NP_TEXT(cpfRepeated, QStringLiteral("CPF inválido: todos os algarismos são iguais."));
NP_TEXT(cpfCheckDigits, QStringLiteral("CPF inválido: os dígitos verificadores não conferem."));
// A letter is refused here by its place, not as a character: the twelve before the check digits
// may be letters, the last two of the fourteen may not.
NP_TEXT(cnpjLetterInCheckDigits,
    QStringLiteral("CNPJ inválido: os dois últimos caracteres, os dígitos verificadores, são algarismos."));
NP_TEXT(cnpjRepeated, QStringLiteral("CNPJ inválido: todos os algarismos são iguais."));
NP_TEXT(cnpjCheckDigits, QStringLiteral("CNPJ inválido: os dígitos verificadores não conferem."));
// The lines of the question before printing, and the question.
NP_TEXT(checkPayeeDocument, QStringLiteral("Cnpj do emissor: %1"));
NP_TEXT(checkMakerDocument, QStringLiteral("Cpf / Cnpj do emitente: %1"));
NP_TEXT(checkDueBeforeIssue, QStringLiteral("O vencimento (%1) é anterior à data de emissão (%2)."));
// A year typed short, such as 25, is still a number and can make a date, but one far before 1900.
// The text therefore calls the date incomplete rather than invalid.
NP_TEXT(checkDueYear,
    QStringLiteral("O ano do vencimento (%1) é anterior a 1900: a data parece incompleta."));
NP_TEXT(checkDueIncomplete,
    QStringLiteral("Vencimento incompleto: “%1” não é uma data, e a nota sairia sem vencimento."));
NP_TEXT(checkWordsDiffer, QStringLiteral("O valor por extenso não corresponde ao valor %1."));
// The limit 999.999,99 is written into the sentence, not passed as a marker. carneAmountOutOfRange
// and csvAmountOutOfRange spell out the same figure, so a change of the limit has to reach all
// three texts as well as the code that tests it.
NP_TEXT(checkWordsOutOfRange,
    QStringLiteral("O valor %1 passa de 999.999,99 e não pode ser escrito por extenso."));
// A missing amount, an unreadable one and a zero are three separate findings: the first has
// nothing to quote, while the next two show the value in %1.
NP_TEXT(checkNoAmount, QStringLiteral("Falta o valor da nota."));
NP_TEXT(checkUnreadableAmount, QStringLiteral("O valor “%1” não pode ser lido como uma quantia."));
NP_TEXT(checkZeroAmount, QStringLiteral("O valor %1 é de zero reais."));
// %1: the field (below), %2: the characters, %3: the Debian package with fonts for them.
NP_TEXT(checkNoFont,
    QStringLiteral("%1 tem caracteres que nenhuma fonte instalada desenha: %2; instale %3."));
// %1: the field, %2: the letter's size in points.
NP_TEXT(checkTooSmall, QStringLiteral("%1 é longo demais para a nota: sairia com letra de %2 pt."));
// Subjects for %1 of checkNoFont and checkTooSmall. They open the sentence, so each keeps its
// article and its capital: "O endereço tem caracteres que nenhuma fonte…". A bare "endereço" would
// leave the sentence without its start.
NP_TEXT(fieldNumero, QStringLiteral("O número da nota"));
NP_TEXT(fieldCidade, QStringLiteral("A cidade"));
NP_TEXT(fieldEstado, QStringLiteral("O estado"));
NP_TEXT(fieldEmissor, QStringLiteral("O nome do emissor"));
NP_TEXT(fieldCnpj, QStringLiteral("O Cnpj do emissor"));
NP_TEXT(fieldEmitente, QStringLiteral("O nome do emitente"));
NP_TEXT(fieldCpf, QStringLiteral("O Cpf / Cnpj do emitente"));
NP_TEXT(fieldEndereco, QStringLiteral("O endereço"));
NP_TEXT(fieldExtenso, QStringLiteral("O valor por extenso"));
// %1: the figure as typed, %2: as the value field took it.
NP_TEXT(checkExtraDecimals, QStringLiteral("O valor tem mais de duas casas decimais: %1 — foi lido como %2."));
NP_TEXT(checkNoMaker, QStringLiteral("Falta o nome do emitente."));
NP_TEXT(checkNoPayee, QStringLiteral("Falta o nome do emissor, a quem a nota deve ser paga."));
// %1 takes the findings, which may be several lines; the blank lines around it keep them apart
// from the heading and the question. The question is worded for "Sim" and "Não", so the two button
// texts below have to stay answers to it.
NP_TEXT(checkQuestion, QStringLiteral("Antes de imprimir, confira:\n\n%1\n\nImprimir a nota assim mesmo?"));
NP_TEXT(checkPrintAnyway, QStringLiteral("&Sim"));
NP_TEXT(checkBackToForm, QStringLiteral("&Não"));
// The due-date editor's calendar button, to a screen reader.
NP_TEXT(calendarButtonName, QStringLiteral("Calendário"));
// A paste cut to a single-line field's length.
NP_TEXT(fieldCut,
    QStringLiteral("O texto colado tinha %1 caracteres; o campo guarda só os primeiros %2."));

// Printing.
// The job went to a stopped queue: accepted and held there (%1: the printer).
NP_TEXT(printerStoppedMany,
    QStringLiteral("A impressora \"%1\" está parada. As %2 foram aceitas e aguardam na fila dessa impressora "
                   "até que a impressora seja iniciada novamente."));
// For a single note. It has no count, so the printer is its one marker, where printerStoppedMany
// takes two. In that one %2 has to bring its noun, as in "As 12 notas foram aceitas"; a bare 12
// would not read as a sentence.
NP_TEXT(printerStopped,
    QStringLiteral("A impressora \"%1\" está parada. A nota foi aceita e aguarda na fila dessa impressora "
                   "até que a impressora seja iniciada novamente."));
// The printer cannot print near the paper's edge where the note's frame lies (%1: the
// printer, %2: its margin there, %3: the frame's distance from that edge, in mm).
NP_TEXT(printerCutsFrame,
    QStringLiteral("A impressora \"%1\" não imprime a menos de %2 mm da borda do papel: a moldura da nota, "
                   "a %3 mm da borda, sai cortada."));

// Printer setup of the preview.
NP_TEXT(printerSetupTitle, QStringLiteral("Configurar impressora"));
// The access keys of this dialog are I, C, R, P, T and D, each used once. A reworded label needs a
// letter outside that set, or the key no longer leads straight to its control.
NP_TEXT(printerSetupPrinter, QStringLiteral("&Impressora:"));
NP_TEXT(printerSetupCopies, QStringLiteral("&Cópias:"));
NP_TEXT(printerSetupOrientation, QStringLiteral("Orientação"));
NP_TEXT(printerSetupPortrait, QStringLiteral("&Retrato"));
NP_TEXT(printerSetupLandscape, QStringLiteral("&Paisagem"));
NP_TEXT(printerSetupPages, QStringLiteral("Páginas"));
NP_TEXT(printerSetupAllPages, QStringLiteral("&Todas"));
// "De" and "até" are two halves of one phrase with an input after each: from this page to that
// one. Translate them together.
NP_TEXT(printerSetupPagesFrom, QStringLiteral("&De"));
NP_TEXT(printerSetupPagesTo, QStringLiteral("até"));

// Register.
NP_TEXT(registerNotRecorded, QStringLiteral("A nota foi impressa, mas não foi registrada: %1"));
// Separate from registerNotRecorded because the verb tells the user what already exists, a saved
// PDF or a printed sheet. In both the delivery is done and just the record is missing; %1 is the
// cause.
NP_TEXT(registerPdfNotRecorded, QStringLiteral("A nota foi salva em PDF, mas não foi registrada: %1"));
// %1 is how many notes wait and %2 is why. "nota(s)" covers one and many, so this text needs no
// singular twin, unlike notesOne and notesMany.
NP_TEXT(registerStillQueued,
    QStringLiteral("%1 nota(s) impressa(s) ainda não registrada(s): %2"));
// %1 is the note's number, %2 when it was issued and %3 to whom. It ends as a question, so the
// answer decides whether the note is printed again.
NP_TEXT(registerDuplicate, QStringLiteral("A nota nº %1 já foi emitida em %2 para %3; imprimir assim mesmo?"));
// A tail for a sentence that has already given the register's own cause, hence the leading
// semicolon and small letter: "…não foi registrada: disco cheio; nem o diário X pôde ser gravado
// (Y)". %1 is the journal and %2 its own cause, which may differ from the first.
NP_TEXT(registerJournalFailed, QStringLiteral("; nem o diário %1 pôde ser gravado (%2)"));
NP_TEXT(registerCannotWrite, QStringLiteral("O registro não pode ser gravado: %1"));
// The registerCause texts go after the colon of registerNotRecorded, registerCannotWrite,
// registerUnavailable and the like. They start with a small letter and have no final period, since
// more text may follow, such as "; imprimir sem registrar?".
NP_TEXT(registerCauseDiskFull, QStringLiteral("disco cheio"));
NP_TEXT(registerCauseReadOnly, QStringLiteral("sem permissão de escrita em %1"));
NP_TEXT(registerCausePassword, QStringLiteral("o servidor recusou a senha ou o usuário"));
NP_TEXT(registerCauseServer, QStringLiteral("o servidor do registro não responde"));
NP_TEXT(registerCauseConnect, QStringLiteral("não foi possível conectar ao servidor do registro"));
NP_TEXT(registerCauseDisk, QStringLiteral("o disco não aceitou a gravação (cheio ou com defeito)"));
// Names the place that is full, where registerCauseDiskFull has no marker. The two are not
// interchangeable: a path given to the shorter one has nowhere to go, and this one left unfilled
// would show "%1" to the user.
NP_TEXT(registerCauseDiskFullIn, QStringLiteral("disco cheio em %1"));
NP_TEXT(registerCauseJournal, QStringLiteral("não foi possível gravar em %1 (%2)"));
NP_TEXT(registerCauseStopped, QStringLiteral("o servidor do registro foi parado"));
// Why a connection to the PostgreSQL register failed (%1: the login, the database or the
// server's address; %2: its port).
NP_TEXT(registerCauseWrongPassword, QStringLiteral("o servidor do registro recusou a senha do usuário %1"));
// Kept apart from registerCauseWrongPassword because the remedy differs: here no password was
// offered at all. ~/.pgpass is the password file of PostgreSQL's client library, and
// registerSettingsPasswordNote points to the same file, so the two texts should go on agreeing.
NP_TEXT(registerCauseNoPassword,
    QStringLiteral("o servidor do registro pede a senha do usuário %1, e nenhuma foi dada (~/.pgpass)"));
NP_TEXT(registerCauseNoDatabase, QStringLiteral("o banco de dados %1 não existe no servidor do registro"));
NP_TEXT(registerCauseNoRole, QStringLiteral("o usuário %1 não existe no servidor do registro"));
NP_TEXT(registerCauseNotAllowed, QStringLiteral("o servidor do registro não aceita o usuário %1 deste computador"));
NP_TEXT(registerCauseStarting, QStringLiteral("o servidor do registro ainda está iniciando"));
NP_TEXT(registerCauseLost, QStringLiteral("a conexão com o servidor do registro foi perdida"));
NP_TEXT(registerCauseTooMany, QStringLiteral("o servidor do registro não aceita mais conexões (limite atingido)"));
NP_TEXT(registerCauseHostUnknown, QStringLiteral("o servidor do registro %1 não foi encontrado na rede"));
// The one cause with both address and port: the host is known but nothing answers at that port. A
// name that cannot be found is registerCauseHostUnknown, and a server that stays silent is
// registerCauseTimedOut.
NP_TEXT(registerCauseNoServer, QStringLiteral("nenhum servidor do registro atende em %1, porta %2"));
NP_TEXT(registerCauseTimedOut, QStringLiteral("o servidor do registro não respondeu a tempo"));
// Falls back on the bare code in %1, for a failure that has no wording of its own above. The code
// at least gives the user something to report.
NP_TEXT(registerCauseCode, QStringLiteral("erro %1 do banco de dados"));
NP_TEXT(registerCauseDamaged, QStringLiteral("o arquivo %1 está danificado"));
// A file the register would write that is not this user's own regular file (%1: its path).
NP_TEXT(registerCauseForeign,
    QStringLiteral("%1 não é um arquivo comum deste usuário (é um link, uma pasta ou de outra conta) e não foi "
                   "alterado"));
NP_TEXT(registerCauseUnknown, QStringLiteral("erro desconhecido"));
// Lines of the journal that could not be read at a start (%1: how many records, %2: the
// delivery, %3: where the lines were kept; for lines of no known delivery, %2).
NP_TEXT(registerDamagedOne,
    QStringLiteral("1 registro da entrega %2 não pôde ser lido do diário; a linha danificada foi guardada em %3"));
// Takes the count in %1, the delivery in %2 and the place in %3. The singular above starts at %2,
// and arg() fills the lowest marker present first: it must get just the delivery and the place.
// Given the count as well, it would read "da entrega 1" and put the delivery where the file
// belongs.
NP_TEXT(registerDamagedMany, QStringLiteral(
    "%1 registros da entrega %2 não puderam ser lidos do diário; as linhas danificadas foram guardadas em %3"));
// Without a delivery the markers close up: %1 is the count and %2 the place, which is %3 in the
// two texts above. It counts lines, not records, since nothing is known of what they held.
NP_TEXT(registerDamagedUnknown,
    QStringLiteral("%1 linhas do diário não puderam ser lidas; foram guardadas em %2"));
NP_TEXT(registerCauseRefused,
    QStringLiteral("o usuário do banco não tem permissão de gravar nas tabelas do registro"));
// Asked before a delivery that cannot be written ahead (%1: why); "Não" is the default.
NP_TEXT(registerAskPrintUnrecorded, QStringLiteral("O registro não pode ser gravado: %1; imprimir sem registrar?"));
// The twin of registerAskPrintUnrecorded for a PDF. Saying yes goes on without a record, so the
// verb has to name the action the user is about to confirm.
NP_TEXT(registerAskSaveUnrecorded,
    QStringLiteral("O registro não pode ser gravado: %1; salvar o PDF sem registrar?"));
// Asked before quitting while records wait only in memory (%1: how many).
NP_TEXT(registerAskQuitUnrecorded,
    QStringLiteral("%1 nota(s) impressa(s) ainda não registrada(s) serão perdidas se o programa for fechado agora; "
                   "sair assim mesmo?"));
// cliRecordedUncertainOne and cliRecordedUncertain quote this status word for word, so that a user
// can find it in the list. A rewording here has to be repeated in both. The PDF status below is
// separate because nothing was printed there.
NP_TEXT(registerStatusUncertain, QStringLiteral("pode não ter sido impressa"));
NP_TEXT(registerStatusUncertainPdf, QStringLiteral("pode não ter sido salva"));
NP_TEXT(registerStatusReprint, QStringLiteral("reimpressão"));
NP_TEXT(registerColumnStatus, QStringLiteral("Situação"));
// The list at its limit (%1: the rows shown, %2: all matches, %3: their total).
NP_TEXT(registerTotalNewest, QStringLiteral("As %1 mais recentes de %2 notas encontradas. Total: R$ %3"));
// While every match of the list is counted and added up, and when that failed.
NP_TEXT(registerCounting, QStringLiteral("Total: contando…"));
NP_TEXT(registerCountFailed, QStringLiteral("Total: não foi possível contar as notas encontradas."));
// A search of more words than it looks for (%1: how many it looks for).
NP_TEXT(registerSearchCut, QStringLiteral("Só as primeiras %1 palavras foram procuradas."));
NP_TEXT(registerListTitle, QStringLiteral("Notas emitidas"));
NP_TEXT(registerSearch, QStringLiteral("Procurar número, favorecido, emitente ou documento"));
// Read together with registerPeriodTo as one phrase around two dates: "Emitidas de … até …".
NP_TEXT(registerPeriod, QStringLiteral("Emitidas de"));
NP_TEXT(registerPeriodTo, QStringLiteral("até"));
// The currency sign is part of the text, so %1 is the figure alone, as in "Total: R$ 1.500,00"; a
// value that brings its own sign would show it twice. The same holds for registerTotalNewest and
// carneSummary.
NP_TEXT(registerTotal, QStringLiteral("Total: R$ %1"));
NP_TEXT(registerShowPage, QStringLiteral("&Mostrar página"));
NP_TEXT(registerNewFrom, QStringLiteral("&Nova nota a partir desta"));
NP_TEXT(registerUnavailable, QStringLiteral("O registro não está disponível: %1"));
// The time of recording is not the issue date of the next column: a note can wait unrecorded, as
// registerStillQueued tells, and enter the register later than it was issued.
NP_TEXT(registerColumnRecorded, QStringLiteral("Registrada em"));
NP_TEXT(registerColumnIssued, QStringLiteral("Emissão"));
NP_TEXT(registerColumnNumber, QStringLiteral("Nº"));
NP_TEXT(registerColumnPayee, QStringLiteral("Favorecido"));
NP_TEXT(registerColumnPayeeDocument, QStringLiteral("CNPJ"));
NP_TEXT(registerColumnMaker, QStringLiteral("Emitente"));
NP_TEXT(registerColumnMakerDocument, QStringLiteral("CPF / CNPJ"));
NP_TEXT(registerColumnAmount, QStringLiteral("Valor"));
NP_TEXT(registerColumnPrinter, QStringLiteral("Impressora"));
NP_TEXT(registerColumnFile, QStringLiteral("Arquivo PDF"));
NP_TEXT(registerColumnCopies, QStringLiteral("Cópias"));
NP_TEXT(registerColumnUser, QStringLiteral("Usuário"));
NP_TEXT(registerSettingsTitle, QStringLiteral("Configurar registro"));
NP_TEXT(registerSettingsSqlite, QStringLiteral("&Arquivo SQLite neste computador"));
NP_TEXT(registerSettingsPostgres, QStringLiteral("Servidor &PostgreSQL compartilhado"));
NP_TEXT(registerSettingsFile, QStringLiteral("Arquivo:"));
NP_TEXT(registerSettingsBrowse, QStringLiteral("&Escolher…"));
NP_TEXT(registerSettingsHost, QStringLiteral("Servidor:"));
NP_TEXT(registerSettingsPort, QStringLiteral("Porta:"));
NP_TEXT(registerSettingsDatabase, QStringLiteral("Banco:"));
NP_TEXT(registerSettingsUser, QStringLiteral("Usuário:"));
NP_TEXT(registerSettingsPasswordNote,
    QStringLiteral("A senha não é guardada pelo programa: use o arquivo ~/.pgpass ou a autenticação peer do servidor."));
// Changing the register while notes still wait for the current one would leave open where they
// belong. The message therefore promises the new settings from the next start, not at once.
NP_TEXT(registerSettingsLater,
    QStringLiteral("Há notas ainda não registradas no registro atual: a nova configuração vale a partir do próximo início do programa."));

// Carnê and batch.
NP_TEXT(carneCountOutOfRange, QStringLiteral("O número de parcelas deve estar entre %1 e %2."));
NP_TEXT(carneCountMissing, QStringLiteral("Informe o número de parcelas, de %1 a %2."));
NP_TEXT(carneCheckQuestion,
    QStringLiteral("Antes de imprimir o carnê, confira:\n\n%1\n\nImprimir o carnê assim mesmo?"));
// Ends a shortened list of findings. %1 counts those left out, not the total: with 25 findings and
// 20 shown it is 5.
NP_TEXT(carneMoreFindings, QStringLiteral("… e mais %1 avisos."));
NP_TEXT(carneNoFirstDue, QStringLiteral("Informe uma data válida para o primeiro vencimento."));
NP_TEXT(carneNoInterval, QStringLiteral("O intervalo deve ser de pelo menos um dia."));
// The smallest amount is counted per instalment: a total split in 12 has to be at least 0,12, or
// some instalment would be left with nothing.
NP_TEXT(carneNoAmount,
    QStringLiteral("Informe no campo Valor um valor de pelo menos um centavo por parcela."));
// The limit holds for each instalment, not for their sum: 1.200.000,00 in 12 gives 100.000,00
// each, which is within it, while 1.000.000,00 for each is not.
NP_TEXT(carneAmountOutOfRange,
    QStringLiteral("O valor de cada parcela deve ser menor ou igual a 999.999,99."));
NP_TEXT(carneBadAmount, QStringLiteral("O valor \"%1\" do campo Valor não é um valor válido."));
NP_TEXT(carneTitle, QStringLiteral("Carnê"));
// The access keys of this dialog are P, V, M, A, T, C, G and I, each used once. carneCancel has
// none; its first letter already belongs to "&cada parcela".
NP_TEXT(carneInstalments, QStringLiteral("&Parcelas:"));
NP_TEXT(carneFirstDue, QStringLiteral("Primeiro &vencimento:"));
NP_TEXT(carneInterval, QStringLiteral("Intervalo:"));
NP_TEXT(carneMonthly, QStringLiteral("&Mensal"));
// Forms one phrase with carneDays around the number, "A cada 30 dias"; the other choice is a
// monthly interval. Translate the two parts together.
NP_TEXT(carneEveryDays, QStringLiteral("&A cada"));
NP_TEXT(carneDays, QStringLiteral("dias"));
// The label shows the amount it is about to use. carneAmountUnread replaces it when there is no
// readable figure, so that no empty "R$" appears.
NP_TEXT(carneAmount, QStringLiteral("Valor (R$ %1):"));
NP_TEXT(carneAmountUnread, QStringLiteral("Valor:"));
// The two choices read the same figure differently. With 1.200,00 and 12 instalments, as the total
// it gives 100,00 each; as the value of each it gives a total of 14.400,00, the figure
// carneSummary would show.
NP_TEXT(carneAmountTotal, QStringLiteral("É o &total do carnê"));
NP_TEXT(carneAmountEach, QStringLiteral("É o valor de &cada parcela"));
NP_TEXT(carnePerPage, QStringLiteral("Notas por pá&gina:"));
NP_TEXT(carneOnePerPage, QStringLiteral("1 nota por página"));
NP_TEXT(carneTwoPerPage, QStringLiteral("2 notas por página"));
NP_TEXT(carneColumnNumber, QStringLiteral("Nº"));
NP_TEXT(carneColumnDue, QStringLiteral("Vencimento"));
NP_TEXT(carneColumnAmount, QStringLiteral("Valor (R$)"));
NP_TEXT(carneSummary, QStringLiteral("%1 parcelas, total R$ %2"));
NP_TEXT(carnePrint, QStringLiteral("&Imprimir…"));
NP_TEXT(carneCancel, QStringLiteral("Cancelar"));

// CSV reader: "<file>:<line>: ..."; the column by name, a field's text cut after 60 characters.
NP_TEXT(csvCannotRead, QStringLiteral("%1: não foi possível ler o arquivo (%2)"));
NP_TEXT(csvEmptyFile, QStringLiteral("%1: o arquivo está vazio (falta a linha de cabeçalho)"));
// The header was there but no note followed it; csvEmptyFile is for a file that lacks even the
// header.
NP_TEXT(csvNoNotes, QStringLiteral("%1: o arquivo não tem nenhuma nota além do cabeçalho"));
NP_TEXT(csvSpreadsheet, QStringLiteral("%1: é uma planilha; salve como CSV"));
NP_TEXT(csvZip, QStringLiteral("%1: é um arquivo compactado (zip), não um CSV; extraia dele o CSV"));
NP_TEXT(csvNulBytes,
    QStringLiteral("%1:%2: o arquivo tem caracteres nulos e não é um texto CSV; salve a planilha como CSV"));
NP_TEXT(csvBadUtf16,
    QStringLiteral("%1:%2: o arquivo é UTF-16, mas esta linha não é; salve o arquivo de novo como CSV"));
// The file's mark at its start has declared UTF-8, so a line with other bytes contradicts the file
// itself. Without that mark the evidence is another line, which is why csvMixedEncodings below has
// to name one.
NP_TEXT(csvNotUtf8AfterBom,
    QStringLiteral("%1:%2: o arquivo é UTF-8, mas esta linha tem bytes que não são UTF-8; salve o arquivo de "
                   "novo como CSV UTF-8"));
// %2 is the line that is not UTF-8 and %3 one that is, for instance "notas.csv:9: esta linha não
// está em UTF-8, mas a linha 4 está". Swapping them would send the user to the good line.
NP_TEXT(csvMixedEncodings,
    QStringLiteral("%1:%2: esta linha não está em UTF-8, mas a linha %3 está; o arquivo mistura codificações: "
                   "salve-o de novo como CSV UTF-8"));
NP_TEXT(csvMixedInLine,
    QStringLiteral("%1:%2: esta linha mistura UTF-8 e outra codificação; salve o arquivo de novo como CSV UTF-8"));
// Stands in for a column's name where the header gives none. It brings its own noun because it
// fills %3 of csvUnnamedColumn, "coluna 11 não tem nome no cabeçalho"; a bare 11 would not read.
NP_TEXT(csvColumnNumber, QStringLiteral("coluna %1"));
// The list is prose for the user and is not tied to the reader by code: a column added, dropped or
// renamed there has to be changed here by hand, and the ten basic ones in cliCsv too. The names
// have no accents because they are written as they must stand in the header.
NP_TEXT(csvUnknownColumn,
    QStringLiteral("%1:%2: coluna \"%3\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
                   "emissor, cnpj, emitente, cpf, valor e endereco, e para os avalistas avalista1_nome, "
                   "avalista1_documento, avalista1_endereco, avalista1_casado, avalista1_conjuge_nome, "
                   "avalista1_conjuge_cpf e as mesmas com 2)"));
NP_TEXT(csvUnnamedColumn, QStringLiteral("%1:%2: %3 não tem nome no cabeçalho, mas tem \"%4\""));
NP_TEXT(csvRepeatedColumn, QStringLiteral("%1:%2: coluna \"%3\" repetida"));
NP_TEXT(csvUnclosedQuote, QStringLiteral("%1:%2: %3: aspas abertas e não fechadas"));
NP_TEXT(csvTextAfterQuote, QStringLiteral("%1:%2: %3: texto depois das aspas de fechamento"));
NP_TEXT(csvFieldCount, QStringLiteral("%1:%2: a linha tem %3 campos e o cabeçalho tem %4"));
// The singular has its 1 in the text, so the header's count is %3 here and %4 in csvFieldCount.
// The two calls pass different numbers of values.
NP_TEXT(csvFieldCountOne, QStringLiteral("%1:%2: a linha tem 1 campo e o cabeçalho tem %3"));
// A quoted CSV field may contain line breaks, so a forgotten closing quote swallows the lines
// after it. %2 is the line where the quote opened and %4 the swallowed line that looks like a
// note. Naming both leads the user to the real mistake, not to where the field happened to end.
NP_TEXT(csvQuoteLeftOpen,
    QStringLiteral("%1:%2: %3: aspas abertas e não fechadas nesta linha; a linha %4, tomada pelo mesmo "
                   "campo, parece outra nota"));
// %3 is the column, %4 the length found and %5 the most that fits. The text refuses the field; a
// paste in the window is cut instead and told with fieldCut.
NP_TEXT(csvFieldTooLong, QStringLiteral("%1:%2: %3 tem %4 caracteres; cabem no máximo %5"));
NP_TEXT(csvBadAmount,
    QStringLiteral("%1:%2: valor \"%3\" não é um valor válido (escreva como 1.234,56)"));
// %4 is the same amount rewritten in Brazilian notation, ready to copy: for 1234.56 the comma goes
// before the cents, as in 1.234,56.
NP_TEXT(csvAmountOtherNotation,
    QStringLiteral("%1:%2: valor \"%3\" tem ponto antes dos centavos; escreva na notação brasileira: %4"));
// %4 and %5 are the two possible readings. Neither is preferred, since a wrong guess would put a
// wrong sum on the note.
NP_TEXT(csvAmountAmbiguous,
    QStringLiteral("%1:%2: valor \"%3\" pode ser %4 ou %5; escreva um dos dois"));
// "seria lido" is conditional: it shows what the figure would become, without taking it.
// checkExtraDecimals, for the window, says "foi lido", because there the field already holds the
// shortened value.
NP_TEXT(csvAmountDecimals,
    QStringLiteral("%1:%2: valor \"%3\" tem mais de duas casas decimais; seria lido como %4"));
// The range starts at 0, so a zero is not out of range by this text; a zero amount has its own
// finding, checkZeroAmount.
NP_TEXT(csvAmountOutOfRange,
    QStringLiteral("%1:%2: valor \"%3\" está fora do intervalo permitido (de 0 a 999.999,99)"));
NP_TEXT(csvBadDate,
    QStringLiteral("%1:%2: vencimento \"%3\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)"));
// %2 is how many faults were shown, not how many there are; the text gives no total, just that
// more exist.
NP_TEXT(csvMoreFaults, QStringLiteral("%1: há mais erros; só os %2 primeiros foram mostrados"));
NP_TEXT(csvChanged, QStringLiteral("%1: o arquivo mudou durante a emissão; nada foi gravado"));

// Command line.
NP_TEXT(cliDescription,
    QStringLiteral("Emite as notas promissórias de um arquivo CSV, uma por linha, sem abrir janela."));
NP_TEXT(cliHelp, QStringLiteral("Mostra esta ajuda e termina."));
NP_TEXT(cliVersion, QStringLiteral("Mostra a versão do programa e termina."));
NP_TEXT(cliPdf, QStringLiteral("Grava as notas no arquivo PDF <arquivo> (- para a saída padrão)."));
// The name of the option's value. The same word stands between angle brackets in cliPdf, and the
// two have to match for the help to make sense; cliPrinterValue and cliPrinter are tied in the
// same way.
NP_TEXT(cliPdfValue, QStringLiteral("arquivo"));
NP_TEXT(cliPrint, QStringLiteral("Imprime as notas, num só trabalho de impressão."));
NP_TEXT(cliPrinter, QStringLiteral("Imprime na impressora <nome> (sem ela, na impressora padrão)."));
NP_TEXT(cliPrinterValue, QStringLiteral("nome"));
NP_TEXT(cliPerPage, QStringLiteral("Notas por página A4: 1 (padrão) ou 2."));
NP_TEXT(cliStrict,
    QStringLiteral("Trata os avisos das verificações como erros: havendo algum, nada é gravado nem impresso."));
NP_TEXT(cliNoRegister,
    QStringLiteral("Não registra as notas no registro de notas emitidas (nem o consulta)."));
NP_TEXT(cliCsv, QStringLiteral("O arquivo CSV das notas (- para a entrada padrão): uma linha de "
                                             "cabeçalho com as colunas numero, vencimento, cidade, estado, "
                                             "emissor, cnpj, emitente, cpf, valor, endereco, e uma linha por nota."));
// Option names are written out in these messages, here and down to cliNoRegisterHint and
// cliStrictPrintNotice. Renaming an option means changing each text that mentions it, or the user
// is told to use one that does not exist.
NP_TEXT(cliNeedOneOutput, QStringLiteral("escolha uma saída: --pdf ARQUIVO ou --imprimir"));
NP_TEXT(cliBothOutputs, QStringLiteral("--pdf e --imprimir não podem ser usados juntos"));
NP_TEXT(cliPrinterWithoutPrint, QStringLiteral("--impressora só vale com --imprimir"));
NP_TEXT(cliBadPerPage, QStringLiteral("--por-pagina deve ser 1 ou 2, não \"%1\""));
NP_TEXT(cliNeedOneFile, QStringLiteral("informe um arquivo CSV (e só um)"));
NP_TEXT(cliNeedValue, QStringLiteral("%1 precisa de um valor"));
// Writing the PDF over the CSV it is made from would destroy the user's data, so the message asks
// for another name. The next text covers input from standard input, which has no name to show and
// so needs just %1.
NP_TEXT(cliSameFile,
    QStringLiteral("o arquivo de saída %1 é o próprio arquivo de entrada %2; escolha outro nome"));
NP_TEXT(cliSameAsStdin,
    QStringLiteral("o arquivo de saída %1 é o próprio arquivo da entrada padrão; escolha outro nome"));
NP_TEXT(cliInterrupted,
    QStringLiteral("interrompido (%1): a entrega foi cancelada; o registro a confere na próxima execução"));
// Causes, in the user's words, by the system's code (errno) or the spooler's (IPP).
NP_TEXT(causeNoSuchFile, QStringLiteral("a pasta ou o arquivo não existe"));
NP_TEXT(causeNotFolder, QStringLiteral("uma parte do caminho não é uma pasta"));
NP_TEXT(causeNoPermission, QStringLiteral("sem permissão"));
NP_TEXT(causeReadOnly, QStringLiteral("o disco é somente leitura"));
NP_TEXT(causeDiskFull, QStringLiteral("disco cheio"));
NP_TEXT(causeIsFolder, QStringLiteral("é uma pasta"));
NP_TEXT(causeDiskFault, QStringLiteral("erro de leitura ou gravação no disco"));
NP_TEXT(causeNameTooLong, QStringLiteral("nome longo demais"));
NP_TEXT(causeTooManyFiles, QStringLiteral("arquivos abertos demais"));
NP_TEXT(causeConnectionRefused, QStringLiteral("conexão recusada"));
NP_TEXT(causeTimedOut, QStringLiteral("o servidor não respondeu a tempo"));
NP_TEXT(causeClosed, QStringLiteral("a saída foi fechada"));
NP_TEXT(causeLinkLoop, QStringLiteral("links simbólicos demais no caminho"));
// Used with the number in %1 where the list above has no wording for it; causeSpooler does the
// same for the print server's codes.
NP_TEXT(causeSystem, QStringLiteral("erro %1 do sistema"));
NP_TEXT(causeQueueNotAccepting, QStringLiteral("a fila não está aceitando trabalhos"));
NP_TEXT(causeSpoolerStopped, QStringLiteral("o servidor de impressão está parado ou ocupado"));
NP_TEXT(causeSpoolerNotRunning, QStringLiteral("o servidor de impressão não está em execução"));
// Feminine because it speaks of the printer ("impressora"). It does not fit a file, which has
// causeNoSuchFile.
NP_TEXT(causeNotFound, QStringLiteral("não encontrada"));
NP_TEXT(causeFormat, QStringLiteral("a impressora não aceita documentos PDF"));
NP_TEXT(causeSpooler, QStringLiteral("código %1 do servidor de impressão"));
NP_TEXT(cliNoPrinterInstalled, QStringLiteral("nenhuma impressora está instalada"));
NP_TEXT(cliNoDefaultPrinter,
    QStringLiteral("não há impressora padrão; escolha uma com --impressora NOME"));
NP_TEXT(cliPrinterMissing, QStringLiteral("a impressora \"%1\" não existe"));
NP_TEXT(cliSpoolerUnreachable, QStringLiteral("o servidor de impressão não responde (%1)"));
// The connection fell during the sending, so it is not known whether the job arrived. The text
// leaves this open on purpose: claiming failure could lead to the notes being printed twice.
NP_TEXT(cliSpoolerLost,
    QStringLiteral("a conexão com o servidor de impressão caiu durante o envio à impressora \"%1\"; o "
                   "trabalho pode não ter chegado à fila"));
NP_TEXT(cliRecordedUncertainOne,
    QStringLiteral("a nota foi registrada como \"pode não ter sido impressa\" (trabalho %1)"));
// %1 is the counted noun, as in "as 12 notas foram registradas", and %2 the job. In the singular
// above the job is %1, so the two take different arguments.
NP_TEXT(cliRecordedUncertain,
    QStringLiteral("as %1 foram registradas como \"pode não ter sido impressa\" (trabalho %2)"));
NP_TEXT(cliPrinterRefused, QStringLiteral("a impressora \"%1\" recusou o trabalho de impressão (%2)"));
NP_TEXT(cliPrintIncomplete,
    QStringLiteral("o trabalho de impressão para a impressora \"%1\" não pôde ser concluído"));
NP_TEXT(cliCannotWrite, QStringLiteral("não foi possível gravar o arquivo %1 (%2)"));
NP_TEXT(cliStdoutClosed, QStringLiteral("a saída padrão está fechada; nada foi gravado"));
// A PDF is binary and would fill a terminal with unreadable characters, so the user is asked to
// redirect the output.
NP_TEXT(cliStdoutTerminal,
    QStringLiteral("a saída padrão é um terminal; com --pdf - redirecione a saída para um arquivo ou programa"));
NP_TEXT(cliSeeHelp, QStringLiteral("Use --help para ver as opções."));
// Put where a file name would stand, since "-" has none: a finding then starts "(entrada
// padrão):7:". The parentheses keep it from being taken for a real file.
NP_TEXT(cliStdinName, QStringLiteral("(entrada padrão)"));
NP_TEXT(cliStdoutName, QStringLiteral("(saída padrão)"));
NP_TEXT(cliNoSuchFile, QStringLiteral("o arquivo não existe"));
NP_TEXT(cliIsFolder, QStringLiteral("é uma pasta"));
NP_TEXT(cliNotReadable, QStringLiteral("sem permissão de leitura"));
NP_TEXT(cliFinding, QStringLiteral("%1:%2: aviso: %3"));
// Lacks the word "aviso" of cliFinding because under --estrito a finding counts as an error. Both
// take file, line and finding, in that order.
NP_TEXT(cliStrictFinding, QStringLiteral("%1:%2: %3"));
// A notice of the printing path (the printer cuts the frame), on the command line.
NP_TEXT(cliPrintNotice, QStringLiteral("aviso: %1"));
// %1 has to be a whole sentence with its period, as printerCutsFrame is, since another sentence
// follows after a space.
NP_TEXT(cliStrictPrintNotice, QStringLiteral("%1 Com --estrito, nada foi impresso."));
// A number counts as repeated for the same payee; the sentence says nothing of equal numbers for
// different payees. %2 is the line that already has it, while the line being reported comes from
// the finding around this text.
NP_TEXT(cliSameNumberInFile,
    QStringLiteral("A nota nº %1 para este emissor já está na linha %2 do arquivo."));
NP_TEXT(cliOnePage, QStringLiteral("1 página"));
NP_TEXT(cliPages, QStringLiteral("%1 páginas"));
// %1 and %2 are ready phrases: "1 nota em 1 página gravada em notas.pdf", and in the plural "12
// notas em 6 páginas gravadas em notas.pdf". The choice between the pair follows the number of
// notes, because the participle agrees with them and not with the pages.
NP_TEXT(cliWrotePdfOne, QStringLiteral("%1 em %2 gravada em %3"));
NP_TEXT(cliWrotePdf, QStringLiteral("%1 em %2 gravadas em %3"));
NP_TEXT(cliWroteStdoutOne, QStringLiteral("%1 em %2 gravada na saída padrão"));
NP_TEXT(cliWroteStdout, QStringLiteral("%1 em %2 gravadas na saída padrão"));
NP_TEXT(cliPrintedOne, QStringLiteral("%1 em %2 enviada à impressora %3"));
NP_TEXT(cliPrinted, QStringLiteral("%1 em %2 enviadas à impressora %3"));
// Starts with a space because it is appended to a finished message; without it the parenthesis
// would stick to the last word.
NP_TEXT(cliNoRegisterHint, QStringLiteral(" (com --sem-registro as notas saem sem registro)"));
NP_TEXT(cliFontMissing,
    QStringLiteral("a fonte %1 não está instalada: as notas saem com outra fonte e os textos podem não caber "
                   "nos seus lugares; instale o pacote %2"));
NP_TEXT(cliCannotSpool, QStringLiteral("não foi possível guardar %1 num arquivo temporário (%2)"));

// The names of print jobs in the queue.
NP_TEXT(notesOne, QStringLiteral("1 nota"));
NP_TEXT(notesMany, QStringLiteral("%1 notas"));
NP_TEXT(jobNote, QStringLiteral("Nota promissória %1"));
NP_TEXT(jobNoteUnnumbered, QStringLiteral("Nota promissória"));
// %1 names the carnê and %2 is a counted phrase such as "12 notas". Without a name the count moves
// up to %1 in jobCarneUnnumbered; jobBatch and jobBatchUnnamed differ in the same way.
NP_TEXT(jobCarne, QStringLiteral("Carnê %1 (%2)"));
NP_TEXT(jobCarneUnnumbered, QStringLiteral("Carnê (%1)"));
NP_TEXT(jobBatch, QStringLiteral("Lote %1 (%2)"));
NP_TEXT(jobBatchUnnamed, QStringLiteral("Lote (%1)"));

// Desktop: about box, settings, fonts.
NP_TEXT(aboutTitle, QStringLiteral("Sobre o programa"));
NP_TEXT(aboutVersion, QStringLiteral("Versão %1"));
NP_TEXT(aboutLicence, QStringLiteral("Licença: GNU GPL, versão 3 ou posterior (%1)."));
NP_TEXT(aboutQt, QStringLiteral("Feito com Qt %1."));
NP_TEXT(aboutRegister, QStringLiteral("O registro das notas fica em: %1"));
// Filled with the two section names below it reads "No README: Impressão e Registro." A renamed
// section of the README has to be renamed there too.
NP_TEXT(aboutReadme, QStringLiteral("No README: %1 e %2."));
NP_TEXT(aboutReadmePrinting, QStringLiteral("Impressão"));
NP_TEXT(aboutReadmeRegister, QStringLiteral("Registro"));
NP_TEXT(aboutClose, QStringLiteral("Fechar"));
NP_TEXT(helpTitle, QStringLiteral("Ajuda"));
NP_TEXT(settingsSetAside,
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido. Ele foi guardado "
                   "como\n%2\ne o programa continua com as configurações padrão."));
// The damaged file is still in its place, so there is no second path to show, and the defaults are
// promised for this session alone. settingsSetAside has %2 for the name under which the file was
// kept.
NP_TEXT(settingsNotSetAside,
    QStringLiteral("O arquivo de configurações\n%1\nestá danificado ou não pôde ser lido, e não foi possível "
                   "tirá-lo do lugar. O programa continua com as configurações padrão nesta sessão."));
NP_TEXT(settingsForeign,
    QStringLiteral("O arquivo de configurações\n%1\nnão é um arquivo comum deste usuário (é um link ou de outra "
                   "conta) e não foi lido nem alterado. O programa continua com as configurações padrão."));
// %2, the package, appears twice: in the sentence and in the command. QString::arg() replaces
// every occurrence of a marker, so one value fills both.
NP_TEXT(fontMissing, QStringLiteral(
    "A fonte %1 não está instalada. A nota será impressa com outra fonte, de larguras diferentes "
    "das do modelo, e os textos podem não caber nos seus lugares.\n\nInstale o pacote %2 "
    "(por exemplo: sudo apt install %2)."));

// Guarantors (avalistas): the page's blocks, the window's section, the checks.
NP_TEXT(payeeCpfWording, QStringLiteral("inscrito no  CPF nº"));
// States for whom the aval is given, here the maker of the note.
NP_TEXT(guarantorAval, QStringLiteral("Por aval ao emitente"));
NP_TEXT(guarantorSigner, QStringLiteral("Avalista:"));
NP_TEXT(guarantorDocument, QStringLiteral("CPF / CNPJ:"));
NP_TEXT(guarantorAddress, QStringLiteral("Endereço:"));
// Article 1.647, III, of the Brazilian Civil Code asks for the spouse's consent to an aval, except
// under absolute separation of property. The spouse signs under this line, and
// checkGuarantorNoSpouse warns when the data for it is missing.
NP_TEXT(spouseConsent, QStringLiteral("De acordo (art. 1.647, III, do Código Civil)"));
NP_TEXT(spouseSigner, QStringLiteral("Cônjuge:"));
NP_TEXT(spouseDocument, QStringLiteral("CPF:"));
NP_TEXT(onePerPageGuarantors,
    QStringLiteral("Notas com avalistas não cabem duas por folha: as %1 notas saem uma por folha."));
// %3 counts the sheets of the whole job. If 4 of 10 notes go alone and the other 6 pair off, it
// reads 4, 10 and 7. onePerPageGuarantors is for when no note can share a sheet.
NP_TEXT(onePerPageSome, QStringLiteral(
    "Notas com avalistas não cabem duas por folha: %1 de %2 notas saem uma por folha, em %3 folhas."));
// With a single such note the 1 is in the text, so %1 is the total and %2 the sheets: of 9 notes,
// 1 alone and 8 in pairs make 5.
NP_TEXT(onePerPageOne, QStringLiteral(
    "Notas com avalistas não cabem duas por folha: 1 de %1 notas sai sozinha na folha, em %2 folhas."));

NP_TEXT(menuGuarantors, QStringLiteral("A&valistas…"));
// Replaces menuGuarantors when there is a number to show, as in "Avalistas (2)…". Both keep V as
// access key, so the shortcut stays the same when the text changes.
NP_TEXT(menuGuarantorsCount, QStringLiteral("A&valistas (%1)…"));
NP_TEXT(guarantorsTitle, QStringLiteral("Avalistas da nota"));
NP_TEXT(guarantorsGroup, QStringLiteral("Avalista %1"));
// Within a guarantor's group the access keys are N, P, E, C, U, G and L. The two spouse fields
// take U and G out of "cônjuge" because the first letters of their labels are already used.
NP_TEXT(guarantorsName, QStringLiteral("&Nome:"));
NP_TEXT(guarantorsDocument, QStringLiteral("CPF / CN&PJ:"));
NP_TEXT(guarantorsAddress, QStringLiteral("&Endereço:"));
NP_TEXT(guarantorsMarried, QStringLiteral("&Casado(a) ou em união estável"));
NP_TEXT(guarantorsSpouseName, QStringLiteral("Nome do cônj&uge:"));
NP_TEXT(guarantorsSpouseCpf, QStringLiteral("CPF do cônju&ge:"));
NP_TEXT(guarantorsClear, QStringLiteral("&Limpar"));

// %3 is the guarantor's number and completes the column's name: with 1 it reads
// "avalista1_casado", as the header has it. csvSpouseButSingle uses %3 twice, for the column and
// for the person, and one value fills both.
NP_TEXT(csvBadMarried,
    QStringLiteral("%1:%2: avalista%3_casado \"%4\" deve ser \"sim\" ou \"não\""));
NP_TEXT(csvSpouseButSingle,
    QStringLiteral("%1:%2: avalista%3_casado diz \"não\", mas há cônjuge do avalista %3"));
NP_TEXT(csvSpouseWithoutGuarantor,
    QStringLiteral("%1:%2: cônjuge do avalista %3 sem o avalista (nome, documento ou endereço)"));
// The first place has to be filled before the second, so a lone second guarantor is reported
// rather than moved up.
NP_TEXT(csvSecondGuarantorAlone, QStringLiteral("%1:%2: avalista 2 sem avalista 1"));
NP_TEXT(cliOnePerPageGuarantors,
    QStringLiteral("notas com avalistas não cabem duas por folha; sai uma nota por folha"));
// The command line's counterpart of onePerPageSome: a small-letter fragment without a period or a
// sheet count, so it takes two values, not three.
NP_TEXT(cliOnePerPageSome,
    QStringLiteral("notas com avalistas não cabem duas por folha: %1 de %2 notas saem uma por folha"));
NP_TEXT(cliOnePerPageOne,
    QStringLiteral("notas com avalistas não cabem duas por folha: 1 de %1 notas sai sozinha na folha"));

NP_TEXT(registerGuarantorLine, QStringLiteral("Avalista: %1, CPF / CNPJ %2"));
// Continues registerGuarantorLine, hence the semicolon at its start: "Avalista: A, CPF / CNPJ B;
// cônjuge: C, CPF D". It cannot stand alone.
NP_TEXT(registerSpouseLine, QStringLiteral("; cônjuge: %1, CPF %2"));
NP_TEXT(registerNoGuarantor, QStringLiteral("Sem avalistas."));

NP_TEXT(checkGuarantorNoName, QStringLiteral("Falta o nome do avalista %1."));
NP_TEXT(checkGuarantorNoDocument, QStringLiteral("Falta o CPF ou CNPJ do avalista %1."));
NP_TEXT(checkGuarantorDocument, QStringLiteral("Cpf / Cnpj do avalista %1: %2"));
// The maker already owes the note, so an aval from the same person adds no second debtor. The
// comparison is by document, not by name.
NP_TEXT(checkGuarantorIsMaker,
    QStringLiteral("O avalista %1 tem o documento do próprio emitente: o aval dele não acrescenta garantia."));
NP_TEXT(checkGuarantorNoSpouse, QStringLiteral(
    "O avalista %1 é casado(a) ou em união estável e falta o nome ou o CPF do cônjuge: sem a assinatura "
    "do cônjuge o aval não alcança a meação."));
NP_TEXT(checkSpouseDocument, QStringLiteral("Cpf do cônjuge do avalista %1: %2"));
// A reason for %2 of checkSpouseDocument, which is why it begins with a small letter: "Cpf do
// cônjuge do avalista 1: um cônjuge tem CPF, não CNPJ." It covers a number that may be a good CNPJ
// but belongs to a company, which cannot be a spouse.
NP_TEXT(checkSpouseNotCpf, QStringLiteral("um cônjuge tem CPF, não CNPJ."));
NP_TEXT(checkSpouseIsGuarantor,
    QStringLiteral("O CPF do cônjuge do avalista %1 é o do próprio avalista."));

} // namespace texts

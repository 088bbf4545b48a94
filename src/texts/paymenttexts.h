#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts about payments, states, receipts and overdue notes.
#include <QString>
#include <QStringList>

namespace texts {

inline const QString stateOpen = QStringLiteral("aberta");
inline const QString stateOverdue = QStringLiteral("vencida");
inline const QString statePartial = QStringLiteral("parcialmente paga");
inline const QString statePaid = QStringLiteral("quitada");
inline const QString stateReturned = QStringLiteral("devolvida");
inline const QString stateCancelled = QStringLiteral("cancelada");

inline const QString formDinheiro = QStringLiteral("dinheiro");
inline const QString formPix = QStringLiteral("Pix");
inline const QString formCartao = QStringLiteral("cartão");
inline const QString formCheque = QStringLiteral("cheque");
inline const QString formTransferencia = QStringLiteral("transferência");
inline const QString formOutro = QStringLiteral("outro");

inline const QString paymentUnknownNote = QStringLiteral("a nota não está no registro");
inline const QString paymentNoAmount = QStringLiteral("a nota nº %1 não tem valor legível: não recebe pagamento");
// The payment, then the balance.
inline const QString paymentOverpaid =
    QStringLiteral("o pagamento de R$ %1 passa o saldo da nota nº %2, que é de R$ %3");
inline const QString paymentAlreadyPaid = QStringLiteral("a nota nº %1 já está quitada");
inline const QString paymentNotPositive = QStringLiteral("o valor do pagamento deve ser maior que zero");
inline const QString paymentClosedReturned = QStringLiteral("a nota nº %1 foi devolvida ao emitente");
inline const QString paymentClosedCancelled = QStringLiteral("a nota nº %1 foi cancelada");
inline const QString paymentUnknownPayment = QStringLiteral("o pagamento a estornar não está nesta nota");
inline const QString paymentNoReason = QStringLiteral("diga o motivo do cancelamento");
inline const QString cancelPaid = QStringLiteral("a nota nº %1 está quitada: não pode ser cancelada");
inline const QString paymentJournal = QStringLiteral("o diário do registro não pôde ser gravado: %1");

inline const QString overdueCsvHeader =
    QStringLiteral("numero;vencimento;dias_em_atraso;emitente;documento_emitente;valor;pago;saldo;emissor;"
                   "documento_emissor");

// The receipt: the amount's figure, the maker, the maker's document, the figure again, the
// words, the form, the note's number, due date and amount.
inline const QString receiptTitle = QStringLiteral("RECIBO");
inline const QString receiptAmount = QStringLiteral("R$ %1");
inline const QString receiptBody =
    QStringLiteral("Recebi de %1, %2, a importância de R$ %3 (%4), paga em %5, referente à nota promissória "
                   "nº %6, vencimento %7, valor R$ %8.");
inline const QString receiptPaidBy = QStringLiteral("Pagamento feito por %1 em nome do devedor.");
inline const QString receiptPartial = QStringLiteral("Pagamento parcial — saldo remanescente R$ %1.");
inline const QString receiptFull = QStringLiteral("Quitação total da nota.");
inline const QString receiptEarlierOpen =
    QStringLiteral("Este recibo não dá quitação das parcelas anteriores ainda em aberto: %1.");
inline const QString receiptAtSight = QStringLiteral("à vista");
inline const QString receiptPlaceDate = QStringLiteral("%1, %2.");
inline const QString receiptCreditor = QStringLiteral("Credor: %1");
inline const QString receiptDocument = QStringLiteral("CPF/CNPJ %1");
inline const QString receiptNoDocument = QStringLiteral("sem documento informado");
inline const QString dischargeTitle = QStringLiteral("DECLARAÇÃO DE QUITAÇÃO");
// The payee, the payee's document, the number, the issue date, the maker, the maker's
// document, the amount.
inline const QString dischargeBody =
    QStringLiteral("%1, %2, declara que a nota promissória nº %3, emitida em %4 por %5, %6, no valor de "
                   "R$ %7, foi integralmente paga, e que o título, extraviado, fica sem efeito e nada mais "
                   "pode ser cobrado por ele (Código Civil, art. 321).");

// A file of payments: the file, the line, what is wrong.
inline const QString paymentCsvFault = QStringLiteral("%1:%2: %3");
inline const QString paymentCsvColumn = QStringLiteral(
    "%1:%2: coluna \"%3\" desconhecida ou repetida (as colunas são numero, data, valor e forma)");
inline const QString paymentCsvNeeds = QStringLiteral("%1: o cabeçalho precisa das colunas numero e valor");
inline const QString paymentCsvEmpty = QStringLiteral("%1: o arquivo não tem nenhum pagamento além do cabeçalho");
inline const QString paymentCsvNoNumber = QStringLiteral("falta o número da nota");
inline const QString paymentCsvBadDate = QStringLiteral("data \"%1\" não é uma data (escreva como 31/12/2027)");
inline const QString paymentCsvBadAmount =
    QStringLiteral("valor \"%1\" não é um valor acima de zero na notação brasileira (escreva como 1.234,56)");
inline const QString paymentCsvBadForm =
    QStringLiteral("forma \"%1\" desconhecida (dinheiro, pix, cartão, cheque, transferência ou outro)");

// The command line's payments and overdue list.
inline const QString paymentCliDescription = QStringLiteral(
    "Registra pagamentos e cancelamentos de notas emitidas e lista as notas vencidas, sem abrir janela.");
inline const QString paymentCliPointer = QStringLiteral(
    "\nPagamentos, cancelamentos e notas vencidas: notapromissoria --pagamento --help");
inline const QString paymentCliPay = QStringLiteral(
    "Registra um pagamento de VALOR (1.234,56) na nota NUMERO e mostra o novo saldo.");
inline const QString paymentCliDate = QStringLiteral("Data do pagamento (sem ela, hoje).");
inline const QString paymentCliForm = QStringLiteral(
    "Forma do pagamento: dinheiro (padrão), pix, cartão, cheque, transferência ou outro.");
inline const QString paymentCliReceipt = QStringLiteral("Grava o recibo do pagamento neste arquivo PDF.");
inline const QString paymentCliDocument = QStringLiteral(
    "O CPF ou CNPJ do emissor ou do emitente, quando duas notas têm o mesmo número.");
inline const QString paymentCliFile = QStringLiteral(
    "Registra os pagamentos de um arquivo CSV com as colunas numero;data;valor;forma: todos ou nenhum.");
inline const QString paymentCliOverdue = QStringLiteral(
    "Escreve na saída padrão, em CSV, as notas com saldo vencido (colunas no README).");
inline const QString paymentCliOn = QStringLiteral("Com --vencidas: vencidas antes deste dia (sem ela, hoje).");
inline const QString paymentCliPositional =
    QStringLiteral("Com --pagamento: o número da nota e o valor pago; com --cancelar, o número da nota.");
inline const QString paymentCliCancel = QStringLiteral(
    "Cancela a nota NUMERO, com o motivo de --motivo, na data de --data (sem ela, hoje).");
inline const QString paymentCliReason = QStringLiteral("Com --cancelar: o motivo do cancelamento.");
inline const QString paymentCliCancelNeedsOne = QStringLiteral("--cancelar precisa do número da nota");
inline const QString paymentCliOnlyWithCancel = QStringLiteral("--motivo só vale com --cancelar");
inline const QString paymentCliCancelled = QStringLiteral("nota nº %1 cancelada");
inline const QString paymentCliNeedsTwo = QStringLiteral("--pagamento precisa do número da nota e do valor");
inline const QString paymentCliOneCommand =
    QStringLiteral("escolha um só: --pagamento, --pagamentos, --cancelar ou --vencidas");
inline const QString paymentCliOnlyWithPay = QStringLiteral("--%1 só vale com --pagamento");
inline const QString paymentCliOnlyWithPayOrCancel = QStringLiteral("--%1 só vale com --pagamento ou --cancelar");
inline const QString paymentCliOnlyWithOverdue = QStringLiteral("--em só vale com --vencidas");
inline const QString paymentCliExtra = QStringLiteral("argumentos a mais: %1");
inline const QString paymentCliUnknown = QStringLiteral("a nota nº %1 não está no registro");
inline const QString paymentCliUnknownWithDocument =
    QStringLiteral("a nota nº %1 com o documento %2 não está no registro");
inline const QString paymentCliAmbiguous =
    QStringLiteral("há mais de uma nota nº %1; diga qual com --documento (CPF ou CNPJ do emissor ou do emitente):");
// Number, maker, maker's document, issue date, payee, payee's document.
inline const QString paymentCliCandidate = QStringLiteral("nº %1 de %2 (%3), emitida em %4 para %5 (%6)");
inline const QString paymentCliBalance = QStringLiteral("saldo: R$ %1");
inline const QString paymentCliRecorded = QStringLiteral("%1 pagamento(s) registrado(s)");
inline const QString paymentCliNothing = QStringLiteral("nenhum pagamento foi registrado");
inline const QString paymentCliQueued = QStringLiteral(
    "aviso: o pagamento ficou no diário e será gravado no registro na próxima abertura (%1)");
inline const QString paymentCliNotRecorded = QStringLiteral("o pagamento não foi registrado: %1");
inline const QString paymentCliNoRegister = QStringLiteral("o registro (%1) não pode ser aberto: %2");

// The protest office's page.
inline const QString protestTitle = QStringLiteral("DADOS PARA PROTESTO");
inline const QString protestPresenter = QStringLiteral("Apresentante (credor): %1, %2.");
inline const QString protestDebtor = QStringLiteral("Devedor (emitente): %1, %2, endereço: %3.");
inline const QString protestCoObligor = QStringLiteral("Coobrigado: %1.");
// A guarantor as co-obligor: name, document, address; and the spouse who consented.
inline const QString protestGuarantor = QStringLiteral("%1 (avalista), %2, endereço: %3");
inline const QString protestGuarantorSpouse = QStringLiteral("; cônjuge anuente: %1, %2");
// Number, issue date, due date, place of payment, face value.
inline const QString protestNote = QStringLiteral(
    "Nota promissória nº %1, emitida em %2, vencimento %3, praça de pagamento %4, valor de face R$ %5.");
inline const QString protestNoPayments = QStringLiteral("Pagamentos: nenhum.");
inline const QString protestPayments = QStringLiteral("Pagamentos: %1.");
inline const QString protestPayment = QStringLiteral("%1, R$ %2 (%3)");
inline const QString protestReversal = QStringLiteral("%1, estorno de R$ %2");
inline const QString protestBalance = QStringLiteral("Saldo devedor: R$ %1.");
inline const QString protestSentence = QStringLiteral("Protestar pelo saldo de R$ %1.");
inline const QString protestRefusedPaid = QStringLiteral("A nota nº %1 está quitada: não há o que protestar.");
inline const QString protestRefusedReturned =
    QStringLiteral("A nota nº %1 foi devolvida ao emitente: não pode ser protestada.");
inline const QString protestRefusedCancelled = QStringLiteral("A nota nº %1 foi cancelada: não pode ser protestada.");
inline const QString protestRefusedNoAmount =
    QStringLiteral("A nota nº %1 não tem valor legível: não há saldo a protestar.");

// The list of issued notes and its payments.
inline const QString accountColumnState = QStringLiteral("Estado");
inline const QString accountColumnBalance = QStringLiteral("Saldo");
inline const QString accountOverdueDays = QStringLiteral("vencida há %1 dia(s)");
inline const QString accountShowAll = QStringLiteral("Todas");
inline const QString accountShowOpen = QStringLiteral("Só em aberto");
inline const QString accountShowOverdue = QStringLiteral("Só vencidas");
inline const QString accountPay = QStringLiteral("Registrar &pagamento…");
inline const QString accountReverse = QStringLiteral("&Estornar pagamento…");
inline const QString accountReceipt = QStringLiteral("Re&cibo…");
inline const QString accountReturn = QStringLiteral("Nota de&volvida…");
inline const QString accountEvents = QStringLiteral("E&ventos…");
inline const QString accountCancel = QStringLiteral("Ca&ncelar nota…");
inline const QString cancelDialogTitle = QStringLiteral("Cancelar a nota nº %1");
inline const QString cancelDialogDate = QStringLiteral("&Data:");
inline const QString cancelDialogReason = QStringLiteral("&Motivo:");
inline const QString accountDischarge = QStringLiteral("Declaração de &quitação…");
inline const QString dischargeNotPaid = QStringLiteral("A nota nº %1 ainda tem saldo de R$ %2: a declaração de quitação é só para a nota paga.");
inline const QString accountProtest = QStringLiteral("Dados para pro&testo…");
inline const QString accountTotals = QStringLiteral("Em aberto: R$ %1 · vencido: R$ %2");
inline const QString payDialogTitle = QStringLiteral("Registrar pagamento da nota nº %1");
inline const QString payDialogDate = QStringLiteral("&Data:");
inline const QString payDialogAmount = QStringLiteral("&Valor (saldo R$ %1):");
inline const QString payDialogForm = QStringLiteral("&Forma:");
inline const QString payDialogRemark = QStringLiteral("&Observação:");
inline const QString payDialogBadAmount = QStringLiteral("Escreva o valor como 1.234,56.");
inline const QString pickPaymentTitle = QStringLiteral("Pagamentos da nota nº %1");
inline const QString eventsTitle = QStringLiteral("Eventos da nota nº %1");
inline const QString eventPayment = QStringLiteral("%1 · pagamento de R$ %2 em %3 · %4");
inline const QString eventReversal = QStringLiteral("%1 · estorno de R$ %2 · %3");
inline const QString eventReturned = QStringLiteral("%1 · nota devolvida ao emitente · %2");
inline const QString eventCancelled = QStringLiteral("%1 · cancelada: %2 · %3");
inline const QString eventNone = QStringLiteral("Nenhum evento.");
inline const QString returnQuestion = QStringLiteral("Registrar que a nota nº %1 foi devolvida ao emitente hoje?");
inline const QString noPayments = QStringLiteral("A nota não tem pagamentos.");
inline const QString refusedTitle = QStringLiteral("Não registrado");
// A receipt's preview: its payment is recorded when the receipt leaves.
inline const QString receiptJobTitle = QStringLiteral("Recibo da nota nº %1");
inline const QString protestJobTitle = QStringLiteral("Dados para protesto da nota nº %1");
inline const QString dischargeJobTitle = QStringLiteral("Declaração de quitação da nota nº %1");
inline const QString payWithoutReceipt =
    QStringLiteral("O recibo não foi impresso nem salvo. Registrar o pagamento de R$ %1 da nota nº %2 sem recibo?");
inline const QString receiptNotRecorded = QStringLiteral("O recibo não saiu, e o pagamento não foi registrado: %1");
inline const QString receiptChanged =
    QStringLiteral("a nota mudou desde que o recibo foi mostrado; registre o pagamento de novo");
inline const QString receiptWaits =
    QStringLiteral("O recibo saiu; o pagamento está no diário e será gravado no registro quando ele puder ser escrito: %1");

// Registro > Notas vencidas…
inline const QString menuOverdue = QStringLiteral("Notas &vencidas…");
inline const QString overdueTitle = QStringLiteral("Notas vencidas");
inline const QString overdueBefore = QStringLiteral("Vencidas antes de:");
inline const QString overdueSave = QStringLiteral("&Salvar CSV…");
inline const QString overduePrint = QStringLiteral("&Imprimir");
inline const QString overduePrintTitle = QStringLiteral("Notas vencidas antes de %1");
inline const QString overdueMakerTotal = QStringLiteral("Total de %1");
inline const QString overdueSaveTitle = QStringLiteral("Salvar notas vencidas");
inline const QString overdueCsvFilter = QStringLiteral("CSV (*.csv)");
inline const QString overdueCannotSave = QStringLiteral("Não foi possível gravar %1: %2");
inline const QStringList overdueColumns = {QStringLiteral("Número"), QStringLiteral("Vencimento"),
                                           QStringLiteral("Dias"), QStringLiteral("Emitente"),
                                           QStringLiteral("CPF/CNPJ"), QStringLiteral("Valor"),
                                           QStringLiteral("Pago"), QStringLiteral("Saldo")};
inline const QStringList overdueMakerColumns = {QStringLiteral("Emitente"), QStringLiteral("Notas"),
                                                QStringLiteral("Saldo vencido")};
inline const QString overdueTotal = QStringLiteral("%1 nota(s) vencida(s), saldo de R$ %2");

} // namespace texts

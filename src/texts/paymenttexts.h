/*
 * Holds the Portuguese wording for payments, receipts, discharge declarations, protest pages, the
 * command line and the overdue list, each text under a name that other code looks up. Values enter
 * through numbered placeholders in the style of QString::arg, so a placeholder may move within its
 * sentence but must keep its number. Several texts are fragments meant to be set into others,
 * which is why some start in lower case and lack a full stop. The currency sign stands in the
 * texts themselves, so amounts have to arrive as bare formatted figures such as 1.234,56.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts about payments, states, receipts and overdue notes.
#include "textmacros.h"

#include <QString>
#include <QStringList>

namespace texts {

// The states are feminine because they describe "a nota"; a new one has to agree in the same way.
NP_TEXT(stateOpen, QStringLiteral("aberta"));
NP_TEXT(stateOverdue, QStringLiteral("vencida"));
NP_TEXT(statePartial, QStringLiteral("parcialmente paga"));
NP_TEXT(statePaid, QStringLiteral("quitada"));
NP_TEXT(stateReturned, QStringLiteral("devolvida"));
NP_TEXT(stateCancelled, QStringLiteral("cancelada"));

// Written to fit inside a sentence, as in "paga em dinheiro" of receiptBody, hence the lower case
// except for the proper name Pix. A new form also has to be added to paymentCsvBadForm and
// paymentCliForm, which spell out the list.
NP_TEXT(formDinheiro, QStringLiteral("dinheiro"));
NP_TEXT(formPix, QStringLiteral("Pix"));
NP_TEXT(formCartao, QStringLiteral("cartão"));
NP_TEXT(formCheque, QStringLiteral("cheque"));
NP_TEXT(formTransferencia, QStringLiteral("transferência"));
NP_TEXT(formOutro, QStringLiteral("outro"));

// These reasons have no capital and no full stop, so they can follow a colon, as in "o pagamento
// não foi registrado: a nota não está no registro".
NP_TEXT(paymentUnknownNote, QStringLiteral("a nota não está no registro"));
NP_TEXT(paymentNoAmount, QStringLiteral("a nota nº %1 não tem valor legível: não recebe pagamento"));
// The payment, then the balance.
NP_TEXT(paymentOverpaid,
    QStringLiteral("o pagamento de R$ %1 passa o saldo da nota nº %2, que é de R$ %3"));
// Unlike paymentOverpaid it quotes no balance, since a settled note has none left to compare with.
NP_TEXT(paymentAlreadyPaid, QStringLiteral("a nota nº %1 já está quitada"));
NP_TEXT(paymentNotPositive, QStringLiteral("o valor do pagamento deve ser maior que zero"));
NP_TEXT(paymentClosedReturned, QStringLiteral("a nota nº %1 foi devolvida ao emitente"));
NP_TEXT(paymentClosedCancelled, QStringLiteral("a nota nº %1 foi cancelada"));
NP_TEXT(paymentUnknownPayment, QStringLiteral("o pagamento a estornar não está nesta nota"));
NP_TEXT(paymentNoReason, QStringLiteral("diga o motivo do cancelamento"));
NP_TEXT(cancelPaid, QStringLiteral("a nota nº %1 está quitada: não pode ser cancelada"));
// The placeholder takes the cause of the failed write to the journal.
NP_TEXT(paymentJournal, QStringLiteral("o diário do registro não pôde ser gravado: %1"));

// Ten columns; the two literals join without a gap, so the semicolon ending the first one is
// needed. Semicolons separate the fields because Brazilian amounts use the comma for decimals.
// Here "emitente" is the debtor, as in protestDebtor, while "emissor" is a different party with
// its own document, so the two must not be swapped.
NP_TEXT(overdueCsvHeader,
    QStringLiteral("numero;vencimento;dias_em_atraso;emitente;documento_emitente;valor;pago;saldo;emissor;"
                   "documento_emissor"));

// The receipt: the amount's figure, the maker, the maker's document, the figure again, the
// words, the form, the note's number, due date and amount.
NP_TEXT(receiptTitle, QStringLiteral("RECIBO"));
// Takes the figure alone: 500,00 gives "R$ 500,00".
NP_TEXT(receiptAmount, QStringLiteral("R$ %1"));
NP_TEXT(receiptBody,
    QStringLiteral("Recebi de %1, %2, a importância de R$ %3 (%4), paga em %5, referente à nota promissória "
                   "nº %6, vencimento %7, valor R$ %8."));
NP_TEXT(receiptPaidBy, QStringLiteral("Pagamento feito por %1 em nome do devedor."));
// Alternative to receiptFull: 500,00 paid on a balance of 1.500,00 leaves "saldo remanescente R$
// 1.000,00", while a payment that leaves nothing calls for the other sentence.
NP_TEXT(receiptPartial, QStringLiteral("Pagamento parcial — saldo remanescente R$ %1."));
NP_TEXT(receiptFull, QStringLiteral("Quitação total da nota."));
// Matters for instalments: in Brazilian law a receipt for the last one lets the earlier ones be
// presumed paid, and this sentence denies that. The placeholder takes the instalments still open.
NP_TEXT(receiptEarlierOpen,
    QStringLiteral("Este recibo não dá quitação das parcelas anteriores ainda em aberto: %1."));
// Fits where a due date would stand, giving "vencimento à vista" in receiptBody.
NP_TEXT(receiptAtSight, QStringLiteral("à vista"));
NP_TEXT(receiptPlaceDate, QStringLiteral("%1, %2."));
NP_TEXT(receiptCreditor, QStringLiteral("Credor: %1"));
// This phrase and receiptNoDocument both fit between the commas after a name, so a sentence such
// as receiptBody reads well with or without a document number.
NP_TEXT(receiptDocument, QStringLiteral("CPF/CNPJ %1"));
NP_TEXT(receiptNoDocument, QStringLiteral("sem documento informado"));
// The declaration states full payment and a lost title, so it suits only a note with no balance;
// dischargeNotPaid is the wording for the other case.
NP_TEXT(dischargeTitle, QStringLiteral("DECLARAÇÃO DE QUITAÇÃO"));
// The payee, the payee's document, the number, the issue date, the maker, the maker's
// document, the amount.
NP_TEXT(dischargeBody,
    QStringLiteral("%1, %2, declara que a nota promissória nº %3, emitida em %4 por %5, %6, no valor de "
                   "R$ %7, foi integralmente paga, e que o título, extraviado, fica sem efeito e nada mais "
                   "pode ser cobrado por ele (Código Civil, art. 321)."));

// A file of payments: the file, the line, what is wrong.
NP_TEXT(paymentCsvFault, QStringLiteral("%1:%2: %3"));
// File, line and column name. The four names listed are the header's literal spellings, without
// accents, and paymentCliFile repeats them: a change to the columns has to reach both texts.
NP_TEXT(paymentCsvColumn, QStringLiteral(
    "%1:%2: coluna \"%3\" desconhecida ou repetida (as colunas são numero, data, valor e forma)"));
// Names only two of the four columns, so by this text data and forma may be left out of the
// header.
NP_TEXT(paymentCsvNeeds, QStringLiteral("%1: o cabeçalho precisa das colunas numero e valor"));
// Concerns the whole file, so it carries no line number.
NP_TEXT(paymentCsvEmpty, QStringLiteral("%1: o arquivo não tem nenhum pagamento além do cabeçalho"));
// This and the next three messages are worded as the last part of paymentCsvFault, as in:
// pagamentos.csv:3: falta o número da nota.
NP_TEXT(paymentCsvNoNumber, QStringLiteral("falta o número da nota"));
NP_TEXT(paymentCsvBadDate, QStringLiteral("data \"%1\" não é uma data (escreva como 31/12/2027)"));
// Quotes the rejected text as it was typed. The point groups thousands and the comma marks
// decimals; 0,00 is refused too, as the text asks for a value above zero.
NP_TEXT(paymentCsvBadAmount,
    QStringLiteral("valor \"%1\" não é um valor acima de zero na notação brasileira (escreva como 1.234,56)"));
NP_TEXT(paymentCsvBadForm,
    QStringLiteral("forma \"%1\" desconhecida (dinheiro, pix, cartão, cheque, transferência ou outro)"));

// The command line's payments and overdue list.
NP_TEXT(paymentCliDescription, QStringLiteral(
    "Registra pagamentos e cancelamentos de notas emitidas e lista as notas vencidas, sem abrir janela."));
// The leading line break sets this hint off from the help text it is appended to.
NP_TEXT(paymentCliPointer, QStringLiteral(
    "\nPagamentos, cancelamentos e notas vencidas: notapromissoria --pagamento --help"));
NP_TEXT(paymentCliPay, QStringLiteral(
    "Registra um pagamento de VALOR (1.234,56) na nota NUMERO e mostra o novo saldo."));
NP_TEXT(paymentCliDate, QStringLiteral("Data do pagamento (sem ela, hoje)."));
NP_TEXT(paymentCliForm, QStringLiteral(
    "Forma do pagamento: dinheiro (padrão), pix, cartão, cheque, transferência ou outro."));
NP_TEXT(paymentCliReceipt, QStringLiteral("Grava o recibo do pagamento neste arquivo PDF."));
NP_TEXT(paymentCliDocument, QStringLiteral(
    "O CPF ou CNPJ do emissor ou do emitente, quando duas notas têm o mesmo número."));
// Promises all or nothing: one faulty line among a hundred means that none of the hundred is
// recorded. The wording holds only as long as the import works that way.
NP_TEXT(paymentCliFile, QStringLiteral(
    "Registra os pagamentos de um arquivo CSV com as colunas numero;data;valor;forma: todos ou nenhum."));
NP_TEXT(paymentCliOverdue, QStringLiteral(
    "Escreve na saída padrão, em CSV, as notas com saldo vencido (colunas no README)."));
// The limit is exclusive: with 10/03/2027 a note due on 09/03/2027 counts as overdue and one due
// on 10/03/2027 does not. overdueBefore and overduePrintTitle word the same limit.
NP_TEXT(paymentCliOn, QStringLiteral("Com --vencidas: vencidas antes deste dia (sem ela, hoje)."));
NP_TEXT(paymentCliPositional,
    QStringLiteral("Com --pagamento: o número da nota e o valor pago; com --cancelar, o número da nota."));
NP_TEXT(paymentCliCancel, QStringLiteral(
    "Cancela a nota NUMERO, com o motivo de --motivo, na data de --data (sem ela, hoje)."));
NP_TEXT(paymentCliReason, QStringLiteral("Com --cancelar: o motivo do cancelamento."));
NP_TEXT(paymentCliCancelNeedsOne, QStringLiteral("--cancelar precisa do número da nota"));
NP_TEXT(paymentCliOnlyWithCancel, QStringLiteral("--motivo só vale com --cancelar"));
NP_TEXT(paymentCliCancelled, QStringLiteral("nota nº %1 cancelada"));
NP_TEXT(paymentCliNeedsTwo, QStringLiteral("--pagamento precisa do número da nota e do valor"));
NP_TEXT(paymentCliOneCommand,
    QStringLiteral("escolha um só: --pagamento, --pagamentos, --cancelar ou --vencidas"));
// The dashes are in the text, so the option name is passed without them; the same holds for the
// next text.
NP_TEXT(paymentCliOnlyWithPay, QStringLiteral("--%1 só vale com --pagamento"));
NP_TEXT(paymentCliOnlyWithPayOrCancel, QStringLiteral("--%1 só vale com --pagamento ou --cancelar"));
NP_TEXT(paymentCliOnlyWithOverdue, QStringLiteral("--em só vale com --vencidas"));
NP_TEXT(paymentCliExtra, QStringLiteral("argumentos a mais: %1"));
NP_TEXT(paymentCliUnknown, QStringLiteral("a nota nº %1 não está no registro"));
NP_TEXT(paymentCliUnknownWithDocument,
    QStringLiteral("a nota nº %1 com o documento %2 não está no registro"));
// Ends in a colon because the matching notes are to follow, each worded by paymentCliCandidate so
// that the documents show which one to name.
NP_TEXT(paymentCliAmbiguous,
    QStringLiteral("há mais de uma nota nº %1; diga qual com --documento (CPF ou CNPJ do emissor ou do emitente):"));
// Number, maker, maker's document, issue date, payee, payee's document.
NP_TEXT(paymentCliCandidate, QStringLiteral("nº %1 de %2 (%3), emitida em %4 para %5 (%6)"));
NP_TEXT(paymentCliBalance, QStringLiteral("saldo: R$ %1"));
NP_TEXT(paymentCliRecorded, QStringLiteral("%1 pagamento(s) registrado(s)"));
NP_TEXT(paymentCliNothing, QStringLiteral("nenhum pagamento foi registrado"));
// A warning, not a failure: the payment is kept in the journal and reaches the register later.
// paymentCliNotRecorded is for a payment that was not kept.
NP_TEXT(paymentCliQueued, QStringLiteral(
    "aviso: o pagamento ficou no diário e será gravado no registro na próxima abertura (%1)"));
NP_TEXT(paymentCliNotRecorded, QStringLiteral("o pagamento não foi registrado: %1"));
// The register comes first, then the cause.
NP_TEXT(paymentCliNoRegister, QStringLiteral("o registro (%1) não pode ser aberto: %2"));

// The protest office's page.
NP_TEXT(protestTitle, QStringLiteral("DADOS PARA PROTESTO"));
NP_TEXT(protestPresenter, QStringLiteral("Apresentante (credor): %1, %2."));
NP_TEXT(protestDebtor, QStringLiteral("Devedor (emitente): %1, %2, endereço: %3."));
// Wraps protestGuarantor and supplies the final full stop. protestGuarantorSpouse opens with its
// own semicolon, so it is appended directly to the guarantor, without a separator, before the
// whole is set in here.
NP_TEXT(protestCoObligor, QStringLiteral("Coobrigado: %1."));
// A guarantor as co-obligor: name, document, address; and the spouse who consented.
NP_TEXT(protestGuarantor, QStringLiteral("%1 (avalista), %2, endereço: %3"));
NP_TEXT(protestGuarantorSpouse, QStringLiteral("; cônjuge anuente: %1, %2"));
// Number, issue date, due date, place of payment, face value.
NP_TEXT(protestNote, QStringLiteral(
    "Nota promissória nº %1, emitida em %2, vencimento %3, praça de pagamento %4, valor de face R$ %5."));
NP_TEXT(protestNoPayments, QStringLiteral("Pagamentos: nenhum."));
// Takes the finished list of entries. protestPayment and protestReversal have no closing
// punctuation, so the caller's separator and this full stop complete the sentence, as in
// "Pagamentos: 10/03/2027, R$ 500,00 (Pix)."
NP_TEXT(protestPayments, QStringLiteral("Pagamentos: %1."));
NP_TEXT(protestPayment, QStringLiteral("%1, R$ %2 (%3)"));
NP_TEXT(protestReversal, QStringLiteral("%1, estorno de R$ %2"));
NP_TEXT(protestBalance, QStringLiteral("Saldo devedor: R$ %1."));
// Names the balance, not the face value: a note of 1.500,00 with 500,00 paid is protested for
// 1.000,00, the figure that protestBalance also shows.
NP_TEXT(protestSentence, QStringLiteral("Protestar pelo saldo de R$ %1."));
// The four refusals are whole sentences, with capital and full stop, because they stand alone
// instead of following a colon.
NP_TEXT(protestRefusedPaid, QStringLiteral("A nota nº %1 está quitada: não há o que protestar."));
NP_TEXT(protestRefusedReturned,
    QStringLiteral("A nota nº %1 foi devolvida ao emitente: não pode ser protestada."));
NP_TEXT(protestRefusedCancelled, QStringLiteral("A nota nº %1 foi cancelada: não pode ser protestada."));
NP_TEXT(protestRefusedNoAmount,
    QStringLiteral("A nota nº %1 não tem valor legível: não há saldo a protestar."));

// The list of issued notes and its payments.
NP_TEXT(accountColumnState, QStringLiteral("Estado"));
NP_TEXT(accountColumnBalance, QStringLiteral("Saldo"));
// The "(s)" spares a separate plural, so the same text serves 1 and 30 days.
NP_TEXT(accountOverdueDays, QStringLiteral("vencida há %1 dia(s)"));
NP_TEXT(accountShowAll, QStringLiteral("Todas"));
NP_TEXT(accountShowOpen, QStringLiteral("Só em aberto"));
NP_TEXT(accountShowOverdue, QStringLiteral("Só vencidas"));
// In these captions Qt takes the letter after the ampersand as the keyboard mnemonic and does not
// show the ampersand itself; a literal one would have to be doubled.
NP_TEXT(accountPay, QStringLiteral("Registrar &pagamento…"));
NP_TEXT(accountReverse, QStringLiteral("&Estornar pagamento…"));
NP_TEXT(accountReceipt, QStringLiteral("Re&cibo…"));
NP_TEXT(accountReturn, QStringLiteral("Nota de&volvida…"));
NP_TEXT(accountEvents, QStringLiteral("E&ventos…"));
NP_TEXT(accountCancel, QStringLiteral("Ca&ncelar nota…"));
NP_TEXT(cancelDialogTitle, QStringLiteral("Cancelar a nota nº %1"));
NP_TEXT(cancelDialogDate, QStringLiteral("&Data:"));
NP_TEXT(cancelDialogReason, QStringLiteral("&Motivo:"));
NP_TEXT(accountDischarge, QStringLiteral("Declaração de &quitação…"));
NP_TEXT(dischargeNotPaid, QStringLiteral("A nota nº %1 ainda tem saldo de R$ %2: a declaração de quitação é só para a nota paga."));
NP_TEXT(accountProtest, QStringLiteral("Dados para pro&testo…"));
NP_TEXT(accountTotals, QStringLiteral("Em aberto: R$ %1 · vencido: R$ %2"));
NP_TEXT(payDialogTitle, QStringLiteral("Registrar pagamento da nota nº %1"));
NP_TEXT(payDialogDate, QStringLiteral("&Data:"));
// The label itself shows the outstanding balance, the most that a payment may reach before
// paymentOverpaid applies.
NP_TEXT(payDialogAmount, QStringLiteral("&Valor (saldo R$ %1):"));
NP_TEXT(payDialogForm, QStringLiteral("&Forma:"));
NP_TEXT(payDialogRemark, QStringLiteral("&Observação:"));
NP_TEXT(payDialogBadAmount, QStringLiteral("Escreva o valor como 1.234,56."));
NP_TEXT(pickPaymentTitle, QStringLiteral("Pagamentos da nota nº %1"));
NP_TEXT(eventsTitle, QStringLiteral("Eventos da nota nº %1"));
// The third placeholder is the form of payment, not a date: "pagamento de R$ 500,00 em dinheiro".
NP_TEXT(eventPayment, QStringLiteral("%1 · pagamento de R$ %2 em %3 · %4"));
NP_TEXT(eventReversal, QStringLiteral("%1 · estorno de R$ %2 · %3"));
NP_TEXT(eventReturned, QStringLiteral("%1 · nota devolvida ao emitente · %2"));
NP_TEXT(eventCancelled, QStringLiteral("%1 · cancelada: %2 · %3"));
NP_TEXT(eventNone, QStringLiteral("Nenhum evento."));
// The question says "hoje", so the return it confirms has to be recorded under the current date.
NP_TEXT(returnQuestion, QStringLiteral("Registrar que a nota nº %1 foi devolvida ao emitente hoje?"));
NP_TEXT(noPayments, QStringLiteral("A nota não tem pagamentos."));
NP_TEXT(refusedTitle, QStringLiteral("Não registrado"));
// A receipt's preview: its payment is recorded when the receipt leaves.
NP_TEXT(receiptJobTitle, QStringLiteral("Recibo da nota nº %1"));
NP_TEXT(protestJobTitle, QStringLiteral("Dados para protesto da nota nº %1"));
NP_TEXT(dischargeJobTitle, QStringLiteral("Declaração de quitação da nota nº %1"));
// Asked because a payment made with a receipt is recorded only when the receipt leaves: closing
// the preview unused would otherwise drop the payment without a word.
NP_TEXT(payWithoutReceipt,
    QStringLiteral("O recibo não foi impresso nem salvo. Registrar o pagamento de R$ %1 da nota nº %2 sem recibo?"));
// The cause follows the colon; receiptChanged is worded in lower case to fit there.
NP_TEXT(receiptNotRecorded, QStringLiteral("O recibo não saiu, e o pagamento não foi registrado: %1"));
NP_TEXT(receiptChanged,
    QStringLiteral("a nota mudou desde que o recibo foi mostrado; registre o pagamento de novo"));
// The opposite outcome to receiptNotRecorded: the receipt is out and the payment already
// journaled, so only the write to the register is pending.
NP_TEXT(receiptWaits,
    QStringLiteral("O recibo saiu; o pagamento está no diário e será gravado no registro quando ele puder ser escrito: %1"));

// Registro > Notas vencidas…
NP_TEXT(menuOverdue, QStringLiteral("Notas &vencidas…"));
NP_TEXT(overdueTitle, QStringLiteral("Notas vencidas"));
NP_TEXT(overdueBefore, QStringLiteral("Vencidas antes de:"));
NP_TEXT(overdueSave, QStringLiteral("&Salvar CSV…"));
NP_TEXT(overduePrint, QStringLiteral("&Imprimir"));
NP_TEXT(overduePrintTitle, QStringLiteral("Notas vencidas antes de %1"));
NP_TEXT(overdueMakerTotal, QStringLiteral("Total de %1"));
NP_TEXT(overdueSaveTitle, QStringLiteral("Salvar notas vencidas"));
NP_TEXT(overdueCsvFilter, QStringLiteral("CSV (*.csv)"));
NP_TEXT(overdueCannotSave, QStringLiteral("Não foi possível gravar %1: %2"));
// Same order as the first eight columns of overdueCsvHeader, without the two for the "emissor".
// The commas inside the braces also separate macro arguments, so NP_TEXT_LIST has to accept a
// variable number of them.
NP_TEXT_LIST(overdueColumns, {QStringLiteral("Número"), QStringLiteral("Vencimento"),
                              QStringLiteral("Dias"), QStringLiteral("Emitente"),
                              QStringLiteral("CPF/CNPJ"), QStringLiteral("Valor"),
                              QStringLiteral("Pago"), QStringLiteral("Saldo")});
// One row for each maker: the name, how many notes, and their overdue balance added up.
NP_TEXT_LIST(overdueMakerColumns, {QStringLiteral("Emitente"), QStringLiteral("Notas"),
                                   QStringLiteral("Saldo vencido")});
// The count comes first and the summed balance second: "3 nota(s) vencida(s), saldo de R$
// 4.500,00".
NP_TEXT(overdueTotal, QStringLiteral("%1 nota(s) vencida(s), saldo de R$ %2"));

} // namespace texts

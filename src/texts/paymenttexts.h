#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts about payments, states, receipts and overdue notes.
#include <QString>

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

} // namespace texts

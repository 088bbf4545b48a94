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

} // namespace texts

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's payments, cancellations and overdue list, for offices that book payments from their
// bank or cash system:
//   notapromissoria --pagamento NUMERO VALOR [--data DD/MM/AAAA] [--forma FORMA]
//                   [--recibo ARQUIVO.pdf] [--documento DOC]
//   notapromissoria --pagamentos ARQUIVO.csv
//   notapromissoria --cancelar NUMERO --motivo TEXTO [--data DD/MM/AAAA] [--documento DOC]
//   notapromissoria --vencidas [--em DD/MM/AAAA]
// Exit 0 when done, 2 for bad input or a refused payment (nothing recorded), 1 when the
// register or an output cannot be written.
#include <QStringList>

namespace app {

// Whether `arguments` (the program's name first) ask for one of these commands.
bool isPaymentCommand(const QStringList &arguments);
int runPaymentCommand(const QStringList &arguments);

} // namespace app

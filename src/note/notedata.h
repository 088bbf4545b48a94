#pragma once
// One note as a value: the fourteen texts the page prints (what the print action copies
// into the data labels), with the amount in cents and the dates it stands for. The print
// action, a carnê, a batch file and the register all produce or store this value; TForm1
// fills its page from it.
#include <QDate>
#include <QString>

namespace note {

struct Note
{
    QString numero;       // qrnumero
    QString vencimento;   // Qrvencimento: the long due date and one blank, or empty
    QString vencimento2;  // Qrvencimento2
    QString cidade;       // Qrcidade (place of payment)
    QString cidade2;      // qrcidade2 (place of issue)
    QString estado;       // qrestado
    QString estado2;      // qrestado2
    QString emissor;      // qremissor (payee)
    QString cnpj;         // qrcpf (payee's document)
    QString emitente;     // qremitente2 (maker)
    QString cpf;          // QRCPF2 (maker's document)
    QString extenso;      // qrextenso
    QString endereco;     // qrendereco, lines joined with "\r\n"
    QString valor;        // qrvalor, the figure as written by "%n"

    qint64 cents = -1;    // -1: no amount could be read
    QDate dueDate;        // invalid: no due date
    QDate issueDate;      // invalid: the day the page is generated

    bool operator==(const Note &) const = default;
};

} // namespace note

#pragma once
// One note as a value: the fourteen texts the page prints (what the print action copies
// into the data labels), with the amount in cents and the dates it stands for. The print
// action, a carnê, a batch file and the register all produce or store this value; TForm1
// fills its page from it. Up to two guarantors (avalistas), each with the spouse who
// consents, print in blocks of their own below the maker's lines.
#include <QDate>
#include <QList>
#include <QString>

namespace note {

// A guarantor of the note (aval given for the maker) and the spouse's consent.
struct Guarantor
{
    QString nome;
    QString documento;   // CPF or CNPJ as typed
    QString endereco;    // lines joined with "\r\n"
    bool casado = false; // married or in a stable union
    QString conjugeNome; // the spouse who consents
    QString conjugeCpf;

    // A spouse's name or CPF also counts as married.
    bool married() const
    {
        return casado || !conjugeNome.trimmed().isEmpty() || !conjugeCpf.trimmed().isEmpty();
    }
    bool isEmpty() const
    {
        return nome.trimmed().isEmpty() && documento.trimmed().isEmpty() && endereco.trimmed().isEmpty() &&
               !married();
    }
    bool operator==(const Guarantor &) const = default;
};

constexpr int kMaxGuarantors = 2;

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
    QList<Guarantor> avalistas; // at most kMaxGuarantors, none empty

    bool operator==(const Note &) const = default;
};

} // namespace note

// SPDX-License-Identifier: GPL-3.0-or-later
// The page a protest office asks for: the payee as presenter, the maker as debtor, the note,
// its payments and the balance, and the sentence to sign. Refused for a note with nothing to
// protest.
#include "receipt.h"

#include "notestate.h"
#include "paymenttexts.h"

namespace receipt {

namespace {

QString shortDate(const QDate &date)
{
    // A missing due date prints as the at-sight wording. Issue and event dates go through here
    // too, so an invalid one gets the same words.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : texts::receiptAtSight;
}

QString documentOf(const QString &text)
{
    // The length of the key picks the label: 11 gives "CPF ", 14 gives "CNPJ ", and any other
    // non-empty key leaves the text without a label. What prints is the text as written, trimmed,
    // not the key.
    const QString key = registry::documentKey(text);
    if (key.isEmpty())
        return texts::receiptNoDocument;
    return (key.size() == 11 ? QStringLiteral("CPF ") : key.size() == 14 ? QStringLiteral("CNPJ ") : QString()) +
           text.trimmed();
}

} // namespace

// The note's co-obligors, one line each ("Nome, CPF …"): the one place the note's
// guarantors (and their spouses) join the page.
QStringList coObligors(const note::Note &note)
{
    QStringList lines;
    for (const note::Guarantor &guarantor : note.avalistas) {
        if (guarantor.isEmpty())
            continue;
        QString address = guarantor.endereco.trimmed();
        // Each CRLF becomes a comma, so "Rua A\r\nCentro" reads "Rua A, Centro" and the guarantor
        // keeps to one line.
        address.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
        // One arg call with all the values fills the places in a single pass, so a "%2" inside a
        // name is printed and not replaced.
        QString line = texts::protestGuarantor.arg(guarantor.nome.trimmed(), documentOf(guarantor.documento), address);
        // Either field is enough: a spouse with only a name still appears, with the no-document
        // wording in place of the CPF.
        if (!guarantor.conjugeNome.trimmed().isEmpty() || !guarantor.conjugeCpf.trimmed().isEmpty())
            line += texts::protestGuarantorSpouse.arg(guarantor.conjugeNome.trimmed(), documentOf(guarantor.conjugeCpf));
        lines << line;
    }
    return lines;
}

std::optional<QStringList> protestParagraphs(const registry::NoteAccount &account, const QDate &today,
                                             QString *refusal)
{
    const note::Note &note = account.note;
    const auto balance = account.balance();
    const registry::StateOnDay state = registry::noteState(note.cents, account.paid(), note.dueDate,
                                                           account.returnedOn().has_value(),
                                                           account.cancellation() != nullptr, today);
    QString why;
    // Cancelled and returned are tested before the amount, so such a note gives that reason even
    // when its balance is also zero. The missing balance must be ruled out before *balance is
    // read.
    if (state.state == registry::NoteState::Cancelada)
        why = texts::protestRefusedCancelled.arg(note.numero);
    else if (state.state == registry::NoteState::Devolvida)
        why = texts::protestRefusedReturned.arg(note.numero);
    else if (!balance)
        why = texts::protestRefusedNoAmount.arg(note.numero);
    else if (*balance <= 0)
        why = texts::protestRefusedPaid.arg(note.numero);
    // A non-empty reason is what marks a refusal, so no refusal text may be empty. On success the
    // caller's string is left untouched.
    if (!why.isEmpty()) {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    }
    QString address = note.endereco.trimmed();
    address.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    QStringList paragraphs = {
        texts::protestTitle,
        texts::protestPresenter.arg(note.emissor.trimmed(), documentOf(note.cnpj)),
        texts::protestDebtor.arg(note.emitente.trimmed(), documentOf(note.cpf), address)};
    for (const QString &line : coObligors(note))
        paragraphs << texts::protestCoObligor.arg(line);
    // Without a state the city stands alone, with no dash left hanging after it.
    const QString place = note.estado.trimmed().isEmpty()
                              ? note.cidade.trimmed()
                              : note.cidade.trimmed() + QStringLiteral(" – ") + note.estado.trimmed();
    paragraphs << texts::protestNote.arg(note.numero.trimmed(), shortDate(note.issueDate), shortDate(note.dueDate),
                                         place, registry::brazilianAmount(note.cents));
    QStringList payments;
    // Entries keep the order of the account's events. A reversal is listed as its own entry and
    // does not remove the payment it undoes; other kinds of event are left out.
    for (const registry::NoteEvent &event : account.events) {
        if (event.kind == registry::NoteEvent::Kind::Payment)
            payments << texts::protestPayment.arg(shortDate(event.date), registry::brazilianAmount(event.cents),
                                                  registry::formName(event.form));
        else if (event.kind == registry::NoteEvent::Kind::Reversal)
            payments << texts::protestReversal.arg(shortDate(event.date), registry::brazilianAmount(event.cents));
    }
    paragraphs << (payments.isEmpty() ? texts::protestNoPayments : texts::protestPayments.arg(payments.join(QStringLiteral("; "))));
    paragraphs << texts::protestBalance.arg(registry::brazilianAmount(*balance));
    paragraphs << texts::protestSentence.arg(registry::brazilianAmount(*balance));
    // ParagraphPage puts the last three paragraphs under the signature line, so these stay last,
    // and an empty name still holds its place.
    paragraphs << note.emissor.trimmed() << documentOf(note.cnpj) << texts::receiptCreditor.arg(note.emissor.trimmed());
    return paragraphs;
}

} // namespace receipt

// SPDX-License-Identifier: GPL-3.0-or-later
// The receipt's and the declaration's paragraphs, from the note as recorded.
#include "receipt.h"

#include "checks.h"
#include "paymenttexts.h"

#include <QLocale>

namespace receipt {

namespace {

// "CPF 123.456.789-09", "CNPJ 12.345.678/0001-90", as written on the note.
QString document(const QString &text)
{
    // A key of neither 11 nor 14 characters is labelled "documento", so the sentence around it
    // still reads.
    const QString key = registry::documentKey(text);
    if (key.isEmpty())
        return texts::receiptNoDocument;
    const QString kind = key.size() == 11 ? QStringLiteral("CPF") : key.size() == 14 ? QStringLiteral("CNPJ")
                                                                                       : QStringLiteral("documento");
    return kind + u' ' + text.trimmed();
}

QString longDate(const QDate &date)
{
    // The quotes keep "de" literal, since its d would otherwise be read as the day. Naming the
    // locale gives Portuguese months whatever the system's language: "5 de março de 2024".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The program's words of the amount, lower case, without the closing full stop.
QString words(qint64 cents)
{
    // An amount without words gives an empty string here, not an error.
    QString text = checks::wordsForCents(cents).value_or(QString()).trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.toLower();
}

QString place(const QString &city, const note::Note &note)
{
    // A blank city counts as not given, and the note's own place of payment is used.
    if (!city.trimmed().isEmpty())
        return city.trimmed();
    const QString estado = note.estado.trimmed();
    return estado.isEmpty() ? note.cidade.trimmed() : note.cidade.trimmed() + QStringLiteral(" – ") + estado;
}

} // namespace

ReceiptValues valuesOf(const registry::NoteAccount &account, const registry::NoteEvent &payment)
{
    // city, payer and openEarlier keep their empty defaults, which receiptParagraphs takes as the
    // note's place, the maker paying, and no earlier instalments to mention.
    ReceiptValues values;
    values.note = account.note;
    values.cents = payment.cents;
    values.form = payment.form;
    values.date = payment.date;
    // What was left right after this payment: the events up to it.
    qint64 paid = 0;
    for (const registry::NoteEvent &event : account.events) {
        if (event.kind == registry::NoteEvent::Kind::Payment)
            paid += event.cents;
        else if (event.kind == registry::NoteEvent::Kind::Reversal)
            paid -= event.cents;
        // Tested after the sum, so the payment itself is counted and later events are not. For a
        // note of 100000 cents with payments of 30000 and then 20000, the first leaves 70000 and
        // the second 50000. If no event has this uid, the whole list is summed.
        if (event.uid == payment.uid)
            break;
    }
    values.balanceAfter = account.note.cents - paid;
    return values;
}

QStringList receiptParagraphs(const ReceiptValues &values)
{
    const note::Note &note = values.note;
    const QString amount = registry::brazilianAmount(values.cents);
    // Validity is checked here because this file's shortDate gives an empty string for an invalid
    // date.
    const QString due = note.dueDate.isValid() ? shortDate(note.dueDate) : texts::receiptAtSight;
    QStringList paragraphs = {
        texts::receiptTitle + QStringLiteral("    ") + texts::receiptAmount.arg(amount),
        texts::receiptBody.arg(note.emitente.trimmed(), document(note.cpf), amount, words(values.cents),
                               registry::formName(values.form), note.numero.trimmed(), due,
                               registry::brazilianAmount(note.cents))};
    if (!values.payer.trimmed().isEmpty())
        paragraphs << texts::receiptPaidBy.arg(values.payer.trimmed());
    // A balance of zero or below takes the full-discharge wording, so a payment above what was
    // owed also reads as discharged.
    paragraphs << (values.balanceAfter > 0 ? texts::receiptPartial.arg(registry::brazilianAmount(values.balanceAfter))
                                           : texts::receiptFull);
    if (!values.openEarlier.isEmpty())
        paragraphs << texts::receiptEarlierOpen.arg(values.openEarlier.join(QStringLiteral(", ")));
    paragraphs << texts::receiptPlaceDate.arg(place(values.city, note), longDate(values.date));
    // Name, document and creditor line must remain the last three, as the page draws them under
    // the signature line; optional paragraphs go before them.
    paragraphs << note.emissor.trimmed() << document(note.cnpj) << texts::receiptCreditor.arg(note.emissor.trimmed());
    return paragraphs;
}

QStringList dischargeParagraphs(const note::Note &note, const QDate &date, const QString &city)
{
    // Only the note comes in, without its account, so calling this for a paid note is up to the
    // caller. The six entries are the title, two body paragraphs and the three signature lines
    // ParagraphPage expects at the end.
    return {texts::dischargeTitle,
            texts::dischargeBody.arg(note.emissor.trimmed(), document(note.cnpj), note.numero.trimmed(),
                                     shortDate(note.issueDate), note.emitente.trimmed(), document(note.cpf),
                                     registry::brazilianAmount(note.cents)),
            texts::receiptPlaceDate.arg(place(city, note), longDate(date)),
            note.emissor.trimmed(),
            document(note.cnpj),
            texts::receiptCreditor.arg(note.emissor.trimmed())};
}

} // namespace receipt

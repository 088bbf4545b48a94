// SPDX-License-Identifier: GPL-3.0-or-later
#include "paymentcommand.h"

#include "appsettings.h"
#include "commandoptions.h"
#include "noteregister.h"
#include "csvamount.h"
#include "csvreader.h"
#include "paymentreader.h"
#include "payments.h"
#include "paymenttexts.h"
#include "receipt.h"
#include "texts.h"

#include "rtl/clock.h"

#include <QCommandLineParser>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace app {

namespace {

// Kept with their dashes because isPaymentCommand() compares them with raw arguments, before any
// parser has run.
const QStringList kCommands = {QStringLiteral("--pagamento"), QStringLiteral("--pagamentos"),
                               QStringLiteral("--cancelar"), QStringLiteral("--vencidas")};

// For what the user can correct: input, usage, or a payment the register's rules turn down.
// Failures of the register itself return ExitOutputFailed instead.
int refuse(const QString &message)
{
    printLine(stderr, message, true);
    return ExitBadInput;
}

// An invalid date stands for both a wrong shape and a day that does not exist: "5/3/2027" is 5
// March, "5/3/27" fails the pattern, and "31/02/2027" passes it but makes an invalid QDate.
// Callers test isValid() only.
QDate readDay(const QString &text)
{
    static const QRegularExpression day(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = day.match(text.trimmed());
    return m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
}

// "nº 4711 de José da Silva (CPF …), emitida em 12/03/2027 para Loja (CNPJ …)".
QString describe(const registry::NoteMatch &match)
{
    const note::Note &note = match.note;
    return texts::paymentCliCandidate.arg(note.numero, note.emitente.trimmed(), note.cpf.trimmed(),
                                          note.issueDate.toString(QStringLiteral("dd/MM/yyyy")),
                                          note.emissor.trimmed(), note.cnpj.trimmed());
}

// The one note `numero` (and `document`) names, or a message why not.
std::optional<qint64> findNote(registry::Payments &payments, const QString &numero, const QString &document,
                               QString *why)
{
    // Only a single match is accepted. Money or a cancellation must not land on a guessed note, so
    // none and several both return nothing, with the reason in `why`.
    const QList<registry::NoteMatch> matches = payments.findByNumber(numero, document);
    if (matches.size() == 1)
        return matches.first().noteId;
    if (matches.isEmpty()) {
        *why = document.isEmpty() ? texts::paymentCliUnknown.arg(numero)
                                  : texts::paymentCliUnknownWithDocument.arg(numero, document);
        return std::nullopt;
    }
    // Each candidate is listed with its parties and documents, so that the user can tell them
    // apart and repeat the command with --documento.
    QStringList lines = {texts::paymentCliAmbiguous.arg(numero)};
    for (const registry::NoteMatch &match : matches)
        lines << QStringLiteral("  ") + describe(match);
    *why = lines.join(u'\n');
    return std::nullopt;
}

// Amount, date and form are checked before the note is looked up, so a mistyped value is refused
// without a query. The payment is then made by Payments::pay(), which is also handed the function
// that writes the receipt.
int payOne(registry::Register &reg, const QCommandLineParser &parser)
{
    const QStringList values = parser.positionalArguments();
    if (values.size() != 2)
        return refuse(texts::paymentCliNeedsTwo);
    const batch::CsvAmount amount = batch::readCsvAmount(values[1]);
    const qint64 cents = amount.cents;
    // Both tests are needed: the text may not read as an amount at all, or may read as one and
    // still be zero.
    if (amount.kind != batch::CsvAmount::Kind::Amount || cents <= 0)
        return refuse(texts::paymentCsvBadAmount.arg(values[1]));
    QDate date = rtl::today();
    if (parser.isSet(QStringLiteral("data"))) {
        date = readDay(parser.value(QStringLiteral("data")));
        if (!date.isValid())
            return refuse(texts::paymentCsvBadDate.arg(parser.value(QStringLiteral("data"))));
    }
    registry::PaymentForm form = registry::PaymentForm::Dinheiro;
    if (parser.isSet(QStringLiteral("forma"))) {
        const auto named = registry::parseForm(parser.value(QStringLiteral("forma")));
        if (!named)
            return refuse(texts::paymentCsvBadForm.arg(parser.value(QStringLiteral("forma"))));
        form = *named;
    }
    registry::Payments payments(reg);
    QString why;
    const auto note = findNote(payments, values[0], parser.value(QStringLiteral("documento")), &why);
    if (!note)
        return refuse(why);
    const QString receiptFile = parser.value(QStringLiteral("recibo"));
    // Stays empty without --recibo, and pay() is given it as it is.
    registry::Payments::Deliver receipt;
    if (!receiptFile.isEmpty())
        receipt = [&](const registry::NoteAccount &before, const registry::NoteEvent &event, qint64 balance,
                      QString *error) {
            // The lambda holds references to `reg` and `receiptFile`, so it may run only while
            // this function does. Before "::" the name `receipt` finds the namespace, not the
            // local variable of the same name.
            receipt::ReceiptValues values;
            values.note = before.note;
            // Amount, form and date come from the event, and the balance from the caller, so the
            // receipt states what Payments is recording rather than what was typed.
            values.cents = event.cents;
            values.form = event.form;
            values.date = event.date;
            values.balanceAfter = balance;
            values.openEarlier = registry::openEarlierInstalments(reg, before.noteId);
            return receipt::writePdf(receipt::receiptParagraphs(values), receiptFile, error);
        };
    const registry::EventOutcome outcome = payments.pay(*note, date, cents, form, QString(), receipt);
    if (!outcome.ok()) {
        // These two refusals mean that the register could not take the payment, whatever was
        // typed, so they exit with 1; the others are about the payment itself and exit with 2. A
        // script can tell from this whether to try again later or to correct its input.
        if (outcome.refusal == registry::Refusal::Unreachable || outcome.refusal == registry::Refusal::Journal) {
            printLine(stderr, texts::paymentCliNotRecorded.arg(outcome.error), true);
            return ExitOutputFailed;
        }
        return refuse(outcome.error);
    }
    // The receipt left before the database could take the payment: the journal keeps it.
    if (!outcome.error.isEmpty())
        printLine(stderr, texts::paymentCliQueued.arg(outcome.error), true);
    // A queued payment ends here too: the warning went to standard error, while the balance is
    // printed and the status is 0 as for any other payment.
    printLine(stdout, texts::paymentCliBalance.arg(registry::brazilianAmount(outcome.balanceAfter)));
    return ExitOk;
}

// Follows payOne() without amount, form or receipt, and sorts refusals into exit statuses the same
// way.
int cancelOne(registry::Register &reg, const QCommandLineParser &parser)
{
    const QStringList values = parser.positionalArguments();
    if (values.size() != 1)
        return refuse(texts::paymentCliCancelNeedsOne);
    // Trimmed before the test, so a reason made of spaces counts as none.
    const QString reason = parser.value(QStringLiteral("motivo")).trimmed();
    if (reason.isEmpty())
        return refuse(texts::paymentNoReason);
    QDate date = rtl::today();
    if (parser.isSet(QStringLiteral("data"))) {
        date = readDay(parser.value(QStringLiteral("data")));
        if (!date.isValid())
            return refuse(texts::paymentCsvBadDate.arg(parser.value(QStringLiteral("data"))));
    }
    registry::Payments payments(reg);
    QString why;
    const auto note = findNote(payments, values[0], parser.value(QStringLiteral("documento")), &why);
    if (!note)
        return refuse(why);
    const registry::EventOutcome outcome = payments.cancel(*note, date, reason);
    if (!outcome.ok()) {
        if (outcome.refusal == registry::Refusal::Unreachable || outcome.refusal == registry::Refusal::Journal) {
            printLine(stderr, texts::paymentCliNotRecorded.arg(outcome.error), true);
            return ExitOutputFailed;
        }
        return refuse(outcome.error);
    }
    printLine(stdout, texts::paymentCliCancelled.arg(values[0].trimmed()));
    return ExitOk;
}

// All or nothing: faults are gathered from the reader and from the search for each note, and
// payAll() is called only when there are none. The user sees every fault gathered so far in one
// run and can send the corrected file whole, with no payment of it already made.
int payFile(registry::Register &reg, const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(texts::csvCannotRead.arg(name, file.errorString()));
    batch::PaymentFile read;
    try {
        // The reader is handed parseForm() as its test of a form, so a file accepts the same names
        // as --forma.
        read = batch::readPayments(file, name, rtl::today(),
                                   [](const QString &form) { return registry::parseForm(form).has_value(); });
    } catch (const batch::InputError &error) {
        printLine(stderr, error.message());
        return ExitBadInput;
    }
    registry::Payments payments(reg);
    QList<registry::Payments::Order> orders;
    QStringList faults;
    if (!read.faults.isEmpty())
        faults << read.faults;
    // Rows are looked up even when the reader has already found faults, so that unknown and
    // ambiguous numbers are told in the same run.
    for (const batch::PaymentRow &row : read.rows) {
        QString why;
        // Rows are searched by number alone, so a number that several notes share is a fault of
        // that row.
        const auto note = findNote(payments, row.numero, QString(), &why);
        if (!note) {
            faults << texts::paymentCsvFault.arg(name, QString::number(row.line), why);
            continue;
        }
        orders << registry::Payments::Order{*note, row.date, row.cents,
                                            registry::parseForm(row.form).value_or(registry::PaymentForm::Dinheiro)};
    }
    // With no faults no row was skipped above, so orders[i] comes from read.rows[i]. The use of
    // refusedAt below rests on this.
    if (faults.isEmpty()) {
        int refusedAt = -1;
        const registry::EventOutcome outcome = payments.payAll(orders, &refusedAt);
        // A failure that points at no order is the register's, not a row's, hence the other exit
        // status. With refusedAt at 1, the second row is blamed and its line in the file is named.
        if (!outcome.ok() && refusedAt < 0) {
            printLine(stderr, texts::paymentCliNotRecorded.arg(outcome.error), true);
            return ExitOutputFailed;
        }
        if (!outcome.ok())
            faults << texts::paymentCsvFault.arg(name, QString::number(read.rows[std::size_t(refusedAt)].line),
                                                 outcome.error);
    }
    // Reached with faults from the file, from the search or from payAll(); the closing line tells
    // that nothing was recorded.
    if (!faults.isEmpty()) {
        printLine(stderr, faults.join(u'\n'));
        printLine(stderr, texts::paymentCliNothing, true);
        return ExitBadInput;
    }
    printLine(stdout, texts::paymentCliRecorded.arg(orders.size()));
    return ExitOk;
}

int listOverdue(registry::Register &reg, const QCommandLineParser &parser)
{
    QDate day = rtl::today();
    if (parser.isSet(QStringLiteral("em"))) {
        day = readDay(parser.value(QStringLiteral("em")));
        if (!day.isValid())
            return refuse(texts::paymentCsvBadDate.arg(parser.value(QStringLiteral("em"))));
    }
    QString error;
    const QList<registry::OverdueNote> notes = registry::overdueNotes(reg, day, &error);
    // The error text, not the list, tells a failed query: an empty list is a valid answer and
    // still goes out as CSV.
    if (!error.isEmpty()) {
        printLine(stderr, error, true);
        return ExitOutputFailed;
    }
    const QByteArray csv = registry::overdueCsv(notes);
    // Written as raw bytes because printLine() would convert them to the locale's encoding. The
    // flush is part of the check: a full disk or closed pipe may show only when the buffer is
    // emptied, and a cut list must not exit with 0.
    if (std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout) != std::size_t(csv.size()) ||
        std::fflush(stdout) != 0)
        return ExitOutputFailed;
    return ExitOk;
}

} // namespace

bool isPaymentCommand(const QStringList &arguments)
{
    // mid(1) leaves out the program's name. One match anywhere is enough, so options may come
    // before the command.
    for (const QString &argument : arguments.mid(1))
        if (kCommands.contains(argument))
            return true;
    return false;
}

// Settles parsing, help and clashes between options before the register is opened, so a misused
// option is told even where no register can be reached. The values themselves (amount, dates,
// reason) are checked later, by the function of each command.
int runPaymentCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(texts::paymentCliDescription);
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, texts::cliHelp},
        {QStringLiteral("pagamento"), texts::paymentCliPay},
        {QStringLiteral("data"), texts::paymentCliDate, QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("forma"), texts::paymentCliForm, QStringLiteral("FORMA")},
        {QStringLiteral("recibo"), texts::paymentCliReceipt, QStringLiteral("ARQUIVO.pdf")},
        {QStringLiteral("documento"), texts::paymentCliDocument, QStringLiteral("DOC")},
        {QStringLiteral("pagamentos"), texts::paymentCliFile, QStringLiteral("ARQUIVO.csv")},
        {QStringLiteral("cancelar"), texts::paymentCliCancel},
        {QStringLiteral("motivo"), texts::paymentCliReason, QStringLiteral("TEXTO")},
        {QStringLiteral("vencidas"), texts::paymentCliOverdue},
        {QStringLiteral("em"), texts::paymentCliOn, QStringLiteral("DD/MM/AAAA")},
    });
    // Only describes the arguments for the help text; how many there must be is checked by
    // payOne() and cancelOne().
    parser.addPositionalArgument(QStringLiteral("NUMERO [VALOR]"), texts::paymentCliPositional);
    if (!parser.parse(arguments)) {
        printLine(stderr, parser.errorText(), true);
        printLine(stderr, texts::cliSeeHelp);
        return ExitBadInput;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(stdout, parser.helpText().trimmed());
        return ExitOk;
    }
    const bool pay = parser.isSet(QStringLiteral("pagamento"));
    const bool cancel = parser.isSet(QStringLiteral("cancelar"));
    // Counted as 0 or 1 each, so one test refuses both no command (0) and two together, such as
    // --pagamento with --cancelar (2).
    const int commands = int(pay) + int(cancel) + int(parser.isSet(QStringLiteral("pagamentos"))) +
                         int(parser.isSet(QStringLiteral("vencidas")));
    if (commands != 1)
        return refuse(texts::paymentCliOneCommand);
    // An option that the chosen command would not read is refused rather than ignored: a --recibo
    // dropped in silence would leave the user waiting for a file.
    if (!pay)
        for (const char *only : {"forma", "recibo"})
            if (parser.isSet(QLatin1String(only)))
                return refuse(texts::paymentCliOnlyWithPay.arg(QLatin1String(only)));
    // Only --pagamentos and --vencidas get here. Neither reads positional arguments, so a stray
    // one is refused instead of being lost.
    if (!pay && !cancel) {
        for (const char *only : {"data", "documento"})
            if (parser.isSet(QLatin1String(only)))
                return refuse(texts::paymentCliOnlyWithPayOrCancel.arg(QLatin1String(only)));
        if (!parser.positionalArguments().isEmpty())
            return refuse(texts::paymentCliExtra.arg(parser.positionalArguments().join(u' ')));
    }
    if (parser.isSet(QStringLiteral("motivo")) && !cancel)
        return refuse(texts::paymentCliOnlyWithCancel);
    if (parser.isSet(QStringLiteral("em")) && !parser.isSet(QStringLiteral("vencidas")))
        return refuse(texts::paymentCliOnlyWithOverdue);

    registry::Register reg(registry::Config::load(*appsettings::open()));
    QString error;
    // Exits with 1, not 2: the arguments were in order and it is the register that failed.
    if (!reg.open(&error)) {
        printLine(stderr, texts::paymentCliNoRegister.arg(registry::describeLocation(reg.config()), error), true);
        return ExitOutputFailed;
    }
    if (pay)
        return payOne(reg, parser);
    if (cancel)
        return cancelOne(reg, parser);
    if (parser.isSet(QStringLiteral("pagamentos")))
        return payFile(reg, parser.value(QStringLiteral("pagamentos")));
    // Exactly one command is set and three have been ruled out, so this is --vencidas.
    return listOverdue(reg, parser);
}

} // namespace app

#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What happens to a note after it left: payments, their reversals, the note handed back to
// its maker, a cancellation. Each is an event about the note, appended and never changed;
// the note's record stays as printed. A balance is computed from the events when asked
// (notestate.h derives the state from it).
//
// A payment is written in one transaction that first takes the note (a row lock on
// PostgreSQL, the write lock on SQLite), so that two desks paying one note at once are
// counted one after the other and the second is refused when both would pass the amount. Its
// event is journaled and flushed before its receipt leaves the program, and the transaction
// commits after: a run killed after the receipt left has its payment written, once, from the
// journal at the next start.
#include "noteregister.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace registry {

namespace detail {
class Journal;
}

enum class PaymentForm { Dinheiro, Pix, Cartao, Cheque, Transferencia, Outro };

// "dinheiro", "Pix", "cartão", "cheque", "transferência", "outro".
QString formName(PaymentForm form);
// A form by its name, whatever its case and accents ("cartao", "PIX").
std::optional<PaymentForm> parseForm(const QString &text);

struct NoteEvent
{
    enum class Kind { Payment, Reversal, Returned, Cancelled };
    QString uid;
    qint64 noteId = 0;
    Kind kind = Kind::Payment;
    QDate date;
    qint64 cents = 0;                       // a payment's, or for a reversal the reversed one's
    PaymentForm form = PaymentForm::Dinheiro;
    QString remark;                         // a cancellation's reason
    QString reverses;                       // for a reversal: the payment's uid
    QString userName;
    QDateTime recordedAt;                   // UTC
};

// A note with its events, oldest first.
struct NoteAccount
{
    qint64 noteId = 0;
    note::Note note;
    QList<NoteEvent> events;

    // Payments less their reversals.
    qint64 paid() const;
    // The amount less what was paid; nothing for a note without an amount.
    std::optional<qint64> balance() const;
    std::optional<QDate> returnedOn() const;
    const NoteEvent *cancellation() const;
    // The payment `uid` when it stands (not reversed).
    const NoteEvent *standingPayment(const QString &uid) const;
};

// Why an event was refused.
enum class Refusal { None, UnknownNote, NoAmount, Invalid, Overpayment, Paid, Closed, UnknownPayment, Unreachable, Journal };

struct EventOutcome
{
    Refusal refusal = Refusal::None;
    QString error;            // for people: with both figures for an overpayment
    NoteEvent event;          // as recorded
    qint64 balanceBefore = 0; // cents
    qint64 balanceAfter = 0;
    bool ok() const { return refusal == Refusal::None; }
};

// A note found by its number for a desk that knows only that (the command line).
struct NoteMatch
{
    qint64 noteId = 0;
    note::Note note;
};

class Payments;

// A payment whose receipt leaves through other hands (the preview window): checked against
// its note, inserted and journaled (flushed) while the note is held, until it hears whether
// the receipt left. Destroyed without a word: as if the receipt never left.
class PendingPayment
{
public:
    ~PendingPayment();
    PendingPayment(const PendingPayment &) = delete;
    PendingPayment &operator=(const PendingPayment &) = delete;

    // Refused (nothing held) unless ok().
    const EventOutcome &outcome() const;
    // The note's account before the payment.
    const NoteAccount &before() const;
    // The receipt left: committed, or when the database fails kept in the journal for the
    // next settle (the outcome's error says why).
    EventOutcome delivered();
    // It never left: nothing is recorded.
    void dropped();

    struct State;

private:
    friend class Payments;
    explicit PendingPayment(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

class Payments
{
public:
    // Works on `reg`'s database; the register must be open.
    explicit Payments(Register &reg);

    std::optional<NoteAccount> account(qint64 noteId);
    // The note a record stands for: the record itself, or for a reprint its first delivery.
    std::optional<qint64> noteIdOf(const QString &recordUid);
    // First deliveries numbered `numero`; with `document`, those whose payee's or maker's
    // document is that one in any spelling.
    QList<NoteMatch> findByNumber(const QString &numero, const QString &document = QString());

    // The receipt's delivery: called in the transaction after the event is journaled and
    // flushed, with the balance after it. False: it never left, and nothing is recorded.
    using Deliver = std::function<bool(const NoteAccount &before, const NoteEvent &event, qint64 balanceAfter,
                                       QString *error)>;

    EventOutcome pay(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form,
                     const QString &remark = QString(), const Deliver &receipt = {});
    struct Order
    {
        qint64 noteId = 0;
        QDate date;
        qint64 cents = 0;
        PaymentForm form = PaymentForm::Dinheiro;
    };
    // Every payment of `orders` in one transaction, or none: the outcome of the last, or of
    // the first refused, whose index goes to `refusedAt`.
    // What pay() would answer now, recording nothing: the event (with a uid of its own) and
    // the balances, or the refusal.
    EventOutcome wouldPay(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form,
                          const QString &remark = QString());
    // The payment held until its receipt left or not (PendingPayment); the receipt's
    // preview decides when.
    std::unique_ptr<PendingPayment> begin(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form,
                                          const QString &remark = QString());
    EventOutcome payAll(const QList<Order> &orders, int *refusedAt = nullptr);
    EventOutcome reverse(qint64 noteId, const QString &paymentUid, const QDate &date,
                         const QString &remark = QString());
    EventOutcome returnToMaker(qint64 noteId, const QDate &date);
    EventOutcome cancel(qint64 noteId, const QDate &date, const QString &reason);

    // Writes what an earlier run journaled but did not commit. False while the database
    // cannot be written.
    bool settle(QString *error = nullptr);
    // The journal of payments, beside the register's journal; where that folder cannot be
    // written, beside the register's fallback journal in the user's state folder.
    QString journalFile() const;
    QString fallbackJournalFile() const;

    // Lets tests stop the process between the steps of a payment.
    enum class Stage { Journaled, Delivered, Committed };
    void setStageHook(std::function<void(Stage)> hook) { m_hook = std::move(hook); }

private:
    EventOutcome append(qint64 noteId, NoteEvent event, const Deliver &receipt);
    std::unique_ptr<PendingPayment> start(qint64 noteId, NoteEvent event, bool journaled);
    bool settleJournal(detail::Journal &journal, QString *error);
    NoteEvent newEvent() const;

    Register &m_reg;
    std::function<void(Stage)> m_hook;
};

// What the list of issued notes shows of a record's note: its amount, due date, what was
// paid and whether it was returned or cancelled (a reprint shows its first delivery's).
struct NoteSummary
{
    qint64 noteId = 0;
    qint64 cents = -1;
    QDate dueDate;
    qint64 paid = 0;
    bool returned = false;
    bool cancelled = false;
};
QHash<qint64, NoteSummary> noteSummaries(Register &reg, const QList<qint64> &recordIds);
// For a carnê's instalment: the numbers of the carnê's earlier instalments that still have a
// balance, oldest first (a receipt of a later one must not let them pass for paid).
QStringList openEarlierInstalments(Register &reg, qint64 noteId);

// A note with a balance due before a day.
struct OverdueNote
{
    qint64 noteId = 0;
    QString numero;
    QString emissor;
    QString cnpj;
    QString emitente;
    QString cpf;
    QDate dueDate;
    qint64 cents = 0;
    qint64 paid = 0;
    int daysOverdue = 0;
    qint64 balance() const { return cents - paid; }
};

// Every note whose balance was due before `day`, longest overdue first, then by maker;
// returned and cancelled notes apart.
QList<OverdueNote> overdueNotes(Register &reg, const QDate &day, QString *error = nullptr);
// The list as a file for a spreadsheet: UTF-8 with a byte order mark, ';' between fields,
// Brazilian figures, one line of column names.
QByteArray overdueCsv(const QList<OverdueNote> &notes);
// "1.234,56"; "-0,50".
QString brazilianAmount(qint64 cents);

} // namespace registry

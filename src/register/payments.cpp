// SPDX-License-Identifier: GPL-3.0-or-later
// Events about notes: checked against the note's events in a transaction that holds the
// note, journaled and flushed before the receipt leaves, committed after, and settled from
// the journal when a run ended in between. The journal is a file of its own beside the
// register's, in the same line format: the delivery's settlement never sees these lines.
//   P <uid> {event, owner}   the event, flushed before its receipt leaves
//   X <uid> {}               its receipt never left: it is not recorded
// A P line without X whose writer is gone is written (once: the uid is unique) at the next
// settle; its lines then leave the journal.
#include "payments.h"

#include "codec.h"
#include "journal.h"
#include "paymenttexts.h"
#include "texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstring>

namespace registry {

namespace {

// Pairs each form with the word stored for it in the table and the journal. formKey() reads the
// pairs one way and parseForm() the other, where the text is folded first, so the words here have
// to stay lower case and without accents.
struct FormKey
{
    PaymentForm form;
    const char *key;
};

constexpr FormKey kForms[] = {{PaymentForm::Dinheiro, "dinheiro"}, {PaymentForm::Pix, "pix"},
                              {PaymentForm::Cartao, "cartao"},     {PaymentForm::Cheque, "cheque"},
                              {PaymentForm::Transferencia, "transferencia"}, {PaymentForm::Outro, "outro"}};

QString formKey(PaymentForm form)
{
    for (const FormKey &entry : kForms)
        if (entry.form == form)
            return QLatin1String(entry.key);
    return QStringLiteral("outro");
}

// The word stored for a kind, in note_events and in the journal alike. Rows already written carry
// these words, so changing one leaves kindOf() unable to recognise the older rows and lines.
const char *kindKey(NoteEvent::Kind kind)
{
    switch (kind) {
    case NoteEvent::Kind::Payment:
        return "pagamento";
    case NoteEvent::Kind::Reversal:
        return "estorno";
    case NoteEvent::Kind::Returned:
        return "devolvida";
    case NoteEvent::Kind::Cancelled:
        return "cancelada";
    }
    return "pagamento";
}

// Goes through kindKey() instead of a second table, so the two directions cannot drift apart. A
// new kind has to be added to this list as well, or its stored word is not recognised when read
// back.
std::optional<NoteEvent::Kind> kindOf(const QString &key)
{
    for (const auto kind : {NoteEvent::Kind::Payment, NoteEvent::Kind::Reversal, NoteEvent::Kind::Returned,
                            NoteEvent::Kind::Cancelled})
        if (key == QLatin1String(kindKey(kind)))
            return kind;
    return std::nullopt;
}

// The order matters: bindEvent() binds by these positions, eventFromQuery() reads by them, and
// insertEvent() has one placeholder for each. A column added here has to be added in all three.
const QString kEventColumns = QStringLiteral(
    "uid, note_id, kind, event_date, cents, form, remark, reverses, user_name, recorded_at");

void bindEvent(QSqlQuery &query, const NoteEvent &event)
{
    query.bindValue(0, event.uid);
    query.bindValue(1, event.noteId);
    query.bindValue(2, QString::fromLatin1(kindKey(event.kind)));
    query.bindValue(3, detail::isoDate(event.date));
    query.bindValue(4, event.cents);
    query.bindValue(5, formKey(event.form));
    // A null QString would be bound as SQL NULL, so it is turned into an empty text first; the
    // user name below gets the same treatment.
    query.bindValue(6, event.remark.isNull() ? QStringLiteral("") : event.remark);
    // Here NULL is wanted: an event that reverses nothing stores no uid, and it comes back from
    // eventFromQuery() as an empty string.
    query.bindValue(7, event.reverses.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : event.reverses);
    query.bindValue(8, event.userName.isNull() ? QStringLiteral("") : event.userName);
    query.bindValue(9, detail::isoTime(event.recordedAt));
}

NoteEvent eventFromQuery(const QSqlQuery &query)
{
    NoteEvent event;
    event.uid = query.value(0).toString();
    event.noteId = query.value(1).toLongLong();
    event.kind = kindOf(query.value(2).toString()).value_or(NoteEvent::Kind::Payment);
    event.date = QDate::fromString(query.value(3).toString(), Qt::ISODate);
    event.cents = query.value(4).toLongLong();
    event.form = parseForm(query.value(5).toString()).value_or(PaymentForm::Outro);
    event.remark = query.value(6).toString();
    event.reverses = query.value(7).toString();
    event.userName = query.value(8).toString();
    event.recordedAt = QDateTime::fromString(query.value(9).toString(), Qt::ISODateWithMs);
    return event;
}

// The body of a P line. The uid is left out because the line itself carries it as its intent. The
// owner names the running process, which settleJournal() uses to tell a payment still in progress
// from one whose run has ended. User and time are written too, so an event settled later keeps
// those of the moment it was made.
QByteArray eventJson(const NoteEvent &event)
{
    QByteArray out = "{\"owner\":";
    detail::appendJson(out, QString::fromLatin1(detail::processOwner()));
    out += ",\"note\":" + QByteArray::number(event.noteId) + ",\"kind\":\"" + kindKey(event.kind) +
           "\",\"cents\":" + QByteArray::number(event.cents) + ",\"date\":";
    detail::appendJson(out, detail::isoDate(event.date));
    out += ",\"form\":";
    detail::appendJson(out, formKey(event.form));
    out += ",\"remark\":";
    detail::appendJson(out, event.remark);
    out += ",\"reverses\":";
    detail::appendJson(out, event.reverses);
    out += ",\"user\":";
    detail::appendJson(out, event.userName);
    out += ",\"at\":";
    detail::appendJson(out, detail::isoTime(event.recordedAt));
    return out + '}';
}

// The reverse of eventJson(), with the uid taken from the journal line. An unknown kind gives
// nothing, and settleJournal() then clears the line without writing an event.
std::optional<NoteEvent> readEventJson(const QString &uid, const QJsonObject &object)
{
    const auto kind = kindOf(object.value(QLatin1String("kind")).toString());
    if (!kind)
        return std::nullopt;
    NoteEvent event;
    event.uid = uid;
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 9007199254740992;
    // the cents below pass the same way.
    event.noteId = qint64(object.value(QLatin1String("note")).toDouble());
    event.kind = *kind;
    event.cents = qint64(object.value(QLatin1String("cents")).toDouble());
    event.date = QDate::fromString(object.value(QLatin1String("date")).toString(), Qt::ISODate);
    event.form = parseForm(object.value(QLatin1String("form")).toString()).value_or(PaymentForm::Outro);
    event.remark = object.value(QLatin1String("remark")).toString();
    event.reverses = object.value(QLatin1String("reverses")).toString();
    event.userName = object.value(QLatin1String("user")).toString();
    event.recordedAt =
        QDateTime::fromString(object.value(QLatin1String("at")).toString(), Qt::ISODateWithMs);
    return event;
}

bool isSqlite(const Register &reg)
{
    return reg.config().backend == Config::Backend::Sqlite;
}

// The write transaction that holds the note until it ends: SQLite's write lock from its
// start (two desks on one file take turns), on PostgreSQL the note's row.
class Hold
{
public:
    explicit Hold(Register &reg)
        : m_db(reg.database())
        , m_query(m_db)
        , m_sqlite(isSqlite(reg))
    {
        // With a plain BEGIN, SQLite would take its write lock only at the first write, and two
        // desks could both read the same balance before either inserted. IMMEDIATE takes the lock
        // before anything is read.
        m_begun = m_query.exec(m_sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    // Whatever was not committed is rolled back here, so callers can return early from any failed
    // step without undoing anything themselves.
    ~Hold()
    {
        if (m_begun)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    bool begun() const { return m_begun; }
    // On SQLite the lock from BEGIN IMMEDIATE already covers the note. On PostgreSQL a second desk
    // waits here until the first one's transaction ends. An id that matches no row still returns
    // true; stage() finds the note missing when it reads the account.
    bool lockNote(qint64 noteId)
    {
        if (m_sqlite)
            return true;
        m_query.prepare(QStringLiteral("SELECT id FROM notes WHERE id = ? FOR UPDATE"));
        m_query.bindValue(0, noteId);
        return m_query.exec();
    }
    bool commit()
    {
        const bool ok = m_query.exec(QStringLiteral("COMMIT"));
        // After a failed COMMIT the transaction still counts as begun, so the destructor rolls it
        // back; after a successful one there is nothing left to undo.
        m_begun = !ok;
        return ok;
    }
    QString error() const { return m_query.lastError().text(); }
    QSqlDatabase &db() { return m_db; }

private:
    // Declared before m_query, which is constructed from it: members are initialised in the order
    // of declaration.
    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_sqlite;
    bool m_begun = false;
};

// A uid already in the table is no error: the insert does nothing, the call returns true and
// `inserted` becomes false. This is what lets settleJournal() replay a line whose event had
// already been committed.
bool insertEvent(QSqlDatabase &db, const NoteEvent &event, bool *inserted, QString *error)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO note_events (") + kEventColumns +
                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO NOTHING"));
    bindEvent(query, event);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    *inserted = query.numRowsAffected() > 0;
    return true;
}

// What the overdue list reads of the note, kept with its events in their transaction: a row
// while a balance is due, none once it is paid, returned or cancelled.
bool writeDue(QSqlDatabase &db, const NoteAccount &account, QString *error)
{
    QSqlQuery query(db);
    const auto balance = account.balance();
    // For a note of 100000 cents with 40000 paid the balance is 60000 and a row is kept with paid
    // = 40000. Paying the other 60000 makes the balance 0 and removes the row; reversing that
    // payment brings it back. A note without an amount or without a valid due date gets no row.
    const bool due = balance && *balance > 0 && account.note.dueDate.isValid() && !account.returnedOn() &&
                     !account.cancellation();
    if (due) {
        // On a row that exists only `paid` is updated, because the other columns come from the
        // note, which stays as printed.
        query.prepare(QStringLiteral("INSERT INTO note_dues (note_id, due_date, cents, paid, numero, emissor, "
                                     "cnpj, emitente, cpf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                     "ON CONFLICT (note_id) DO UPDATE SET paid = excluded.paid"));
        const note::Note &note = account.note;
        query.bindValue(0, account.noteId);
        query.bindValue(1, detail::isoDate(note.dueDate));
        query.bindValue(2, note.cents);
        query.bindValue(3, account.paid());
        // Continues after the four values bound above; the list has to follow the column order
        // numero, emissor, cnpj, emitente, cpf.
        int i = 4;
        for (const QString *text : {&note.numero, &note.emissor, &note.cnpj, &note.emitente, &note.cpf})
            query.bindValue(i++, text->isNull() ? QStringLiteral("") : *text);
    } else {
        // Deleting a row that is not there succeeds, so notes that had no row need no case of
        // their own.
        query.prepare(QStringLiteral("DELETE FROM note_dues WHERE note_id = ?"));
        query.bindValue(0, account.noteId);
    }
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// Gives nothing both when the note does not exist and when a query fails. Inside a Hold it also
// sees the events inserted earlier in the same transaction, which payAll() relies on.
std::optional<NoteAccount> readAccount(QSqlDatabase &db, qint64 noteId)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, ") + detail::allColumns() + QStringLiteral(" FROM notes WHERE id = ?"));
    query.bindValue(0, noteId);
    if (!query.exec() || !query.next())
        return std::nullopt;
    NoteAccount account;
    account.noteId = noteId;
    // The note has to be taken out before the query is prepared again below, since that discards
    // the current row.
    account.note = detail::fromQuery(query).note;
    query.prepare(QStringLiteral("SELECT ") + kEventColumns +
                  QStringLiteral(" FROM note_events WHERE note_id = ? ORDER BY id"));
    query.bindValue(0, noteId);
    if (!query.exec())
        return std::nullopt;
    while (query.next())
        account.events << eventFromQuery(query);
    return account;
}

EventOutcome refused(Refusal refusal, const QString &error)
{
    EventOutcome outcome;
    outcome.refusal = refusal;
    outcome.error = error;
    return outcome;
}

// Why `event` cannot be added to `account`, or nothing.
std::optional<EventOutcome> check(const NoteAccount &account, NoteEvent &event)
{
    const QString &numero = account.note.numero;
    // The closed states are tested before the kind, so they stop all four kinds: once a note is
    // cancelled or returned, even a reversal of an earlier payment is refused.
    if (const NoteEvent *cancelled = account.cancellation(); cancelled)
        return refused(Refusal::Closed, texts::paymentClosedCancelled.arg(numero));
    if (account.returnedOn())
        return refused(Refusal::Closed, texts::paymentClosedReturned.arg(numero));
    switch (event.kind) {
    case NoteEvent::Kind::Payment: {
        // The order of the tests decides which reason people see: no amount, then an amount that
        // is not positive, then a note already paid, and only then a payment that is too large.
        const auto balance = account.balance();
        if (!balance)
            return refused(Refusal::NoAmount, texts::paymentNoAmount.arg(numero));
        if (event.cents <= 0)
            return refused(Refusal::Invalid, texts::paymentNotPositive);
        if (*balance <= 0)
            return refused(Refusal::Paid, texts::paymentAlreadyPaid.arg(numero));
        // Paying exactly the balance is allowed: with 60000 due, 60000 passes and 60001 is
        // refused.
        if (event.cents > *balance)
            return refused(Refusal::Overpayment, texts::paymentOverpaid.arg(brazilianAmount(event.cents), numero,
                                                                            brazilianAmount(*balance)));
        break;
    }
    case NoteEvent::Kind::Reversal: {
        const NoteEvent *payment = account.standingPayment(event.reverses);
        if (!payment)
            return refused(Refusal::UnknownPayment, texts::paymentUnknownPayment);
        // This is why `event` is not const: the caller of a reversal names only the payment, and
        // amount and form are copied from it. NoteAccount::paid() subtracts these cents, so they
        // have to equal the payment's.
        event.cents = payment->cents;
        event.form = payment->form;
        break;
    }
    case NoteEvent::Kind::Cancelled: {
        if (event.remark.trimmed().isEmpty())
            return refused(Refusal::Invalid, texts::paymentNoReason);
        // A note paid in full goes back to its maker; it is not cancelled.
        const auto balance = account.balance();
        // A note without an amount has no balance and can be cancelled; so can one paid in part.
        if (balance && *balance <= 0)
            return refused(Refusal::Paid, texts::cancelPaid.arg(numero));
        break;
    }
    // Handing a note back asks for nothing more than that it is still open; a balance may remain
    // due.
    case NoteEvent::Kind::Returned:
        break;
    }
    return std::nullopt;
}

} // namespace

// The text shown to people, as opposed to formKey(), whose words are stored and must not change
// with the wording here.
QString formName(PaymentForm form)
{
    switch (form) {
    case PaymentForm::Dinheiro:
        return texts::formDinheiro;
    case PaymentForm::Pix:
        return texts::formPix;
    case PaymentForm::Cartao:
        return texts::formCartao;
    case PaymentForm::Cheque:
        return texts::formCheque;
    case PaymentForm::Transferencia:
        return texts::formTransferencia;
    case PaymentForm::Outro:
        return texts::formOutro;
    }
    return texts::formOutro;
}

// Gives nothing for an unknown word, leaving the choice to the caller; the code in this file that
// reads stored events falls back to Outro.
std::optional<PaymentForm> parseForm(const QString &text)
{
    const QString key = fold(text.trimmed());
    for (const FormKey &entry : kForms)
        if (key == QLatin1String(entry.key))
            return entry.form;
    return std::nullopt;
}

// Payments of 40000 and 30000 and a reversal of 30000 give 40000. A reversal stores a positive
// amount, so it is the kind that decides the sign.
qint64 NoteAccount::paid() const
{
    qint64 sum = 0;
    for (const NoteEvent &event : events) {
        if (event.kind == NoteEvent::Kind::Payment)
            sum += event.cents;
        else if (event.kind == NoteEvent::Kind::Reversal)
            sum -= event.cents;
    }
    return sum;
}

std::optional<qint64> NoteAccount::balance() const
{
    // A negative amount marks a note without one. Zero is an amount, and its balance is 0 as long
    // as nothing was paid.
    if (note.cents < 0)
        return std::nullopt;
    return note.cents - paid();
}

std::optional<QDate> NoteAccount::returnedOn() const
{
    for (const NoteEvent &event : events)
        if (event.kind == NoteEvent::Kind::Returned)
            return event.date;
    return std::nullopt;
}

// The pointer leads into `events`, so it holds only while this account lives and its list is not
// changed; the same goes for standingPayment().
const NoteEvent *NoteAccount::cancellation() const
{
    for (const NoteEvent &event : events)
        if (event.kind == NoteEvent::Kind::Cancelled)
            return &event;
    return nullptr;
}

// The search goes on after the payment is found, because its reversal is a later event in the
// list. A payment can thus be reversed once: the second attempt finds none standing and check()
// refuses it.
const NoteEvent *NoteAccount::standingPayment(const QString &uid) const
{
    const NoteEvent *payment = nullptr;
    for (const NoteEvent &event : events) {
        if (event.kind == NoteEvent::Kind::Payment && event.uid == uid)
            payment = &event;
        else if (event.kind == NoteEvent::Kind::Reversal && event.reverses == uid)
            return nullptr;
    }
    return payment;
}

// Only a reference is kept, so the register has to outlive this object.
Payments::Payments(Register &reg)
    : m_reg(reg)
{
}

namespace {

// "registro.sqlite.journal" → "registro.sqlite.pagamentos.journal".
QString paymentsJournal(QString path)
{
    // Eight is the length of ".journal". A path without that ending keeps its whole name and gets
    // the suffix added.
    if (path.endsWith(QLatin1String(".journal")))
        path.chop(8);
    return path + QStringLiteral(".pagamentos.journal");
}

} // namespace

QString Payments::journalFile() const
{
    return paymentsJournal(m_reg.config().journalFile());
}

QString Payments::fallbackJournalFile() const
{
    return paymentsJournal(m_reg.config().fallbackJournalFile());
}

std::optional<NoteAccount> Payments::account(qint64 noteId)
{
    // Payments journaled by a run that ended early are written first, so that the account read
    // below counts them.
    settle();
    QSqlDatabase db = m_reg.database();
    return readAccount(db, noteId);
}

std::optional<qint64> Payments::noteIdOf(const QString &recordUid)
{
    QSqlQuery query(m_reg.database());
    // If record 12 is a reprint whose first_uid names record 7, the row is (12, 7) and the answer
    // 7. Record 7 itself joins to nothing, gives (7, NULL), and the answer is its own id.
    query.prepare(QStringLiteral("SELECT n.id, f.id FROM notes n LEFT JOIN notes f ON f.uid = n.first_uid "
                                 "WHERE n.uid = ?"));
    query.bindValue(0, recordUid);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(1).isNull() ? query.value(0).toLongLong() : query.value(1).toLongLong();
}

QList<NoteMatch> Payments::findByNumber(const QString &numero, const QString &document)
{
    QList<NoteMatch> matches;
    QSqlQuery query(m_reg.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, ") + detail::allColumns() +
                  QStringLiteral(" FROM notes WHERE numero = ? AND first_uid IS NULL ORDER BY id"));
    query.bindValue(0, numero.trimmed());
    if (!query.exec())
        return matches;
    const QString key = documentKey(document);
    while (query.next()) {
        const Record record = detail::fromQuery(query);
        // The documents are compared here rather than in the query because both sides go through
        // documentKey(), which makes different spellings equal. An empty key filters nothing out.
        // One match, payee or maker, is enough.
        if (!key.isEmpty() && documentKey(record.note.cnpj) != key && documentKey(record.note.cpf) != key)
            continue;
        matches << NoteMatch{record.id, record.note};
    }
    return matches;
}

namespace {

// A payment as the event the register appends.
NoteEvent paymentEvent(const QDate &date, qint64 cents, PaymentForm form, const QString &remark)
{
    NoteEvent event;
    event.kind = NoteEvent::Kind::Payment;
    event.date = date;
    event.cents = cents;
    event.form = form;
    event.remark = remark;
    return event;
}

} // namespace

// With a receipt the event passes through the journal before `receipt` is called; without one the
// transaction alone records it.
EventOutcome Payments::pay(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form, const QString &remark,
                           const Deliver &receipt)
{
    return append(noteId, paymentEvent(date, cents, form, remark), receipt);
}

// Amount and form are left unset here; check() fills them in from the payment that is reversed.
EventOutcome Payments::reverse(qint64 noteId, const QString &paymentUid, const QDate &date, const QString &remark)
{
    NoteEvent event;
    event.kind = NoteEvent::Kind::Reversal;
    event.date = date;
    event.reverses = paymentUid;
    event.remark = remark;
    return append(noteId, event, {});
}

EventOutcome Payments::returnToMaker(qint64 noteId, const QDate &date)
{
    NoteEvent event;
    event.kind = NoteEvent::Kind::Returned;
    event.date = date;
    return append(noteId, event, {});
}

// The reason travels as the event's remark, and check() refuses one that is empty or only spaces.
EventOutcome Payments::cancel(qint64 noteId, const QDate &date, const QString &reason)
{
    NoteEvent event;
    event.kind = NoteEvent::Kind::Cancelled;
    event.date = date;
    event.remark = reason;
    return append(noteId, event, {});
}

// What identifies an event: its uid, who made it and when. The uid serves twice, as the unique key
// of the table and as the intent of the journal lines, and that link is what keeps a replayed
// event from being counted twice.
NoteEvent Payments::newEvent() const
{
    NoteEvent event;
    event.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.userName = m_reg.config().user.isEmpty() ? detail::loginName() : m_reg.config().user;
    event.recordedAt = QDateTime::currentDateTimeUtc();
    return event;
}

namespace {

// Adds `event` to its note in the transaction `hold` holds: checked against the note's
// events, inserted, what is due kept. `before` gets the account as it was.
EventOutcome stage(Hold &hold, NoteEvent &event, NoteAccount *before)
{
    // The lock comes before the read. If the account were read first, another desk could commit a
    // payment in between and the check would rest on an old balance.
    if (!hold.lockNote(event.noteId))
        return refused(Refusal::Unreachable, hold.error());
    std::optional<NoteAccount> account = readAccount(hold.db(), event.noteId);
    if (!account)
        return refused(Refusal::UnknownNote, texts::paymentUnknownNote);
    if (auto refusal = check(*account, event))
        return *refusal;
    EventOutcome outcome;
    outcome.balanceBefore = account->balance().value_or(0);
    if (before)
        *before = *account;
    // Added to the copy in memory, so that the new balance and the row of writeDue() already
    // include it. A note of 100000 with 40000 paid that now gets 10000 has 60000 before and 50000
    // after.
    account->events << event;
    outcome.balanceAfter = account->balance().value_or(0);
    outcome.event = event;
    bool inserted = false;
    QString cause;
    // When the second step fails the event is already inserted, so a caller that gets a refusal
    // must let the hold go without committing.
    if (!insertEvent(hold.db(), event, &inserted, &cause) || !writeDue(hold.db(), *account, &cause))
        return refused(Refusal::Unreachable, cause);
    return outcome;
}

} // namespace

EventOutcome Payments::payAll(const QList<Order> &orders, int *refusedAt)
{
    QString cause;
    // settle() may begin a transaction of its own, so it has to be finished before the Hold below
    // starts one.
    if ((!m_reg.isOpen() && !m_reg.open(&cause)) || !settle(&cause))
        return refused(Refusal::Unreachable, cause);
    Hold hold(m_reg);
    if (!hold.begun())
        return refused(Refusal::Unreachable, hold.error());
    EventOutcome outcome;
    // Each order is checked against the ones before it, since their events are already in the
    // transaction. Two orders of 60000 on a note of 100000: the first leaves 40000, the second is
    // refused with index 1.
    for (qsizetype i = 0; i < orders.size(); ++i) {
        NoteEvent event = newEvent();
        event.noteId = orders[i].noteId;
        event.date = orders[i].date;
        event.cents = orders[i].cents;
        event.form = orders[i].form;
        outcome = stage(hold, event, nullptr);
        if (!outcome.ok()) {
            if (refusedAt)
                *refusedAt = int(i);
            // Leaving here destroys the hold, which rolls back the orders already staged.
            return outcome;
        }
    }
    if (!hold.commit())
        return refused(Refusal::Unreachable, hold.error());
    return outcome;
}

struct PendingPayment::State
{
    ~State()
    {
        // An empty id means the payment never reached the journal step and no mark was set.
        if (!id.isEmpty())
            detail::setIntentAlive(id, false);
    }
    // The journal's lines of this payment leave it.
    void forget()
    {
        // A failure to remove is not reported. After a commit, a line left behind does no harm:
        // the next settle finds its uid in the table and inserts nothing.
        int failure = 0;
        if (journaled)
            journal->remove([&](const detail::JournalLine &line) { return line.intent == id; }, &failure);
    }

    std::optional<Hold> hold; // the transaction, from the check to the commit
    std::optional<detail::Journal> journal; // the one the event went to
    EventOutcome outcome;
    NoteAccount before;
    QByteArray id;
    std::function<void(Payments::Stage)> hook;
    // Set only once the P line is in a journal; forget() and dropped() touch the journal only
    // then.
    bool journaled = false;
    // Set by the first delivered() or dropped(); whichever comes later, the destructor's call
    // included, changes nothing.
    bool done = false;
};

PendingPayment::PendingPayment(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

PendingPayment::~PendingPayment()
{
    dropped();
}

const EventOutcome &PendingPayment::outcome() const
{
    return m_state->outcome;
}

const NoteAccount &PendingPayment::before() const
{
    return m_state->before;
}

EventOutcome PendingPayment::delivered()
{
    State &s = *m_state;
    if (s.done || !s.outcome.ok())
        return s.outcome;
    // Set before the commit, so that even if the commit fails the destructor writes no X line for
    // a receipt that has already left.
    s.done = true;
    if (s.hook)
        s.hook(Payments::Stage::Delivered);
    if (!s.hold->commit()) {
        // The receipt left: the journal keeps the event for the next settle.
        s.outcome.error = s.hold->error();
        return s.outcome;
    }
    if (s.hook)
        s.hook(Payments::Stage::Committed);
    // Only after the commit: if the lines went first and the run ended in between, the payment
    // would be in neither place. Ending between commit and removal leaves the P line, which the
    // unique uid makes harmless.
    s.forget();
    return s.outcome;
}

void PendingPayment::dropped()
{
    State &s = *m_state;
    if (s.done || !s.outcome.ok())
        return;
    s.done = true;
    int failure = 0;
    // The X line goes in before the P line is removed. If the run ends between the two, the next
    // settle sees the X and does not write a payment whose receipt never left.
    if (s.journaled)
        s.journal->append(detail::journalLine('X', s.id, "{}"), true, &failure);
    s.forget();
    s.hold.reset(); // rolled back
}

EventOutcome Payments::wouldPay(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form,
                               const QString &remark)
{
    // No lock is held after this read, so the answer can be outdated by the time the payment is
    // made; start() checks again under the lock.
    const std::optional<NoteAccount> current = account(noteId);
    if (!current)
        return refused(Refusal::UnknownNote, texts::paymentUnknownNote);
    NoteEvent event = newEvent();
    event.noteId = noteId;
    event.kind = NoteEvent::Kind::Payment;
    event.date = date;
    event.cents = cents;
    event.form = form;
    event.remark = remark;
    if (auto refusal = check(*current, event))
        return *refusal;
    EventOutcome outcome;
    outcome.event = event;
    outcome.balanceBefore = current->balance().value_or(0);
    // check() has passed, so the balance exists and is at least `cents`: 60000 due less 10000
    // gives 50000, and the result cannot fall below zero.
    outcome.balanceAfter = outcome.balanceBefore - cents;
    return outcome;
}

std::unique_ptr<PendingPayment> Payments::begin(qint64 noteId, const QDate &date, qint64 cents, PaymentForm form,
                                                const QString &remark)
{
    return start(noteId, paymentEvent(date, cents, form, remark), true);
}

std::unique_ptr<PendingPayment> Payments::start(qint64 noteId, NoteEvent event, bool journaled)
{
    auto state = std::make_unique<PendingPayment::State>();
    state->hook = m_hook;
    // The reference stays valid after the move below, which hands over the pointer and leaves the
    // State where it is.
    PendingPayment::State &s = *state;
    // Created before anything can fail, so each return gives the caller an object whose outcome()
    // explains a refusal. The constructor is private, which is why make_unique cannot be used.
    std::unique_ptr<PendingPayment> pending(new PendingPayment(std::move(state)));
    QString cause;
    if ((!m_reg.isOpen() && !m_reg.open(&cause)) || !settle(&cause)) {
        s.outcome = refused(Refusal::Unreachable, cause);
        return pending;
    }
    s.hold.emplace(m_reg);
    if (!s.hold->begun()) {
        s.outcome = refused(Refusal::Unreachable, s.hold->error());
        s.hold.reset();
        return pending;
    }
    // Only uid, user and time are taken over; kind, date, amount and the rest stay as the caller
    // set them.
    const NoteEvent fresh = newEvent();
    event.noteId = noteId;
    event.uid = fresh.uid;
    event.userName = fresh.userName;
    event.recordedAt = fresh.recordedAt;
    s.outcome = stage(*s.hold, event, &s.before);
    if (!s.outcome.ok()) {
        // A refused payment must not keep other desks waiting while the caller still holds the
        // object, so the transaction ends here and not in the destructor.
        s.hold.reset();
        return pending;
    }
    // Only what leaves before the commit needs the journal: without a receipt the commit is
    // the whole of it.
    if (!journaled)
        return pending;
    s.id = event.uid.toLatin1();
    // Marked before the line is written, so that the line is not in the journal without its mark,
    // where settle() could take it for one left by an ended run.
    detail::setIntentAlive(s.id, true);
    // Where the folder of its own cannot be written, the user's state folder takes it.
    const QByteArray line = detail::journalLine('P', s.id, eventJson(event));
    int firstFailure = 0;
    // The first round tries the journal beside the register's, the second the fallback. The error
    // shown is the first round's, since that is the folder people expect to be used. With both
    // failing, the payment is refused before any receipt leaves.
    for (const bool fallback : {false, true}) {
        int failure = 0;
        s.journal.emplace(fallback ? fallbackJournalFile() : journalFile(), fallback);
        if (s.journal->open(&failure) && s.journal->append(line, true, &failure))
            break;
        if (!firstFailure)
            firstFailure = failure;
        if (fallback) {
            s.outcome = refused(Refusal::Journal,
                                texts::paymentJournal.arg(QString::fromLocal8Bit(std::strerror(firstFailure))));
            s.hold.reset();
            return pending;
        }
    }
    s.journaled = true;
    if (s.hook)
        s.hook(Stage::Journaled);
    return pending;
}

EventOutcome Payments::append(qint64 noteId, NoteEvent event, const Deliver &receipt)
{
    const std::unique_ptr<PendingPayment> pending = start(noteId, std::move(event), bool(receipt));
    if (!pending->outcome().ok())
        return pending->outcome();
    if (receipt) {
        QString cause;
        // Runs while the note is held, so another desk paying the same note waits until it
        // returns; on SQLite any other writer to the file waits.
        if (!receipt(pending->before(), pending->outcome().event, pending->outcome().balanceAfter, &cause)) {
            pending->dropped();
            return refused(Refusal::Journal, cause);
        }
    }
    // Commits in both cases: after the receipt has left, or straight away when there is none.
    return pending->delivered();
}

bool Payments::settle(QString *error)
{
    detail::Journal own(journalFile(), false);
    detail::Journal fallback(fallbackJournalFile(), true);
    // The fallback journal is reached only when the first one was settled; the first failure ends
    // the call and its cause stays in `error`.
    return settleJournal(own, error) && settleJournal(fallback, error);
}

bool Payments::settleJournal(detail::Journal &journal, QString *error)
{
    // What the journal says about one uid, gathered over all its lines before anything is decided.
    struct Lines
    {
        std::optional<NoteEvent> event;
        QByteArray owner;
        bool dropped = false;
    };
    QHash<QByteArray, Lines> lines;
    const bool read = journal.read([&](const detail::JournalLine &line) {
        Lines &entry = lines[line.intent];
        if (line.tag == 'X') {
            // Kept apart from the event, so it does not matter in which order the P and X lines
            // are read.
            entry.dropped = true;
        } else if (line.tag == 'P') {
            const QJsonObject object = QJsonDocument::fromJson(line.body).object();
            entry.owner = object.value(QLatin1String("owner")).toString().toLatin1();
            entry.event = readEventJson(QString::fromLatin1(line.intent), object);
        }
        return true;
    });
    if (!read || lines.isEmpty())
        return true; // a journal that cannot be read holds nothing this run can settle
    QSet<QByteArray> done;
    QList<NoteEvent> write;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        // Three cases: a line that was dropped or has no readable event is cleared without being
        // written; one whose owner is gone is written and cleared; one whose owner is still alive
        // is in neither list and stays for that run to finish.
        if (it->dropped || !it->event) {
            done.insert(it.key());
        } else if (!detail::ownerAlive(it->owner, it.key())) {
            write << *it->event;
            done.insert(it.key());
        }
    }
    if (!write.isEmpty()) {
        // Asked only when there is something to write; clearing dropped lines needs no database.
        if (!m_reg.isOpen()) {
            if (error)
                *error = texts::registerCauseConnect;
            return false;
        }
        Hold hold(m_reg);
        if (!hold.begun()) {
            if (error)
                *error = hold.error();
            return false;
        }
        // check() is deliberately not called: these receipts may have left already, so the event
        // is recorded whatever the balance is now. All of them share one transaction, and one
        // failure leaves the journal as it was for the next attempt.
        for (const NoteEvent &event : std::as_const(write)) {
            bool inserted = false;
            QString cause;
            if (!hold.lockNote(event.noteId) || !insertEvent(hold.db(), event, &inserted, &cause)) {
                if (error)
                    *error = cause.isEmpty() ? hold.error() : cause;
                return false;
            }
            // An event that was already there was committed together with its due row, so the row
            // is worked out again only after a real insert.
            const auto account = inserted ? readAccount(hold.db(), event.noteId) : std::nullopt;
            if (account && !writeDue(hold.db(), *account, &cause)) {
                if (error)
                    *error = cause;
                return false;
            }
        }
        if (!hold.commit()) {
            if (error)
                *error = hold.error();
            return false;
        }
    }
    int failure = 0;
    // Runs after the commit. Should the run end before it, or the removal fail, the same lines are
    // met at the next settle and insert nothing new.
    journal.remove([&](const detail::JournalLine &line) { return done.contains(line.intent); }, &failure);
    return true;
}

} // namespace registry

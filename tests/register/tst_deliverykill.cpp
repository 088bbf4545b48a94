// The command line killed (SIGKILL) at a table of moments around the PDF's rename and the
// spooler's answer: the real binary, a private CUPS queue, the register in a home of the
// test's own. After the next start the register holds exactly the notes that left, each once:
// every note of a PDF that is in place and of a job the spooler printed, none of a PDF that
// never appeared; no job is left held at the spooler without its document; and the journals
// hold nothing more. The spooler's faults at one exact moment come from cupsfault.cpp,
// preloaded: the program killed as its Create-Job is answered, the answer to a whole document
// lost.
#include "codec.h"
#include "journal.h"
#include "killwatch.h"
#include "printsupport.h"
#include "testdays.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <cups/cups.h>
#include <cups/ipp.h>

// The moment to kill at: a delay after a file appears in a watched folder, or a share of a
// whole run's time after the start.
// CreateJobAnswered: the program kills itself as the spooler's answer to its Create-Job
// arrives (cupsfault.cpp).
enum class Trigger { Share, Journaled, PdfInPlace, DocumentArriving, DocumentKept, CreateJobAnswered };
// Makes the enum storable in a QVariant, which addColumn<Trigger>() and QFETCH need.
Q_DECLARE_METATYPE(Trigger)

namespace {

// Notes in the CSV of a run that is killed. With more than one, a delivery recorded in part shows
// as a count between 0 and 20.
constexpr int kNotes = 20;

} // namespace

class TestDeliveryKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedAtAMoment_data();
    void killedAtAMoment();
    void damagedLineToldOnStandardError();
    void unnumberedJobCancelledAlone();
    void answerLostAfterDocument();

private:
    QString csv(const QString &tag, int count) const;
    QProcessEnvironment environment() const;
    // `fault`: what cupsfault.cpp makes go wrong at the spooler (NP_CUPS_FAULT).
    QProcess *start(const QStringList &arguments, const QString &folder = QString(),
                    const QString &fault = QString());
    QStringList printArguments(const QString &tag) const
    {
        return {QStringLiteral("--imprimir"), QStringLiteral("--impressora"), QStringLiteral("pdf"),
                csv(tag, kNotes)};
    }
    // The next start: one note saved as PDF, from `folder` (the home by default); it settles
    // what the journals hold.
    void nextStart(const QString &tag, const QString &folder = QString());
    int maxJobId() const;
    QString dataFolder() const { return m_home.filePath(QStringLiteral("data/notapromissoria")); }

    QTemporaryDir m_home;
    qint64 m_wholeRunMs[2] = {0, 0}; // pdf, print
    // Gives the tags K1, K2 and so on, which name the CSV, the PDF, the notes and the database
    // connection of a row.
    int m_run = 0;
};

void TestDeliveryKill::initTestCase()
{
    if (!PrivateCups::available())
        QSKIP("no private CUPS scheduler (run through ctest)");
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("out"))));
    // A whole run of each kind, unkilled: the times the shares of the table are taken of.
    for (const bool print : {false, true}) {
        QElapsedTimer clock;
        clock.start();
        QProcess *process =
            start(print ? QStringList{QStringLiteral("--imprimir"), QStringLiteral("--impressora"),
                                      QStringLiteral("pdf"), csv(QStringLiteral("W"), kNotes)}
                        : QStringList{QStringLiteral("--pdf"), m_home.filePath(QStringLiteral("out/W.pdf")),
                                      csv(QStringLiteral("W"), kNotes)});
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
        // Indexed by the bool: false is the PDF run, true the printed one.
        m_wholeRunMs[print] = clock.elapsed();
        delete process;
    }
    qInfo("a whole run takes %lld ms (PDF), %lld ms (print)", m_wholeRunMs[0], m_wholeRunMs[1]);
}

QString TestDeliveryKill::csv(const QString &tag, int count) const
{
    const QString path = m_home.filePath(tag + QStringLiteral(".csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\n");
    for (int i = 1; i <= count; ++i)
        file.write(
            QStringLiteral("%1-%2;%3;Anápolis;GO;Loja Central Ltda;12.345.678/0001-95;Cliente %2;"
                           "123.456.789-09;%2;Rua %2\n")
                .arg(tag)
                .arg(i)
                .arg(testdays::typed(testdays::ahead()))
                .toUtf8());
    return path;
}

QProcessEnvironment TestDeliveryKill::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the program finds no display of the desktop the test runs on; LC_ALL would
    // also override the LANG set below.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), m_home.path());
    // Data, settings and state all go below m_home, so the user's own register is neither read nor
    // changed.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

QProcess *TestDeliveryKill::start(const QStringList &arguments, const QString &folder, const QString &fault)
{
    auto *process = new QProcess;
    QProcessEnvironment env = environment();
    if (!fault.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NP_CUPS_FAULT_LIBRARY));
        env.insert(QStringLiteral("NP_CUPS_FAULT"), fault);
    }
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(folder.isEmpty() ? m_home.path() : folder);
    process->start(QStringLiteral(NP_PROGRAM), arguments);
    process->waitForStarted();
    return process;
}

void TestDeliveryKill::nextStart(const QString &tag, const QString &folder)
{
    QProcess *process = start({QStringLiteral("--pdf"),
                               m_home.filePath(QStringLiteral("out/") + tag + QStringLiteral("-next.pdf")),
                               csv(tag + QStringLiteral("-next"), 1)},
                              folder);
    QVERIFY(process->waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process->readAllStandardError()), QString());
    QCOMPARE(process->exitCode(), 0);
    delete process;
}

namespace {

// A job of `user` on the queue pdf that carries `key` as the program's jobs do: only created, or
// with a document and held.
int plantJob(const char *user, const QByteArray &key, const QString &document = QString())
{
    cups_option_t *options = nullptr;
    int count = cupsAddOption("notapromissoria-delivery", key.constData(), 0, &options);
    count = cupsAddOption("job-hold-until", "indefinite", count, &options);
    cupsSetUser(user);
    const int id = document.isEmpty()
                       ? cupsCreateJob(CUPS_HTTP_DEFAULT, "pdf", "planted", count, options)
                       : cupsPrintFile2(CUPS_HTTP_DEFAULT, "pdf", QFile::encodeName(document).constData(),
                                        "planted", count, options);
    cupsSetUser(nullptr);
    cupsFreeOptions(count, options);
    return id;
}

void cancelPlanted(const char *user, int id)
{
    cupsSetUser(user);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, "pdf", id, 0);
    cupsSetUser(nullptr);
}

int jobState(int id)
{
    for (const PrintJob &job : PrivateCups::jobs(QStringLiteral("pdf")))
        if (job.id == id)
            return job.state;
    return 0;
}

} // namespace

// Gives 0 when the queue has had no job. Ids rise, so a job above the value taken before a run
// belongs to that run.
int TestDeliveryKill::maxJobId() const
{
    int id = 0;
    for (const PrintJob &job : PrivateCups::jobs(QStringLiteral("pdf")))
        id = qMax(id, job.id);
    return id;
}

void TestDeliveryKill::killedAtAMoment_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<int>("delayUs");   // after the trigger, or the share of a whole run in percent
    QTest::addColumn<bool>("relative"); // the PDF named relative to the home, settled from elsewhere
    for (const int percent : {5, 25, 45, 60, 75, 90})
        QTest::addRow("PDF, at %d %% of a whole run", percent) << false << Trigger::Share << percent << false;
    for (const int us : {0, 300})
        QTest::addRow("PDF, %d µs after its notes are journaled", us)
            << false << Trigger::Journaled << us << false;
    for (const int us : {0, 200, 1000, 3000, 10000, 30000})
        QTest::addRow("PDF, %d µs after it is renamed into place", us)
            << false << Trigger::PdfInPlace << us << false;
    for (const int percent : {10, 30, 50, 70, 85, 95})
        QTest::addRow("print, at %d %% of a whole run", percent)
            << true << Trigger::Share << percent << false;
    QTest::newRow("print, as its notes are journaled") << true << Trigger::Journaled << 0 << false;
    for (const int us : {0, 1000})
        QTest::addRow("print, %d µs after the document starts to reach the spooler", us)
            << true << Trigger::DocumentArriving << us << false;
    for (const int us : {0, 500, 2000, 5000, 20000})
        QTest::addRow("print, %d µs after the spooler keeps the document", us)
            << true << Trigger::DocumentKept << us << false;
    // Before the job's number is journaled: it is found by the key it carries.
    QTest::newRow("print, as the spooler answers its Create-Job")
        << true << Trigger::CreateJobAnswered << 0 << false;
    for (const int us : {0, 3000})
        QTest::addRow("PDF by a relative name, %d µs after it is renamed into place, settled from another "
                      "folder",
                      us)
            << false << Trigger::PdfInPlace << us << true;
}

void TestDeliveryKill::killedAtAMoment()
{
    QFETCH(bool, print);
    QFETCH(Trigger, trigger);
    QFETCH(int, delayUs);
    QFETCH(bool, relative);
    const QString tag = QStringLiteral("K%1").arg(++m_run);
    const QString pdf = m_home.filePath(QStringLiteral("out/") + tag + QStringLiteral(".pdf"));
    const QString spool = PrivateCups::directory() + QStringLiteral("/spool");
    Watcher watcher(
        {m_home.filePath(QStringLiteral("out")), spool + QStringLiteral("/tmp"), spool, dataFolder()});
    const int jobsBefore = maxJobId();

    QProcess *process =
        start(print ? printArguments(tag)
                    : QStringList{QStringLiteral("--pdf"),
                                  relative ? QStringLiteral("out/") + tag + QStringLiteral(".pdf") : pdf,
                                  csv(tag, kNotes)},
              QString(),
              trigger == Trigger::CreateJobAnswered ? QStringLiteral("kill-after-create-job") : QString());
    const pid_t pid = pid_t(process->processId());
    bool reached = true;
    switch (trigger) {
    case Trigger::Share:
        delayUs = int(m_wholeRunMs[print] * 1000 * delayUs / 100);
        break;
    case Trigger::Journaled:
        // A job's key and number are journaled before its notes, each in a write of its own.
        reached = watcher.waitFor(3, QRegularExpression(QStringLiteral("^registro\\.sqlite\\.journal$")), pid,
                                  30000, print ? 3 : 1);
        break;
    case Trigger::PdfInPlace:
        reached = watcher.waitFor(0,
                                  QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(tag) +
                                                     QStringLiteral("\\.pdf$")),
                                  pid, 30000);
        break;
    case Trigger::DocumentArriving:
        reached = watcher.waitFor(1, QRegularExpression(QStringLiteral(".")), pid, 30000);
        break;
    case Trigger::DocumentKept:
        reached = watcher.waitFor(2, QRegularExpression(QStringLiteral("^d[0-9]+-001$")), pid, 30000);
        break;
    case Trigger::CreateJobAnswered:
        break;
    }
    QVERIFY2(reached || trigger == Trigger::Share, "the moment never came");
    if (trigger != Trigger::CreateJobAnswered) {
        sleepMicroseconds(delayUs);
        ::kill(pid, SIGKILL);
    }
    QVERIFY(process->waitForFinished(30000));
    if (trigger == Trigger::CreateJobAnswered)
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
    delete process;

    const QString elsewhere = m_home.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    nextStart(tag, relative ? elsewhere : QString());
    if (QTest::currentTestFailed())
        return;

    // What the spooler printed of this run, once it is done with it.
    QList<PrintJob> printed;
    for (int wait = 0; print && wait < 200; ++wait) {
        printed.clear();
        bool busy = false;
        for (const PrintJob &job : PrivateCups::jobs(QStringLiteral("pdf")))
            if (job.id > jobsBefore) {
                busy = busy || job.state < IPP_JSTATE_STOPPED;
                if (job.state == IPP_JSTATE_COMPLETED)
                    printed << job;
            }
        if (!busy)
            break;
        QTest::qWait(50);
    }

    int records = 0;
    int uncertain = 0;
    QList<int> jobIds;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), tag);
        db.setDatabaseName(dataFolder() + QStringLiteral("/registro.sqlite"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(
            query.exec(QStringLiteral("SELECT uncertain, job_id, file_name FROM notes WHERE numero LIKE '") +
                       tag + QStringLiteral("-%' AND numero <> '") + tag + QStringLiteral("-next-1'")));
        while (query.next()) {
            ++records;
            uncertain += query.value(0).toInt();
            if (!jobIds.contains(query.value(1).toInt()))
                jobIds << query.value(1).toInt();
            if (!print)
                QCOMPARE(query.value(2).toString(), pdf);
        }
        QVERIFY(
            query.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT numero FROM notes WHERE numero LIKE '") +
                       tag + QStringLiteral("-%' GROUP BY numero HAVING COUNT(*) > 1) d")) &&
            query.next());
        QCOMPARE(query.value(0).toInt(), 0); // each note once
    }
    QSqlDatabase::removeDatabase(tag);

    // No job of this run waits at the spooler for a document that will never come.
    QList<int> held;
    for (const PrintJob &job : PrivateCups::jobs(QStringLiteral("pdf")))
        if (print && job.id > jobsBefore && job.state == IPP_JSTATE_HELD)
            held << job.id;
    QVERIFY2(held.isEmpty(), qPrintable(QStringLiteral("job %1 held; %2 records, %3 uncertain")
                                            .arg(held.value(0))
                                            .arg(records)
                                            .arg(uncertain)));
    QVERIFY2(records == 0 || records == kNotes, qPrintable(QStringLiteral("%1 records").arg(records)));
    if (!print) {
        QCOMPARE(records, QFile::exists(pdf) ? kNotes : 0);
        QCOMPARE(uncertain, 0); // the PDF is there, or it is not
        QCOMPARE(QDir(m_home.filePath(QStringLiteral("out")))
                     .entryList({tag + QStringLiteral(".pdf.*")}, QDir::Files),
                 QStringList()); // no temporary file left behind
    } else {
        if (!printed.isEmpty())
            QCOMPARE(records, kNotes); // a job printed is recorded, sure or uncertain
        if (records && !uncertain) {
            QCOMPARE(jobIds.size(), 1);
            QVERIFY(std::any_of(printed.cbegin(), printed.cend(),
                                [&](const PrintJob &job) { return job.id == jobIds[0]; }));
        }
    }
    // Settled: nothing waits in the journals.
    QCOMPARE(QFileInfo(dataFolder() + QStringLiteral("/registro.sqlite.journal")).size(), 0);
    QCOMPARE(QDir(m_home.filePath(QStringLiteral("state/notapromissoria"))).entryList(QDir::Files),
             QStringList());
}

// A record of a delivered job damaged in the journal (a changed byte): the next command says
// on standard error how many records of which delivery could not be read and where the line
// is kept, records the rest, and goes on.
void TestDeliveryKill::damagedLineToldOnStandardError()
{
    const QString journal = dataFolder() + QStringLiteral("/registro.sqlite.journal");
    const QByteArray intent = "00000000deadbeef";
    report::Delivery job;
    job.printer = QStringLiteral("pdf");
    job.jobId = 4242;
    QByteArray lines = registry::detail::journalLine(
        'I', intent,
        "{\"owner\":\"x/1/1\",\"user\":\"ana\",\"planned\":" + registry::detail::deliveryJson(job) + '}');
    for (int i = 1; i <= 3; ++i) {
        note::Note note;
        note.numero = QStringLiteral("DMG-%1").arg(i);
        note.issueDate = QDate::currentDate();
        QByteArray line = registry::detail::journalLine(
            'R', intent, registry::detail::recordJson(QStringLiteral("dmg-uid-%1").arg(i), {}, note));
        if (i == 2)
            line[line.size() / 2] = line[line.size() / 2] == 'x' ? 'y' : 'x';
        lines += line;
    }
    lines += registry::detail::journalLine(
        'S', intent, "{\"count\":3,\"planned\":" + registry::detail::deliveryJson(job) + '}');
    lines += registry::detail::journalLine(
        'D', intent, registry::detail::deliveryJson(job, QDateTime::currentDateTimeUtc()));
    QFile file(journal);
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines);
    file.close();

    QProcess *process = start({QStringLiteral("--pdf"), m_home.filePath(QStringLiteral("out/DMG.pdf")),
                               csv(QStringLiteral("DMG-next"), 1)});
    QVERIFY(process->waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process->readAllStandardError()),
             QStringLiteral("notapromissoria: 1 registro da entrega pdf-4242 não pôde ser lido do diário; a "
                            "linha danificada foi guardada em %1.damaged\n")
                 .arg(journal));
    QCOMPARE(process->exitCode(), 0);
    delete process;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaged"));
    db.setDatabaseName(dataFolder() + QStringLiteral("/registro.sqlite"));
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(
                QStringLiteral("SELECT COUNT(*) FROM notes WHERE numero IN ('DMG-1', 'DMG-2', 'DMG-3')")) &&
            query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    query = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("damaged"));
}

// Killed as the spooler answers its Create-Job: the job's number never reached the journal,
// only the key the job carries. The next start cancels that job, and no other that carries the
// key: not another user's, not one that has its document.
void TestDeliveryKill::unnumberedJobCancelledAlone()
{
    const QString tag = QStringLiteral("U%1").arg(++m_run);
    const int jobsBefore = maxJobId();
    QProcess *process = start(printArguments(tag), QString(), QStringLiteral("kill-after-create-job"));
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitStatus(), QProcess::CrashExit);
    delete process;
    const int killed = maxJobId();
    QCOMPARE(killed, jobsBefore + 1);
    QCOMPARE(jobState(killed), int(IPP_JSTATE_HELD));

    QFile journal(dataFolder() + QStringLiteral("/registro.sqlite.journal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray lines = journal.readAll();
    journal.close();
    // Its number was never journaled.
    QVERIFY2(!lines.contains("\"job\":" + QByteArray::number(killed)), lines.constData());
    const QRegularExpressionMatch key =
        QRegularExpression(QStringLiteral("\"key\":\"([0-9a-f]+)\"")).match(QString::fromLatin1(lines));
    QVERIFY2(key.hasMatch(), lines.constData());
    const int foreign = plantJob("outro", key.captured(1).toLatin1());
    const int withDocument = plantJob(cupsUser(), key.captured(1).toLatin1(), csv(tag, 1));
    QVERIFY(foreign > killed && withDocument > foreign);
    const auto cleanUp = qScopeGuard([&] {
        cancelPlanted("outro", foreign);
        cancelPlanted(cupsUser(), withDocument);
    });

    nextStart(tag);
    QCOMPARE(jobState(killed), int(IPP_JSTATE_CANCELED));
    QCOMPARE(jobState(foreign), int(IPP_JSTATE_HELD));
    QCOMPARE(jobState(withDocument), int(IPP_JSTATE_HELD));
    QCOMPARE(QFileInfo(dataFolder() + QStringLiteral("/registro.sqlite.journal")).size(), 0);
}

// The spooler takes the whole document and its answer is lost with the connection: the send
// is judged failed, and the notes are recorded as "may not have been printed" with their job
// and printer; the command line says so after the failure; the job, which has its document,
// is left to print.
void TestDeliveryKill::answerLostAfterDocument()
{
    const QString tag = QStringLiteral("L%1").arg(++m_run);
    const int jobsBefore = maxJobId();
    QProcess *process = start(printArguments(tag), QString(), QStringLiteral("lose-document-answer"));
    QVERIFY(process->waitForFinished(60000));
    const int job = maxJobId();
    QCOMPARE(job, jobsBefore + 1);
    QCOMPARE(QString::fromUtf8(process->readAllStandardError()),
             QStringLiteral("notapromissoria: a conexão com o servidor de impressão caiu durante o envio à "
                            "impressora \"pdf\"; o trabalho pode não ter chegado à fila\n"
                            "notapromissoria: as %1 notas foram registradas como \"pode não ter sido "
                            "impressa\" (trabalho pdf-%2)\n")
                 .arg(kNotes)
                 .arg(job));
    QCOMPARE(process->readAllStandardOutput(), QByteArray());
    QCOMPARE(process->exitCode(), 1);
    delete process;
    QCOMPARE(PrivateCups::waitForJob(QStringLiteral("pdf"), job), int(IPP_JSTATE_COMPLETED));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), tag);
        db.setDatabaseName(dataFolder() + QStringLiteral("/registro.sqlite"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), SUM(uncertain), MIN(job_id), MAX(job_id), "
                                          "MIN(printer), MAX(printer) FROM notes WHERE numero LIKE '") +
                           tag + QStringLiteral("-%'")) &&
                query.next());
        QCOMPARE(query.value(0).toInt(), kNotes);
        QCOMPARE(query.value(1).toInt(), kNotes);
        QCOMPARE(query.value(2).toInt(), job);
        QCOMPARE(query.value(3).toInt(), job);
        QCOMPARE(query.value(4).toString(), QStringLiteral("pdf"));
        QCOMPARE(query.value(5).toString(), QStringLiteral("pdf"));
    }
    QSqlDatabase::removeDatabase(tag);
    QCOMPARE(QFileInfo(dataFolder() + QStringLiteral("/registro.sqlite.journal")).size(), 0);
}

QTEST_GUILESS_MAIN(TestDeliveryKill)
#include "tst_deliverykill.moc"

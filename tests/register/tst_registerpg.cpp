// The register on PostgreSQL, on private servers the fixtures started (NP_PG_DIR, and
// NP_PG_FAULT_DIR for the one this test stops): the same records and queries as on SQLite,
// the same search results through the trigram index as without it, a user refused the
// extension, a refused password, the server stopped in the middle of a run, a delivery of many
// notes at once, and two desks recording 500 notes each at the same time.
#include "journalreplay.h"
#include "noteregister.h"
#include "payeecounts.h"
#include "pgdatabase.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <clocale>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using registry::Config;
using registry::Register;

namespace {

// Notes made here differ only in `numero`, so a test changes just the fields its searches depend
// on. The typed and the parsed values agree ("100,00" with 10000 cents, 15 May 2024 with
// `dueDate`), and the issue date of 12 March 2027 falls inside the March range that one search
// filters on.
note::Note sampleNote(const QString &numero)
{
    note::Note note;
    note.numero = numero;
    note.vencimento = note.vencimento2 = QStringLiteral("quarta-feira, 15 de maio de 2024 ");
    note.cidade = note.cidade2 = QStringLiteral("Inhumas");
    note.estado = note.estado2 = QStringLiteral("Goiás");
    note.emissor = QStringLiteral("Banco de Goiás");
    note.cnpj = QStringLiteral("12.345.678/0001-90");
    note.emitente = QStringLiteral("José da Silva");
    note.cpf = QStringLiteral("123.456.789-09");
    note.extenso = QStringLiteral("Cem Reais.");
    note.endereco = QStringLiteral("Rua 1\r\nCentro");
    note.valor = QStringLiteral("100,00");
    note.cents = 10000;
    note.dueDate = QDate(2024, 5, 15);
    note.issueDate = QDate(2027, 3, 12);
    return note;
}

// Reads the first column of the first row, on the register's own connection and so with that
// desk's rights. A statement that fails or gives no row returns -1, which no expected count
// equals, so an error can't pass for an empty table.
int rows(Register &reg, const QString &sql = QStringLiteral("SELECT COUNT(*) FROM notes"))
{
    QSqlQuery query(reg.database());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Statements run as the superuser on `database` of the server in `dir`.
bool asSuperuser(const QString &dir, const QString &database, const QStringList &statements)
{
    bool ok = true;
    {
        // The inner block ends the life of `admin` before `removeDatabase` is called: Qt warns
        // about a connection removed while a QSqlDatabase still refers to it. The name "superuser"
        // is then free for the next call.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("superuser"));
        admin.setHostName(dir);
        admin.setDatabaseName(database);
        admin.setUserName(QStringLiteral("np"));
        ok = admin.open();
        // Once the open or a statement has failed, the remaining statements are skipped. Callers
        // that expect a failure, such as a role that exists already, therefore pass that statement
        // in a call of its own.
        for (const QString &statement : statements)
            ok = ok && QSqlQuery(admin).exec(statement);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("superuser"));
    return ok;
}

// pg_indexes lists the indexes of the connected database alone, so one built in another test's
// database isn't seen. A failed query gives -1 and counts as no index.
bool hasTrigramIndex(Register &reg)
{
    return rows(reg,
                QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'note_search_trgm'")) == 1;
}

// Runs the server script and waits for it to end, so the next line of a test finds the action
// done. A script that can't be started, takes over a minute or exits with another code than 0
// gives false.
bool server(const QString &action, const QString &dir)
{
    QProcess process;
    process.start(QStringLiteral(PG_SCRIPT), {action, dir});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot ending in `_data` supplies the
// rows for the one it is named after. Tests share the two servers but not their data: each works
// in a database of its own, with its journals in a directory that lasts for one row.
class TestRegisterPg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsAndFindsLikeSqlite();
    void searchWithAndWithoutIndex_data();
    void searchWithAndWithoutIndex();
    void payeeCounts_data();
    void payeeCounts();
    void extensionRefused();
    void refusedPassword();
    void connectionCauses_data();
    void connectionCauses();
    void serverStoppedMidRun_data();
    void serverStoppedMidRun();
    void manyNotesAtOnce();
    void twoDesksAtOnce();
    void desksOfOneOfficeGroup();

private:
    // A fresh database on the server in `dir`, named after the test.
    Config freshDatabase(const QString &dir);
    // The login "plain": it may create tables in `config`'s database, not extensions.
    Config asPlainUser(Config config);
    // Server directories, used as host names: libpq takes a host that is an absolute path for the
    // directory of a Unix socket. `m_pgFault` is kept apart because stopping a server cuts off
    // every test connected to it.
    QString m_pg;
    QString m_pgFault;
    // Holds the journals and password files of the current row; empty between `cleanup` and the
    // next `init`.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A QSKIP here skips the whole class, not just this slot, so the tests below can rely on both
// directories and the locale.
void TestRegisterPg::initTestCase()
{
    // Sends Qt's standard paths to test locations, so a run doesn't touch the settings and data of
    // whoever starts it.
    QStandardPaths::setTestModeEnabled(true);
    m_pg = qEnvironmentVariable("NP_PG_DIR");
    m_pgFault = qEnvironmentVariable("NP_PG_FAULT_DIR");
    if (m_pg.isEmpty() || m_pgFault.isEmpty())
        QSKIP("no private PostgreSQL server (run through ctest)");
    // As the program starts; then a Brazilian desk whose languages include one libpq speaks.
    registry::keepDriverMessagesUntranslated();
    // Both variables have to be in place before `setlocale`, which is when the C library looks up
    // the locale's files through LOCPATH. LANGUAGE lists Spanish first, so a message with a
    // Spanish translation would come out in Spanish if translation were on.
    qputenv("LOCPATH", NP_LOCPATH);
    qputenv("LANGUAGE", "es:pt_BR");
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8"))
        QSKIP("no pt_BR.UTF-8 locale (run through ctest)");
}

// Runs before every data row, not just every test function, so one row's journal is never replayed
// by the next.
void TestRegisterPg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// Deletes the directory with all it holds. The registers are locals of the test functions, so they
// are gone by now and have no journal open in it.
void TestRegisterPg::cleanup()
{
    m_dir.reset();
}

Config TestRegisterPg::freshDatabase(const QString &dir)
{
    // The test's name makes a leftover database easy to place, and eight hex digits of a UUID keep
    // the rows of one test apart. Lower case matters where the name goes unquoted into SQL, as in
    // the GRANT of `extensionRefused`: PostgreSQL folds such names to lower case and would miss
    // one with capitals.
    const QString name = QStringLiteral("t_%1_%2")
                             .arg(QString::fromLatin1(QTest::currentTestFunction()).toLower())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    return pgtest::freshDatabase(dir, name, m_dir->path());
}

// The config is taken by value, so the caller's copy keeps its first login and can still be used
// beside the returned one. Roles belong to the whole server but the public schema to one database,
// hence the two calls on different databases and a grant for each new database.
Config TestRegisterPg::asPlainUser(Config config)
{
    // The role is the server's, made by the first test that asks for it.
    asSuperuser(config.host, QStringLiteral("postgres"), {QStringLiteral("CREATE ROLE plain LOGIN")});
    if (!asSuperuser(config.host, config.database,
                     {QStringLiteral("GRANT CREATE ON SCHEMA public TO plain")}))
        qWarning("GRANT to plain failed");
    config.user = QStringLiteral("plain");
    return config;
}

void TestRegisterPg::recordsAndFindsLikeSqlite()
{
    const Config config = freshDatabase(m_pg);
    Register reg(config);
    QString error;
    QVERIFY2(reg.open(&error), qPrintable(error));
    // Schema version 9 goes with nine rows in `schema_version`, one per step. The second desk's
    // count further down is still 9, which shows that opening a migrated database doesn't run or
    // log the steps again.
    QCOMPARE(reg.schemaVersion(), 9);
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    delivery.jobId = 99;
    const registry::Outcome first = reg.record(sampleNote(QStringLiteral("4711")), delivery);
    QVERIFY2(first.stored, qPrintable(first.error));
    delivery.sequence = 2;
    // The same note delivered again becomes a second row that points to the first through
    // `firstUid`. The last argument comes back as `carneId`.
    const registry::Outcome reprint = reg.record(sampleNote(QStringLiteral("4711")), delivery, 5);
    QVERIFY(reprint.stored);

    Register other(config); // a second desk: the schema is there already
    QVERIFY(other.open());
    QCOMPARE(rows(other, QStringLiteral("SELECT COUNT(*) FROM schema_version")), 9);
    QCOMPARE(other.byUid(first.uid)->note, sampleNote(QStringLiteral("4711")));
    QCOMPARE(other.byUid(reprint.uid)->firstUid, first.uid);
    QCOMPARE(other.byUid(reprint.uid)->carneId, std::optional<qint64>(5));
    // The stored "Goiás" is found by "GOIAS", and both deliveries are listed. Searches return
    // rows, while `totalCents`, `duplicateLines` and `payees` below count the note or payee once.
    QCOMPARE(other.search({QStringLiteral("GOIAS"), {}, {}}).size(), 2);
    QCOMPARE(other.search({QStringLiteral("12345678000190"), QDate(2027, 3, 1), QDate(2027, 3, 31)}).size(),
             2);
    // In a LIKE pattern a bare underscore stands for any one character and would match every row,
    // so zero hits show that it is escaped.
    QCOMPARE(other.search({QStringLiteral("_"), {}, {}}).size(), 0);
    QCOMPARE(other.totalCents({}), 10000); // the reprint is the same note
    QCOMPARE(other.duplicateLines(sampleNote(QStringLiteral("4711"))).size(), 1);
    QCOMPARE(other.payees().size(), 1);

    // Guarantors with the note, found by a CPF typed without its mask.
    note::Note guaranteed = sampleNote(QStringLiteral("4712"));
    guaranteed.avalistas = {{QStringLiteral("Márcia Fiadora"), QStringLiteral("529.982.247-25"), {}, true,
                             QStringLiteral("Otávio"), QStringLiteral("111.444.777-35")}};
    const registry::Outcome third = reg.record(guaranteed, delivery);
    QVERIFY2(third.stored, qPrintable(third.error));
    QCOMPARE(other.byUid(third.uid)->note.avalistas, guaranteed.avalistas);
    // The digits of the guarantor's CPF 529.982.247-25, a number that neither the payee nor the
    // maker has; one hit can only come from the guarantor.
    QCOMPARE(other.search({QStringLiteral("52998224725"), {}, {}}).size(), 1);
    QCOMPARE(other.guarantors().size(), 1);
}

// Each row is a filter text and the numbers it must find, the same with and without the index.
// "goias" leaves out H-77 although `estado` is "Goiás" in all four notes, so the state isn't part
// of the searched text. "7" finds 1 and 2 through the CPF 123.456.789-09 that `sampleNote` gives
// them.
void TestRegisterPg::searchWithAndWithoutIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers"); // newest first
    QTest::newRow("payee without accent") << "goias" << QStringList{"2", "1"};
    QTest::newRow("maker in capitals") << "ARAÚJO" << QStringList{"H-77"};
    QTest::newRow("document digits only") << "22222222000122" << QStringList{"H-77"};
    // The decoy's "111.11.111" is the same characters.
    QTest::newRow("document as typed") << "11.111.111" << QStringList{"2", "1", "D"};
    QTest::newRow("two words, both must match") << "goias jose" << QStringList{"1"};
    QTest::newRow("number across a hyphen") << "h-77" << QStringList{"H-77"};
    // A trigram index works on groups of three characters, so a filter of two gives it nothing to
    // look up and the rows themselves have to be read.
    QTest::newRow("two letters, no trigram") << "ia" << QStringList{"2", "1"};
    QTest::newRow("one digit") << "7" << QStringList{"H-77", "2", "1"};
    QTest::newRow("inside a word") << "operativ" << QStringList{"H-77"};
    QTest::newRow("percent is literal") << "100%" << QStringList{"1"};
    QTest::newRow("underscore is literal") << "a_b" << QStringList{"2"};
    QTest::newRow("backslash is literal") << "c\\d" << QStringList{"2"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

// The trigram index only narrows the rows the LIKE reads: the planner is made to take it
// where it can, and a user refused the extension scans; both find the same notes.
void TestRegisterPg::searchWithAndWithoutIndex()
{
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    const QString goias = QStringLiteral("Banco de Goiás");
    note::Note one = sampleNote(QStringLiteral("1"));
    one.emissor = goias;
    one.cnpj = QStringLiteral("11.111.111/0001-11");
    one.emitente = QStringLiteral("José Lima 100%");
    one.cents = 100;
    note::Note two = one;
    two.numero = QStringLiteral("2");
    two.emitente = QStringLiteral("Maria Souza a_b c\\d");
    two.cents = 250;
    note::Note three = one;
    three.numero = QStringLiteral("H-77");
    three.emissor = QStringLiteral("Cooperativa Sul");
    three.cnpj = QStringLiteral("22.222.222/0001-22");
    three.emitente = QStringLiteral("Ana Araujo");
    three.cents = 4000;
    // A decoy: it holds the letters of several filters, never in their order.
    note::Note decoy = one;
    decoy.numero = QStringLiteral("D");
    decoy.emissor = QStringLiteral("Lima S.");
    // Without its dots this is 11111111, the same as the filter "11.111.111", which is why D is
    // expected in that row and in no other.
    decoy.cnpj = QStringLiteral("111.11.111");
    // Fragments of the filters turned round: "Evitarepo" is "operativ" backwards with an E at the
    // end, and "001" is the 100 of "100%". A search that compared loose characters instead of
    // their sequence would wrongly list D.
    decoy.emitente = QStringLiteral("Ab Dc 001 Evitarepo");
    // The sample CPF contains a 7, so with it the decoy would turn up in the "one digit" row.
    decoy.cpf.clear();
    decoy.cents = 1;
    for (const bool indexed : {true, false}) {
        const Config fresh = freshDatabase(m_pg);
        Register reg(indexed ? fresh : asPlainUser(fresh));
        QString error;
        QVERIFY2(reg.open(&error), qPrintable(error));
        // Makes sure each pass tests what it is meant to: without this check a missing index, or
        // one the plain user did get, would leave both passes doing the same work unnoticed.
        QCOMPARE(hasTrigramIndex(reg), indexed);
        // The order of recording fixes the order of the results: newest first means H-77, 2, 1, D,
        // as the data rows list them.
        for (const note::Note &note : {decoy, one, two, three})
            QVERIFY(reg.record(note, {}).stored);
        QSqlQuery query(reg.database());
        if (indexed) {
            // With four rows the planner would read the whole table whatever the filter. These
            // settings don't forbid a plan, they make it look very expensive, which leaves a
            // bitmap scan of the index as the cheap one. They last for the session, so they hold
            // for this connection and not for the separate one that `countApart` uses.
            QVERIFY(query.exec(QStringLiteral("SET enable_seqscan = off")));
            QVERIFY(query.exec(QStringLiteral("SET enable_indexscan = off")));
            QVERIFY(
                query.exec(QStringLiteral("EXPLAIN SELECT id FROM note_search WHERE search LIKE '%goias%'")));
            // EXPLAIN returns the plan one line per row, so the lines are joined before looking
            // for the index's name. It is asked about a fixed "goias", which has trigrams, because
            // the row's own text may have none.
            QString plan;
            while (query.next())
                plan += query.value(0).toString();
            QVERIFY2(plan.contains(QStringLiteral("note_search_trgm")), qPrintable(plan));
        }
        const registry::Filter filter{text, {}, {}};
        QStringList found;
        for (const registry::Record &record : reg.search(filter))
            found << record.note.numero;
        QCOMPARE(found, numbers);
        // The amounts 1, 100, 250 and 4000 add up differently for every choice of notes, so a
        // right total means the right notes: "goias" gives 350, "11.111.111" gives 351 and "7"
        // gives 4350.
        qint64 cents = 0;
        for (const note::Note &note : {decoy, one, two, three})
            if (numbers.contains(note.numero))
                cents += note.cents;
        QCOMPARE(reg.totalCents(filter), cents);
        // Counted on a connection of its own in another thread, as the list counts: the same.
        std::optional<Register::Count> apart;
        {
            // `countApart` is called here, in the thread that owns the register, while the lambda
            // is being made; only the callable it returns runs in the new thread. That keeps `reg`
            // and its connection out of the other thread, as Qt requires of a database connection.
            const std::unique_ptr<QThread> thread(QThread::create([&, count = reg.countApart(filter)] { apart = count(); }));
            thread->start();
            // Polled: under libfaketime a timed wait on a condition returns at once.
            QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
            // `apart` is written by the other thread without a lock, so it may be read only after
            // this join.
            thread->wait();
        }
        QVERIFY(apart);
        QCOMPARE(apart->records, qint64(numbers.size()));
        QCOMPARE(apart->cents, cents);
    }
}

void TestRegisterPg::payeeCounts_data()
{
    QTest::addColumn<QString>("step");
    // The word in each row is handed on unchanged to `payeecounts::run`, together with a database
    // made for that row.
    QTest::newRow("as recorded") << "recorded";
    QTest::newRow("rows changed behind it") << "changed";
    QTest::newRow("migrated from version 7") << "migrated";
}

// A one-word search counted from the payees' sums gives the scan's count and total.
void TestRegisterPg::payeeCounts()
{
    QFETCH(QString, step);
    payeecounts::run(freshDatabase(m_pg), step, false);
}

void TestRegisterPg::extensionRefused()
{
    const Config fresh = freshDatabase(m_pg);
    const Config config = asPlainUser(fresh);
    {
        Register reg(config);
        QString error;
        QVERIFY2(reg.open(&error), qPrintable(error));
        QCOMPARE(reg.schemaVersion(), 9);
        // Being refused the extension must not stop the register from opening: it has the full
        // schema and still finds notes, only without the index.
        QVERIFY(!hasTrigramIndex(reg));
        QVERIFY(reg.record(sampleNote(QStringLiteral("1")), {}).stored);
        QCOMPARE(reg.search({QStringLiteral("goias"), {}, {}}).size(), 1);
    }
    // Granted later: the next start builds the index over what is there.
    QVERIFY(asSuperuser(
        fresh.host, fresh.database,
        {QStringLiteral("GRANT CREATE ON DATABASE ") + fresh.database + QStringLiteral(" TO plain")}));
    // Creating tables needs the CREATE right on the schema, creating an extension needs it on the
    // database, and that was granted just now. The first register was closed at the end of its
    // block, so this is a real new start. The note recorded before the index existed must be found
    // as well, hence two hits, and building the index adds no row to `schema_version`.
    Register reg(config);
    QVERIFY(reg.open());
    QVERIFY(hasTrigramIndex(reg));
    QVERIFY(reg.record(sampleNote(QStringLiteral("2")), {}).stored);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM schema_version")), 9);
    QCOMPARE(reg.search({QStringLiteral("goias"), {}, {}}).size(), 2);
}

void TestRegisterPg::refusedPassword()
{
    Config config = freshDatabase(m_pg);
    config.user = QStringLiteral("secret"); // must give a password; none is stored anywhere
    // Points libpq to a file that doesn't exist, so that a ~/.pgpass of the person running the
    // tests can't supply a password and change the message.
    qputenv("PGPASSFILE", m_dir->filePath(QStringLiteral("none")).toLocal8Bit());
    Register reg(config);
    QString error;
    QVERIFY(!reg.open(&error));
    // The cause in the user's words; the library's English stays in the trace.
    QCOMPARE(error, QStringLiteral("o servidor do registro pede a senha do usuário secret, e nenhuma foi dada "
                                   "(~/.pgpass)"));
    // Attached after the failed `open`, so the one signal counted belongs to `record`. Not stored
    // doesn't mean lost: the note stays pending, to be written once the server lets the desk in.
    QSignalSpy failed(&reg, &Register::failed);
    const registry::Outcome outcome = reg.record(sampleNote(QStringLiteral("1")), {});
    QVERIFY(!outcome.stored);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(reg.pending(), 1);
    qunsetenv("PGPASSFILE");
}

// Each usual cause of a refused connection told apart, from libpq's words (a connection that
// fails carries no code), whole and in Portuguese.
void TestRegisterPg::connectionCauses_data()
{
    // {host} and {port} are filled in by the test, since the socket directory and the free port
    // are known only at run time.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no server at that socket")
        << "port" << QStringLiteral("nenhum servidor do registro atende em {host}, porta 5499");
    QTest::newRow("connection refused")
        << "tcp" << QStringLiteral("nenhum servidor do registro atende em 127.0.0.1, porta {port}");
    QTest::newRow("host not found")
        << "host" << QStringLiteral("o servidor do registro nohost.invalid não foi encontrado na rede");
    QTest::newRow("wrong password")
        << "password" << QStringLiteral("o servidor do registro recusou a senha do usuário secret");
    QTest::newRow("missing database")
        << "database" << QStringLiteral("o banco de dados sem_banco não existe no servidor do registro");
    QTest::newRow("missing role")
        << "role" << QStringLiteral("o usuário sem_usuario não existe no servidor do registro");
    QTest::newRow("no answer in time")
        << "silent" << QStringLiteral("o servidor do registro não respondeu a tempo");
}

void TestRegisterPg::connectionCauses()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    Config config = freshDatabase(m_pg);
    // A port nobody listens on, or one that takes the connection and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    const auto closeListener = qScopeGuard([&] { ::close(listener); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    // A bound socket that doesn't listen refuses connections, which is the "tcp" case. With
    // `listen` the kernel completes the handshake by itself although nothing calls `accept`, so
    // libpq gets connected and then waits for a reply that never comes.
    if (fault == u"silent")
        QCOMPARE(::listen(listener, 4), 0);
    const int tcpPort = ntohs(address.sin_port);
    const QString pass = m_dir->filePath(QStringLiteral("pgpass"));
    QFile file(pass);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Any host, port and database, but only the user "secret", gets this wrong password; the other
    // rows log in without one.
    file.write("*:*:*:secret:not-this-one\n");
    file.close();
    // libpq ignores a password file that group or others can read. Without this the "password" row
    // would report a missing password instead of a refused one.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    qputenv("PGPASSFILE", QFile::encodeName(pass));
    const auto unset = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    expected.replace(QStringLiteral("{host}"), config.host).replace(QStringLiteral("{port}"), QString::number(tcpPort));
    // Each fault changes only what it needs in a config that otherwise works, so one cause is left
    // to report. With a socket directory as host the port is part of the socket file's name, so
    // 5499 means a file that isn't there. Names under .invalid are reserved and never resolve.
    if (fault == u"port") {
        config.port = 5499;
    } else if (fault == u"tcp" || fault == u"silent") {
        config.host = QStringLiteral("127.0.0.1");
        config.port = tcpPort;
    } else if (fault == u"host") {
        config.host = QStringLiteral("nohost.invalid");
    } else if (fault == u"password") {
        config.user = QStringLiteral("secret");
    } else if (fault == u"database") {
        config.database = QStringLiteral("sem_banco");
    } else if (fault == u"role") {
        config.user = QStringLiteral("sem_usuario");
    }
    Register reg(config);
    QString error;
    QVERIFY(!reg.open(&error));
    QCOMPARE(error, expected);
}

void TestRegisterPg::serverStoppedMidRun_data()
{
    QTest::addColumn<QString>("stop"); // pg-server.sh's action
    QTest::newRow("stopped at once") << QStringLiteral("stop");
    QTest::newRow("shut down by its administrator") << QStringLiteral("shutdown");
}

void TestRegisterPg::serverStoppedMidRun()
{
    QFETCH(QString, stop);
    const Config config = freshDatabase(m_pgFault);
    {
        Register reg(config);
        // An hour between retries, far longer than the test, so that no automatic attempt empties
        // the queue before `pending` is checked or takes over from the explicit `flush`.
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(reg.open());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(reg.record(sampleNote(QString::number(i)), {}).stored);

        QVERIFY(server(stop, m_pgFault));
        QSignalSpy failed(&reg, &Register::failed);
        QElapsedTimer clock;
        clock.start();
        // Note 4 goes out on the connection that was open when the server stopped, so its error
        // has to be the exact sentence. The later ones may fail for another reason, such as
        // finding no server to connect to, and need only mention the server.
        for (int i = 4; i <= 6; ++i) {
            const registry::Outcome outcome = reg.record(sampleNote(QString::number(i)), {});
            QVERIFY(!outcome.stored);
            QVERIFY2(outcome.error.contains(QStringLiteral("servidor")), qPrintable(outcome.error));
            if (i == 4)
                QCOMPARE(outcome.error, QStringLiteral("o servidor do registro foi parado"));
        }
        QVERIFY(clock.elapsed() < 10000); // a socket that is gone answers at once
        QCOMPARE(failed.size(), 3);
        QCOMPARE(reg.pending(), 3);

        QVERIFY(server(QStringLiteral("start"), m_pgFault));
        QString error;
        // Writes the queued notes 4 to 6. With 1 to 3 from before the stop and note 7 recorded
        // next, the table must hold exactly 7 rows, none lost and none written twice.
        QVERIFY2(reg.flush(&error), qPrintable(error));
        QVERIFY(reg.record(sampleNote(QStringLiteral("7")), {}).stored);
        QCOMPARE(rows(reg), 7);
    }
    // Restarted once more: the connection of a long-running desk is stale, not the register.
    Register reg(config);
    QVERIFY(reg.open());
    QVERIFY(server(QStringLiteral("stop"), m_pgFault));
    QVERIFY(server(QStringLiteral("start"), m_pgFault));
    // The first `record` after the restart must succeed on its own: the register has to notice the
    // dead connection and open another within this call, without the note being reported as
    // failed.
    QVERIFY(reg.record(sampleNote(QStringLiteral("8")), {}).stored);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT numero) FROM notes")), 8);
}

// One delivery of many notes, written in statements of many rows: queued while the server
// cannot be reached, replayed over rows an earlier run wrote, and stored at once.
void TestRegisterPg::manyNotesAtOnce()
{
    QList<note::Note> notes;
    for (int i = 1; i <= 250; ++i) {
        note::Note note = sampleNote(QString::number(i));
        note.cents = 100 * i;
        // Every third note has no due date, 83 of the 250, so statements of many rows mix NULLs
        // with dates. The typed text is cleared too, so that the note read back equals this one.
        if (i % 3 == 0) {
            note.dueDate = QDate();
            note.vencimento.clear();
        }
        notes << note;
    }
    // Characters that could break a statement built from text: quotes of both kinds, a doubled
    // quote, a backslash, a tab, a character outside the 16-bit range, and "$1" and "?", which
    // look like placeholders. It is the note with number 8.
    notes[7].emitente = QStringLiteral("Zé 'O''Brien' \"Quote\" \\ back\tslash \U0001F600 $1 ?");
    report::Delivery delivery;
    delivery.kind = report::Delivery::Kind::SavedPdf;
    delivery.fileName = QStringLiteral("/tmp/notas 'lote'.pdf");

    const Config config = freshDatabase(m_pg);
    // Only the host differs, so both configs share one journal path and what is queued here is
    // waiting for the register opened later with `config`.
    Config unreachable = config;
    unreachable.host = m_dir->filePath(QStringLiteral("no-server"));
    const QString firstPart = config.journalPath + QStringLiteral(".first");
    const QString whole = config.journalPath + QStringLiteral(".whole");
    QList<registry::Outcome> outcomes;
    {
        Register reg(unreachable);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        outcomes = reg.recordAll(notes.mid(0, 120), delivery, 4);
        // The journal is copied at two moments, with 120 notes queued and with all 250, so the
        // replay can first write a part and then meet those rows again in the whole.
        QVERIFY(QFile::copy(config.journalPath, firstPart));
        outcomes += reg.recordAll(notes.mid(120), delivery, 5);
        QCOMPARE(reg.pending(), 250);
        QVERIFY(QFile::copy(config.journalPath, whole));
    }
    Register reg(config);
    int transactions = 0;
    journalreplay::replayOverWrittenRows(config, firstPart, whole, 120, 250, reg, transactions);
    // A failed check inside the helper returns from the helper alone, so the test has to stop here
    // by itself.
    if (QTest::currentTestFailed())
        return;
    const QList<registry::Outcome> stored = reg.recordAll(notes, delivery);
    QVERIFY(std::all_of(stored.cbegin(), stored.cend(), [](const registry::Outcome &o) { return o.stored; }));
    QCOMPARE(transactions, 2);
    outcomes += stored;

    // Picked at the borders: 119 and 120 are where the first batch ends and the second starts, 249
    // and 250 where the replayed notes end and those stored directly start. 2 is a note without a
    // due date, and 7 and 257 are both the note with the quotes, since 257 % 250 is 7.
    for (const int i : {0, 2, 7, 119, 120, 249, 250, 257, 499}) {
        const auto record = reg.byUid(outcomes[i].uid);
        QVERIFY(record);
        QCOMPARE(record->note, notes[i % 250]);
        QCOMPARE(record->delivery.fileName, delivery.fileName);
        QCOMPARE(record->carneId, i < 120   ? std::optional<qint64>(4)
                                  : i < 250 ? std::optional<qint64>(5)
                                            : std::nullopt);
    }
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM notes WHERE due_date IS NULL")), 2 * 83);
    // The join counts the rows whose copy in `note_search` agrees with the note. It can't see a
    // copy without a note, so the plain count after it must be 500 too.
    QCOMPARE(rows(reg, QStringLiteral(
                           "SELECT COUNT(*) FROM notes n JOIN note_search s ON s.id = n.id AND "
                           "s.search = n.search AND s.issue_date = n.issue_date AND s.cents = n.cents")),
             500);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM note_search")), 500);
    // The amounts are 100 times 1 to 250, which is 3,137,500 cents, and the notes were recorded
    // twice, so 6,275,000. Unlike a reprint, the second recording counts in the total.
    QCOMPARE(reg.totalCents({}), 2 * 100 * 250 * 251 / 2);
    QCOMPARE(reg.search({QStringLiteral("'o''brien'"), {}, {}}).size(), 2);
}

void TestRegisterPg::twoDesksAtOnce()
{
    const Config config = freshDatabase(m_pg);
    // Both start on an empty database: one migrates it, the other waits for that.
    const int count = 500;
    // Separate processes, each with its own journal and connection, so they meet only in the
    // database. The tag starts the note numbers and keeps those of A and B from coinciding.
    QList<QProcess *> desks;
    for (const QString &tag : {QStringLiteral("A"), QStringLiteral("B")}) {
        auto *desk = new QProcess(this);
        desk->start(QStringLiteral(REGISTER_CHILD),
                    {QStringLiteral("--pg"), config.host, QStringLiteral("--db"), config.database,
                     QStringLiteral("--journal"), m_dir->filePath(tag + QStringLiteral(".journal")),
                     QStringLiteral("--tag"), tag, QStringLiteral("--count"), QString::number(count)});
        desks << desk;
    }
    int stored = 0;
    for (QProcess *desk : desks) {
        QVERIFY(desk->waitForFinished(180000));
        QCOMPARE(desk->exitCode(), 0);
        stored += QString::fromUtf8(desk->readAllStandardOutput()).count(QStringLiteral("stored "));
        delete desk;
    }
    QCOMPARE(stored, 2 * count);
    Register reg(config);
    QVERIFY(reg.open());
    // The three counts rule out different errors: fewer rows than 1000 would be lost notes, fewer
    // distinct numbers a note written twice in place of another, fewer distinct ids two desks
    // given the same one.
    QCOMPARE(rows(reg), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT numero) FROM notes")), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT id) FROM notes")), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM notes WHERE numero LIKE 'A-%' AND job_id > 0")),
             count);
}

// The README's set-up, no superuser at any desk: the database owned by the office's group,
// one login per desk in it. Three desks record at the same moment, each sees the others'
// notes, and none says anything on standard error (no server notice, no driver warning).
// Tables that an earlier version created as one desk's own are handed over to the group by
// that desk, after which the others write them too.
void TestRegisterPg::desksOfOneOfficeGroup()
{
    const QString database =
        QStringLiteral("office_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // One call per role, because `asSuperuser` stops at the first failure: on a server that
    // already has the group, a joint call would skip the logins after it. The results are ignored
    // for the same reason.
    for (const char *role :
         {"CREATE ROLE escritorio NOLOGIN", "CREATE ROLE ana LOGIN IN ROLE escritorio",
          "CREATE ROLE bia LOGIN IN ROLE escritorio", "CREATE ROLE caio LOGIN IN ROLE escritorio"})
        asSuperuser(m_pg, QStringLiteral("postgres"), {QString::fromLatin1(role)}); // made once per server
    QVERIFY(
        asSuperuser(m_pg, QStringLiteral("postgres"),
                    {QStringLiteral("CREATE DATABASE ") + database + QStringLiteral(" OWNER escritorio")}));
    // Starts a desk and returns without waiting, which is what lets three of them run together.
    // The journal is named after the user, so a later run of the same login takes up the same
    // file.
    const auto desk = [&](const QString &user, const QString &tag, int count) {
        auto *process = new QProcess(this);
        process->start(QStringLiteral(REGISTER_CHILD),
                       {QStringLiteral("--pg"), m_pg, QStringLiteral("--db"), database,
                        QStringLiteral("--user"), user, QStringLiteral("--journal"),
                        m_dir->filePath(user + QStringLiteral(".journal")), QStringLiteral("--tag"), tag,
                        QStringLiteral("--count"), QString::number(count), QStringLiteral("--search"),
                        QStringLiteral("banco")});
        return process;
    };
    // Found by a desk's own search once its own notes are in: the notes of every desk.
    const auto finish = [](QProcess *process, int count) {
        const bool done = process->waitForFinished(180000);
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        const QString err = QString::fromUtf8(process->readAllStandardError());
        delete process;
        if (!done || !err.isEmpty() || out.count(QStringLiteral("stored ")) != count)
            qWarning("desk: %s%s", qPrintable(out.right(200)), qPrintable(err));
        return done && err.isEmpty() && out.count(QStringLiteral("stored ")) == count
                   ? QRegularExpression(QStringLiteral("found (\\d+)")).match(out).captured(1).toInt()
                   : -1;
    };
    const int count = 150;
    QList<QProcess *> desks{desk(QStringLiteral("ana"), QStringLiteral("A"), count),
                            desk(QStringLiteral("bia"), QStringLiteral("B"), count),
                            desk(QStringLiteral("caio"), QStringLiteral("C"), count)};
    // While the others are still recording, a desk is sure only of its own 150 notes, so the check
    // is a lower bound.
    for (QProcess *process : desks)
        QVERIFY(finish(process, count) >= count);
    // Now the desks run one after the other and the count is exact: 450 notes from before plus one
    // per desk so far, so ana finds 451, bia 452 and caio 453.
    for (const QString &user : {QStringLiteral("ana"), QStringLiteral("bia"), QStringLiteral("caio")})
        QCOMPARE(finish(desk(user, user, 1), 1), 3 * count + 1 + int(user != u"ana") + int(user == u"caio"));

    Config config;
    config.backend = Config::Backend::Postgres;
    config.host = m_pg;
    config.database = database;
    config.user = QStringLiteral("np");
    config.journalPath = m_dir->filePath(QStringLiteral("np.journal"));
    {
        Register reg(config);
        QVERIFY(reg.open());
        // Whichever of the three desks created the tables, they must belong to the group and not
        // to that login, or the others couldn't change them later.
        QCOMPARE(
            rows(reg, QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tableowner = 'escritorio' AND "
                                     "tablename IN ('notes', 'note_search', 'schema_version')")),
            3);
        // Three database logins recorded these notes and yet there is one name, so `user_name`
        // doesn't follow the login used on the server.
        QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT user_name) FROM notes")),
                 1); // the tests' login
        QCOMPARE(rows(reg), 3 * count + 3);
    }
    // As an earlier version left it: the first desk's own tables.
    QVERIFY(asSuperuser(m_pg, database,
                        {QStringLiteral("ALTER TABLE notes OWNER TO ana"),
                         QStringLiteral("ALTER TABLE note_search OWNER TO ana"),
                         QStringLiteral("ALTER TABLE schema_version OWNER TO ana")}));
    // Ana has to come first: as owner of the tables she is the one who can pass them to the group.
    // Bia's run then shows that another member can write to them again.
    QVERIFY(finish(desk(QStringLiteral("ana"), QStringLiteral("A2"), 1), 1) > 0);
    QVERIFY(finish(desk(QStringLiteral("bia"), QStringLiteral("B2"), 1), 1) > 0);
    Register reg(config);
    QVERIFY(reg.open());
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tableowner = 'escritorio' AND "
                                      "tablename IN ('notes', 'note_search', 'schema_version')")),
             3);
}

// The class is declared in this source file, so the moc output is included below it. The guiless
// main creates a QCoreApplication, which lets the tests run without a display.
QTEST_GUILESS_MAIN(TestRegisterPg)
#include "tst_registerpg.moc"

// The register on PostgreSQL, on private servers the fixtures started (NP_PG_DIR, and
// NP_PG_FAULT_DIR for the one this test stops): the same records and queries as on SQLite,
// a refused password, the server stopped in the middle of a run, and two desks recording
// 500 notes each at the same time.
#include "noteregister.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using registry::Config;
using registry::Register;

namespace {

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

int rows(Register &reg, const QString &sql = QStringLiteral("SELECT COUNT(*) FROM notes"))
{
    QSqlQuery query(reg.database());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool server(const QString &action, const QString &dir)
{
    QProcess process;
    process.start(QStringLiteral(PG_SCRIPT), {action, dir});
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

} // namespace

class TestRegisterPg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsAndFindsLikeSqlite();
    void refusedPassword();
    void serverStoppedMidRun();
    void twoDesksAtOnce();

private:
    // A fresh database on the server in `dir`, named after the test.
    Config freshDatabase(const QString &dir);
    QString m_pg;
    QString m_pgFault;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegisterPg::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_pg = qEnvironmentVariable("NP_PG_DIR");
    m_pgFault = qEnvironmentVariable("NP_PG_FAULT_DIR");
    if (m_pg.isEmpty() || m_pgFault.isEmpty())
        QSKIP("no private PostgreSQL server (run through ctest)");
}

void TestRegisterPg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestRegisterPg::cleanup()
{
    m_dir.reset();
}

Config TestRegisterPg::freshDatabase(const QString &dir)
{
    const QString name = QStringLiteral("t_%1_%2")
                             .arg(QString::fromLatin1(QTest::currentTestFunction()).toLower())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(dir);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("np"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    Config config;
    config.backend = Config::Backend::Postgres;
    config.host = dir;
    config.database = name;
    config.user = QStringLiteral("np");
    config.journalPath = m_dir->filePath(name + QStringLiteral(".journal"));
    return config;
}

void TestRegisterPg::recordsAndFindsLikeSqlite()
{
    const Config config = freshDatabase(m_pg);
    Register reg(config);
    QString error;
    QVERIFY2(reg.open(&error), qPrintable(error));
    QCOMPARE(reg.schemaVersion(), 2);
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    delivery.jobId = 99;
    const registry::Outcome first = reg.record(sampleNote(QStringLiteral("4711")), delivery);
    QVERIFY2(first.stored, qPrintable(first.error));
    delivery.sequence = 2;
    const registry::Outcome reprint = reg.record(sampleNote(QStringLiteral("4711")), delivery, 5);
    QVERIFY(reprint.stored);

    Register other(config); // a second desk: the schema is there already
    QVERIFY(other.open());
    QCOMPARE(rows(other, QStringLiteral("SELECT COUNT(*) FROM schema_version")), 2);
    QCOMPARE(other.byUid(first.uid)->note, sampleNote(QStringLiteral("4711")));
    QCOMPARE(other.byUid(reprint.uid)->firstUid, first.uid);
    QCOMPARE(other.byUid(reprint.uid)->carneId, std::optional<qint64>(5));
    QCOMPARE(other.search({QStringLiteral("GOIAS"), {}, {}}).size(), 2);
    QCOMPARE(other.search({QStringLiteral("12345678000190"), QDate(2027, 3, 1), QDate(2027, 3, 31)}).size(), 2);
    QCOMPARE(other.search({QStringLiteral("_"), {}, {}}).size(), 0);
    QCOMPARE(other.totalCents({}), 20000);
    QCOMPARE(other.duplicateLines(sampleNote(QStringLiteral("4711"))).size(), 1);
    QCOMPARE(other.payees().size(), 1);
}

void TestRegisterPg::refusedPassword()
{
    Config config = freshDatabase(m_pg);
    config.user = QStringLiteral("secret"); // must give a password; none is stored anywhere
    qputenv("PGPASSFILE", m_dir->filePath(QStringLiteral("none")).toLocal8Bit());
    Register reg(config);
    QString error;
    QVERIFY(!reg.open(&error));
    QVERIFY2(error.contains(QStringLiteral("senha")), qPrintable(error));
    QSignalSpy failed(&reg, &Register::failed);
    const registry::Outcome outcome = reg.record(sampleNote(QStringLiteral("1")), {});
    QVERIFY(!outcome.stored);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(reg.pending(), 1);
    qunsetenv("PGPASSFILE");
}

void TestRegisterPg::serverStoppedMidRun()
{
    const Config config = freshDatabase(m_pgFault);
    {
        Register reg(config);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(reg.open());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(reg.record(sampleNote(QString::number(i)), {}).stored);

        QVERIFY(server(QStringLiteral("stop"), m_pgFault));
        QSignalSpy failed(&reg, &Register::failed);
        QElapsedTimer clock;
        clock.start();
        for (int i = 4; i <= 6; ++i) {
            const registry::Outcome outcome = reg.record(sampleNote(QString::number(i)), {});
            QVERIFY(!outcome.stored);
            QVERIFY2(outcome.error.contains(QStringLiteral("servidor")), qPrintable(outcome.error));
        }
        QVERIFY(clock.elapsed() < 10000); // a socket that is gone answers at once
        QCOMPARE(failed.size(), 3);
        QCOMPARE(reg.pending(), 3);

        QVERIFY(server(QStringLiteral("start"), m_pgFault));
        QString error;
        QVERIFY2(reg.flush(&error), qPrintable(error));
        QVERIFY(reg.record(sampleNote(QStringLiteral("7")), {}).stored);
        QCOMPARE(rows(reg), 7);
    }
    // Restarted once more: the connection of a long-running desk is stale, not the register.
    Register reg(config);
    QVERIFY(reg.open());
    QVERIFY(server(QStringLiteral("stop"), m_pgFault));
    QVERIFY(server(QStringLiteral("start"), m_pgFault));
    QVERIFY(reg.record(sampleNote(QStringLiteral("8")), {}).stored);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT numero) FROM notes")), 8);
}

void TestRegisterPg::twoDesksAtOnce()
{
    const Config config = freshDatabase(m_pg);
    // Both start on an empty database: one migrates it, the other waits for that.
    const int count = 500;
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
    QCOMPARE(rows(reg), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT numero) FROM notes")), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(DISTINCT id) FROM notes")), 2 * count);
    QCOMPARE(rows(reg, QStringLiteral("SELECT COUNT(*) FROM notes WHERE numero LIKE 'A-%' AND job_id > 0")), count);
}

QTEST_GUILESS_MAIN(TestRegisterPg)
#include "tst_registerpg.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The register's journal against what it finds already there and what fails under it: a PDF
// named relative to a folder and settled from another, an older PDF of the same name, files
// planted as links or left by another account, a state folder of another user, damaged and
// forged lines, a torn tail before the next append, the writer of an earlier boot, modes an
// earlier version left, and every file operation of a delivery failing in turn.
#include "appsettings.h"
#include "codec.h"
#include "fileops.h"
#include "journal.h"
#include "noteregister.h"

#include "rtl/clock.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using registry::Config;
using registry::Register;

namespace {

constexpr uid_t kNobody = 65534;

note::Note sampleNote(const QString &numero)
{
    note::Note note;
    note.numero = numero;
    note.emissor = QStringLiteral("Banco do Cerrado S.A.");
    note.cnpj = QStringLiteral("12.345.678/0001-90");
    note.emitente = QStringLiteral("José da Silva");
    note.valor = QStringLiteral("2.345,67");
    note.cents = 234567;
    note.issueDate = QDate(2024, 4, 1);
    return note;
}

QList<note::Note> notes(const QString &tag, int count)
{
    QList<note::Note> list;
    for (int i = 1; i <= count; ++i)
        list << sampleNote(QStringLiteral("%1-%2").arg(tag).arg(i));
    return list;
}

report::Delivery printed()
{
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    delivery.jobId = 17;
    return delivery;
}

int rows(Register &reg, const QString &like = QStringLiteral("%"))
{
    QSqlQuery query(reg.database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM notes WHERE numero LIKE ?"));
    query.bindValue(0, like);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

int mode(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The start time of a process in clock ticks since boot, as /proc tells it.
QByteArray startTime(qint64 pid)
{
    const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
}

} // namespace

class TestJournalFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pdfInPlace_data();
    void pdfInPlace();
    void plantedFiles_data();
    void plantedFiles();
    void plantedAfterTheCheck_data();
    void plantedAfterTheCheck();
    void stateFolderOfAnotherUser();
    void damagedLines_data();
    void damagedLines();
    void tornTailCutBeforeTheNextAppend();
    void writerOfAnotherBoot_data();
    void writerOfAnotherBoot();
    void privateWhateverWasThere_data();
    void privateWhateverWasThere();
    void everyFileOperationFailing_data();
    void everyFileOperationFailing();

private:
    Config configIn(const QString &folder) const;
    // A register whose database cannot be opened until unblock(): its deliveries wait in the
    // journal outside that folder.
    Config blocked() const;
    bool unblock() const;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_workingFolder;
};

void TestJournalFaults::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_workingFolder = QDir::currentPath();
}

void TestJournalFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    rtl::setClock([] { return QDate(2027, 3, 12); });
}

void TestJournalFaults::cleanup()
{
    registry::testing::failFileOperation(0, 0);
    QDir::setCurrent(m_workingFolder);
    rtl::setClock({});
    m_dir.reset();
}

Config TestJournalFaults::configIn(const QString &folder) const
{
    QDir().mkpath(folder);
    Config config;
    config.sqlitePath = folder + QStringLiteral("/registro.sqlite");
    return config;
}

Config TestJournalFaults::blocked() const
{
    writeFile(m_dir->filePath(QStringLiteral("blocked")), "a file where the folder should be");
    Config config;
    config.sqlitePath = m_dir->filePath(QStringLiteral("blocked/registro.sqlite"));
    config.journalPath = m_dir->filePath(QStringLiteral("registro.journal"));
    return config;
}

bool TestJournalFaults::unblock() const
{
    const QString path = m_dir->filePath(QStringLiteral("blocked"));
    return QFile::remove(path) && QDir().mkpath(path);
}

// A PDF saved by a relative name and killed after its seal: the next start, run from another
// folder, records it when the file of that name is the one written, and not when it is an
// older file of that name (the same device, another inode) or a file that only shares the
// inode number on another device.
void TestJournalFaults::pdfInPlace_data()
{
    QTest::addColumn<bool>("renamed");     // the temporary file was put in place
    QTest::addColumn<bool>("olderFile");   // a PDF of that name was there before the run
    QTest::addColumn<bool>("otherDevice"); // the seal names another device than the file's
    QTest::addColumn<int>("written");
    QTest::newRow("put in place, settled from another folder") << true << false << false << 3;
    QTest::newRow("put in place over an older PDF of that name") << true << true << false << 3;
    QTest::newRow("killed before the rename: the older PDF stays") << false << true << false << 0;
    QTest::newRow("the same inode on another device") << true << false << true << 0;
}

void TestJournalFaults::pdfInPlace()
{
    QFETCH(bool, renamed);
    QFETCH(bool, olderFile);
    QFETCH(bool, otherDevice);
    QFETCH(int, written);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(elsewhere));
    const Config config = configIn(m_dir->filePath(QStringLiteral("db")));
    const QByteArray older = "%PDF-1.4 an older note\n";
    if (olderFile)
        QVERIFY(writeFile(out + QStringLiteral("/G1.pdf"), older));
    QVERIFY(QDir::setCurrent(out));
    {
        Register reg(config);
        QVERIFY(reg.open());
        report::Delivery pdf;
        pdf.kind = report::Delivery::Kind::SavedPdf;
        pdf.fileName = QStringLiteral("G1.pdf");
        const std::unique_ptr<registry::Intent> intent = reg.intend(pdf);
        QVERIFY(intent && intent->add(notes(QStringLiteral("G"), 3)));
        QVERIFY(writeFile(QStringLiteral("G1.pdf.part"), "%PDF-1.4 the notes\n"));
        struct stat info
        {
        };
        QCOMPARE(::stat("G1.pdf.part", &info), 0);
        report::PendingFile file{QStringLiteral("G1.pdf.part"), quint64(info.st_dev), quint64(info.st_ino),
                                 qint64(info.st_size)};
        if (otherDevice)
            file.device += 1;
        QVERIFY(intent->seal(file));
        if (renamed)
            QCOMPARE(::rename("G1.pdf.part", "G1.pdf"), 0);
        // Killed here: no outcome.
    }
    QVERIFY(QDir::setCurrent(elsewhere));
    Register next(config);
    QVERIFY(next.open());
    QCOMPARE(rows(next), written);
    for (const registry::Record &record : next.search({}))
        QCOMPARE(record.delivery.fileName, out + QStringLiteral("/G1.pdf")); // the whole path
    if (!renamed) {
        QCOMPARE(contents(out + QStringLiteral("/G1.pdf")), older);
        QVERIFY(!QFile::exists(out + QStringLiteral("/G1.pdf.part"))); // the temporary file goes
    }
    QCOMPARE(QFileInfo(config.journalFile()).size(), 0);
}

// A file the register would write, planted as a link to a file that is not the program's (one
// of another account, or a copy of a system file) or as another account's own file: never
// written through; the journal's lines go to the state folder instead, a database is refused
// with a cause naming the file, settings are neither read nor written.
void TestJournalFaults::plantedFiles_data()
{
    QTest::addColumn<QString>("planted"); // journal, database, wal, rollback, settings
    QTest::addColumn<QString>("kind");    // link-to-foreign, link-to-system-copy, foreign-file
    for (const char *planted : {"journal", "database", "wal", "rollback", "settings"})
        for (const char *kind : {"link-to-foreign", "link-to-system-copy", "foreign-file"})
            QTest::addRow("%s: %s", planted, kind)
                << QString::fromLatin1(planted) << QString::fromLatin1(kind);
}

void TestJournalFaults::plantedFiles()
{
    QFETCH(QString, planted);
    QFETCH(QString, kind);
    if (kind != u"link-to-system-copy" && geteuid() != 0)
        QSKIP("another account's file needs root to make");
    const QString db = m_dir->filePath(QStringLiteral("db"));
    const Config config = configIn(db);
    {
        Register first(config); // the database there before
        QVERIFY(first.open());
    }
    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(kind == u"link-to-system-copy" ? QFile::copy(QStringLiteral("/etc/passwd"), target)
                                           : writeFile(target, "another account's file\n"));
    if (kind != u"link-to-system-copy") {
        QCOMPARE(::chown(QFile::encodeName(target).constData(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    }
    const QByteArray before = contents(target);
    const bool settings = planted == u"settings";
    // The settings file of a home of this test's own, not the one other tests share.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", configBefore);
        QStandardPaths::setTestModeEnabled(true);
    });
    const QString path = settings                 ? appsettings::fileName()
                         : planted == u"journal"  ? config.journalFile()
                         : planted == u"wal"      ? config.databaseFile() + QStringLiteral("-wal")
                         : planted == u"rollback" ? config.databaseFile() + QStringLiteral("-journal")
                                                  : config.databaseFile();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile::remove(path);
    if (kind == u"foreign-file")
        QVERIFY(QFile::rename(target, path));
    else
        QVERIFY(QFile::link(target, path));
    const QString watched = kind == u"foreign-file" ? path : target;

    if (settings) {
        {
            const std::unique_ptr<QSettings> opened = appsettings::open();
            QVERIFY2(appsettings::refusal().contains(QDir::toNativeSeparators(path)),
                     qPrintable(appsettings::refusal()));
            QVERIFY(opened->fileName() != path);
            Config{}.save(*opened);
        }
        QCOMPARE(contents(watched), before);
        return;
    }
    Register reg(config);
    QString error;
    const bool opened = reg.open(&error);
    const registry::Outcome outcome = reg.record(sampleNote(QStringLiteral("P-1")), printed());
    QCOMPARE(contents(watched), before);
    QCOMPARE(QFileInfo(path).isSymLink(), kind != u"foreign-file");
    if (planted == u"journal") {
        QVERIFY(opened);
        QVERIFY2(outcome.stored, qPrintable(outcome.error));
        return;
    }
    QVERIFY(!opened);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(!outcome.stored);
    QCOMPARE(reg.unjournaled(), 0); // it waits in the journal
}

// The database file swapped between the register's check and SQLite's open, as a link to a
// copy of a system file or as another file moved over it: SQLite would follow the name; the
// register refuses what SQLite opened, with the planted file's message, and writes nothing.
void TestJournalFaults::plantedAfterTheCheck_data()
{
    QTest::addColumn<bool>("link"); // else a file moved in place
    QTest::newRow("link to a system copy") << true;
    QTest::newRow("another file moved in") << false;
}

void TestJournalFaults::plantedAfterTheCheck()
{
    QFETCH(bool, link);
    const Config config = configIn(m_dir->filePath(QStringLiteral("db")));
    {
        Register first(config);
        QVERIFY(first.open());
    }
    const QString path = config.databaseFile();
    const QString target = m_dir->filePath(QStringLiteral("target"));
    QVERIFY(QFile::copy(link ? QStringLiteral("/etc/passwd") : path, target));
    const QByteArray before = contents(target);
    Register reg(config);
    bool planted = false;
    reg.setStageHook([&](Register::Stage stage) {
        if (stage != Register::Stage::Checked || planted)
            return;
        planted = QFile::remove(path) && (link ? QFile::link(target, path) : QFile::rename(target, path));
    });
    QString error;
    QVERIFY(!reg.open(&error));
    QVERIFY(planted);
    QCOMPARE(error, texts::registerCauseForeign.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(contents(link ? target : path), before);
    if (!link)
        return; // the file now there is this user's own: the next connection may use it
    const registry::Outcome outcome = reg.record(sampleNote(QStringLiteral("P-1")), printed());
    QVERIFY(!outcome.stored);
    QCOMPARE(contents(target), before);
    QCOMPARE(reg.unjournaled(), 0); // it waits in the journal
}

// The state folder left to another account (a run under sudo): a desk whose data folder is
// fine settles what waits in its journal and records every note, and says nothing. Run as another user than
// root, whom no folder mode stops.
void TestJournalFaults::stateFolderOfAnotherUser()
{
    if (geteuid() != 0)
        QSKIP("needs root, to run the desk as another user");
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QString data = m_dir->filePath(QStringLiteral("desk"));
    const QString state = m_dir->filePath(QStringLiteral("state/notapromissoria"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(state));
    QCOMPARE(::chmod(QFile::encodeName(state).constData(), 0700), 0); // root's, as sudo left it
    QVERIFY(writeFile(state + QStringLiteral("/registro-0123456789ab.journal"), "root's\n"));
    QCOMPARE(::chown(QFile::encodeName(data).constData(), kNobody, kNobody), 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), data);
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir->filePath(QStringLiteral("state")));
    const auto runDesk = [&](QProcess &desk, const QStringList &arguments) {
        desk.setProcessEnvironment(env);
        desk.start(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QStringLiteral(REGISTER_CHILD),
                               QStringLiteral("--sqlite"), data + QStringLiteral("/registro.sqlite"),
                               QStringLiteral("--journal"),
                               data + QStringLiteral("/registro.sqlite.journal")} +
                       arguments);
        return desk.waitForFinished(60000);
    };
    // A desk killed after its seal leaves a delivery in the data folder's journal to settle.
    QProcess killed;
    QVERIFY(runDesk(killed, {QStringLiteral("--tag"), QStringLiteral("K"), QStringLiteral("--count"),
                             QStringLiteral("1"), QStringLiteral("--crash"), QStringLiteral("sealed")}));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QProcess desk;
    QVERIFY(runDesk(desk, {QStringLiteral("--tag"), QStringLiteral("N"), QStringLiteral("--count"),
                           QStringLiteral("3"), QStringLiteral("--search"), QStringLiteral("K-1")}));
    QCOMPARE(QString::fromUtf8(desk.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()),
             QStringLiteral("stored N-1\nstored N-2\nstored N-3\nfound 1\n"));
    QCOMPARE(desk.exitCode(), 0);
}

// A delivery of 50 notes delivered while the database was unreachable, its journal then
// damaged: a flipped byte in a record, or a forged record with a valid checksum after the
// seal. At the next start the register holds what the lines tell, never more than the seal
// announced, says how many records of which delivery could not be read, and keeps the damaged
// line beside the journal.
void TestJournalFaults::damagedLines_data()
{
    QTest::addColumn<QString>("damage");    // flip, forge
    QTest::addColumn<bool>("outcome");      // the delivery's outcome was journaled
    QTest::addColumn<bool>("blockedStart"); // a start with the database still unreachable first
    QTest::addColumn<int>("written");
    QTest::addColumn<QStringList>("notices");
    const QStringList one{QStringLiteral("1 registro da entrega pdf-17 não pôde ser lido do diário; a linha "
                                         "danificada foi guardada em %1")};
    QTest::newRow("a flipped byte in a record") << "flip" << true << false << 49 << one;
    QTest::newRow("a flipped byte in a record of a job without an answer, after a start that could not "
                  "write it")
        << "flip" << false << true << 49 << one;
    QTest::newRow("a forged record beyond the seal") << "forge" << true << false << 50 << QStringList{};
}

void TestJournalFaults::damagedLines()
{
    QFETCH(QString, damage);
    QFETCH(bool, outcome);
    QFETCH(bool, blockedStart);
    QFETCH(int, written);
    QFETCH(QStringList, notices);
    const Config config = blocked();
    {
        Register reg(config);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        const std::unique_ptr<registry::Intent> intent = reg.intend(printed());
        QVERIFY(intent && intent->add(notes(QStringLiteral("T"), 50)) && intent->seal(printed()));
        if (outcome)
            QVERIFY(!intent->delivered(printed()).stored);
    }
    QByteArray bytes = contents(config.journalPath);
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray damagedLine;
    if (damage == u"flip") {
        QByteArray &line = lines[20]; // a record: the intent's line comes first
        QCOMPARE(line.split(' ').value(2), QByteArray("R"));
        line[line.size() / 2] = line[line.size() / 2] == 'x' ? 'y' : 'x';
        damagedLine = line + '\n';
    } else {
        const QByteArray intent = lines[0].split(' ').value(3);
        lines.insert(lines.size() - 1, registry::detail::journalLine(
                                           'R', intent,
                                           registry::detail::recordJson(QStringLiteral("forged-uid"), {},
                                                                        sampleNote(QStringLiteral("T-51"))))
                                           .chopped(1));
    }
    QVERIFY(writeFile(config.journalPath, lines.join('\n')));
    if (blockedStart) {
        Register still(config);
        still.setRetryInterval(3600 * 1000);
        QVERIFY(!still.open());
        QCOMPARE(still.takeNotices(), QStringList()); // told once it is written
    }

    QVERIFY(unblock());
    Register next(config);
    QVERIFY(next.open());
    QCOMPARE(rows(next, QStringLiteral("T-%")), written);
    QCOMPARE(rows(next, QStringLiteral("T-51")), 0);
    const QString side = config.journalPath + QStringLiteral(".damaged");
    for (QString &notice : notices)
        notice = notice.arg(side);
    QCOMPARE(next.takeNotices(), notices);
    QCOMPARE(contents(side), damagedLine.isEmpty() ? QByteArray("(unreadable)") : damagedLine);
    QCOMPARE(QFileInfo(config.journalPath).size(), 0);
}

// A torn line at the journal's end, left while a desk is running (its own start already
// settled the journal): the desk's next record goes on a line of its own, not glued to it.
void TestJournalFaults::tornTailCutBeforeTheNextAppend()
{
    const Config config = blocked();
    {
        Register reg(config);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        QVERIFY(!reg.record(sampleNote(QStringLiteral("before")), printed()).stored);
        QFile journal(config.journalPath);
        QVERIFY(journal.open(QIODevice::Append));
        journal.write("312 0badc0de R 0123456789abcdef {\"uid\":\"torn");
        journal.close();
        QVERIFY(!reg.record(sampleNote(QStringLiteral("after")), printed()).stored);
    }
    QVERIFY(unblock());
    Register next(config);
    QVERIFY(next.open());
    QCOMPARE(rows(next, QStringLiteral("before")), 1);
    QCOMPARE(rows(next, QStringLiteral("after")), 1);
    QCOMPARE(next.takeNotices(), QStringList());
}

// Whether the writer of an intent still runs, and so settles it itself: a process of this
// boot with that pid and start time; not one with the same pid and start time on an earlier
// boot, nor one that ended.
void TestJournalFaults::writerOfAnotherBoot_data()
{
    QTest::addColumn<bool>("sameBoot");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("alive");
    QTest::newRow("running, this boot") << true << true << true;
    QTest::newRow("the same pid and start time, an earlier boot") << false << true << false;
    QTest::newRow("ended") << true << false << false;
}

void TestJournalFaults::writerOfAnotherBoot()
{
    QFETCH(bool, sameBoot);
    QFETCH(bool, running);
    QFETCH(bool, alive);
    QProcess writer;
    writer.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(writer.waitForStarted());
    const qint64 pid = writer.processId();
    const QByteArray start = startTime(pid);
    QVERIFY(!start.isEmpty());
    if (!running) {
        writer.kill();
        QVERIFY(writer.waitForFinished());
    }
    QByteArray boot = registry::detail::processOwner().split('/').value(0);
    QCOMPARE(boot.size(), 36);
    if (!sameBoot)
        boot[0] = boot[0] == 'a' ? 'b' : 'a';
    const QByteArray owner = boot + '/' + QByteArray::number(pid) + '/' + start;
    QCOMPARE(registry::detail::ownerAlive(owner, "0123456789abcdef"), alive);
    writer.kill();
    writer.waitForFinished();
}

// Only the owner reads the register, whatever was there: folders the program makes (its own
// and the XDG folders above it) are 0700 under any umask, and the files an earlier version
// left 0644 (database, its -wal and -shm, journal, settings) are 0600 after the next start.
void TestJournalFaults::privateWhateverWasThere_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("earlierFiles");
    QTest::newRow("umask 022, nothing there") << 022 << false;
    QTest::newRow("umask 000, nothing there") << 000 << false;
    QTest::newRow("umask 022, files of an earlier version 0644") << 022 << true;
}

void TestJournalFaults::privateWhateverWasThere()
{
    QFETCH(int, mask);
    QFETCH(bool, earlierFiles);
    const mode_t umaskBefore = umask(mode_t(mask));
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        umask(umaskBefore);
        qputenv("XDG_DATA_HOME", dataBefore);
        qputenv("XDG_CONFIG_HOME", configBefore);
        QStandardPaths::setTestModeEnabled(true);
    });
    const QString share = m_dir->filePath(QStringLiteral("home/.local/share"));
    const QString config = m_dir->filePath(QStringLiteral("home/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(share));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString database = registry::defaultSqlitePath();
    const QString folder = QFileInfo(database).absolutePath();
    QCOMPARE(QFileInfo(folder).absolutePath(), share);
    QStringList files{database, database + QStringLiteral(".journal"), appsettings::fileName()};
    if (earlierFiles) {
        // As an earlier version left them: folders and files readable by all.
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(QFileInfo(appsettings::fileName()).absolutePath()));
        {
            Register earlier(Config{});
            QVERIFY(earlier.open());
        }
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            if (!QFile::exists(database + suffix))
                QVERIFY(writeFile(database + suffix, QByteArray()));
        files << database + QStringLiteral("-wal") << database + QStringLiteral("-shm");
        QVERIFY(writeFile(database + QStringLiteral(".journal"), QByteArray()));
        QVERIFY(writeFile(appsettings::fileName(), QByteArray()));
        for (const QString &file : std::as_const(files))
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    const auto settings = appsettings::open();
    Config{}.save(*settings);
    settings->sync();
    Register reg(Config{});
    QVERIFY(reg.open());
    QVERIFY(reg.record(sampleNote(QStringLiteral("1")), printed()).stored);
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(QFileInfo(appsettings::fileName()).absolutePath()), 0700);
    if (!earlierFiles) {
        // Made by the program, with the folders above them.
        for (const QString &made : {share, QFileInfo(share).absolutePath(), config})
            QCOMPARE(mode(made), 0700);
    }
    for (const QString &file : std::as_const(files))
        QVERIFY2(mode(file) == 0600, qPrintable(QStringLiteral("%1: %2").arg(file).arg(mode(file), 0, 8)));
}

// A delivery of 5 notes with the n-th of the journal's file operations failing, for every n
// of such a delivery (once, or from then on, as a disk that fills): a delivery that could not
// be written ahead does not leave and is not recorded; one that left is recorded, once, at the
// latest at the next start without the fault; the journal is empty after it.
void TestJournalFaults::everyFileOperationFailing_data()
{
    QTest::addColumn<bool>("persistent");
    QTest::addColumn<int>("error");
    QTest::newRow("once, EIO") << false << EIO;
    QTest::newRow("from then on, ENOSPC") << true << ENOSPC;
}

void TestJournalFaults::everyFileOperationFailing()
{
    QFETCH(bool, persistent);
    QFETCH(int, error);
    // A delivery whose database is there, and one whose records wait in the journal.
    for (const bool reachable : {true, false}) {
        int operations = 0;
        for (int n = 0; n == 0 || n <= operations; ++n) {
            const QString name = QStringLiteral("run-%1-%2").arg(reachable).arg(n);
            const QString folder = m_dir->filePath(name);
            Config config = configIn(folder);
            if (!reachable) {
                writeFile(folder + QStringLiteral("/blocked"), "");
                config.sqlitePath = folder + QStringLiteral("/blocked/registro.sqlite");
                config.journalPath = folder + QStringLiteral("/registro.journal");
            }
            registry::testing::failFileOperation(n, error, persistent);
            bool left = false;
            {
                Register reg(config);
                reg.setRetryInterval(3600 * 1000);
                reg.open();
                const std::unique_ptr<registry::Intent> intent = reg.intend(printed());
                left = intent && intent->add(notes(QStringLiteral("F"), 5)) && intent->seal(printed());
                if (left)
                    intent->delivered(printed());
                else if (intent)
                    intent->dropped();
            }
            const int ran = registry::testing::failFileOperation(0, 0);
            if (n == 0) {
                operations = ran; // of a whole delivery without a fault
                QVERIFY(left);
            }
            if (!reachable) {
                QVERIFY(QFile::remove(folder + QStringLiteral("/blocked")));
                QVERIFY(QDir().mkpath(folder + QStringLiteral("/blocked")));
            }
            Register next(config);
            const QString row = QStringLiteral("%1, operation %2 of %3").arg(name).arg(n).arg(operations);
            QVERIFY2(next.open(), qPrintable(row));
            // Where no write can undo a seal whose flush failed, the notes are recorded as
            // maybe printed: never lost, never certain.
            QSqlQuery uncertain(next.database());
            QVERIFY(uncertain.exec(QStringLiteral("SELECT COUNT(*) FROM notes WHERE uncertain = 1")) &&
                    uncertain.next());
            const bool marked = persistent && !left && rows(next) == 5 && uncertain.value(0).toInt() == 5;
            QVERIFY2(rows(next) == (left ? 5 : 0) || marked,
                     qPrintable(row + QStringLiteral(": %1 records, left %2").arg(rows(next)).arg(left)));
            QSqlQuery twice(next.database());
            QVERIFY(twice.exec(QStringLiteral("SELECT COUNT(DISTINCT numero) FROM notes")) && twice.next());
            QCOMPARE(twice.value(0).toInt(), rows(next));
            QVERIFY2(next.pending() == 0, qPrintable(row));
            QVERIFY2(QFileInfo(config.journalFile()).size() == 0, qPrintable(row));
            QVERIFY2(QFileInfo(config.fallbackJournalFile()).size() == 0, qPrintable(row));
        }
        QVERIFY(operations >= 5);
    }
}

QTEST_GUILESS_MAIN(TestJournalFaults)
#include "tst_journalfaults.moc"

// The register on SQLite in a temporary folder: what a record holds, reprint links, search,
// the duplicate announcement, completions, and the faults: a read-only folder, a full disk,
// an unreachable file replayed at the next start (also a delivery of many notes, over rows a
// run wrote before it died), and a desk killed in the middle of a record.
#include "appsettings.h"
#include "journalreplay.h"
#include "noteregister.h"
#include "payeecounts.h"

#include "rtl/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QMap>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>

#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using registry::Config;
using registry::Register;

namespace {

// Builds the note most tests start from. Its dates are fixed, not today's, so two calls with the
// same arguments give equal notes, and a test can compare a stored note with a freshly built one.
// The default cents, 234567, agree with valor and extenso; a caller that passes other cents gets
// the same two texts, so nothing may derive the amount from them here.
note::Note sampleNote(const QString &numero, const QString &emissor = QStringLiteral("Banco do Cerrado S.A."),
                      const QString &cnpj = QStringLiteral("12.345.678/0001-90"),
                      const QString &emitente = QStringLiteral("José da Silva"), qint64 cents = 234567)
{
    note::Note note;
    note.numero = numero;
    // The text ends in a space and the address below holds a CR LF pair, so a note read back is
    // compared with contents that trimming or line-end conversion would change.
    note.vencimento = note.vencimento2 = QStringLiteral("quarta-feira, 15 de maio de 2024 ");
    note.cidade = note.cidade2 = QStringLiteral("Inhumas");
    note.estado = note.estado2 = QStringLiteral("Goiás");
    note.emissor = emissor;
    note.cnpj = cnpj;
    note.emitente = emitente;
    note.cpf = QStringLiteral("123.456.789-09");
    note.extenso =
        QStringLiteral("Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos.");
    note.endereco = QStringLiteral("Rua 1, 23\r\nCentro");
    note.valor = QStringLiteral("2.345,67");
    note.cents = cents;
    note.dueDate = QDate(2024, 5, 15);
    note.issueDate = QDate(2024, 4, 1);
    return note;
}

// A sequence of 1 is a first delivery; 2 or more makes the record a reprint, which the register
// links to an earlier one. Copies 2 and job 17 are values a default would hardly give, so reading
// them back shows that they were stored.
report::Delivery printed(int sequence = 1)
{
    report::Delivery delivery;
    delivery.printer = QStringLiteral("pdf");
    delivery.copies = 2;
    delivery.jobId = 17;
    delivery.sequence = sequence;
    return delivery;
}

// Counts the records with this number, or the whole table when the number is empty; it therefore
// cannot count notes that have no number. A failed query gives -1, which no expected count equals,
// so an error cannot pass for an empty table.
int rows(Register &reg, const QString &numero = QString())
{
    QSqlQuery query(reg.database());
    query.prepare(numero.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM notes")
                                   : QStringLiteral("SELECT COUNT(*) FROM notes WHERE numero = ?"));
    if (!numero.isEmpty())
        query.bindValue(0, numero);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

QString pragma(Register &reg, const QString &name)
{
    QSqlQuery query(reg.database());
    if (!query.exec(QStringLiteral("PRAGMA ") + name) || !query.next())
        return QString();
    return query.value(0).toString();
}

// True only when the program started, ended by itself within 20 seconds and returned 0. A missing
// program fails the wait at once and so counts as a failure, which lets callers turn an absent
// tool into a skipped row.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each data row, so each row gets a folder, database and journal of its own. Most tests close one
// Register and open another on the same Config: what the second one reads must have come from
// disk. A slot and its _data partner are matched by name and have to be renamed together.
class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsWhatWasPrinted();
    void schemaMigratedOnce();
    void olderRegisterMigrated();
    void reprintsLinkToTheFirstDelivery();
    void schemaThreeMigratedWithItsRecords();
    void guarantorsStoredAndFound_data();
    void guarantorsStoredAndFound();
    void nextNumber_data();
    void nextNumber();
    void numberAfterACarne_data();
    void numberAfterACarne();
    void search_data();
    void search();
    void payeeCounts_data();
    void payeeCounts();
    void duplicateNumberAnnounced();
    void completionsMostRecentFirst();
    void faults_data();
    void faults();
    void nothingJournaledAnywhere();
    void journalReplayedAtNextStart();
    void manyNotesOfOneDelivery();
    void tornJournal_data();
    void tornJournal();
    void onlyTheOwnerReads();
    void killedMidRecord_data();
    void killedMidRecord();

private:
    // Sets the database path alone; journalPath stays empty, and the register then works out the
    // journal's place itself, which config.journalFile() tells.
    Config configIn(const QString &folder) const;
    // A register whose database folder is a plain file, so that nothing can be opened there
    // until unblockRegister(); its journal lies outside that folder.
    bool blockedRegister(Config &config) const;
    bool unblockRegister() const;
    // Held by pointer because init() replaces it for each row; resetting it deletes the folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegister::initTestCase()
{
    // Moves the standard paths to Qt's test locations, so the user's own data and settings are not
    // touched. The one test that needs the real lookup turns this off and back on itself.
    QStandardPaths::setTestModeEnabled(true);
    // A file-size limit is reported to the writer as EFBIG, not by killing it.
    std::signal(SIGXFSZ, SIG_IGN);
}

// Runs before each data row. The state folder must be redirected before a Register is made, or a
// journal that falls back there would land outside the temporary folder and be seen by other rows.
void TestRegister::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Where a journal goes when the data folder takes none.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("state"))));
    // Fixes the program's day at 12 March 2027, which a note without an issue date receives.
    // Record times are not bound by it: they are compared with the system clock.
    rtl::setClock([] { return QDate(2027, 3, 12); });
}

// Runs after each row, also after one that failed, so neither the fixed clock nor the files reach
// the next row.
void TestRegister::cleanup()
{
    rtl::setClock({});
    m_dir.reset();
}

Config TestRegister::configIn(const QString &folder) const
{
    Config config;
    config.sqlitePath = folder + QStringLiteral("/registro.sqlite");
    return config;
}

// A plain file in place of the folder stops root as well, which permission bits would not: a path
// below a file cannot be opened by anyone. The journal path is set explicitly because its usual
// place may lie under the blocked name.
bool TestRegister::blockedRegister(Config &config) const
{
    const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    config = configIn(blocked);
    config.journalPath = m_dir->filePath(QStringLiteral("registro.journal"));
    return true;
}

// The file must go first, since mkpath() fails while a file has that name. The Config filled in by
// blockedRegister() stays valid, so the next Register made from it opens a new database and
// replays the journal.
bool TestRegister::unblockRegister() const
{
    const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
    return QFile::remove(blocked) && QDir().mkpath(blocked);
}

// Writes through one Register and reads through a second one on the same file while the first is
// still open, so the checks see what was committed and not what the writer remembers.
void TestRegister::recordsWhatWasPrinted()
{
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    QCOMPARE(pragma(reg, QStringLiteral("journal_mode")), QStringLiteral("wal"));
    // In WAL mode FULL syncs the log at each commit, so a record reported as stored survives a
    // power cut; NORMAL could lose the last commits.
    QCOMPARE(pragma(reg, QStringLiteral("synchronous")), QStringLiteral("2")); // FULL

    const note::Note note = sampleNote(QStringLiteral("0042"));
    const registry::Outcome first = reg.record(note, printed());
    QVERIFY2(first.stored, qPrintable(first.error));
    // Both dates are invalid on purpose, and they are treated differently: the issue date becomes
    // the fixed clock's day, while the due date must stay empty, as a note payable at sight has
    // none.
    note::Note undated = sampleNote(QStringLiteral("0043"));
    undated.issueDate = QDate();
    undated.dueDate = QDate();
    report::Delivery pdf;
    pdf.kind = report::Delivery::Kind::SavedPdf;
    pdf.fileName = QStringLiteral("/home/ana/nota 0043.pdf");
    QVERIFY(reg.record(undated, pdf).stored);

    Register again(configIn(m_dir->path()));
    QVERIFY(again.open());
    const auto stored = again.byUid(first.uid);
    QVERIFY(stored);
    QCOMPARE(stored->note, note);
    QCOMPARE(stored->delivery.printer, QStringLiteral("pdf"));
    QCOMPARE(stored->delivery.copies, 2);
    QCOMPARE(stored->delivery.jobId, 17);
    QVERIFY(!stored->userName.isEmpty());
    // Recorded times come from the real clock in UTC, hence a tolerance of 60 seconds instead of
    // an exact value.
    QVERIFY(qAbs(stored->recordedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);

    const QList<registry::Record> all = again.search({});
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].note.numero, QStringLiteral("0043")); // newest first
    QCOMPARE(all[0].note.issueDate, QDate(2027, 3, 12));  // the day of generation
    QVERIFY(!all[0].note.dueDate.isValid());
    QCOMPARE(all[0].delivery.kind, report::Delivery::Kind::SavedPdf);
    QCOMPARE(all[0].delivery.fileName, pdf.fileName);
    QCOMPARE(again.lastNumber(), QStringLiteral("0043"));
    QCOMPARE(registry::describeLocation(again.config()),
             QStringLiteral("SQLite: ") + QDir::toNativeSeparators(again.config().databaseFile()));
    // Nothing left to replay.
    QVERIFY(!QFile::exists(again.config().journalFile()) || again.pending() == 0);
}

// The first pass creates the database and the second opens one that is up to date. schema_version
// holds a row for each applied step, so a step applied again would raise its count above 9; the
// first pass's record must still be there, giving 1 row and then 2.
void TestRegister::schemaMigratedOnce()
{
    for (int run = 0; run < 2; ++run) {
        Register reg(configIn(m_dir->path()));
        QVERIFY(reg.open());
        QCOMPARE(reg.schemaVersion(), 9);
        QVERIFY(reg.record(sampleNote(QString::number(run)), printed()).stored);
        QSqlQuery query(reg.database());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), 9);
        QCOMPARE(rows(reg), run + 1);
    }
}

// A register as the first version left it (no search table, documents only by their digits,
// no mark for reprints): migrated forward, its records kept, found by their documents in any
// spelling and counted once.
void TestRegister::olderRegisterMigrated()
{
    const Config config = configIn(m_dir->path());
    {
        // A named connection of the test's own, so the old tables can be built without Register,
        // which would migrate the file as soon as it opened it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(config.databaseFile());
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const char *statement :
             {"CREATE TABLE schema_version (version INTEGER NOT NULL)",
              "INSERT INTO schema_version (version) VALUES (1)",
              "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, uid VARCHAR(40) NOT NULL UNIQUE, "
              "recorded_at VARCHAR(30) NOT NULL, user_name TEXT NOT NULL, numero TEXT NOT NULL, "
              "vencimento TEXT NOT NULL, vencimento2 TEXT NOT NULL, cidade TEXT NOT NULL, cidade2 TEXT NOT "
              "NULL, "
              "estado TEXT NOT NULL, estado2 TEXT NOT NULL, emissor TEXT NOT NULL, cnpj TEXT NOT NULL, "
              "emitente TEXT NOT NULL, cpf TEXT NOT NULL, extenso TEXT NOT NULL, endereco TEXT NOT NULL, "
              "valor TEXT NOT NULL, cents BIGINT NOT NULL, due_date VARCHAR(10), issue_date VARCHAR(10) NOT "
              "NULL, "
              "kind VARCHAR(10) NOT NULL, printer TEXT, copies INTEGER NOT NULL, job_id INTEGER NOT NULL, "
              "file_name TEXT, sequence INTEGER NOT NULL, first_uid VARCHAR(40), carne_id BIGINT, "
              "search TEXT NOT NULL)",
              "CREATE INDEX notes_issue_date ON notes (issue_date)",
              "CREATE INDEX notes_payee_number ON notes (cnpj, numero)"})
            QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
        // The note, its reprint, and another note; their search texts as that version wrote them.
        const QString row = QStringLiteral(
            "INSERT INTO notes (uid, recorded_at, user_name, numero, vencimento, vencimento2, cidade, "
            "cidade2, "
            "estado, estado2, emissor, cnpj, emitente, cpf, extenso, endereco, valor, cents, issue_date, "
            "kind, "
            "printer, copies, job_id, sequence, first_uid, search) VALUES (?, '2027-03-12T10:00:00.000Z', "
            "'ana', "
            "?, '', '', 'Inhumas', 'Inhumas', 'GO', 'GO', 'Loja Nova', ?, 'Rui', '', '', '', '10,00', 1000, "
            "'2027-03-12', 'printed', 'pdf', 1, 1, ?, ?, ?)");
        // The values follow the question marks in the statement: uid, numero, cnpj, sequence,
        // first_uid and search. The second row is a reprint of the first: sequence 2, with
        // first_uid naming "one".
        for (const QStringList &values :
             {QStringList{"one", "4711", "12.ABC.345/01DE-35", "1", "",
                          "4711 loja nova rui 12.abc.345/01de-35 1234501 35"},
              QStringList{"again", "4711", "12.ABC.345/01DE-35", "2", "one",
                          "4711 loja nova rui 12.abc.345/01de-35 1234501 35"},
              QStringList{"other", "4712", "11.222.333/0001-81", "1", "",
                          "4712 loja nova rui 11.222.333/0001-81 11222333000181"}}) {
            QVERIFY(query.prepare(row));
            // Position 4 is first_uid, where an empty string has to become a real NULL: NULL is
            // how a first delivery is told from a reprint in this table.
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, i == 4 && values[i].isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                                 : QVariant(values[i]));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    }
    // The block above has already destroyed the connection object and its query. Qt requires that
    // before a connection is removed; otherwise it warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    Register reg(config);
    QVERIFY(reg.open());
    QCOMPARE(reg.schemaVersion(), 9);
    QCOMPARE(rows(reg), 3);
    // The old search text has this document with its mask or as bare digits, without the letters,
    // so the unmasked spelling is found only if the migration wrote the search texts anew. The two
    // hits are the note and its reprint.
    QCOMPARE(reg.search({QStringLiteral("12abc34501de35"), {}, {}}).size(), 2);
    QCOMPARE(reg.search({QStringLiteral("11222333/0001-81"), {}, {}}).size(), 1);
    // Three rows of 1000 cents each, of which the reprint adds nothing: 1000 + 1000 = 2000.
    QCOMPARE(reg.totalCents({}), 2000); // the reprint is the same note
    note::Note again = sampleNote(QStringLiteral("4711"));
    // No mask and a space at the end, yet it must match the stored 12.ABC.345/01DE-35. Two rows
    // have number 4711 and still one line comes back, as the reprint does not announce itself
    // again.
    again.cnpj = QStringLiteral("12ABC34501DE35 ");
    QCOMPARE(reg.duplicateLines(again).size(), 1);
    QVERIFY(reg.record(sampleNote(QStringLiteral("4713")), printed()).stored);
    QCOMPARE(rows(reg), 4);
}

// The first guarantor has a spouse, an accented name and an address of two lines; the second is a
// company with letters in its CNPJ and no spouse. Together they cover the filled and the empty
// fields of a guarantor.
note::Note guaranteedNote(const QString &numero)
{
    note::Note note = sampleNote(numero);
    note::Guarantor first{QStringLiteral("Márcia Fiadora"),
                          QStringLiteral("529.982.247-25"),
                          QStringLiteral("Av. Goiás, 10\r\nSetor Sul"),
                          true,
                          QStringLiteral("Otávio Consorte"),
                          QStringLiteral("111.444.777-35")};
    note::Guarantor second{
        QStringLiteral("Garantia Comercial Ltda."), QStringLiteral("12.ABC.345/01DE-35"), {}, false, {}, {}};
    note.avalistas = {first, second};
    return note;
}

// A register of schema version 3 (as the version before guarantors left it): its records
// stay as they were, and new ones carry their guarantors.
void TestRegister::schemaThreeMigratedWithItsRecords()
{
    const Config config = configIn(m_dir->path());
    QStringList uids;
    {
        Register reg(config);
        QVERIFY(reg.open());
        for (const QString &numero : {QStringLiteral("0001"), QStringLiteral("0002")})
            uids << reg.record(sampleNote(numero), printed()).uid;
        // Turns a current database back by hand: the column goes, and with it the row that says
        // step 4 was applied. The rows of the later steps stay, so the highest version in the
        // table does not show that anything is missing.
        QSqlQuery query(reg.database());
        QVERIFY(query.exec(QStringLiteral("ALTER TABLE notes DROP COLUMN guarantors")));
        QVERIFY(query.exec(QStringLiteral("DELETE FROM schema_version WHERE version = 4")));
    }
    Register reg(config);
    QVERIFY(reg.open());
    QCOMPARE(reg.schemaVersion(), 9);
    QCOMPARE(rows(reg), 2);
    QCOMPARE(reg.byUid(uids[0])->note, sampleNote(QStringLiteral("0001")));
    QCOMPARE(reg.byUid(uids[1])->note, sampleNote(QStringLiteral("0002")));
    QCOMPARE(reg.search({QStringLiteral("0002"), {}, {}}).size(), 1);
    // This insert needs the column dropped above, so it proves that open() put it back and did not
    // merely report version 9.
    const registry::Outcome added = reg.record(guaranteedNote(QStringLiteral("0003")), printed());
    QVERIFY(added.stored);
    QCOMPARE(reg.byUid(added.uid)->note.avalistas, guaranteedNote(QStringLiteral("0003")).avalistas);
}

// Each row searches for one spelling of something that stands only in the guarantors. The last row
// is a document that no guarantor has, so a search that matched everything would fail there.
void TestRegister::guarantorsStoredAndFound_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("found");
    QTest::newRow("guarantor's CPF without mask") << "52998224725" << true;
    QTest::newRow("guarantor's CPF with its mask") << "529.982.247-25" << true;
    QTest::newRow("guarantor's CPF half masked") << "529982247-25" << true;
    QTest::newRow("alphanumeric CNPJ in lower case, unmasked") << "12abc34501de35" << true;
    QTest::newRow("guarantor's name without accents") << "marcia fiadora" << true;
    QTest::newRow("spouse's name") << "OTAVIO" << true;
    QTest::newRow("spouse's CPF") << "11144477735" << true;
    QTest::newRow("someone else's CPF") << "39053344705" << false;
}

// Stored with the note (directly and through the journal when the database is away), read
// back whole, found by every spelling of their names and documents, offered for completion.
void TestRegister::guarantorsStoredAndFound()
{
    // Two notes with equal guarantors arrive by different ways: J-1 is journaled while the
    // database is blocked and replayed by the next open(), D-1 is written directly. A spelling
    // therefore finds both or neither, and a single hit would mean that one way builds a poorer
    // search text.
    QFETCH(QString, words);
    QFETCH(bool, found);
    Config config;
    QVERIFY(blockedRegister(config));
    {
        Register away(config);
        QVERIFY(!away.open());
        QVERIFY(!away.record(guaranteedNote(QStringLiteral("J-1")), printed()).stored);
    }
    QVERIFY(unblockRegister());
    Register reg(config);
    QVERIFY(reg.open());
    const registry::Outcome direct = reg.record(guaranteedNote(QStringLiteral("D-1")), printed());
    QVERIFY(direct.stored);
    QCOMPARE(reg.byUid(direct.uid)->note, guaranteedNote(QStringLiteral("D-1")));
    const QList<registry::Record> all = reg.search({});
    QCOMPARE(all.size(), 2);
    for (const registry::Record &record : all)
        QCOMPARE(record.note.avalistas, guaranteedNote(QStringLiteral("X")).avalistas);
    QCOMPARE(reg.search({words, {}, {}}).size(), found ? 2 : 0);
    const QList<note::Guarantor> known = reg.guarantors();
    // The two notes hold four guarantors between them, but the completion list names each person
    // once.
    QCOMPARE(known.size(), 2);
    QCOMPARE(known.front().conjugeNome, QStringLiteral("Otávio Consorte"));
}

// A record with sequence above 1 and no uid given is linked to the first delivery of its number:
// the third print points to the first, not to the second, and the reprint of number 2 is not drawn
// to number 1. A uid passed by the caller, as for fromList, sets the link even with sequence 1.
void TestRegister::reprintsLinkToTheFirstDelivery()
{
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    const QString first = reg.record(sampleNote(QStringLiteral("1")), printed(1)).uid;
    const QString second = reg.record(sampleNote(QStringLiteral("1")), printed(2)).uid;
    const QString third = reg.record(sampleNote(QStringLiteral("1")), printed(3)).uid;
    const QString other = reg.record(sampleNote(QStringLiteral("2")), printed(1)).uid;
    const QString otherReprint = reg.record(sampleNote(QStringLiteral("2")), printed(2)).uid;
    const QString fromList = reg.record(sampleNote(QStringLiteral("1")), printed(1), 7, first).uid;

    QVERIFY(reg.byUid(first)->firstUid.isEmpty());
    QCOMPARE(reg.byUid(second)->firstUid, first);
    QCOMPARE(reg.byUid(third)->firstUid, first);
    QVERIFY(reg.byUid(other)->firstUid.isEmpty());
    QCOMPARE(reg.byUid(otherReprint)->firstUid, other);
    QCOMPARE(reg.byUid(fromList)->firstUid, first);
    QCOMPARE(reg.byUid(fromList)->carneId, std::optional<qint64>(7));
    QCOMPARE(reg.byUid(first)->carneId, std::nullopt);
    QCOMPARE(rows(reg), 6); // a reprint is a record of its own
}

// The rule is to add one to the digits at the end and leave the rest alone: 0099 keeps its four
// places and becomes 0100, while 99 has to grow to 100. Without digits at the end there is no next
// number, and the result is empty.
void TestRegister::nextNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("next");
    QTest::newRow("0042") << "0042"
                          << "0043";
    QTest::newRow("H-4711") << "H-4711"
                            << "H-4712";
    QTest::newRow("0099 keeps the width") << "0099"
                                          << "0100";
    QTest::newRow("99 grows") << "99"
                              << "100";
    QTest::newRow("A9 grows") << "A9"
                              << "A10";
    QTest::newRow("only trailing digits count") << "12/2027-7"
                                                << "12/2027-8";
    // Twenty nines exceed the largest unsigned 64-bit value, about 1.8 × 10^19, so the carry has
    // to run over the digits as text; converting to an integer would fail here.
    QTest::newRow("long series beyond 64 bits") << "99999999999999999999"
                                                << "100000000000000000000";
    QTest::newRow("no trailing digits") << "12-A"
                                        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRegister::nextNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, next);
    QCOMPARE(registry::nextNumber(number), next);
}

void TestRegister::numberAfterACarne_data()
{
    QTest::addColumn<QStringList>("numbers"); // of the last delivery, recorded as a carnê or not
    QTest::addColumn<bool>("carne");
    QTest::addColumn<QString>("next");
    // A carnê's notes share a typed number followed by instalment and total, so the hint has to go
    // on from the typed part: NP77-12/12 gives NP77 and then NP78. Counting on from the last
    // digits would give NP77-12/13.
    QTest::newRow("NP77-01/12 .. 12/12: NP78") << QStringList{"NP77-01/12", "NP77-12/12"} << true << "NP78";
    QTest::newRow("a typed number with a hyphen")
        << QStringList{"H-4711-1/2", "H-4711-2/2"} << true << "H-4712";
    // Nothing stands before the instalment, so no number was typed that could be continued and the
    // hint stays empty.
    QTest::newRow("instalments without a typed number") << QStringList{"01/03", "03/03"} << true << "";
    // These are recorded with a carnê id, but the numbers have no instalment part, so the last one
    // simply counts on: 18 gives 19.
    QTest::newRow("a batch's own numbers") << QStringList{"17", "18"} << true << "19";
    // Looks like instalment 12 of 2027, but the note was recorded without a carnê id, so the whole
    // text is its number and its last digits count on.
    QTest::newRow("one note numbered like an instalment") << QStringList{"12/2027"} << false << "12/2028";
}

// The second Register has recorded nothing itself, so lastNumber() has to take the number, and
// whether it belonged to a carnê, from the stored rows.
void TestRegister::numberAfterACarne()
{
    QFETCH(QStringList, numbers);
    QFETCH(bool, carne);
    QFETCH(QString, next);
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    QList<note::Note> notes;
    for (const QString &number : numbers)
        notes << sampleNote(number);
    reg.recordAll(notes, printed(), carne ? std::optional<qint64>(5) : std::nullopt);
    // At the next start the hint comes from the register.
    Register again(configIn(m_dir->path()));
    QVERIFY(again.open());
    QCOMPARE(registry::nextNumber(again.lastNumber()), next);
}

// The expected numbers refer to the three notes that search() records: 1 and 2 for Banco de Goiás,
// issued in January and February, and H-77 for Cooperativa Sul, issued in March.
void TestRegister::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("numbers"); // newest first
    const QDate none;
    QTest::newRow("everything") << "" << none << none << QStringList{"H-77", "2", "1"};
    // All three notes have Goiás as their estado, yet H-77 is not expected: the state is not among
    // the searched texts, and the hits come from the payee's name.
    QTest::newRow("payee without accent") << "goias" << none << none << QStringList{"2", "1"};
    QTest::newRow("maker in capitals") << "ARAÚJO" << none << none << QStringList{"H-77"};
    QTest::newRow("document digits only") << "22222222000122" << none << none << QStringList{"H-77"};
    QTest::newRow("document as typed") << "11.111.111" << none << none << QStringList{"2", "1"};
    QTest::newRow("two words, both must match") << "goias jose" << none << none << QStringList{"1"};
    QTest::newRow("wildcards are literal") << "%" << none << none << QStringList{};
    QTest::newRow("number") << "h-77" << none << none << QStringList{"H-77"};
    QTest::newRow("period") << "" << QDate(2027, 2, 1) << QDate(2027, 2, 28) << QStringList{"2"};
    QTest::newRow("from only") << "" << QDate(2027, 2, 1) << none << QStringList{"H-77", "2"};
    QTest::newRow("part of a word") << "oia" << none << none << QStringList{"2", "1"};
    QTest::newRow("a short word beside a long one") << "sul ar" << none << none << QStringList{"H-77"};
    // Matches Maria and Araujo. Note 1 must stay out although its vencimento has "quarta" and its
    // extenso "Quarenta", so those two texts are not searched either.
    QTest::newRow("a short word alone") << "ar" << none << none << QStringList{"H-77", "2"};
    QTest::newRow("quotes are literal") << "\"goias" << none << none << QStringList{};
    // The middle word is looked for like the others and all words must match, so this finds
    // nothing. Passed on as an operator of the full-text query, OR would have found all three
    // notes.
    QTest::newRow("query words are literal") << "goias OR sul" << none << none << QStringList{};
    QTest::newRow("document as typed in a period")
        << "11.111.111" << QDate(2027, 2, 1) << none << QStringList{"2"};
}

void TestRegister::search()
{
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, numbers);
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    const QString goias = QStringLiteral("Banco de Goiás");
    note::Note one = sampleNote(QStringLiteral("1"), goias, QStringLiteral("11.111.111/0001-11"),
                                QStringLiteral("José Lima"), 100);
    one.issueDate = QDate(2027, 1, 10);
    note::Note two = sampleNote(QStringLiteral("2"), goias, QStringLiteral("11.111.111/0001-11"),
                                QStringLiteral("Maria Souza"), 250);
    two.issueDate = QDate(2027, 2, 10);
    // Cents of -1 stand for a note without a readable amount. In the row "everything" the total is
    // therefore 100 + 250 + 0 = 350, not 349.
    note::Note three = sampleNote(QStringLiteral("H-77"), QStringLiteral("Cooperativa Sul"),
                                  QStringLiteral("22.222.222/0001-22"), QStringLiteral("Ana Araujo"), -1);
    three.issueDate = QDate(2027, 3, 10);
    for (const note::Note &note : {one, two, three})
        QVERIFY(reg.record(note, printed()).stored);

    const registry::Filter filter{text, from, to};
    QStringList found;
    qint64 expected = 0;
    for (const registry::Record &record : reg.search(filter)) {
        found << record.note.numero;
        expected += qMax<qint64>(record.note.cents, 0);
    }
    QCOMPARE(found, numbers);
    QCOMPARE(reg.totalCents(filter), expected); // a note without an amount adds nothing
    // Counted on a connection of its own in another thread, as the list counts: the same.
    std::optional<Register::Count> apart;
    {
        // countApart() itself is called here, on the test's thread; only the function it returns
        // runs on the new one. Qt allows a database connection to be used only in the thread that
        // made it, so that function cannot borrow the register's.
        const std::unique_ptr<QThread> thread(QThread::create([&, count = reg.countApart(filter)] { apart = count(); }));
        thread->start();
        // Polled: under libfaketime a timed wait on a condition returns at once.
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
        // Joins the thread before apart is read and before the QThread is destroyed, which Qt does
        // not allow while it is still running.
        thread->wait();
    }
    QVERIFY(apart);
    QCOMPARE(apart->records, qint64(found.size()));
    QCOMPARE(apart->cents, expected);

    QSqlQuery list;
    QVERIFY(reg.prepareList(list, filter, int(Register::columns().indexOf(QStringLiteral("cents"))), false));
    int count = 0;
    while (list.next())
        ++count;
    QCOMPARE(count, numbers.size());

    // Words of three characters or more are found through the trigram index, never by
    // reading every row.
    QVERIFY(reg.prepareList(list, filter, 0, true));
    // Explains the very statement that prepareList() built, with its values bound again in the
    // same order. Column 3 of SQLite's plan is the readable text of each step.
    QSqlQuery plan(reg.database());
    QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + list.lastQuery()));
    const QVariantList bound = list.boundValues();
    for (int i = 0; i < bound.size(); ++i)
        plan.bindValue(i, bound[i]);
    QVERIFY(plan.exec());
    QStringList lines;
    while (plan.next())
        lines << plan.value(3).toString();
    const QStringList words = Register::searchWords(text);
    // A trigram index has nothing to look up for fewer than three characters. "sul ar" can still
    // go through it by way of "sul", while "ar" or "%" alone has to be answered without it.
    const bool indexed =
        std::any_of(words.cbegin(), words.cend(), [](const QString &word) { return word.size() >= 3; });
    const QString steps = lines.join(u'\n');
    QCOMPARE(steps.contains(QStringLiteral("VIRTUAL TABLE")), indexed);
    // contains() on the list compares whole lines, so this refuses a plain scan of the table
    // without tripping over longer steps that begin with the same words.
    QVERIFY2(!indexed || !lines.contains(QStringLiteral("SCAN note_search")), qPrintable(steps));
}

void TestRegister::payeeCounts_data()
{
    // The step is handed on unchanged to payeecounts::run(), so these strings are part of that
    // helper's interface and cannot be reworded here alone.
    QTest::addColumn<QString>("step");
    QTest::newRow("as recorded") << "recorded";
    QTest::newRow("rows changed behind it") << "changed";
    QTest::newRow("migrated from version 7") << "migrated";
}

// A one-word search counted from the payees' sums gives the scan's count and total.
void TestRegister::payeeCounts()
{
    QFETCH(QString, step);
    payeecounts::run(configIn(m_dir->path()), step, true);
}

// A duplicate is the same number for the same payee document, whatever the issue date: the asking
// note is dated 2024 and still matches. Another CNPJ or another number gives no line, and neither
// does an empty number, as notes without one would otherwise all be duplicates of each other.
void TestRegister::duplicateNumberAnnounced()
{
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    note::Note issued = sampleNote(QStringLiteral("4711"));
    issued.issueDate = QDate(2027, 3, 12);
    QVERIFY(reg.record(issued, printed()).stored);
    issued.issueDate = QDate(2027, 4, 1);
    QVERIFY(reg.record(issued, printed()).stored); // the first issue is the one named

    note::Note again = sampleNote(QStringLiteral("4711"));
    QCOMPARE(reg.duplicateLines(again),
             QStringList{QStringLiteral("A nota nº 4711 já foi emitida em 12/03/2027 para Banco do Cerrado "
                                        "S.A.; imprimir assim mesmo?")});
    again.cnpj = QStringLiteral("98.765.432/0001-10");
    QCOMPARE(reg.duplicateLines(again), QStringList{});
    QCOMPARE(reg.duplicateLines(sampleNote(QStringLiteral("4712"))), QStringList{});
    QCOMPARE(reg.duplicateLines(sampleNote(QString())), QStringList{});
}

// Names are compared without case and accents, and the latest record of a name supplies both its
// spelling and its details. So "Banco de Goiás" gives way to "BANCO DE GOIAS" with document 2, and
// José Lima, recorded first and last, comes first among the makers with his new address.
void TestRegister::completionsMostRecentFirst()
{
    Register reg(configIn(m_dir->path()));
    QVERIFY(reg.open());
    note::Note old = sampleNote(QStringLiteral("1"), QStringLiteral("Banco de Goiás"), QStringLiteral("1"),
                                QStringLiteral("José Lima"));
    old.endereco = QStringLiteral("Rua Velha");
    note::Note recent = sampleNote(QStringLiteral("2"), QStringLiteral("BANCO DE GOIAS"), QStringLiteral("2"),
                                   QStringLiteral("Maria Souza"));
    note::Note moved = sampleNote(QStringLiteral("3"), QStringLiteral("Cooperativa"), QStringLiteral("3"),
                                  QStringLiteral("José Lima"));
    moved.endereco = QStringLiteral("Rua Nova");
    for (const note::Note &note : {old, recent, moved})
        QVERIFY(reg.record(note, printed()).stored);

    const QList<registry::Payee> payees = reg.payees();
    QCOMPARE(payees.size(), 2);
    QCOMPARE(payees[0].name, QStringLiteral("Cooperativa"));
    QCOMPARE(payees[1].name, QStringLiteral("BANCO DE GOIAS")); // one per folded name, the latest
    QCOMPARE(payees[1].cnpj, QStringLiteral("2"));
    const QList<registry::Maker> makers = reg.makers();
    QCOMPARE(makers.size(), 2);
    QCOMPARE(makers[0].name, QStringLiteral("José Lima"));
    QCOMPARE(makers[0].address, QStringLiteral("Rua Nova"));
    QCOMPARE(makers[1].name, QStringLiteral("Maria Souza"));
}

// A fault makes the data folder unwritable after a first good record: the database and the
// journal beside it. The record is journaled in the state folder instead, and undoing the
// fault lets it through, once.
struct Fault
{
    QString skip; // why this row cannot run here
    // Puts the fault in place and tells whether it took hold; the test calls it after the first
    // good record. It is separate from making the Fault, because preparations such as a mount have
    // to come before the database is created.
    std::function<bool()> apply;
    // Takes the fault away but leaves the data folder and its records usable, as the next Register
    // opens them.
    std::function<void()> undo;
    QStringList mounted; // folders with a file system of the test's own, unmounted at the end
};
// Lets Qt Test carry the function in a data column as a QVariant. It is declared on the full type
// because FaultMaker below is merely another name for it.
Q_DECLARE_METATYPE(std::function<Fault(const QString &)>)

using FaultMaker = std::function<Fault(const QString &)>;

namespace {

// Needs root and fails otherwise. Whoever calls it has to see that the folder is unmounted, or the
// temporary folder cannot be removed.
bool mountTmpfs(const QString &folder, const QString &size)
{
    return run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
}

// The lazy unmount detaches the folder at once even if a file in it is still open. The result is
// ignored, because this serves clean-up, where nothing more could be done.
void unmount(const QString &folder)
{
    run(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
}

// `folder` read-only whoever writes: permission bits do not stop root, a read-only bind mount
// of the folder on itself does.
Fault readOnly(const QString &folder)
{
    Fault fault;
    // Chosen by the effective user, because each way works for one of them only: an ordinary user
    // may not mount, and root writes past the permission bits.
    if (geteuid() == 0) {
        fault.apply = [folder] {
            // Two steps, because the kernel does not reliably take the read-only flag together
            // with the bind itself; the remount is what makes it hold.
            return run(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder}) &&
                   run(QStringLiteral("mount"),
                       {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), folder});
        };
        fault.undo = [folder] { unmount(folder); };
        return fault;
    }
    // Both levels are needed. Without write permission on the folder no new journal, -wal or -shm
    // can be created, but files already there could still be written, so they lose it too. Execute
    // stays on the folder, or its files could not even be reached to be read.
    fault.apply = [folder] {
        bool ok = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            ok = ok && QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner);
        return ok;
    };
    // Gives back 0700 for the folder and 0600 for its files, the modes that the register itself
    // keeps.
    fault.undo = [folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::setPermissions(folder + u'/' + name, QFile::ReadOwner | QFile::WriteOwner);
    };
    return fault;
}

} // namespace

// The cause is a lower-case word that the Portuguese error must contain, so each fault has to be
// reported as what it is: missing permission or a full disk.
void TestRegister::faults_data()
{
    QTest::addColumn<FaultMaker>("make");
    QTest::addColumn<QString>("cause");

    QTest::newRow("read-only data folder") << FaultMaker(readOnly) << QStringLiteral("permissão");

    // Lowers only the soft limit, so undo can raise it to the hard one again without privileges.
    // The limit holds for each file separately, and the short journal of a single note still fits
    // under 4096 bytes, so the record can be written ahead.
    QTest::newRow("disk full: file-size limit") << FaultMaker([](const QString &) {
        Fault fault;
        fault.apply = [] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096; // every database page lies beyond it
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        };
        fault.undo = [] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        return fault;
    }) << QStringLiteral("disco");

    QTest::newRow("disk full: a small file system") << FaultMaker([](const QString &folder) {
        Fault fault;
        const QString filler = folder + QStringLiteral("/filler");
        fault.apply = [folder, filler] {
            // Never fill anything but the small tmpfs just mounted.
            struct statfs info
            {
            };
            // The folder must be a tmpfs and no larger than 1 MiB. The one mounted below has 512
            // KiB; if that mount is absent, the check fails and apply() gives up before a byte is
            // written.
            if (statfs(QFile::encodeName(folder).constData(), &info) != 0 || info.f_type != TMPFS_MAGIC ||
                qint64(info.f_blocks) * qint64(info.f_bsize) > 1024 * 1024)
                return false;
            QFile file(filler);
            // Unbuffered, so each write reaches the file system and reports a full disk itself,
            // instead of resting in QFile's buffer until the file is closed.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            const QByteArray block(4096, 'x');
            // The loop could write 1024 × 4096 bytes = 4 MiB, eight times the file system, so it
            // ends at the first block that no longer fits.
            for (int i = 0; i < 1024 && file.write(block) == block.size(); ++i) {
            }
            return true;
        };
        // Removes the filler alone: the database lies on the same tmpfs and would be lost with it,
        // so the unmounting waits until the test ends.
        fault.undo = [filler] { QFile::remove(filler); };
        // Mounted while the row is being made, before the register creates its files. A mount made
        // later would cover the database and the first record.
        if (geteuid() != 0 || !mountTmpfs(folder, QStringLiteral("512k")))
            fault.skip = QStringLiteral("tmpfs cannot be mounted here");
        else
            fault.mounted << folder;
        return fault;
    }) << QStringLiteral("disco");
}

void TestRegister::faults()
{
    QFETCH(FaultMaker, make);
    QFETCH(QString, cause);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(folder));
    Fault fault = make(folder);
    // Set up before the skip and the checks, since QSKIP and a failing QVERIFY return from the
    // function. The registers are declared after it and so are destroyed first, which closes their
    // files before the folder is unmounted.
    const auto unmountAtEnd = qScopeGuard([&] {
        for (const QString &mounted : std::as_const(fault.mounted))
            unmount(mounted);
    });
    if (!fault.skip.isEmpty())
        QSKIP(qPrintable(fault.skip));

    const Config config = configIn(folder); // the journal next to the database
    {
        Register reg(config);
        QVERIFY(reg.open());
        QVERIFY(reg.record(sampleNote(QStringLiteral("1")), printed()).stored);
    }
    {
        // Open files keep writing past a changed permission: the fault is there before the
        // register opens, as at a start.
        QVERIFY(fault.apply());
        Register reg(config);
        // An hour between retries, so no attempt in the background can change the pending count or
        // raise a second signal while the test looks.
        reg.setRetryInterval(3600 * 1000);
        // The result is left unchecked: whether the database can be opened at all depends on the
        // fault, and the record has to be kept either way.
        reg.open();
        QSignalSpy failed(&reg, &Register::failed);
        QString error;
        // The order of a delivery written ahead: intend() opens it, add() journals the notes,
        // seal() marks them complete, and only then does the job go out; delivered() adds the
        // outcome and tries the database. A crash between the steps can thus be told apart at the
        // next start.
        const std::unique_ptr<registry::Intent> intent = reg.intend(printed(), std::nullopt, &error);
        QVERIFY2(intent, qPrintable(error));
        QVERIFY2(intent->add({sampleNote(QStringLiteral("2"))}, &error) && intent->seal(&error),
                 qPrintable(error));
        const registry::Outcome outcome = intent->delivered(printed());
        QVERIFY(!outcome.stored);
        QVERIFY2(outcome.error.toLower().contains(cause), qPrintable(outcome.error));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(reg.pending(), 1);
        QCOMPARE(reg.unjournaled(), 0); // it waits in a journal, not only in memory
        // The program ends with the fault still there.
    }
    fault.undo();
    Register next(config);
    // This open() replays the journal. Two rows, with number 2 just once, show that the failed
    // attempt left nothing half written that the replay then doubled.
    QVERIFY(next.open());
    QCOMPARE(next.pending(), 0);
    QCOMPARE(rows(next), 2);
    QCOMPARE(rows(next, QStringLiteral("2")), 1);
    QCOMPARE(pragma(next, QStringLiteral("integrity_check")), QStringLiteral("ok"));
    QCOMPARE(QFileInfo(config.fallbackJournalFile()).size(), 0);
}

// Neither the data folder nor the state folder takes a line: a delivery cannot be written
// ahead, and says why; a record of one that left waits in memory until the database takes it.
void TestRegister::nothingJournaledAnywhere()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    // The place the journal falls back to. It is created beforehand so that it can be made
    // read-only; as a missing folder it could still be created.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/notapromissoria");
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(state));
    const Config config = configIn(folder);
    {
        Register reg(config);
        QVERIFY(reg.open());
        QVERIFY(reg.record(sampleNote(QStringLiteral("1")), printed()).stored);
    }
    Fault data = readOnly(folder);
    Fault fallback = readOnly(state);
    QVERIFY(data.apply() && fallback.apply());
    // Covers the early returns of the checks below: folders left read-only could not be deleted
    // with the temporary folder.
    auto undo = qScopeGuard([&] {
        fallback.undo();
        data.undo();
    });
    Register reg(config);
    reg.setRetryInterval(3600 * 1000);
    reg.open();
    QString error;
    // No Intent comes back when no journal takes a line, so the caller learns before anything is
    // printed. The error names both folders, as either one would do once it is writable again.
    QVERIFY(!reg.intend(printed(), std::nullopt, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(folder)) &&
                 error.contains(QDir::toNativeSeparators(state)),
             qPrintable(error));
    const registry::Outcome outcome = reg.record(sampleNote(QStringLiteral("2")), printed());
    QVERIFY(!outcome.stored);
    // The word "diário" appears in the error when the journal failed too;
    // journalReplayedAtNextStart checks that it is absent when the record was journaled.
    QVERIFY2(outcome.error.contains(QStringLiteral("diário")), qPrintable(outcome.error));
    QCOMPARE(reg.unjournaled(), 1);
    // Dismissed because the test lifts both faults itself here; flush() has to run while the
    // folders are writable and the register is still alive.
    undo.dismiss();
    fallback.undo();
    data.undo();
    QVERIFY(reg.flush(&error));
    QCOMPARE(reg.unjournaled(), 0);
    QCOMPARE(rows(reg, QStringLiteral("2")), 1);
}

void TestRegister::journalReplayedAtNextStart()
{
    Config config;
    QVERIFY(blockedRegister(config));
    {
        Register reg(config);
        QString error;
        QVERIFY(!reg.open(&error));
        QVERIFY(!error.isEmpty());
        for (const QString &numero : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            const registry::Outcome outcome = reg.record(sampleNote(numero), printed());
            QVERIFY(!outcome.stored);
            QVERIFY(!outcome.error.contains(QStringLiteral("diário")));
        }
        QCOMPARE(reg.pending(), 3);
        // The database cannot be asked here, so the announcement must come from the records still
        // waiting; otherwise a number could be given twice while the server or disk is away.
        QCOMPARE(reg.duplicateLines(sampleNote(QStringLiteral("2"))).size(), 1); // queued ones count
    }
    QFile journal(config.journalPath);
    // The register above is closed, so its three lines are complete and the ones added here follow
    // them.
    QVERIFY(journal.open(QIODevice::Append));
    // Lines as QJsonDocument writes them (keys in order, a space after a colon), one of them
    // written already.
    for (const QString &numero : {QStringLiteral("L"), QStringLiteral("X")}) {
        // A line of the older form: bare JSON without length, checksum or tag. L has to be
        // replayed, while X is followed by its "done" line and must not appear again.
        const QJsonObject note{{QStringLiteral("numero"), numero},
                               {QStringLiteral("cents"), 100.0},
                               {QStringLiteral("issue"), QStringLiteral("2027-03-01")}};
        const QJsonObject line{{QStringLiteral("uid"), QStringLiteral("legacy-") + numero},
                               {QStringLiteral("at"), QStringLiteral("2027-03-01T10:00:00.000Z")},
                               {QStringLiteral("user"), QStringLiteral("ana")},
                               {QStringLiteral("note"), note},
                               {QStringLiteral("copies"), 1},
                               {QStringLiteral("seq"), 1}};
        journal.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    journal.write("{\"done\": \"legacy-X\"}\n");
    // A line cut short when the program died in the middle of writing it.
    journal.write("{\"uid\":\"cut-short\",\"note\":{\"num");
    journal.close();

    QVERIFY(unblockRegister());
    Register next(config);
    QVERIFY(next.open());
    QCOMPARE(next.pending(), 0);
    QStringList numbers;
    for (const registry::Record &record : next.search({}))
        numbers << record.note.numero;
    // Five uids were begun in the journal after the three notes' lines are counted with L and X,
    // or six with the cut one; four become rows. X was already written, and the cut line cannot be
    // read but must not keep the rest from being replayed.
    QCOMPARE(numbers, (QStringList{"L", "3", "2", "1"}));
    QCOMPARE(next.byUid(QStringLiteral("legacy-L"))->userName, QStringLiteral("ana"));
    QCOMPARE(QFileInfo(config.journalPath).size(), 0);
}

void TestRegister::manyNotesOfOneDelivery()
{
    QList<note::Note> notes;
    for (int i = 1; i <= 560; ++i)
        notes << sampleNote(QString::number(i));
    // Texts the journal must escape, and a note without a due date.
    notes[7].emitente = QStringLiteral("Zé \"Quote\" \\ back\tslash \x01 \U0001F600");
    notes[8].endereco = QStringLiteral("Rua \"B\"\r\n\\Centro\\");
    notes[9].dueDate = QDate();
    notes[9].vencimento.clear();

    // Unreachable first: every note is queued and journaled, and written once at the next open.
    Config config;
    QVERIFY(blockedRegister(config));
    const QString firstPart = config.journalPath + QStringLiteral(".first");
    const QString whole = config.journalPath + QStringLiteral(".whole");
    QList<registry::Outcome> outcomes;
    {
        Register reg(config);
        QVERIFY(!reg.open());
        outcomes = reg.recordAll(notes.mid(0, 300), printed(), 9);
        QCOMPARE(outcomes.size(), 300);
        // Copied while the register is still open, so the lines must already be in the file when
        // recordAll() returns. This copy ends after the first delivery of 300; the second one
        // holds all 560.
        QVERIFY(QFile::copy(config.journalPath, firstPart));
        outcomes += reg.recordAll(notes.mid(300), printed(), 11);
        QCOMPARE(outcomes.size(), notes.size());
        QVERIFY(std::none_of(outcomes.cbegin(), outcomes.cend(),
                             [](const registry::Outcome &o) { return o.stored; }));
        QCOMPARE(reg.pending(), 560);
        QVERIFY(QFile::copy(config.journalPath, whole));
    }
    QVERIFY(unblockRegister());
    Register reg(config);
    int transactions = 0;
    // Runs the replay with the shorter and the whole journal, passing the two row counts that
    // belong to them. The connection details stay in reg, which is used again below.
    journalreplay::replayOverWrittenRows(config, firstPart, whole, 300, 560, reg, transactions);
    // A failed check inside a helper returns from the helper alone, so the test has to look for
    // the failure itself and stop.
    if (QTest::currentTestFailed())
        return;
    // The first and last note, both sides of the border between the two deliveries at 299 and 300,
    // and the three notes altered above. Carnê 9 ends at index 299, and 300 is the first of carnê
    // 11.
    for (const int i : {0, 7, 8, 9, 299, 300, 559}) {
        const auto record = reg.byUid(outcomes[i].uid);
        QVERIFY(record);
        QCOMPARE(record->note, notes[i]);
        QCOMPARE(record->carneId, std::optional<qint64>(i < 300 ? 9 : 11));
        QCOMPARE(record->delivery.copies, 2);
        QCOMPARE(record->delivery.jobId, 17);
        QCOMPARE(record->delivery.kind, report::Delivery::Kind::Printed);
    }

    // Reachable: the next delivery of many is stored at once.
    const QList<registry::Outcome> stored = reg.recordAll(notes.mid(0, 50), printed(), 10);
    QVERIFY(std::all_of(stored.cbegin(), stored.cend(), [](const registry::Outcome &o) { return o.stored; }));
    QCOMPARE(transactions, 2);

    QSet<QString> uids;
    QMap<qint64, int> perCarne;
    // The limit of 1000 lies above the 610 rows expected, so a doubled record would show up as a
    // wrong count per carnê instead of being cut off.
    for (const registry::Record &record : reg.search({}, 1000)) {
        uids.insert(record.uid);
        ++perCarne[record.carneId.value_or(-1)];
    }
    QCOMPARE(uids.size(), 610);
    QCOMPARE(perCarne.value(9), 300);
    QCOMPARE(perCarne.value(11), 260);
    QCOMPARE(perCarne.value(10), 50);
    // What a search reads is the rows' own.
    QSqlQuery query(reg.database());
    // The join counts rows whose copy in note_search agrees in text, date and cents; the second
    // number counts the copies themselves. Both being 610 = 560 + 50 means that no row lacks its
    // copy and no copy is left over.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM note_search) FROM notes n "
                                      "JOIN note_search s ON s.id = n.id AND s.search = n.search AND "
                                      "s.issue_date = n.issue_date AND s.cents = n.cents")) &&
            query.next());
    QCOMPARE(query.value(0).toInt(), 610);
    QCOMPARE(query.value(1).toInt(), 610);
    // The altered note stands at index 7, so it belongs to the first 300 and again to the 50
    // recorded afterwards.
    QCOMPARE(reg.search({QStringLiteral("zé \"quote\""), {}, {}}).size(), 2); // recorded twice
}

// The journal as a run left it while the database could not be reached: one delivery of 300
// notes written ahead (sealed, then its outcome), cut short or damaged where a crash or a bad
// sector would. The next record goes on a line of its own; at the next start the delivery is
// written whole, marked uncertain, or not at all, as far as its lines tell.
void TestRegister::tornJournal_data()
{
    QTest::addColumn<QByteArray>("tear"); // the line torn: R (a record, the 150th), S or D
    QTest::addColumn<bool>("cut");        // cut short there, else one byte of it changed
    QTest::addColumn<int>("written");     // of the 300
    QTest::addColumn<bool>("uncertain");
    QTest::newRow("whole") << QByteArray() << true << 300 << false;
    // Cutting drops everything behind the tear as well, so the seal and the outcome are gone.
    // Without a seal the job cannot have been sent, and none of the 300 is written.
    QTest::newRow("cut inside a record: never sealed, never left") << QByteArray("R") << true << 0 << false;
    QTest::newRow("cut inside the seal: never left") << QByteArray("S") << true << 0 << false;
    QTest::newRow("cut inside the outcome: the job may have printed")
        << QByteArray("D") << true << 300 << true;
    QTest::newRow("a changed byte in a record of a delivered note")
        << QByteArray("R") << false << 299 << false;
    // The seal is whole but the outcome fails its checksum, so it is known that the job may have
    // left and not how it ended: all 300 are written and marked uncertain.
    QTest::newRow("a changed byte in the outcome") << QByteArray("D") << false << 300 << true;
}

void TestRegister::tornJournal()
{
    QFETCH(QByteArray, tear);
    QFETCH(bool, cut);
    QFETCH(int, written);
    QFETCH(bool, uncertain);
    Config config;
    QVERIFY(blockedRegister(config));
    {
        Register reg(config);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        QList<note::Note> notes;
        for (int i = 1; i <= 300; ++i)
            notes << sampleNote(QStringLiteral("T-%1").arg(i));
        const std::unique_ptr<registry::Intent> intent = reg.intend(printed(), 5);
        QVERIFY(intent && intent->add(notes) && intent->seal());
        QVERIFY(!intent->delivered(printed()).stored);
    }
    QFile journal(config.journalPath);
    QVERIFY(journal.open(QIODevice::ReadWrite));
    QByteArray bytes = journal.readAll();
    if (!tear.isEmpty()) {
        // Lines are "<length> <crc> <tag> <intent> <json>".
        qsizetype at = 0;
        int records = 0;
        // Walks line by line, with at on the start of the current one. For tag R the counter rises
        // until the 150th record; S and D stop at their first line. The break skips the step to
        // the next line, so at still points to the line to be torn.
        for (qsizetype end; (end = bytes.indexOf('\n', at)) >= 0; at = end + 1) {
            const QByteArray tag = bytes.mid(at, end - at).split(' ').value(2);
            if (tag == tear && (tag != "R" || ++records == 150))
                break;
        }
        // Half way between the line's start and its end: for a line from 100 to a newline at 300
        // this is 200, which lies well past the length, checksum and tag in front.
        const qsizetype middle = at + (bytes.indexOf('\n', at) - at) / 2;
        if (cut)
            bytes.truncate(middle);
        else
            bytes[middle] = bytes[middle] == 'x' ? 'y' : 'x';
        // Emptied first, because after a cut the new contents are shorter and the old end would
        // otherwise remain behind them.
        QVERIFY(journal.resize(0));
        journal.write(bytes);
    }
    // Closing writes out what QFile still buffers, before the next Register reads and extends the
    // journal.
    journal.close();
    {
        // A record appended after the tear: on a line of its own, not glued to the torn one.
        Register reg(config);
        reg.setRetryInterval(3600 * 1000);
        QVERIFY(!reg.open());
        QVERIFY(!reg.record(sampleNote(QStringLiteral("after")), printed()).stored);
    }
    QVERIFY(unblockRegister());
    Register next(config);
    QVERIFY(next.open());
    QCOMPARE(next.pending(), 0);
    QCOMPARE(rows(next, QStringLiteral("after")), 1);
    QSqlQuery query(next.database());
    // Rows, rows marked uncertain, and different numbers; the first and third being equal means
    // nothing was written twice. The pattern leaves out the note "after". With no rows SUM gives
    // NULL, which toInt() turns into the 0 expected.
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), SUM(uncertain), COUNT(DISTINCT numero) FROM notes "
                                      "WHERE numero LIKE 'T-%'")) &&
            query.next());
    QCOMPARE(query.value(0).toInt(), written);
    QCOMPARE(query.value(2).toInt(), written);
    QCOMPARE(query.value(1).toInt(), uncertain ? written : 0);
    // Everything settled has left the journal.
    QCOMPARE(QFileInfo(config.journalPath).size(), 0);
}

// Only the owner reads the register, whatever the umask: the data folder 0700, the database,
// its -wal and -shm, the journal and the settings file 0600, also where an earlier version
// left them readable by all.
void TestRegister::onlyTheOwnerReads()
{
    // The umask, the environment and the test mode belong to the whole process, so the guard below
    // puts them back for the tests that follow, also when a check fails.
    const mode_t umaskBefore = umask(022);
    // In test mode Qt ignores XDG_DATA_HOME and XDG_CONFIG_HOME, so it has to be off for the two
    // folders set below to count.
    QStandardPaths::setTestModeEnabled(false);
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        umask(umaskBefore);
        qputenv("XDG_DATA_HOME", dataBefore);
        qputenv("XDG_CONFIG_HOME", configBefore);
        QStandardPaths::setTestModeEnabled(true);
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const QString folder = QFileInfo(registry::defaultSqlitePath()).absolutePath();
    // Checked before anything is created or changed: if the redirection failed, the next lines
    // would alter the permissions of the user's real data folder.
    QVERIFY(folder.startsWith(m_dir->path()));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755))); // rwxr-xr-x, as a mkdir under 022
    // Gives the nine permission bits, or -1 for a file that does not exist, so a missing file
    // fails the comparison instead of passing unnoticed.
    const auto mode = [](const QString &path) {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };

    Register reg(Config{});
    QVERIFY(reg.open());
    int journalMode = -1;
    // The journal is looked at while the record's lines are in it, since it may be emptied or gone
    // once the record is stored. If the stage were not reached, journalMode would stay -1 and the
    // last check would fail.
    reg.setStageHook([&](Register::Stage stage) {
        if (stage == Register::Stage::Sealed)
            journalMode = mode(reg.config().journalFile());
    });
    QVERIFY(reg.record(sampleNote(QStringLiteral("1")), printed()).stored);
    QCOMPARE(mode(folder), 0700);
    // Has to happen while reg is open: SQLite removes the -wal and -shm files when the last
    // connection closes.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QCOMPARE(mode(registry::defaultSqlitePath() + suffix), 0600);
    QCOMPARE(journalMode, 0600);

    {
        // The block ends the settings object, which writes the file, before its mode is read.
        const auto settings = appsettings::open();
        Config{}.save(*settings);
    }
    QCOMPARE(mode(appsettings::fileName()), 0600);
    QCOMPARE(mode(QFileInfo(appsettings::fileName()).absolutePath()), 0700);
}

void TestRegister::killedMidRecord_data()
{
    QTest::addColumn<QString>("crash");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("killAfter"); // lines read, for a kill from outside
    QTest::addColumn<bool>("carne");    // the notes as one delivery written ahead
    QTest::addColumn<int>("uncertain"); // of the carnê's notes
    // The child dies at the last of its notes: with a count of 3, two are reported as stored and
    // K-3 is caught half way, yet has to be found afterwards.
    QTest::newRow("after the journal, before the database") << "sealed" << 3 << 0 << false << 0;
    QTest::newRow("inside the transaction") << "inserted" << 3 << 0 << false << 0;
    // There are far more notes than the child can record before 40 lines have been read, so the
    // kill hits it at work, at whatever step it happens to be.
    QTest::newRow("at a moment chosen from outside") << "" << 100000 << 40 << false << 0;
    // A carnê of 120 printed from the window: all of its notes or none, never a part.
    QTest::newRow("a carnê, sealed, before the spooler's answer") << "sealed" << 120 << 0 << true << 120;
    // With its outcome in the journal the delivery is known to have succeeded, so the 120 notes
    // are written at the next start without the mark. In the row before, the seal alone leaves
    // that open and all 120 carry it.
    QTest::newRow("a carnê, its outcome journaled") << "delivered" << 120 << 0 << true << 0;
    QTest::newRow("a carnê, inside its transaction") << "inserted" << 120 << 0 << true << 0;
}

void TestRegister::killedMidRecord()
{
    QFETCH(QString, crash);
    QFETCH(int, count);
    QFETCH(int, killAfter);
    QFETCH(bool, carne);
    QFETCH(int, uncertain);
    const Config config = configIn(m_dir->path());
    QProcess child;
    QStringList arguments{QStringLiteral("--sqlite"), config.databaseFile(),   QStringLiteral("--journal"),
                          config.journalFile(),       QStringLiteral("--tag"), QStringLiteral("K"),
                          QStringLiteral("--count"),  QString::number(count)};
    if (!crash.isEmpty())
        arguments << QStringLiteral("--crash") << crash;
    if (carne)
        arguments << QStringLiteral("--carne");
    child.start(QStringLiteral(REGISTER_CHILD), arguments);
    QVERIFY(child.waitForStarted());
    QStringList reported;
    QElapsedTimer clock;
    clock.start();
    // Reads in short waits so that a kill from outside comes soon after the wanted line, and gives
    // up after 60 seconds. canReadLine() takes whole lines only, so a line cut by the kill is not
    // mistaken for a number.
    while (child.state() == QProcess::Running && clock.elapsed() < 60000) {
        child.waitForReadyRead(200);
        while (child.canReadLine())
            reported << QString::fromUtf8(child.readLine()).trimmed();
        if (killAfter > 0 && reported.size() >= killAfter)
            child.kill(); // SIGKILL
    }
    if (child.state() != QProcess::NotRunning)
        QVERIFY(child.waitForFinished(10000));
    // Lines that arrived between the last pass and the child's end count as well: each of them is
    // a promise that has to be checked.
    while (child.canReadLine())
        reported << QString::fromUtf8(child.readLine()).trimmed();
    // A normal exit would mean that the child finished without reaching the stage, and the checks
    // below would prove nothing.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    Register after(config);
    QVERIFY(after.open());
    QCOMPARE(pragma(after, QStringLiteral("integrity_check")), QStringLiteral("ok"));
    for (const QString &line : std::as_const(reported)) {
        // A line "stored <number>" says that the record is kept, so the number, from the seventh
        // character on, must have exactly one row after the kill. More rows than lines are
        // allowed, as a note may be committed before its line gets out.
        QVERIFY(line.startsWith(QStringLiteral("stored ")));
        QCOMPARE(rows(after, line.mid(7)), 1);
    }
    if (!crash.isEmpty()) {
        // The notes that were being recorded when the desk died are there too, once.
        QCOMPARE(reported.size(), carne ? 0 : count - 1);
        QCOMPARE(rows(after, QStringLiteral("K-%1").arg(count)), 1);
    }
    // The carnê is replayed as a whole: all 120 rows under a single carnê id, with the uncertain
    // mark on all of them or none.
    if (carne) {
        QCOMPARE(rows(after), count);
        QSqlQuery marked(after.database());
        QVERIFY(marked.exec(QStringLiteral("SELECT SUM(uncertain), COUNT(DISTINCT carne_id) FROM notes")) &&
                marked.next());
        QCOMPARE(marked.value(0).toInt(), uncertain);
        QCOMPARE(marked.value(1).toInt(), 1);
    }
    QSqlQuery duplicates(after.database());
    // Looks for any number with more than one row. This also covers notes that were committed
    // while their lines still stood in the journal, which the replay must recognise as written.
    QVERIFY(duplicates.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT numero FROM notes GROUP BY numero "
                                           "HAVING COUNT(*) > 1) d")) &&
            duplicates.next());
    QCOMPARE(duplicates.value(0).toInt(), 0);
    QCOMPARE(QFileInfo(config.journalFile()).size(), 0);
}

QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"

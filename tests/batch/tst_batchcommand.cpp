// The command line as users run it: the real binary, with no display, under pt_BR.
#include "pdftext.h"
#include "printsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run runProgram(const QString &directory, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_NUMERIC", "LC_TIME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral(NP_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Note i (from 1) of a generated file: its own number, client, due date and amount; each
// row takes two lines (the address has two).
QByteArray rows(int count, int badRow = 0)
{
    QByteArray csv = "numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\r\n";
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
        const QByteArray amount = i == badRow ? "12.50" : QByteArray::number(i) + "," + QByteArray::number(i % 100).rightJustified(2, '0');
        csv += "N-" + n + ";" + QDate(2027, 1, 1).addDays(i).toString("dd/MM/yyyy").toLatin1() +
               ";Anápolis;GO;Loja Central Ltda;12.345.678/0001-90;Cliente " + n + ";123.456.789-09;" + amount +
               ";\"Rua " + n + ", 10\r\nCentro\"\r\n";
    }
    return csv;
}

QStringList filesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

const PdfWord *findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

constexpr double kPointsPerMm = 72 / 25.4;

} // namespace

class tst_BatchCommand : public QObject
{
    Q_OBJECT

private slots:
    void refusedWritesNothing_data();
    void refusedWritesNothing();
    void helpAndVersion_data();
    void helpAndVersion();
    void thousandNotesFirstAndLastPage();
    void twoNotesPerPageAtTheirPlaces();
    void printsOneJob();
    void stoppedQueueHoldsTheJob();
    void refusedPrintsNoJob_data();
    void refusedPrintsNoJob();
};

void tst_BatchCommand::refusedWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("csv"); // written as NOTAS.csv
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the first line on stderr
    QTest::addColumn<bool>("oldPdf");     // an OUT.pdf from before, to be left as it was

    const QStringList pdf{"--pdf", "OUT.pdf", "NOTAS.csv"};
    QTest::newRow("bad amount") << pdf << QByteArray("numero;valor\n1;10,00\n2;12.50\n") << 2
                                << "NOTAS.csv:3: valor \"12.50\" não é um valor válido" << false;
    QTest::newRow("bad amount in the 1000th row, an old OUT.pdf stays")
        << pdf << rows(1000, 1000) << 2 << "NOTAS.csv:2000: valor \"12.50\" não é um valor válido" << true;
    QTest::newRow("bad date") << pdf << QByteArray("numero;vencimento\n1;30/02/2027\n") << 2
                              << "NOTAS.csv:2: vencimento \"30/02/2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)"
                              << false;
    QTest::newRow("amount out of range") << pdf << QByteArray("numero;valor\n1;1000000\n") << 2
                                         << "NOTAS.csv:2: valor \"1000000\" está fora do intervalo permitido (de 0 a 999.999,99)"
                                         << false;
    QTest::newRow("empty file") << pdf << QByteArray("") << 2
                                << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)" << true;
    QTest::newRow("missing file") << QStringList{"--pdf", "OUT.pdf", "NENHUM.csv"} << QByteArray() << 2
                                  << "NENHUM.csv: não foi possível ler o arquivo (No such file or directory)" << false;
    QTest::newRow("no output") << QStringList{"NOTAS.csv"} << rows(1) << 2
                               << "notapromissoria: escolha uma saída: --pdf ARQUIVO ou --imprimir" << false;
    QTest::newRow("both outputs") << QStringList{"--pdf", "OUT.pdf", "--imprimir", "NOTAS.csv"} << rows(1) << 2
                                  << "notapromissoria: --pdf e --imprimir não podem ser usados juntos" << false;
    QTest::newRow("three per page") << QStringList{"--pdf", "OUT.pdf", "--por-pagina", "3", "NOTAS.csv"} << rows(1)
                                    << 2 << "notapromissoria: --por-pagina deve ser 1 ou 2, não \"3\"" << false;
    QTest::newRow("mistyped option") << QStringList{"--pfd", "OUT.pdf", "NOTAS.csv"} << rows(1) << 2
                                     << "notapromissoria: Unknown option 'pfd'." << false;
    QTest::newRow("two files") << QStringList{"--pdf", "OUT.pdf", "NOTAS.csv", "NOTAS.csv"} << rows(1) << 2
                               << "notapromissoria: informe um arquivo CSV (e só um)" << false;
    QTest::newRow("printer without printing") << QStringList{"--pdf", "OUT.pdf", "--impressora", "x", "NOTAS.csv"}
                                              << rows(1) << 2
                                              << "notapromissoria: --impressora só vale com --imprimir" << false;
    QTest::newRow("folder that does not exist")
        << QStringList{"--pdf", "nenhuma/OUT.pdf", "NOTAS.csv"} << rows(2) << 1
        << "notapromissoria: The file \"nenhuma/OUT.pdf\" cannot be written: No such file or directory" << false;
}

void tst_BatchCommand::refusedWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, oldPdf);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList before;
    if (!csv.isNull() || arguments.contains("NOTAS.csv")) {
        writeFile(dir.filePath("NOTAS.csv"), csv);
        before << "NOTAS.csv";
    }
    if (oldPdf) {
        writeFile(dir.filePath("OUT.pdf"), "old");
        before << "OUT.pdf";
    }
    before.sort();

    const Run run = runProgram(dir.path(), arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err.section(u'\n', 0, 0), message);
    QCOMPARE(filesIn(dir.path()), before);
    if (oldPdf)
        QCOMPARE(readFile(dir.filePath("OUT.pdf")), QByteArray("old"));
}

void tst_BatchCommand::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("--help") << "--help"
                            << QStringList{"--pdf <arquivo>", "--imprimir", "--impressora <nome>", "--por-pagina <1|2>",
                                           "NOTAS.csv"};
    QTest::newRow("--version") << "--version" << QStringList{"notapromissoria 1.0"};
}

void tst_BatchCommand::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QStringList, says);
    QTemporaryDir dir;
    const Run run = runProgram(dir.path(), {option});
    QCOMPARE(run.status, 0);
    for (const QString &text : says)
        QVERIFY2(run.out.contains(text), qPrintable(run.out));
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void tst_BatchCommand::thousandNotesFirstAndLastPage()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(1000));
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("1000 notas em 1000 páginas gravadas em OUT.pdf\n"));
    const QString pdf = dir.filePath("OUT.pdf");
    QCOMPARE(pdfPageCount(pdf), 1000);

    const QString first = pdfPageText(pdf, 1);
    for (const char *text : {"N-0001", "Cliente 0001", "1,01", "Um Real, e Um Centavo.", "sábado, 2 de janeiro de 2027",
                             "Rua 0001, 10, Centro", "Anápolis / GO"})
        QVERIFY2(first.contains(QString::fromUtf8(text)), text);
    const QString last = pdfPageText(pdf, 1000);
    for (const char *text : {"N-1000", "Cliente 1000", "1.000,00", "Um Mil Reais.", "quinta-feira, 27 de setembro de 2029",
                             "Rua 1000, 10, Centro"})
        QVERIFY2(last.contains(QString::fromUtf8(text)), text);
    QVERIFY(!last.contains("N-0999"));
    // Small, with each font embedded once, and read without a complaint by poppler's
    // converter for printing.
    QVERIFY2(QFileInfo(pdf).size() < 2'000'000, qPrintable(QString::number(QFileInfo(pdf).size())));
    QCOMPARE(pdfFonts(pdf).size(), 2);
    QProcess pdftops;
    pdftops.start(QStringLiteral("pdftops"), {QStringLiteral("-f"), QStringLiteral("990"), pdf, dir.filePath("OUT.ps")});
    QVERIFY(pdftops.waitForFinished(60000));
    QCOMPARE(pdftops.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(pdftops.readAllStandardError()), QString());
}

void tst_BatchCommand::twoNotesPerPageAtTheirPlaces()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), "numero;valor\nPRIMEIRA;1\nSEGUNDA;2\nTERCEIRA;3\n");
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--por-pagina", "2", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    const QList<PdfWord> words = pdfWords(dir.filePath("OUT.pdf"));
    const PdfWord *first = findWord(words, "PRIMEIRA");
    const PdfWord *second = findWord(words, "SEGUNDA");
    const PdfWord *third = findWord(words, "TERCEIRA");
    QVERIFY(first && second && third);
    QCOMPARE(first->page, 0);
    QCOMPARE(second->page, 0);
    QCOMPARE(third->page, 1);
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 2);

    // qrnumero: 10 mm margin plus 33.87 mm across, 10 mm plus 24.34 mm down, 4.5 mm high.
    QVERIFY2(qAbs(first->box.left() - 43.87 * kPointsPerMm) < 1, qPrintable(QString::number(first->box.left())));
    QVERIFY(first->box.top() >= 34.34 * kPointsPerMm - 1 && first->box.bottom() <= 38.84 * kPointsPerMm + 1);
    // The second band is the first's height and 10 mm lower.
    QVERIFY(qAbs(second->box.left() - first->box.left()) < 0.5);
    QVERIFY2(qAbs(second->box.top() - first->box.top() - 133.56 * kPointsPerMm) < 1,
             qPrintable(QString::number(second->box.top() - first->box.top())));
    QVERIFY(qAbs(third->box.top() - first->box.top()) < 0.5);
}

void tst_BatchCommand::printsOneJob()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(3));
    const int jobsBefore = int(PrivateCups::jobs("pdf").size());
    const Run run = runProgram(dir.path(), {"--imprimir", "--impressora", "pdf", "--por-pagina", "2", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("3 notas em 2 páginas enviadas à impressora pdf\n"));
    const QList<PrintJob> jobs = PrivateCups::jobs("pdf");
    QCOMPARE(int(jobs.size()), jobsBefore + 1);
    const QString text = PrivateCups::text(jobs.first());
    for (const char *number : {"N-0001", "N-0002", "N-0003"})
        QVERIFY2(text.contains(number), qPrintable(text));
}

void tst_BatchCommand::stoppedQueueHoldsTheJob()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(2));
    const Run run = runProgram(dir.path(), {"--imprimir", "--impressora", "disabled", "NOTAS.csv"});
    // Accepted: a success, and the user is told that it waits.
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("2 notas em 2 páginas enviadas à impressora disabled\n"));
    QVERIFY2(run.err.contains(QStringLiteral("A impressora \"disabled\" está parada.")), qPrintable(run.err));
}

void tst_BatchCommand::refusedPrintsNoJob_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("queue"); // where no job may appear
    QTest::newRow("bad amount") << QStringList{"--imprimir", "NOTAS.csv"} << rows(5, 5) << 2
                                << "NOTAS.csv:10: valor \"12.50\" não é um valor válido" << "pdf";
    QTest::newRow("no such printer") << QStringList{"--imprimir", "--impressora", "nenhuma", "NOTAS.csv"} << rows(2)
                                     << 1 << "notapromissoria: The printer \"nenhuma\" is not available" << "pdf";
    QTest::newRow("queue refusing jobs") << QStringList{"--imprimir", "--impressora", "rejecting", "NOTAS.csv"}
                                         << rows(2) << 1
                                         << "notapromissoria: The printer \"rejecting\" did not accept the print job"
                                         << "rejecting";
}

void tst_BatchCommand::refusedPrintsNoJob()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, queue);
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), csv);
    const int jobsBefore = int(PrivateCups::jobs(queue).size());
    const Run run = runProgram(dir.path(), arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.section(u'\n', 0, 0).startsWith(message), qPrintable(run.err));
    QCOMPARE(int(PrivateCups::jobs(queue).size()), jobsBefore);
}

QTEST_GUILESS_MAIN(tst_BatchCommand)
#include "tst_batchcommand.moc"

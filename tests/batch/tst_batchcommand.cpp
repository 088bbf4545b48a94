// The command line as users run it: the real binary, with no display, under pt_BR on a
// desktop or in the bare environment cron gives it.
#include "pdftext.h"
#include "harnessenv.h"
#include "printsupport.h"
#include "testdays.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cups/ipp.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

// What a program left behind. The status starts at -1, which a Unix exit code (0 to 255) cannot
// be, so a program that did not start, ran out of time or crashed cannot pass for a success or a
// refusal.
struct Run
{
    int status = -1;
    QString out;
    QString err;
    // Standard output as it came. A PDF is binary, and decoding it as UTF-8 into out would replace
    // bytes, so the tests of a PDF on standard output use this field.
    QByteArray outBytes;
};

enum class Setting {
    Desktop, // LANG=pt_BR.UTF-8 and the test's environment
    Cron,    // what cron gives a job: HOME, LOGNAME, PATH, SHELL and nothing else
};

// Runs the program in `directory`, whose own data and settings folders keep the register.
// `extra` adds variables ("NAME=value"); `input` is written to its standard input.
QProcessEnvironment environment(const QString &directory, Setting setting, const QStringList &extra)
{
    // Starts with no variables. The desktop branch replaces it with a copy of the test's own
    // environment; the cron branch adds to the empty one, so nothing is inherited from the
    // session.
    QProcessEnvironment env;
    if (setting == Setting::Desktop) {
        env = QProcessEnvironment::systemEnvironment();
        // Without the display variables the program finds no screen. LC_ALL, the LC_ variables and
        // LANGUAGE take precedence over LANG, so one left from the session would undo the LANG set
        // below.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_NUMERIC",
                                 "LC_TIME", "LANGUAGE", "FONTCONFIG_FILE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory);
        // The leading dot matters: filesIn() leaves hidden entries out, so the register kept here
        // does not show when a test compares a folder before and after a run. Runs that use the
        // same directory share one register.
        env.insert(QStringLiteral("XDG_DATA_HOME"), directory + QStringLiteral("/.data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), directory + QStringLiteral("/.config"));
    } else {
        env.insert(QStringLiteral("HOME"), directory);
        env.insert(QStringLiteral("LOGNAME"), QStringLiteral("ana"));
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        addHarnessVariables(env);
    }
    // Comes last, so an extra variable overrides what the branches set, as when unwritableRegister
    // replaces XDG_DATA_HOME. The value is everything after the first equals sign: "A=b=c" gives
    // the name A and the value b=c.
    for (const QString &variable : extra)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return env;
}

Run runProgram(const QString &directory, const QStringList &arguments, Setting setting = Setting::Desktop,
               const QStringList &extra = {}, const QByteArray &input = {},
               const QString &program = NP_PROGRAM)
{
    QProcess process;
    process.setProcessEnvironment(environment(directory, setting, extra));
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    // QProcess buffers the input until the program has started. Closing the channel then sends end
    // of file once the buffer is written; without that, a program reading standard input would
    // wait for more. With no input it meets end of file at once.
    process.write(input);
    process.closeWriteChannel();
    Run run;
    // While it waits, waitForFinished() also empties the output pipes, so a large PDF cannot fill
    // one and stall the program. It returns false on a timeout and when the program could not be
    // started; both leave through here with status -1 and empty streams. The second wait collects
    // the killed process.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// QVERIFY returns from the function it stands in, so this helper must return void, and a failure
// here marks the test failed without leaving the calling test. The file is flushed and closed at
// the end of the function, before the program runs.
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

QString fixture(const QString &name)
{
    return QStringLiteral(NP_FIXTURES "/") + name;
}

// Copies an office's file into `directory` with its due dates' year (2027) moved to
// testdays::aheadYear(), in the file's own encoding (UTF-16 for Excel's Unicode text).
bool copyFixtureAhead(const QString &name, const QString &directory)
{
    QFile in(fixture(name));
    QFile out(directory + u'/' + name);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = in.readAll();
    const QByteArray year = QByteArray::number(testdays::aheadYear());
    const bool utf16 = bytes.startsWith("\xff\xfe");
    // Turns the ASCII text into the file's own bytes: in UTF-16 "/2027" is 10 bytes, not 5. They
    // come in the machine's byte order, which matches the mark tested above on a little-endian
    // machine. QByteArray copies them, as the QString behind them is gone after the expression.
    const auto encoded = [utf16](const QByteArray &text) {
        return utf16 ? QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(text).utf16()),
                                  text.size() * 2)
                     : text;
    };
    // The slash is part of the search, so a 2027 without one before it, in a number or an address,
    // stays as it is. A fixture must therefore write its dates day first, with slashes.
    bytes.replace(encoded("/2027"), encoded("/" + year));
    return out.write(bytes) == bytes.size();
}

// The due date of note i (from 1) of a generated file: one day apart, from a week ahead.
QDate rowDue(int i)
{
    // rowDue(1) is today plus 7 days and rowDue(1000) today plus 1006, so the dates lie ahead
    // whatever day the tests run, and a test can compute the date it expects on a page.
    return QDate::currentDate().addDays(6 + i);
}

// Note i (from 1) of a generated file: its own number, client, due date and amount; each
// row takes two lines (the address has two).
QByteArray rows(int count, int badRow = 0)
{
    QByteArray csv = "numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\r\n";
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
        // i reais and i modulo 100 centavos: note 1 is 1,01, note 123 is 123,23, note 1000 is
        // 1000,00. The bad row gets a decimal point, which the program refuses. Rows count from 1,
        // so the default badRow of 0 matches none.
        const QByteArray amount =
            i == badRow ? "12.50"
                        : QByteArray::number(i) + "," + QByteArray::number(i % 100).rightJustified(2, '0');
        csv += "N-" + n + ";" + testdays::typed(rowDue(i)).toLatin1() +
               ";Anápolis;GO;Loja Central Ltda;11.222.333/0001-81;Cliente " + n + ";529.982.247-25;" +
               amount + ";\"Rua " + n + ", 10\r\nCentro\"\r\n";
    }
    return csv;
}

QStringList filesIn(const QString &directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives the first word equal to the whole text, or nullptr. The pointer leads into the caller's
// list, which must outlive it and stay unchanged.
const PdfWord *findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return &word;
    }
    return nullptr;
}

// A point is 1/72 inch and an inch 25.4 mm, so 1 mm is about 2.835 points and the 10 mm margin
// about 28.35. It turns places given in mm into the points of the word boxes.
constexpr double kPointsPerMm = 72 / 25.4;

} // namespace

// Runs the program as a child process and judges it by exit status, output, files left and jobs at
// the spooler. Each test makes its own temporary folder, so issued numbers do not carry over from
// one test to the next; the print queues are shared, so print tests compare with the jobs that
// were there before. Status 0 is success, warnings included; 2 refuses the command line or the
// CSV; 1 means the notes could not be delivered or recorded.
class tst_BatchCommand : public QObject
{
    Q_OBJECT

private slots:
    void refusedWritesNothing_data();
    void refusedWritesNothing();
    void helpAndVersionInPortuguese_data();
    void helpAndVersionInPortuguese();
    void officeExportsUnderCron_data();
    void officeExportsUnderCron();
    void regionalSettingsOfTheNote_data();
    void regionalSettingsOfTheNote();
    void findingsWarnOrRefuse();
    void characterNoFontDrawsTold();
    void textTooSmallTold();
    void numbersAlreadyIssued();
    void unwritableRegister();
    void standardInputAndOutput();
    void streamsAsUnixUsersGiveThem_data();
    void streamsAsUnixUsersGiveThem();
    void homeFromTheAccount();
    void signalEndsTheRunCleanly_data();
    void signalEndsTheRunCleanly();
    void missingNoteFont();
    void thousandNotesFirstAndLastPage();
    void twoNotesPerPageAtTheirPlaces();
    void guarantorsOnePerPageAndSaidSo();
    void mixedNotesPairedWhereBothFit_data();
    void mixedNotesPairedWhereBothFit();
    void printsOneJobNamedForTheBatch();
    void stoppedQueueHoldsTheJob();
    void refusedPrintsNoJob_data();
    void refusedPrintsNoJob();
    void printerCuttingTheFrameTold_data();
    void printerCuttingTheFrameTold();
};

void tst_BatchCommand::refusedWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("csv"); // written as NOTAS.csv
    QTest::addColumn<QString>("link");   // made a link to NOTAS.csv: "symbolic:NAME" or "hard:NAME"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the first line on stderr
    QTest::addColumn<bool>("oldPdf");     // an OUT.pdf from before, to be left as it was

    const QStringList pdf{"--pdf", "OUT.pdf", "NOTAS.csv"};
    QTest::newRow("output is the input")
        << QStringList{"--pdf", "NOTAS.csv", "NOTAS.csv"} << rows(2) << QString() << 2
        << "notapromissoria: o arquivo de saída NOTAS.csv é o próprio arquivo de "
           "entrada NOTAS.csv; escolha outro nome"
        << false;
    // Here and in the hard link row below, the output has another name than the input but leads to
    // the same file. A hard link is not even a link to resolve, just a second name. Comparing path
    // names would let it through, and writing the PDF would destroy the input.
    QTest::newRow("output is a symbolic link to the input")
        << QStringList{"--pdf", "LINK.pdf", "NOTAS.csv"} << rows(2) << "symbolic:LINK.pdf" << 2
        << "notapromissoria: o arquivo de saída LINK.pdf é o próprio arquivo de entrada NOTAS.csv; escolha "
           "outro nome"
        << false;
    QTest::newRow("output is a hard link to the input")
        << QStringList{"--pdf", "HARD.pdf", "NOTAS.csv"} << rows(2) << "hard:HARD.pdf" << 2
        << "notapromissoria: o arquivo de saída HARD.pdf é o próprio arquivo de entrada NOTAS.csv; escolha "
           "outro nome"
        << false;
    QTest::newRow("bad amount")
        << pdf << QByteArray("numero;valor\n1;10,00\n2;12.50\n") << QString() << 2
        << "NOTAS.csv:3: valor \"12.50\" tem ponto antes dos centavos; escreva na notação "
           "brasileira: 12,50"
        << false;
    QTest::newRow("bad amount in the 1000th row, an old OUT.pdf stays")
        << pdf << rows(1000, 1000) << QString() << 2
        << "NOTAS.csv:2000: valor \"12.50\" tem ponto antes dos centavos; escreva na notação brasileira: "
           "12,50"
        << true;
    QTest::newRow("bad date")
        << pdf << QByteArray("numero;vencimento\n1;30/02/2027\n") << QString() << 2
        << "NOTAS.csv:2: vencimento \"30/02/2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)" << false;
    QTest::newRow("amount out of range")
        << pdf << QByteArray("numero;valor\n1;1000000\n") << QString() << 2
        << "NOTAS.csv:2: valor \"1000000\" está fora do intervalo permitido (de 0 a "
           "999.999,99)"
        << false;
    // QByteArray("") is empty but not null, so the test writes an empty NOTAS.csv. The null
    // QByteArray() of the next rows, whose arguments do not name NOTAS.csv, has it write no file.
    QTest::newRow("empty file") << pdf << QByteArray("") << QString() << 2
                                << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)" << true;
    QTest::newRow("missing file") << QStringList{"--pdf", "OUT.pdf", "NENHUM.csv"} << QByteArray()
                                  << QString() << 2
                                  << "NENHUM.csv: não foi possível ler o arquivo (o arquivo não existe)"
                                  << false;
    QTest::newRow("a folder for the file")
        << QStringList{"--pdf", "OUT.pdf", "."} << QByteArray() << QString() << 2
        << ".: não foi possível ler o arquivo (é uma pasta)" << false;
    QTest::newRow("a workbook for the file") << pdf << readFile(fixture("notas.xlsx")) << QString() << 2
                                             << "NOTAS.csv: é uma planilha; salve como CSV" << false;
    QTest::newRow("no output") << QStringList{"NOTAS.csv"} << rows(1) << QString() << 2
                               << "notapromissoria: escolha uma saída: --pdf ARQUIVO ou --imprimir" << false;
    QTest::newRow("both outputs") << QStringList{"--pdf", "OUT.pdf", "--imprimir", "NOTAS.csv"} << rows(1)
                                  << QString() << 2
                                  << "notapromissoria: --pdf e --imprimir não podem ser usados juntos"
                                  << false;
    QTest::newRow("three per page") << QStringList{"--pdf", "OUT.pdf", "--por-pagina", "3", "NOTAS.csv"}
                                    << rows(1) << QString() << 2
                                    << "notapromissoria: --por-pagina deve ser 1 ou 2, não \"3\"" << false;
    QTest::newRow("mistyped option") << QStringList{"--pfd", "OUT.pdf", "NOTAS.csv"} << rows(1) << QString()
                                     << 2 << "notapromissoria: Opção desconhecida 'pfd'." << false;
    QTest::newRow("unknown option alone, never the window")
        << QStringList{"--bogus"} << QByteArray() << QString() << 2
        << "notapromissoria: Opção desconhecida 'bogus'." << false;
    QTest::newRow("--help-all is not offered") << QStringList{"--help-all"} << QByteArray() << QString() << 2
                                               << "notapromissoria: Opção desconhecida 'help-all'." << false;
    // --pdf takes NOTAS.csv as its output name, which leaves no input; so the message asks for the
    // CSV. In the next row the equals sign gives --pdf an empty value, and there the message names
    // the option.
    QTest::newRow("option without its value")
        << QStringList{"--pdf", "NOTAS.csv"} << rows(1) << QString() << 2
        << "notapromissoria: informe um arquivo CSV (e só um)" << false;
    QTest::newRow("--pdf= with no file") << QStringList{"--pdf=", "NOTAS.csv"} << rows(1) << QString() << 2
                                         << "notapromissoria: --pdf precisa de um valor" << false;
    QTest::newRow("two files") << QStringList{"--pdf", "OUT.pdf", "NOTAS.csv", "NOTAS.csv"} << rows(1)
                               << QString() << 2 << "notapromissoria: informe um arquivo CSV (e só um)"
                               << false;
    QTest::newRow("printer without printing")
        << QStringList{"--pdf", "OUT.pdf", "--impressora", "x", "NOTAS.csv"} << rows(1) << QString() << 2
        << "notapromissoria: --impressora só vale com --imprimir" << false;
    QTest::newRow("a finding, with --estrito")
        << QStringList{"--pdf", "OUT.pdf", "--estrito", "NOTAS.csv"}
        << QByteArray(
               "numero;emissor;cnpj;emitente;cpf;valor\n1;Loja;11.222.333/0001-81;Ana;529.982.247-25;0\n")
        << QString() << 2 << "NOTAS.csv:2: O valor 0,00 é de zero reais." << false;
    QTest::newRow("folder that does not exist")
        << QStringList{"--pdf", "nenhuma/OUT.pdf", "NOTAS.csv"} << rows(2) << QString() << 1
        << "notapromissoria: não foi possível gravar o arquivo nenhuma/OUT.pdf (a pasta ou o arquivo não "
           "existe)"
        << false;
    QTest::newRow("--por-pagina takes the file for its value")
        << QStringList{"--por-pagina", "NOTAS.csv"} << rows(1) << QString() << 2
        << "notapromissoria: --por-pagina deve ser 1 ou 2, não \"NOTAS.csv\"" << false;
    // The 26 zero bytes are a QByteArray of their own because a plain string literal would end at
    // its first zero byte when converted.
    QTest::newRow("a zip archive that is no workbook")
        << pdf << QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "notas.csv" << QString() << 2
        << "NOTAS.csv: é um arquivo compactado (zip), não um CSV; extraia dele o CSV" << false;
}

void tst_BatchCommand::refusedWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(QString, link);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, oldPdf);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null csv is still written, as an empty file, when the arguments name NOTAS.csv. A row that
    // needs the file absent must leave csv null and not name it.
    if (!csv.isNull() || arguments.contains("NOTAS.csv"))
        writeFile(dir.filePath("NOTAS.csv"), csv);
    if (link.startsWith("symbolic:"))
        QVERIFY(QFile::link("NOTAS.csv", dir.filePath(link.section(u':', 1))));
    // The test's variable link hides the POSIX function of that name, which the leading ::
    // reaches. QFile::link() would make a symbolic link. NOTAS.csv has to exist by now, since a
    // hard link needs its target.
    if (link.startsWith("hard:"))
        QCOMPARE(::link(QFile::encodeName(dir.filePath("NOTAS.csv")).constData(),
                        QFile::encodeName(dir.filePath(link.section(u':', 1))).constData()),
                 0);
    if (oldPdf)
        writeFile(dir.filePath("OUT.pdf"), "old");
    const QStringList before = filesIn(dir.path());

    const Run run = runProgram(dir.path(), arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err.section(u'\n', 0, 0), message);
    QCOMPARE(filesIn(dir.path()), before);
    // An equal listing says nothing about contents: in the link rows the names would stay the same
    // even if the input were overwritten through the link.
    if (before.contains("NOTAS.csv"))
        QCOMPARE(readFile(dir.filePath("NOTAS.csv")), csv);
    if (oldPdf)
        QCOMPARE(readFile(dir.filePath("OUT.pdf")), QByteArray("old"));
}

void tst_BatchCommand::helpAndVersionInPortuguese_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("--help") << "--help"
                            << QStringList{"Uso: ",
                                           "[opções] NOTAS.csv",
                                           "Opções:",
                                           "Argumentos:",
                                           "--pdf <arquivo>",
                                           "--imprimir",
                                           "--impressora <nome>",
                                           "--por-pagina <1|2>",
                                           "--estrito",
                                           "--sem-registro",
                                           "Mostra esta ajuda e termina.",
                                           "Mostra a versão do programa e termina."};
    QTest::newRow("-h") << "-h" << QStringList{"Uso: ", "--pdf <arquivo>"};
    QTest::newRow("--version") << "--version" << QStringList{"notapromissoria 1.0"};
}

void tst_BatchCommand::helpAndVersionInPortuguese()
{
    QFETCH(QString, option);
    QFETCH(QStringList, says);
    QTemporaryDir dir;
    for (const Setting setting : {Setting::Desktop, Setting::Cron}) {
        const Run run = runProgram(dir.path(), {option}, setting);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        for (const QString &text : says)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
        // Words from the English help of Qt's command line parser, which would show through
        // wherever a text is left untranslated.
        for (const char *english : {"Usage", "Options", "Arguments", "Displays", "help-all"})
            QVERIFY2(!run.out.contains(QLatin1String(english)), qPrintable(run.out));
    }
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void tst_BatchCommand::officeExportsUnderCron_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("uncachedFonts"); // fonts without their cache, and no cache folder to write
    QTest::newRow("Excel, CSV in Windows-1252") << "excel-csv.csv" << false;
    QTest::newRow("Excel, CSV UTF-8 with BOM") << "excel-csv-utf8.csv" << false;
    QTest::newRow("Excel, Unicode text in UTF-16") << "excel-unicode.txt" << false;
    QTest::newRow("LibreOffice, CSV UTF-8 with commas") << "libreoffice.csv" << false;
    QTest::newRow("LibreOffice, CSV Windows-1252, text quoted") << "libreoffice-1252.csv" << false;
    QTest::newRow("fonts whose cache is stale, ~/.cache not a folder") << "excel-csv-utf8.csv" << true;
}

// Cron's environment names no locale: the note is Brazilian, and the file's amounts are read
// as written. Nothing is said on stderr for three sound notes, by the program or a library
// (fontconfig, finding a font folder newer than its cache and nowhere to write one).
void tst_BatchCommand::officeExportsUnderCron()
{
    QFETCH(QString, file);
    QFETCH(bool, uncachedFonts);
    QTemporaryDir dir;
    QVERIFY(copyFixtureAhead(file, dir.path()));
    QStringList extra;
    if (uncachedFonts) {
        // Builds a home where fontconfig has fonts but no usable cache. The fonts are fresh copies
        // under .fonts, the configuration names that folder, and the cache would go to
        // ~/.cache/fontconfig, which cannot be made because .cache is a plain file. The cron
        // setting makes this folder the HOME.
        QVERIFY(QDir(dir.path()).mkpath(".fonts"));
        const QFileInfoList fonts = QDir(QStringLiteral("/usr/share/fonts/truetype/liberation2"))
                                        .entryInfoList({QStringLiteral("LiberationSans-*.ttf")});
        QVERIFY(!fonts.isEmpty());
        for (const QFileInfo &font : fonts)
            QVERIFY(QFile::copy(font.filePath(), dir.filePath(".fonts/" + font.fileName())));
        writeFile(dir.filePath(".fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                               "  <dir prefix=\"relative\">.fonts</dir>\n"
                                               "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                                               "</fontconfig>\n");
        writeFile(dir.filePath(".cache"), {}); // the home's cache folder is a file
        extra << "FONTCONFIG_FILE=" + dir.filePath(".fonts.conf");
    }
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", file}, Setting::Cron, extra);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("3 notas em 3 páginas gravadas em OUT.pdf\n"));
    const QString pdf = dir.filePath("OUT.pdf");
    // The same notes are expected whichever file they came from: the exports differ in encoding,
    // separator and quoting, not in content. The amount 1.234,56 has to appear both as a figure
    // and in words.
    const QList<QStringList> pages = {
        {"4711", "Calçados São João Ltda", "11.222.333/0001-81", "José da Conceição", "1.234,56",
         "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos.",
         testdays::longPt(testdays::ahead(15, 5)), "Rua das Acácias, 12, Setor Central", "Anápolis / GO"},
        {"4712", "Loja \"Ação\" & Cia", "Maria Antônia Gonçalves", "1.500,00", "Um Mil, e Quinhentos Reais.",
         testdays::longPt(testdays::ahead(15, 6)), "Av. Brasil; 1000", "Goiânia"},
        {"4713", "Padaria Pão de Açúcar", "João Márcio Araújo", "350,00", "Trezentos e Cinqüenta Reais.",
         "Praça da Sé, s/n", "São Paulo"},
    };
    QCOMPARE(pdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfPageText(pdf, page);
        for (const QString &expected : pages[page - 1])
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        // Read in the wrong encoding, the UTF-8 bytes of ã (C3 A3) turn into Ã£, and Windows-1252
        // letters taken for UTF-8 turn into the replacement character. None of the expected texts
        // has a capital Ã, so one on the page means the encoding was misread.
        QVERIFY2(!text.contains(u'Ã') && !text.contains(QChar::ReplacementCharacter), qPrintable(text));
    }
}

void tst_BatchCommand::regionalSettingsOfTheNote_data()
{
    QTest::addColumn<QString>("lang"); // empty: none, as under cron
    QTest::addColumn<QStringList>("says");
    const QString longPt = testdays::longPt(testdays::ahead());
    QTest::newRow("no locale named: Brazilian")
        << QString() << QStringList{"1.500,00", "Um Mil, e Quinhentos Reais.", longPt};
    QTest::newRow("C.UTF-8: Brazilian") << "C.UTF-8" << QStringList{"1.500,00", longPt};
    QTest::newRow("pt_BR.UTF-8") << "pt_BR.UTF-8" << QStringList{"1.500,00", longPt};
    QTest::newRow("en_US.UTF-8: the figure and the date as en_US writes them")
        << "en_US.UTF-8"
        << QStringList{"1,500.00", "Um Mil, e Quinhentos Reais.", testdays::longEn(testdays::ahead())};
}

// The same file means the same amount under every locale: "1.500" is mil e quinhentos.
void tst_BatchCommand::regionalSettingsOfTheNote()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, says);
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"),
              "numero;vencimento;valor\n1;" + testdays::typed(testdays::ahead()).toLatin1() + ";1.500\n");
    // LOCPATH tells the C library where to look for locales, so en_US does not hang on what the
    // machine has installed. For an empty lang no LANG is added at all, which is not the same as
    // an empty LANG.
    QStringList extra{QStringLiteral("LOCPATH=" NP_LOCPATH)};
    if (!lang.isEmpty())
        extra << QStringLiteral("LANG=") + lang;
    const Run run =
        runProgram(dir.path(), {"--pdf", "OUT.pdf", "--sem-registro", "NOTAS.csv"}, Setting::Cron, extra);
    QCOMPARE(run.status, 0);
    // The figure follows the locale, 1.500,00 or 1,500.00, but the amount does not: three digits
    // after the point make it a thousands separator in the file, whatever LANG says.
    const QString text = pdfPageText(dir.filePath("OUT.pdf"), 1);
    for (const QString &expected : says)
        QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    // Each finding once, never a Qt warning.
    QCOMPARE(run.err,
             QStringLiteral("NOTAS.csv:2: aviso: Falta o nome do emitente.\n"
                            "NOTAS.csv:2: aviso: Falta o nome do emissor, a quem a nota deve ser paga.\n"));
}

// Findings are told, each naming its line, and the notes are written all the same; with
// --estrito they are faults: the first 20 told, nothing written.
void tst_BatchCommand::findingsWarnOrRefuse()
{
    QTemporaryDir dir;
    const QByteArray due = testdays::typed(testdays::ahead()).toLatin1();
    writeFile(dir.filePath("NOTAS.csv"), "numero;vencimento;emissor;cnpj;emitente;cpf;valor\n"
                                         "1;" + due + ";Loja;11.222.333/0001-81;Ana;529.982.247-25;10,00\n"
                                         "2;15/05/0001;Loja;11.222.333/0001-80;Ana;123;0\n"
                                         "3;" + due + ";;11.222.333/0001-81;;529.982.247-25;\n"
                                         "1;" + due + ";Loja;11.222.333/0001-81;Ana;529.982.247-25;10,00\n");
    const QString findings =
        "NOTAS.csv:3: aviso: Cnpj do emissor: CNPJ inválido: os dígitos verificadores não conferem.\n"
        "NOTAS.csv:3: aviso: Cpf / Cnpj do emitente: CPF ou CNPJ inválido: um CPF tem 11 algarismos e um "
        "CNPJ 14 "
        "caracteres; aqui há 3.\n"
        "NOTAS.csv:3: aviso: O ano do vencimento (1) é anterior a 1900: a data parece incompleta.\n"
        "NOTAS.csv:3: aviso: O valor 0,00 é de zero reais.\n"
        "NOTAS.csv:4: aviso: Falta o valor da nota.\n"
        "NOTAS.csv:4: aviso: Falta o nome do emitente.\n"
        "NOTAS.csv:4: aviso: Falta o nome do emissor, a quem a nota deve ser paga.\n"
        "NOTAS.csv:5: aviso: A nota nº 1 para este emissor já está na linha 2 do arquivo.\n";
    // The strict run has to come first. It issues nothing, so the second run, which shares its
    // register, does not find the numbers already issued. In the other order the exact comparisons
    // of the messages would fail.
    const Run strict = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--estrito", "NOTAS.csv"});
    QCOMPARE(strict.status, 2);
    QCOMPARE(strict.out, QString());
    QString faults = findings;
    faults.replace(QStringLiteral(": aviso: "), QStringLiteral(": "));
    QCOMPARE(strict.err, faults);
    QVERIFY(!QFile::exists(dir.filePath("OUT.pdf")));

    const Run warned = runProgram(dir.path(), {"--pdf", "OUT.pdf", "NOTAS.csv"});
    QCOMPARE(warned.status, 0);
    QCOMPARE(warned.out, QStringLiteral("4 notas em 4 páginas gravadas em OUT.pdf\n"));
    QCOMPARE(warned.err, findings);
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 4);
}

// The register knows what it issued: the second run of a file warns of each number.
// A payee that would print as nothing is told, and refused under --estrito.
void tst_BatchCommand::characterNoFontDrawsTold()
{
    QProcess fonts;
    // fc-list prints the fonts that have 東, code point 6771 in hexadecimal. If there is one, the
    // payee can be drawn and no warning is due. If fc-list cannot be run or prints nothing, the
    // test goes on.
    fonts.start(QStringLiteral("fc-list"), {QStringLiteral(":charset=6771")});
    if (fonts.waitForFinished(10000) && !fonts.readAllStandardOutput().trimmed().isEmpty())
        QSKIP("a font for 東 is installed");
    QTemporaryDir dir;
    const QByteArray due = QDate::currentDate().addDays(40).toString("dd/MM/yyyy").toLatin1();
    writeFile(dir.filePath("NOTAS.csv"), "numero;vencimento;emissor;cnpj;emitente;cpf;valor\n"
                                         "1;" + due + ";東京商事株式会社;11.222.333/0001-81;Ana;529.982.247-25;10,00\n");
    const QString finding = QStringLiteral("NOTAS.csv:2: aviso: O nome do emissor tem caracteres que nenhuma fonte "
                                           "instalada desenha: 東京商事…; instale fonts-noto-cjk.\n");
    const Run warned = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--sem-registro", "NOTAS.csv"});
    QCOMPARE(warned.status, 0);
    QCOMPARE(warned.err, finding);
    // Writes under another name because OUT.pdf exists by now and could not show that the strict
    // run wrote nothing. Both runs leave the register out, so the second does not also report the
    // number as already issued.
    const Run strict = runProgram(dir.path(), {"--pdf", "STRICT.pdf", "--estrito", "--sem-registro", "NOTAS.csv"});
    QCOMPARE(strict.status, 2);
    QCOMPARE(strict.err, QString(finding).replace(QStringLiteral(": aviso: "), QStringLiteral(": ")));
    QVERIFY(!QFile::exists(dir.filePath("STRICT.pdf")));
}

// A payee the page would condense past reading is told; one condensed a little is not.
void tst_BatchCommand::textTooSmallTold()
{
    QTemporaryDir dir;
    const QByteArray due = QDate::currentDate().addDays(40).toString("dd/MM/yyyy").toLatin1();
    // Cut while still a QString, so 2000 counts characters and the cut cannot split a two-byte
    // letter. The other name is 4 * 23 = 92 characters long; it gets condensed too, but the
    // expected output has no line for it.
    const QByteArray longest = QString("Cooperativa Agropecuária Mista ").repeated(70).left(2000).toUtf8();
    const QByteArray longer = QString("Comércio São João Ltda ").repeated(4).toUtf8();
    writeFile(dir.filePath("NOTAS.csv"), "numero;vencimento;emissor;cnpj;emitente;cpf;valor\n"
                                         "1;" + due + ";" + longest + ";11.222.333/0001-81;Ana;529.982.247-25;10,00\n"
                                         "2;" + due + ";" + longer + ";11.222.333/0001-81;Ana;529.982.247-25;10,00\n");
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--sem-registro", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QStringLiteral("NOTAS.csv:2: aviso: O nome do emissor é longo demais para a nota: sairia com "
                                     "letra de 0,9 pt.\n"));
}

void tst_BatchCommand::numbersAlreadyIssued()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(3));
    const Run first = runProgram(dir.path(), {"--pdf", "A.pdf", "NOTAS.csv"});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.err, QString());
    const Run second = runProgram(dir.path(), {"--pdf", "B.pdf", "NOTAS.csv"});
    QCOMPARE(second.status, 0);
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    QCOMPARE(second.err,
             QStringLiteral("NOTAS.csv:2: aviso: A nota nº N-0001 já foi emitida em %1 para Loja Central "
                            "Ltda.\n"
                            "NOTAS.csv:4: aviso: A nota nº N-0002 já foi emitida em %1 para Loja Central "
                            "Ltda.\n"
                            "NOTAS.csv:6: aviso: A nota nº N-0003 já foi emitida em %1 para Loja Central "
                            "Ltda.\n")
                 .arg(today));
    // Without the register, nothing is looked up.
    const Run alone = runProgram(dir.path(), {"--pdf", "C.pdf", "--sem-registro", "NOTAS.csv"});
    QCOMPARE(alone.status, 0);
    QCOMPARE(alone.err, QString());
}

// A register whose journal cannot be written lets nothing leave unrecorded, unless asked.
void tst_BatchCommand::unwritableRegister()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(2));
    // A file where the data folder and the state folder should be: no folder can be made under
    // them, not even by root, so neither the journal nor its fallback can be written.
    writeFile(dir.filePath("data"), "");
    const QStringList blocked{QStringLiteral("XDG_DATA_HOME=") + dir.filePath("data"),
                              QStringLiteral("XDG_STATE_HOME=") + dir.filePath("data")};
    const Run refused = runProgram(dir.path(), {"--pdf", "OUT.pdf", "NOTAS.csv"}, Setting::Desktop, blocked);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.startsWith("notapromissoria: O registro não pode ser gravado: ") &&
                 refused.err.contains("(com --sem-registro as notas saem sem registro)"),
             qPrintable(refused.err));
    QVERIFY(!QFile::exists(dir.filePath("OUT.pdf")));

    // The folders are blocked as before; with --sem-registro that no longer matters and is not
    // mentioned.
    const Run alone = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--sem-registro", "NOTAS.csv"},
                                 Setting::Desktop, blocked);
    QCOMPARE(alone.status, 0);
    QCOMPARE(alone.err, QString());
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 2);
}

// "-" reads the file from standard input and writes the PDF to standard output; what is said
// goes to standard error then, and a file named "-" is never made.
void tst_BatchCommand::standardInputAndOutput()
{
    QTemporaryDir dir;
    const Run run = runProgram(dir.path(), {"--pdf", "-", "-"}, Setting::Cron, {}, rows(3));
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QStringLiteral("3 notas em 3 páginas gravadas na saída padrão\n"));
    QVERIFY(run.outBytes.startsWith("%PDF-"));
    writeFile(dir.filePath("OUT.pdf"), run.outBytes);
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 3);
    QVERIFY(pdfPageText(dir.filePath("OUT.pdf"), 3).contains("N-0003"));
    QVERIFY(!QFile::exists(dir.filePath("-")));

    const Run one = runProgram(dir.path(), {"--pdf", "UM.pdf", "-"}, Setting::Cron, {}, rows(1));
    QCOMPARE(one.status, 0);
    QCOMPARE(one.out, QStringLiteral("1 nota em 1 página gravada em UM.pdf\n"));

    const Run bad = runProgram(dir.path(), {"--pdf", "-", "-"}, Setting::Cron, {}, rows(3, 2));
    QCOMPARE(bad.status, 2);
    QCOMPARE(bad.outBytes, QByteArray());
    QVERIFY2(bad.err.startsWith("(entrada padrão):4: valor \"12.50\""), qPrintable(bad.err));
}

QByteArray twoNotesDueLater()
{
    return rows(2);
}

void tst_BatchCommand::streamsAsUnixUsersGiveThem_data()
{
    QTest::addColumn<QString>("script"); // run by bash in a folder holding NOTAS.csv; $NP is the program
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("pages"); // of OUT.pdf; 0: none made
    const QString wrote = QStringLiteral("2 notas em 2 páginas gravadas em OUT.pdf\n");
    // bash passes the path of a pipe, such as /dev/fd/63, which cannot be rewound. Opening it a
    // second time, say to look at the encoding first, would lose what was already read.
    QTest::newRow("process substitution")
        << "\"$NP\" --pdf OUT.pdf <(cat NOTAS.csv)" << 0 << wrote << "" << 2;
    // The writer runs in the background because opening a FIFO for writing blocks until it is
    // opened for reading; in the foreground the script would stop there.
    QTest::newRow("FIFO") << "mkfifo F && { cat NOTAS.csv >F & } && \"$NP\" --pdf OUT.pdf F" << 0 << wrote
                          << "" << 2;
    QTest::newRow("/dev/stdin from a pipe")
        << "cat NOTAS.csv | \"$NP\" --pdf OUT.pdf /dev/stdin" << 0 << wrote << "" << 2;
    // The status of a pipeline is that of its last command, here cat, so the 0 says nothing about
    // the program. Its message and the two pages of OUT.pdf carry the check.
    QTest::newRow("/dev/stdout into a pipe")
        << "\"$NP\" --pdf /dev/stdout NOTAS.csv | cat >OUT.pdf" << 0 << ""
        << "2 notas em 2 páginas gravadas em /dev/stdout\n"
        << 2;
    // Without libfaketime's preload, which would take the closed descriptor for its own.
    QTest::newRow("standard output closed")
        << "env -u LD_PRELOAD \"$NP\" --pdf - NOTAS.csv >&-" << 1 << ""
        << "notapromissoria: a saída padrão está fechada; nada foi gravado\n"
        << 0;
    // The input is given as "-", so comparing names cannot show the clash; the open descriptor has
    // to be compared with the output file. The shell opens NOTAS.csv for reading, which leaves its
    // contents intact.
    QTest::newRow("standard input is the output file")
        << "\"$NP\" --pdf NOTAS.csv - <NOTAS.csv" << 2 << ""
        << "notapromissoria: o arquivo de saída NOTAS.csv é o próprio arquivo da entrada padrão; escolha "
           "outro nome\n"
        << 0;
}

// What can be read only once is read once; a device is written through; standard input is
// never overwritten by its own output.
void tst_BatchCommand::streamsAsUnixUsersGiveThem()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, pages);
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), twoNotesDueLater());
    // bash takes the program's place and finds the real one's path in NP. A plain /bin/sh need not
    // know process substitution.
    const Run run = runProgram(dir.path(), {"-c", script}, Setting::Cron,
                               {QStringLiteral("NP=" NP_PROGRAM), QStringLiteral("LANG=pt_BR.UTF-8")}, {},
                               QStringLiteral("/bin/bash"));
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(readFile(dir.filePath("NOTAS.csv")), twoNotesDueLater());
    if (pages)
        QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), pages);
    else
        QVERIFY(!QFile::exists(dir.filePath("OUT.pdf")));
}

// With no HOME at all (env -i, as some timers run) the register goes to the account's home
// folder, from the password database, never under "/". Run in a private mount namespace with a
// fresh /root, so that the real one is not written.
void tst_BatchCommand::homeFromTheAccount()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), twoNotesDueLater());
    // The words after the script become $0, $1 and $2: "sh", the temporary folder and the
    // program's path. Status 77 is the script's own sign that the mount was not allowed. The
    // checks are chained with &&, so a failing one gives a status other than 0.
    const QString script =
        QStringLiteral("mount -t tmpfs tmpfs /root || exit 77; cd \"$1\" && "
                       "env -i PATH=/usr/bin:/bin \"$2\" --pdf OUT.pdf NOTAS.csv && "
                       "test -f /root/.local/share/notapromissoria/registro.sqlite && "
                       "test ! -e /.local/share/notapromissoria && test ! -e /.config/notapromissoria");
    // -m gives a mount namespace of its own, and private propagation keeps the tmpfs from showing
    // outside it. An ordinary user needs -r as well: it maps the user to root inside, which allows
    // the mount and makes /root the account's home folder.
    const QStringList namespaced = ::getuid() == 0 ? QStringList{"-m", "--propagation", "private"}
                                                   : QStringList{"-r", "-m", "--propagation", "private"};
    const Run run = runProgram(
        dir.path(), namespaced + QStringList{"/bin/sh", "-c", script, "sh", dir.path(), NP_PROGRAM},
        Setting::Cron, {}, {}, QStringLiteral("/usr/bin/unshare"));
    // Comes before the comparisons so that a machine without such namespaces skips the test
    // instead of failing it. 77 comes from the script; a message that begins with "unshare:" comes
    // from the tool itself.
    if (run.status == 77 || run.err.startsWith("unshare:"))
        QSKIP(qPrintable(QStringLiteral("no private mount namespace here: ") + run.err));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, QStringLiteral("2 notas em 2 páginas gravadas em OUT.pdf\n"));
    QCOMPARE(run.status, 0);
}

void tst_BatchCommand::signalEndsTheRunCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("arguments");
    // The disabled queue holds its jobs instead of printing them, so the job cannot be finished
    // before the signal arrives.
    const QStringList print{"--imprimir", "--impressora", "disabled", "NOTAS.csv"};
    const QStringList pdf{"--pdf", "OUT.pdf", "NOTAS.csv"};
    QTest::newRow("SIGINT while printing") << int(SIGINT) << print;
    QTest::newRow("SIGTERM while printing") << int(SIGTERM) << print;
    QTest::newRow("SIGHUP while printing") << int(SIGHUP) << print;
    QTest::newRow("SIGTERM while writing the PDF") << int(SIGTERM) << pdf;
    QTest::newRow("SIGPIPE while writing the PDF") << int(SIGPIPE) << pdf;
}

// A run of 10,000 notes ended by a signal once its job exists at the spooler (or its PDF is
// being written): the job is cancelled, never left held; no partial file, no temporary
// folder; one line, and 128 + the signal.
void tst_BatchCommand::signalEndsTheRunCleanly()
{
    QFETCH(int, signal);
    QFETCH(QStringList, arguments);
    const bool printing = arguments.contains("--imprimir");
    if (printing && !PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QTemporaryDir dir;
    // Enough notes to keep the run busy until the signal comes; should it end sooner, the check of
    // the process state further down fails.
    writeFile(dir.filePath("NOTAS.csv"), rows(10000));
    QVERIFY(QDir(dir.path()).mkdir("tmp"));
    // The queue may hold jobs of earlier tests. The newest comes first and job numbers grow, so a
    // first id above this one belongs to this run; 0 stands for an empty queue.
    const int lastJob =
        printing && !PrivateCups::jobs("disabled").isEmpty() ? PrivateCups::jobs("disabled").first().id : 0;
    QProcess process;
    QProcessEnvironment env = environment(dir.path(), Setting::Desktop, {"TMPDIR=" + dir.filePath("tmp")});
    env.remove("XDG_RUNTIME_DIR"); // the run makes its own, which must go too
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    // Started here and not through runProgram(), which would wait for the end and leave no moment
    // to send the signal.
    process.start(QStringLiteral(NP_PROGRAM), arguments);
    QVERIFY(process.waitForStarted());
    const auto started = [&] {
        if (printing) {
            const QList<PrintJob> jobs = PrivateCups::jobs("disabled");
            return !jobs.isEmpty() && jobs.first().id > lastJob;
        }
        // The PDF is being written (an unnamed file until it is complete) once the journal
        // holds the first notes handed to it.
        return QFileInfo(dir.filePath(".data/notapromissoria/registro.sqlite.journal")).size() > 0;
    };
    // The state is asked as well, so that an early end stops the wait at once instead of using up
    // the minute. The comparison after it then fails, as a signal sent to a finished process would
    // test nothing.
    QTRY_VERIFY_WITH_TIMEOUT(started() || process.state() == QProcess::NotRunning, 60000);
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    // A process killed by the signal itself is reported as CrashExit. NormalExit shows that the
    // program handled the signal and left on its own, with the status a shell gives for a signal:
    // 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for SIGINT.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(
        QString::fromUtf8(process.readAllStandardError()),
        QStringLiteral("notapromissoria: interrompido (%1): a entrega foi cancelada; o registro a confere "
                       "na próxima execução\n")
            .arg(QString::fromLatin1(sigabbrev_np(signal)).prepend("SIG")));
    QCOMPARE(process.exitCode(), 128 + signal);
    QCOMPARE(filesIn(dir.filePath("tmp")), QStringList());
    // OUT.pdf must not be there, not even in part. The register in .data is a hidden entry and is
    // not listed.
    QCOMPARE(filesIn(dir.path()), (QStringList{"NOTAS.csv", "tmp"}));
    if (printing) {
        const QList<PrintJob> jobs = PrivateCups::jobs("disabled");
        QVERIFY(!jobs.isEmpty() && jobs.first().id > lastJob);
        QCOMPARE(jobs.first().state, int(IPP_JSTATE_CANCELED));
    }
}

// Without the note's font the command says so once, naming the package, and goes on.
void tst_BatchCommand::missingNoteFont()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(2));
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "NOTAS.csv"}, Setting::Cron,
                               {QStringLiteral("FONTCONFIG_FILE=" NP_NO_LIBERATION_CONF)});
    QCOMPARE(run.status, 0);
    // Compared whole: two notes and one message show that the notice is given per run, not per
    // note.
    QCOMPARE(run.err,
             QStringLiteral("notapromissoria: a fonte Liberation Sans não está instalada: as notas saem com "
                            "outra fonte e os textos podem não caber nos seus lugares; instale o pacote "
                            "fonts-liberation2\n"));
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 2);
}

void tst_BatchCommand::thousandNotesFirstAndLastPage()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(1000));
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "NOTAS.csv"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("1.000 notas em 1.000 páginas gravadas em OUT.pdf\n"));
    const QString pdf = dir.filePath("OUT.pdf");
    QCOMPARE(pdfPageCount(pdf), 1000);

    const QString first = pdfPageText(pdf, 1);
    // Note 1 is for 1,01 and note 1000 for 1.000,00, as rows() derives them from the number, and
    // the address typed on two lines is joined with a comma. A value carried over from one page to
    // the next would show on the last page.
    for (const QString &text : {QStringLiteral("N-0001"), QStringLiteral("Cliente 0001"), QStringLiteral("1,01"),
                                QStringLiteral("Um Real, e Um Centavo."), testdays::longPt(rowDue(1)),
                                QStringLiteral("Rua 0001, 10, Centro"), QStringLiteral("Anápolis / GO")})
        QVERIFY2(first.contains(text), qPrintable(text));
    const QString last = pdfPageText(pdf, 1000);
    for (const QString &text : {QStringLiteral("N-1000"), QStringLiteral("Cliente 1000"), QStringLiteral("1.000,00"),
                                QStringLiteral("Um Mil Reais."), testdays::longPt(rowDue(1000)),
                                QStringLiteral("Rua 1000, 10, Centro")})
        QVERIFY2(last.contains(text), qPrintable(text));
    QVERIFY(!last.contains("N-0999"));
    // Small, with each font embedded once, and read without a complaint by poppler's
    // converter for printing.
    QVERIFY2(QFileInfo(pdf).size() < 2'000'000, qPrintable(QString::number(QFileInfo(pdf).size())));
    // Two fonts for the whole file. Embedding them again for each page would raise this count, and
    // the size, with the number of notes.
    QCOMPARE(pdfFonts(pdf).size(), 2);
    QProcess pdftops;
    // -f 990 starts at page 990, so 11 of the 1000 pages are converted, the last one among them.
    pdftops.start(QStringLiteral("pdftops"),
                  {QStringLiteral("-f"), QStringLiteral("990"), pdf, dir.filePath("OUT.ps")});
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
    QCOMPARE(run.out, QStringLiteral("3 notas em 2 páginas gravadas em OUT.pdf\n"));
    const QList<PdfWord> words = pdfWords(dir.filePath("OUT.pdf"));
    const PdfWord *first = findWord(words, "PRIMEIRA");
    const PdfWord *second = findWord(words, "SEGUNDA");
    const PdfWord *third = findWord(words, "TERCEIRA");
    QVERIFY(first && second && third);
    // PdfWord counts pages from 0, while pdfPageText() counts from 1. Three notes at two per page
    // fill page 0 and take the upper place on page 1.
    QCOMPARE(first->page, 0);
    QCOMPARE(second->page, 0);
    QCOMPARE(third->page, 1);
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 2);

    // qrnumero: 10 mm margin plus 33.87 mm across, 10 mm plus 24.34 mm down, 4.5 mm high.
    QVERIFY2(qAbs(first->box.left() - 43.87 * kPointsPerMm) < 1,
             qPrintable(QString::number(first->box.left())));
    // In points: the top is not above 34.34 mm (10 + 24.34), about 97.3, and the bottom not below
    // 38.84 mm (4.5 more), about 110.1, with one point, some 0.35 mm, to spare.
    QVERIFY(first->box.top() >= 34.34 * kPointsPerMm - 1 && first->box.bottom() <= 38.84 * kPointsPerMm + 1);
    // The second band is the first's height and 10 mm lower.
    QVERIFY(qAbs(second->box.left() - first->box.left()) < 0.5);
    // 133.56 mm is a band of 123.56 mm and the 10 mm between, about 378.6 points. Measured from
    // the first word, the distance does not depend on the margin checked above.
    QVERIFY2(qAbs(second->box.top() - first->box.top() - 133.56 * kPointsPerMm) < 1,
             qPrintable(QString::number(second->box.top() - first->box.top())));
    QVERIFY(qAbs(third->box.top() - first->box.top()) < 0.5);
}

// Two per page asked for, but a note with a guarantor does not fit twice on a page: one per
// page, said on standard error; the guarantor is on its note and in the register's search.
void tst_BatchCommand::guarantorsOnePerPageAndSaidSo()
{
    QTemporaryDir dir;
    // The first note has a guarantor with a spouse, both with sound numbers; the second has a
    // guarantor whose CPF ends in 24 instead of 25; the third has none.
    writeFile(
        dir.filePath("NOTAS.csv"),
        "numero;valor;avalista1_nome;avalista1_documento;avalista1_conjuge_nome;avalista1_conjuge_cpf\n"
        "PRIMEIRA;1;Rui Avalista;529.982.247-25;Ana Consorte;111.444.777-35\nSEGUNDA;2;Bia;529.982.247-24;;\n"
        "TERCEIRA;3;;;;\n");
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--por-pagina", "2", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("3 notas em 3 páginas gravadas em OUT.pdf\n"));
    QVERIFY2(run.err.contains(QStringLiteral(
                 "notapromissoria: notas com avalistas não cabem duas por folha; sai uma nota por folha\n")),
             qPrintable(run.err));
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), 3);
    const QString first = pdfPageText(dir.filePath("OUT.pdf"), 1);
    for (const char *text : {"Por aval ao emitente", "Rui Avalista", "529.982.247-25", "Ana Consorte",
                             "111.444.777-35", "De acordo (art. 1.647, III, do Código Civil)"})
        QVERIFY2(first.contains(QString::fromUtf8(text)), text);
    // The third note has no guarantor, so nothing of the block may be carried over from the notes
    // before it.
    QVERIFY(!pdfPageText(dir.filePath("OUT.pdf"), 3).contains(QStringLiteral("aval")));
    // The guarantors' checks as the batch's warnings, naming the line.
    QVERIFY2(run.err.contains(QStringLiteral("NOTAS.csv:3: aviso: Cpf / Cnpj do avalista 1: CPF inválido: os "
                                             "dígitos verificadores não conferem.\n")),
             qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("NOTAS.csv:2: aviso: Cpf / Cnpj do avalista")));
}

void tst_BatchCommand::mixedNotesPairedWhereBothFit_data()
{
    QTest::addColumn<QString>("kinds"); // a plain note 'p', one with a guarantor 'g'
    QTest::addColumn<QString>("perPage");
    QTest::addColumn<QList<int>>("pages"); // the page of each note, from 1
    QTest::addColumn<QString>("said");
    // Notes 1 and 2 share page 1, the guaranteed note 3 takes page 2, notes 4 and 5 share page 3
    // and note 6 is left for page 4. The notes keep their order; none is moved up to fill a page.
    // The message counts 1 of 6, because note 6 is alone for want of a partner, not because of a
    // guarantor.
    QTest::newRow("2 plain, 1 guaranteed, 3 plain")
        << "ppgppp"
        << "2" << QList<int>{1, 1, 2, 3, 3, 4}
        << "notapromissoria: notas com avalistas não cabem duas por folha: 1 de 6 notas sai sozinha na folha\n";
    // Notes 1 and 3 are plain, but the note after each has a guarantor, so they go alone. With the
    // two guaranteed notes that makes 4 of 6, and notes 5 and 6 still share page 5.
    QTest::newRow("a plain note between guaranteed ones goes alone too")
        << "pgpgpp"
        << "2" << QList<int>{1, 2, 3, 4, 5, 5}
        << "notapromissoria: notas com avalistas não cabem duas por folha: 4 de 6 notas saem uma por folha\n";
    QTest::newRow("one per page asked: nothing said") << "ppgppp"
                                                      << "1" << QList<int>{1, 2, 3, 4, 5, 6} << "";
}

// Two per page where both notes fit, a note with a guarantor on a page alone, the pages the
// last line counts before drawing them the pages of the PDF, the notes alone counted.
void tst_BatchCommand::mixedNotesPairedWhereBothFit()
{
    QFETCH(QString, kinds);
    QFETCH(QString, perPage);
    QFETCH(QList<int>, pages);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QByteArray csv = "numero;valor;avalista1_nome;avalista1_documento\n";
    for (qsizetype i = 0; i < kinds.size(); ++i)
        csv += "NOTA" + QByteArray::number(i + 1) + ";1;" +
               (kinds[i] == u'g' ? "Rui Avalista;529.982.247-25\n" : ";\n");
    writeFile(dir.filePath("NOTAS.csv"), csv);
    const Run run = runProgram(dir.path(), {"--pdf", "OUT.pdf", "--por-pagina", perPage, "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("%1 notas em %2 páginas gravadas em OUT.pdf\n").arg(kinds.size()).arg(pages.back()));
    QCOMPARE(pdfPageCount(dir.filePath("OUT.pdf")), pages.back());
    const QList<PdfWord> words = pdfWords(dir.filePath("OUT.pdf"));
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const PdfWord *number = findWord(words, QStringLiteral("NOTA%1").arg(i + 1));
        QVERIFY(number);
        QCOMPARE(number->page + 1, pages[i]);
    }
    const QStringList lines = run.err.split(u'\n');
    // Counts the lines about pages, so a notice given twice fails. It also carries the row that
    // expects silence: the contains() below is true for an empty text, whatever was printed.
    const qsizetype told = std::count_if(lines.begin(), lines.end(),
                                         [](const QString &line) { return line.contains(u"por folha"); });
    QCOMPARE(told, qsizetype(said.isEmpty() ? 0 : 1));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
}

void tst_BatchCommand::printsOneJobNamedForTheBatch()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(3));
    // The queue is shared with other tests, so the test looks for one job more than before, not
    // for one job. A job per note would make it three.
    const int jobsBefore = int(PrivateCups::jobs("pdf").size());
    const Run run =
        runProgram(dir.path(), {"--imprimir", "--impressora", "pdf", "--por-pagina", "2", "NOTAS.csv"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("3 notas em 2 páginas enviadas à impressora pdf\n"));
    const QList<PrintJob> jobs = PrivateCups::jobs("pdf");
    QCOMPARE(int(jobs.size()), jobsBefore + 1);
    QCOMPARE(jobs.first().title, QStringLiteral("Lote NOTAS.csv (3 notas)"));
    const QString text = PrivateCups::text(jobs.first());
    for (const char *number : {"N-0001", "N-0002", "N-0003"})
        QVERIFY2(text.contains(number), qPrintable(text));
}

void tst_BatchCommand::stoppedQueueHoldsTheJob()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QTemporaryDir dir;
    writeFile(dir.filePath("NOTAS.csv"), rows(1));
    const Run run = runProgram(dir.path(), {"--imprimir", "--impressora", "disabled", "NOTAS.csv"});
    // Accepted: a success, and the user is told that it waits.
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("1 nota em 1 página enviada à impressora disabled\n"));
    QVERIFY2(run.err.contains(QStringLiteral("A impressora \"disabled\" está parada.")), qPrintable(run.err));

    QTemporaryDir other; // a register of its own: no number issued before
    writeFile(other.filePath("TRES.csv"), rows(3));
    const Run three = runProgram(other.path(), {"--imprimir", "--impressora", "disabled", "TRES.csv"});
    QCOMPARE(three.status, 0);
    QCOMPARE(three.out, QStringLiteral("3 notas em 3 páginas enviadas à impressora disabled\n"));
    // Compared whole, since rows() makes complete notes that bring no warnings of their own. This
    // is also the plural wording, which the single note above does not reach.
    QCOMPARE(three.err,
             QStringLiteral("notapromissoria: A impressora \"disabled\" está parada. As 3 notas foram "
                            "aceitas e aguardam na fila dessa impressora até que a impressora seja "
                            "iniciada novamente.\n"));
}

void tst_BatchCommand::refusedPrintsNoJob_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("queue"); // where no job may appear
    QTest::newRow("bad amount") << QStringList{"--imprimir", "NOTAS.csv"} << rows(5, 5) << 2
                                << "NOTAS.csv:10: valor \"12.50\" tem ponto antes dos centavos"
                                << "pdf";
    QTest::newRow("no such printer") << QStringList{"--imprimir", "--impressora", "nenhuma", "NOTAS.csv"}
                                     << rows(2) << 1 << "notapromissoria: a impressora \"nenhuma\" não existe"
                                     << "pdf";
    QTest::newRow("queue refusing jobs")
        << QStringList{"--imprimir", "--impressora", "rejecting", "NOTAS.csv"} << rows(2) << 1
        << "notapromissoria: a impressora \"rejecting\" recusou o trabalho de impressão (a fila não está "
           "aceitando trabalhos)"
        << "rejecting";
    // The last entry is not an argument: the test moves words with an equals sign into the
    // environment. CUPS_SERVER then names a socket that is not there.
    QTest::newRow("no print spooler there")
        << QStringList{"--imprimir", "--impressora", "pdf", "NOTAS.csv", "CUPS_SERVER=/nenhum/cups.sock"}
        << rows(2) << 1
        << "notapromissoria: o servidor de impressão não responde (o servidor de impressão não está em "
           "execução)"
        << "pdf";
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
    // Collected in one loop and removed in another, because removing from the list while walking
    // through it would upset the walk. An option written as --name=value would be moved too, so
    // this table has to give option and value as two words.
    QStringList extra; // NAME=value among the arguments goes to the environment
    for (const QString &argument : std::as_const(arguments))
        if (argument.contains(u'='))
            extra << argument;
    for (const QString &variable : std::as_const(extra))
        arguments.removeAll(variable);
    const Run run = runProgram(dir.path(), arguments, Setting::Desktop, extra);
    QCOMPARE(run.status, status);
    // The row with status 2 gives the beginning of its message. For status 1 standard error must
    // be that one line and nothing else, so a complaint by a library about the spooler would fail
    // the test.
    QVERIFY2(run.err.section(u'\n', 0, 0).startsWith(message), qPrintable(run.err));
    if (status == 1)
        QCOMPARE(run.err, message + u'\n');
    QCOMPARE(int(PrivateCups::jobs(queue).size()), jobsBefore);
}

void tst_BatchCommand::printerCuttingTheFrameTold_data()
{
    QTest::addColumn<bool>("strict");
    QTest::newRow("told, printed") << false;
    QTest::newRow("--estrito: refused, nothing printed") << true;
}

// The window warns that a printer whose top margin is 15 mm cuts the frame: so does the command
// line, and --estrito refuses the job.
void tst_BatchCommand::printerCuttingTheFrameTold()
{
    if (!PrivateCups::available())
        QSKIP("needs the private CUPS scheduler of the test fixture");
    QFETCH(bool, strict);
    QTemporaryDir dir;
    const QByteArray due = QDate::currentDate().addDays(40).toString("dd/MM/yyyy").toLatin1();
    writeFile(dir.filePath("NOTAS.csv"),
              "numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\n"
              "M-1;" + due + ";Anápolis;GO;Loja Central Ltda;11.222.333/0001-81;Maria;529.982.247-25;10,00;Rua 1\n");
    QStringList arguments{"--imprimir", "--impressora", "narrow-top", "NOTAS.csv"};
    if (strict)
        arguments.prepend("--estrito");
    const int jobsBefore = int(PrivateCups::jobs("narrow-top").size());
    const Run run = runProgram(dir.path(), arguments);
    const QString cut = QStringLiteral("A impressora \"narrow-top\" não imprime a menos de 15,0 mm da borda do papel: a "
                                       "moldura da nota, a 10,0 mm da borda, sai cortada.");
    // 1 and not the 2 that findings in the CSV get under --estrito: the file is sound and the
    // obstacle is the printer, which starts at 15,0 mm where the frame stands at 10,0 mm.
    QCOMPARE(run.status, strict ? 1 : 0);
    QCOMPARE(run.err.section(u'\n', 0, 0),
             strict ? QStringLiteral("notapromissoria: ") + cut + QStringLiteral(" Com --estrito, nada foi impresso.")
                    : QStringLiteral("aviso: ") + cut);
    // One job more without --estrito, none with it. The count is asked again for a few seconds, so
    // a job that the spooler lists a little late still counts.
    QTRY_COMPARE(int(PrivateCups::jobs("narrow-top").size()), jobsBefore + (strict ? 0 : 1));
}

// The test process gets a QCoreApplication, which is enough for QProcess and the waiting macros
// and needs no display. PDF and print output come from the program it starts.
QTEST_GUILESS_MAIN(tst_BatchCommand)
#include "tst_batchcommand.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's payments and overdue list as cron runs them (env -i, a HOME of their
// own): notes issued with --pdf, then paid one at a time (a receipt, an overpayment, a paid
// note, a number two notes share, an unknown one), from a file (its faults told together and
// nothing recorded, all or nothing when together they pass a balance, another encoding), and
// the overdue list on a chosen day.
#include "harnessenv.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one program run. The raw bytes stay beside the decoded texts because overdueLines()
// tests the byte order mark and the line ends exactly as written.
struct Run
{
    // Stays -1 when the program does not start, overruns its time or crashes. The tests expect 0
    // or 2, so such a run cannot pass for an answer.
    int status = -1;
    QByteArray bytes; // stdout as written
    QString out;
    QString err;
};

// Counting from today keeps the notes' lateness the same on whatever day the tests run: a note due
// day(-30) is 30 days late.
QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so a row starts with the freshly
// issued notes and no payment, while the steps inside a row build on each other.
class TestPaymentCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onePayment_data();
    void onePayment();
    void paymentsFile_data();
    void paymentsFile();
    void overdueOnADay();

private:
    Run run(const QStringList &arguments);
    void write(const QString &name, const QByteArray &bytes);
    QStringList overdueLines(const QString &on = QString());

    // Owns the directory that serves the program as HOME and working directory; destroying it
    // deletes the files in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestPaymentCommand::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // 4711 twice (two payees), overdue; 12 at sight; 7 due in ten days.
    write(QStringLiteral("notas.csv"),
          QStringLiteral("numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\n"
                         "4711;%1;Inhumas;GO;Loja Cerrado;11.222.333/0001-81;José da Silva;529.982.247-25;1.000,00;Rua 1\n"
                         "4711;%1;Inhumas;GO;Loja Sul;11.444.777/0001-61;Ana Souza;111.444.777-35;500,00;Rua 2\n"
                         "12;;Inhumas;GO;Loja Cerrado;11.222.333/0001-81;Bruno Lima;529.982.247-25;300,00;Rua 3\n"
                         "7;%2;Inhumas;GO;Loja Cerrado;11.222.333/0001-81;Bruno Lima;529.982.247-25;80,00;Rua 3\n")
              .arg(day(-30), day(10))
              .toUtf8());
    // Payments need notes already in the register, so issuing comes first. When this check fails,
    // Qt Test skips the row's test function.
    const Run issued = run({QStringLiteral("--pdf"), QStringLiteral("notas.pdf"), QStringLiteral("notas.csv")});
    QVERIFY2(issued.status == 0, qPrintable(issued.err));
}

void TestPaymentCommand::cleanup()
{
    m_home.reset();
}

Run TestPaymentCommand::run(const QStringList &arguments)
{
    QProcess process;
    // Starts empty: a variable of the test's own environment reaches the program only if it is
    // inserted here or by addHarnessVariables().
    QProcessEnvironment environment; // as cron has it
    environment.insert(QStringLiteral("HOME"), m_home->path());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    addHarnessVariables(environment);
    process.setProcessEnvironment(environment);
    // Relative names such as p.csv and recibo.pdf then resolve where write() puts files and where
    // onePayment() looks for the receipt.
    process.setWorkingDirectory(m_home->path());
    process.start(QStringLiteral(NP_PROGRAM), arguments);
    Run result;
    // False after a failed start as well as after 60 seconds. The default Run goes back, and the
    // QProcess destructor kills a program still running.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    // Reading empties the channel, so the text is decoded from these kept bytes and not from a
    // second read.
    result.bytes = process.readAllStandardOutput();
    result.out = QString::fromUtf8(result.bytes);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestPaymentCommand::write(const QString &name, const QByteArray &bytes)
{
    // Closes, and so flushes, when the function returns, before a later run opens the file.
    QFile file(m_home->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the list without its heading line. A failed run comes back as one "failed: " line, so
// comparing the lines shows the program's message instead of an empty list.
QStringList TestPaymentCommand::overdueLines(const QString &on)
{
    QStringList arguments = {QStringLiteral("--vencidas")};
    if (!on.isEmpty())
        arguments << QStringLiteral("--em") << on;
    const Run listed = run(arguments);
    if (listed.status != 0 || !listed.bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("failed: ") + listed.err};
    // The first three bytes are the UTF-8 mark tested above. The last CRLF leaves an empty piece,
    // which SkipEmptyParts drops.
    QStringList lines = QString::fromUtf8(listed.bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst(); // the names
    return lines;
}

// Steps separated by " | ": arguments, then "=> STATUS" and words stdout or stderr must hold.
void TestPaymentCommand::onePayment_data()
{
    QTest::addColumn<QStringList>("steps");
    // Note 12 is worth 300,00: paying 100,00 leaves 200,00, one centavo more than that is refused,
    // and the next step proves the balance untouched by paying exactly 200.
    QTest::newRow("receipt, overpayment, paid")
        << QStringList{"--pagamento 12 100,00 --forma pix --recibo recibo.pdf => 0 saldo: R$ 200,00",
                       "--pagamento 12 200,01 => 2 R$ 200,01 R$ 200,00",
                       "--pagamento 12 200 --data " + day(-1) + " => 0 saldo: R$ 0,00",
                       "--pagamento 12 0,01 => 2 quitada"};
    // Either party's document picks the note, masked or bare: the payee's CNPJ finds the one of
    // 500,00 (490,00 left), the maker's CPF the one of 1.000,00 (990,00 left).
    QTest::newRow("a number two notes share")
        << QStringList{"--pagamento 4711 10,00 => 2 --documento Loja Cerrado Loja Sul",
                       "--pagamento 4711 10,00 --documento 11.444.777/0001-61 => 0 saldo: R$ 490,00",
                       "--pagamento 4711 10,00 --documento 52998224725 => 0 saldo: R$ 990,00"};
    // Every step here is refused, so onePayment() ends by looking at the register as well.
    QTest::newRow("unknown number, bad value, form, date")
        << QStringList{"--pagamento 999 1,00 => 2 999 não está no registro", "--pagamento 12 12.50 => 2 12.50",
                       "--pagamento 12 1,00 --forma boleto => 2 boleto",
                       "--pagamento 12 1,00 --data 31/02/2027 => 2 31/02/2027", "--pagamento 12 => 2 valor",
                       "--pagamento 12 1,00 --vencidas => 2 um só"};
    // Order matters: the refused attempts come while note 12 is still open, then one cancellation
    // closes it to a second one and to payments. Note 7 shows the reverse, paid in full and no
    // longer open to cancelling.
    QTest::newRow("cancelled: with a reason, once, and then closed")
        << QStringList{"--pagamento --help => 0 --cancelar --motivo",
                       "--cancelar 12 => 2 motivo", "--cancelar 12 --motivo engano --forma pix => 2 --forma",
                       "--pagamento 12 1,00 --motivo engano => 2 --motivo",
                       "--cancelar 4711 --motivo engano => 2 --documento",
                       "--cancelar 12 --motivo engano --data " + day(-1) + " => 0 nota nº 12 cancelada",
                       "--cancelar 12 --motivo engano => 2 cancelada", "--pagamento 12 1,00 => 2 cancelada",
                       "--pagamento 7 80,00 => 0 saldo: R$ 0,00", "--cancelar 7 --motivo engano => 2 quitada"};
}

void TestPaymentCommand::onePayment()
{
    QFETCH(QStringList, steps);
    int kept = 0;
    for (const QString &step : steps) {
        const QString arguments = step.section(QStringLiteral(" => "), 0, 0);
        // Both halves are cut at every blank: an argument cannot contain one, and each expected
        // word is looked for by itself, in no order.
        const QStringList expected = step.section(QStringLiteral(" => "), 1).split(u' ');
        const Run result = run(arguments.split(u' '));
        QVERIFY2(result.status == expected[0].toInt(), qPrintable(step + u'\n' + result.err));
        const QString said = result.out + result.err;
        for (const QString &word : expected.mid(1))
            QVERIFY2(said.contains(word), qPrintable(step + QStringLiteral("\n") + said));
        // Adds one for each step that ended with 0; only a row with none reaches the register
        // check below.
        kept += result.status == 0;
        if (arguments.contains(u"--recibo"))
            QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("recibo.pdf"))));
    }
    // The register holds what the steps kept, nothing of what they refused.
    const QStringList lines = overdueLines(day(1));
    // The paid column lies between two semicolons, as in "500,00;0,00;500,00" for an untouched
    // note 4711.
    if (kept == 0)
        QVERIFY2(lines.join(u'\n').contains(u";0,00;"), qPrintable(lines.join(u'\n')));
}

void TestPaymentCommand::paymentsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("paidOf12"); // what the overdue list says was paid of note 12
    QTest::newRow("every fault told, nothing recorded")
        << QByteArray("numero;data;valor;forma\n12;;10,00;pix\n12;31/13/2027;10,00;pix\n12;;12.50;\n"
                      "12;;10,00;boleto\n999;;1,00;\n")
        << 2
        << QStringList{"p.csv:3: data", "p.csv:4: valor \"12.50\"", "p.csv:5: forma \"boleto\"",
                       "p.csv:6: a nota nº 999", "nenhum pagamento"}
        << "0,00";
    QTest::newRow("together past the balance: none")
        << QByteArray("numero;data;valor;forma\n12;;200,00;pix\n12;;100,01;dinheiro\n") << 2
        << QStringList{"p.csv:3: o pagamento de R$ 100,01", "R$ 100,00", "nenhum pagamento"} << "0,00";
    // In Windows-1252 \xfa is ú and \xe3 is ã. The character after such an escape must not be a
    // hexadecimal digit, or the compiler takes it into the escape.
    QTest::newRow("Windows-1252, columns in another order, no date")
        << QByteArray("Valor;FORMA;N\xfamero\n\"1.0,5\";cart\xe3o;12\n") << 2 << QStringList{"p.csv:2: valor"} << "0,00";
    // An empty form is accepted, and 100,00 and 50,50 make the 150,50 paid.
    QTest::newRow("all recorded")
        << QByteArray("Valor;FORMA;N\xfamero\n100,00;cart\xe3o;12\n50,50;;12\n") << 0
        << QStringList{"2 pagamento(s) registrado(s)"} << "150,50";
}

void TestPaymentCommand::paymentsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QStringList, said);
    QFETCH(QString, paidOf12);
    write(QStringLiteral("p.csv"), file);
    const Run result = run({QStringLiteral("--pagamentos"), QStringLiteral("p.csv")});
    QVERIFY2(result.status == status, qPrintable(result.err));
    for (const QString &words : said)
        QVERIFY2((result.out + result.err).contains(words), qPrintable(words + u'\n' + result.out + result.err));
    // Note 12 is at sight, never on the overdue list: one more centavo tells its balance.
    const Run balance = run({QStringLiteral("--pagamento"), QStringLiteral("12"), QStringLiteral("0,01")});
    // The probe must itself be accepted, so a row has to leave at least one centavo open on note
    // 12.
    QCOMPARE(balance.status, 0);
    // In centavos, with 0.5 added against truncation: "150,50" gives 15050, and 30000 - 15050 - 1
    // = 14949, shown as R$ 149,49. The padding keeps two digits for centavos below 10.
    const qint64 left = 30000 - qint64(QString(paidOf12).remove(u'.').replace(u',', u'.').toDouble() * 100 + 0.5) - 1;
    QVERIFY2(balance.out.contains(QStringLiteral("R$ %1,%2").arg(left / 100).arg(left % 100, 2, 10, QLatin1Char('0'))),
             qPrintable(balance.out));
}

void TestPaymentCommand::overdueOnADay()
{
    // Leaves 750,00 open on the note of 1.000,00; the CNPJ is typed bare although the note has it
    // masked.
    QVERIFY(run({QStringLiteral("--pagamento"), QStringLiteral("4711"), QStringLiteral("250,00"),
                 QStringLiteral("--documento"), QStringLiteral("11222333000181")})
                .status == 0);
    const QString due = day(-30);
    // Whole lines are compared, so the order of two notes with the same number and due date is
    // fixed here too.
    QCOMPARE(overdueLines(),
             (QStringList{"4711;" + due + ";30;Ana Souza;111.444.777-35;500,00;0,00;500,00;Loja Sul;11.444.777/0001-61",
                          "4711;" + due + ";30;José da Silva;529.982.247-25;1.000,00;250,00;750,00;Loja Cerrado;"
                                          "11.222.333/0001-81"}));
    // Due on the day is not overdue; the day after it is, by one day; at sight never.
    QCOMPARE(overdueLines(day(10)).size(), 2);
    const QStringList later = overdueLines(day(11));
    QCOMPARE(later.size(), 3);
    QVERIFY2(later[2].startsWith(QStringLiteral("7;") + day(10) + QStringLiteral(";1;Bruno Lima;")), qPrintable(later[2]));
    // A day that cannot be read is refused; the list does not fall back to today.
    const Run bad = run({QStringLiteral("--vencidas"), QStringLiteral("--em"), QStringLiteral("amanhã")});
    QCOMPARE(bad.status, 2);
}

// No GUI application is needed to start another process. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPaymentCommand)
#include "tst_paymentcommand.moc"

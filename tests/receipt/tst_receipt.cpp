// SPDX-License-Identifier: GPL-3.0-or-later
// The receipt of a partial and of a final payment, of a carnê's instalment and of a note at
// sight, and the declaration for a lost note, each written to a PDF and read back with
// pdftotext: one page, and every element the law asks of a receipt, the words equal to the
// figure by the program's own comparison.
#include "checks.h"
#include "receipt.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the note that the tests share, with a face value of 100000 cents (R$ 1.000,00). A null
// due date is allowed and makes a note at sight. Callers overwrite the amount, address or
// guarantors where a case needs others, and the expected texts below repeat the names and numbers
// set here, so a change to either must be made in both.
note::Note sampleNote(const QString &numero, const QDate &due)
{
    note::Note note;
    note.numero = numero;
    note.cidade = QStringLiteral("Inhumas");
    note.estado = QStringLiteral("Goiás");
    note.emissor = QStringLiteral("Loja Cerrado Ltda.");
    note.cnpj = QStringLiteral("12.345.678/0001-90");
    note.emitente = QStringLiteral("José da Silva");
    note.cpf = QStringLiteral("123.456.789-09");
    note.cents = 100000;
    note.dueDate = due;
    // Forty days back puts the issue before the earliest due date used here, which is ten days
    // ago.
    note.issueDate = QDate::currentDate().addDays(-40);
    return note;
}

// Turns each run of white space, line breaks and form feeds included, into one blank. A phrase
// that the page layout wraps over two lines can then be found by a plain contains().
QString blanksJoined(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The PDF's text, and its pages by pdftotext's form feeds.
QString readBack(const QStringList &paragraphs, int *pages)
{
    // The directory and the PDF in it are deleted when this function returns, so the reader has to
    // finish before that.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recibo.pdf"));
    QString error;
    // A failure returns an empty text and leaves *pages untouched. Callers start their count at 0,
    // so their comparison with 1 fails before any phrase is looked for.
    if (!receipt::writePdf(paragraphs, file, &error)) {
        qWarning() << error;
        return QString();
    }
    QProcess reader;
    // The final "-" sends the text to standard output, and the encoding is fixed to UTF-8 because
    // the bytes are decoded as such below; the accented words would not match otherwise.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // Also false when the program could not be started, not only after 20 seconds without an end.
    if (!reader.waitForFinished(20000))
        return QString();
    // The raw text is kept for the page count: pdftotext ends each page with a form feed, so one
    // page gives 1, and blanksJoined() would swallow these marks.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    *pages = int(text.count(u'\f'));
    return blanksJoined(text);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and pairs a test with its rows by the
// _data suffix. A renamed test needs its data slot renamed with it.
class TestReceipt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void receiptReadBack_data();
    void receiptReadBack();
    void dischargeReadBack();
    void protestPage_data();
    void protestPage();
    void protestPageNamesTheGuarantors();
};

// Runs once before the tests; a skip here skips all of them, so a machine without the reader
// reports no failures.
void TestReceipt::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

// The closing sentence is written out literally in each row, so the balance it states is checked
// against fixed text and not against the program's own formatting.
void TestReceipt::receiptReadBack_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<int>("dueIn"); // days from today; 9999: at sight
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QStringList>("earlier"); // a carnê's earlier instalments still open
    // 33333 paid and 66667 left make a note of 100000 cents, three days overdue.
    QTest::newRow("partial") << QStringLiteral("4711") << -3 << qint64(33333) << qint64(66667)
                             << int(registry::PaymentForm::Pix)
                             << QStringLiteral("Pagamento parcial — saldo remanescente R$ 666,67.") << QStringList();
    // A balance of 0 must give the full discharge of this note even while two earlier instalments
    // are open.
    QTest::newRow("carnê instalment, last") << QStringLiteral("NP77-03/12") << 10 << qint64(33334) << qint64(0)
                                            << int(registry::PaymentForm::Cartao)
                                            << QStringLiteral("Quitação total da nota.")
                                            << QStringList{"NP77-01/12", "NP77-02/12"};
    // One centavo left after 99999999 is still a partial payment, and the face value comes to
    // 100000000 cents.
    QTest::newRow("at sight, a large amount") << QStringLiteral("88") << 9999 << qint64(99999999) << qint64(1)
                                              << int(registry::PaymentForm::Transferencia)
                                              << QStringLiteral("saldo remanescente R$ 0,01.") << QStringList();
}

void TestReceipt::receiptReadBack()
{
    QFETCH(QString, numero);
    QFETCH(int, dueIn);
    QFETCH(qint64, cents);
    QFETCH(qint64, balance);
    QFETCH(int, form);
    QFETCH(QString, closing);
    QFETCH(QStringList, earlier);
    const QDate today = QDate::currentDate();
    receipt::ReceiptValues values;
    // 9999 is turned into a null date here and never added to today.
    values.note = sampleNote(numero, dueIn == 9999 ? QDate() : today.addDays(dueIn));
    // The face value is rebuilt from the two parts, so the row's figures agree with each other:
    // 33333 + 66667 = 100000.
    values.note.cents = cents + balance;
    values.cents = cents;
    values.balanceAfter = balance;
    values.form = registry::PaymentForm(form);
    values.date = today;
    values.openEarlier = earlier;
    int pages = 0;
    const QString text = readBack(receipt::receiptParagraphs(values), &pages);
    QCOMPARE(pages, 1);
    const QString amount = registry::brazilianAmount(cents);
    const QString due = dueIn == 9999 ? QStringLiteral("à vista") : values.note.dueDate.toString(QStringLiteral("dd/MM/yyyy"));
    // The phrases are searched in the joined text, so those that span several lines of the page,
    // such as the creditor's block at the end, are written with single blanks.
    const QStringList expected = {
        QStringLiteral("RECIBO"),
        QStringLiteral("R$ ") + amount,
        QStringLiteral("Recebi de José da Silva, CPF 123.456.789-09"),                    // debtor
        QStringLiteral("nota promissória nº %1, vencimento %2, valor R$ %3")
            .arg(numero, due, registry::brazilianAmount(cents + balance)),                  // the debt
        QStringLiteral("paga em ") + registry::formName(values.form),                       // its form
        closing,
        QStringLiteral("Inhumas – Goiás, %1.")
            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(today, QStringLiteral("d 'de' MMMM 'de' yyyy"))),
        QStringLiteral("Loja Cerrado Ltda. CNPJ 12.345.678/0001-90 Credor: Loja Cerrado Ltda."), // creditor, signing
    };
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\nnot in\n") + text));
    // The last instalment's receipt would let the earlier ones pass for paid: it says they are not.
    QCOMPARE(text.contains(QStringLiteral("não dá quitação das parcelas anteriores ainda em aberto: ") +
                           earlier.join(QStringLiteral(", "))),
             !earlier.isEmpty());
    // The words between the brackets state the figure.
    const QRegularExpressionMatch words =
        QRegularExpression(QStringLiteral("importância de R\\$ ([0-9.,]+) \\(([^)]*)\\)")).match(text);
    // Must hold before the captures are read: group 1 is the figure, group 2 everything up to the
    // first closing bracket.
    QVERIFY2(words.hasMatch(), qPrintable(text));
    QCOMPARE(words.captured(1), amount);
    QVERIFY2(checks::wordsStateAmount(words.captured(2), cents), qPrintable(words.captured(2)));
    // The counter-check shows that the comparison can tell amounts apart: words for 33333 cents
    // must not pass for 33334.
    QVERIFY(!checks::wordsStateAmount(words.captured(2), cents + 1));
}

// The declaration is made from the note and a date alone, with no payment passed in, so the amount
// expected is the note's face value.
void TestReceipt::dischargeReadBack()
{
    const note::Note note = sampleNote(QStringLiteral("NP77-12/12"), QDate::currentDate().addDays(-5));
    int pages = 0;
    const QString text = readBack(receipt::dischargeParagraphs(note, QDate::currentDate()), &pages);
    QCOMPARE(pages, 1);
    for (const QString &part :
         {QStringLiteral("DECLARAÇÃO DE QUITAÇÃO"), QStringLiteral("Loja Cerrado Ltda., CNPJ 12.345.678/0001-90"),
          QStringLiteral("nota promissória nº NP77-12/12, emitida em ") +
              note.issueDate.toString(QStringLiteral("dd/MM/yyyy")),
          QStringLiteral("José da Silva, CPF 123.456.789-09"), QStringLiteral("R$ 1.000,00"),
          QStringLiteral("integralmente paga"), QStringLiteral("extraviado, fica sem efeito")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\nnot in\n") + text));
}

// Events by letter: P a payment of 333,33, R the reversal of the first payment, D returned,
// C cancelled.
void TestReceipt::protestPage_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("expected"); // words of the page, or of the refusal
    QTest::addColumn<bool>("refused");
    // Two payments less one reversal leave 33333 paid, and 100000 - 33333 = 66667 is the balance
    // to protest. The reversed payment and its reversal both stay in the history.
    QTest::newRow("partly paid: protest for the balance")
        << qint64(100000) << QStringLiteral("PPR")
        << QStringList{"DADOS PARA PROTESTO", "Apresentante (credor): Loja Cerrado Ltda., CNPJ 12.345.678/0001-90",
                       "Devedor (emitente): José da Silva, CPF 123.456.789-09, endereço: Rua 1, 23, Centro",
                       "praça de pagamento Inhumas – Goiás, valor de face R$ 1.000,00",
                       "R$ 333,33 (Pix)", "estorno de R$ 333,33", "Saldo devedor: R$ 666,67",
                       "Protestar pelo saldo de R$ 666,67."}
        << false;
    QTest::newRow("nothing paid") << qint64(100000) << QString()
                                  << QStringList{"Pagamentos: nenhum.", "Protestar pelo saldo de R$ 1.000,00."} << false;
    // Two payments of 33333 equal the face value of 66666, so nothing is left to protest.
    QTest::newRow("paid") << qint64(66666) << QStringLiteral("PP") << QStringList{"quitada"} << true;
    QTest::newRow("returned") << qint64(100000) << QStringLiteral("D") << QStringList{"devolvida"} << true;
    // The payment leaves 66667 open, so the refusal has to come from the cancellation and not from
    // a zero balance.
    QTest::newRow("cancelled") << qint64(100000) << QStringLiteral("PC") << QStringList{"cancelada"} << true;
    QTest::newRow("no amount") << qint64(-1) << QString() << QStringList{"valor legível"} << true;
}

void TestReceipt::protestPage()
{
    QFETCH(qint64, cents);
    QFETCH(QString, events);
    QFETCH(QStringList, expected);
    QFETCH(bool, refused);
    const QDate today = QDate::currentDate();
    registry::NoteAccount account;
    account.noteId = 1;
    account.note = sampleNote(QStringLiteral("4711"), today.addDays(-10));
    // The line break in the address must come out as a comma and a blank: "Rua 1, 23, Centro".
    account.note.endereco = QStringLiteral("Rua 1, 23\r\nCentro");
    account.note.cents = cents;
    int n = 0;
    for (const QChar c : events) {
        registry::NoteEvent event;
        // Uids count from "1" in the order of the letters. R always points at "1", so a row that
        // uses it must begin with P.
        event.uid = QString::number(++n);
        // n is already raised here: the first event falls four days ago and the third two days
        // ago, all after the due date and none in the future.
        event.date = today.addDays(-5 + n);
        event.cents = 33333;
        event.form = registry::PaymentForm::Pix;
        // Any letter other than P, R or D becomes a cancellation, so a mistyped row would not be
        // noticed here.
        event.kind = c == u'P'   ? registry::NoteEvent::Kind::Payment
                     : c == u'R' ? registry::NoteEvent::Kind::Reversal
                     : c == u'D' ? registry::NoteEvent::Kind::Returned
                                 : registry::NoteEvent::Kind::Cancelled;
        if (c == u'R')
            event.reverses = QStringLiteral("1");
        account.events << event;
    }
    QString refusal;
    const auto paragraphs = receipt::protestParagraphs(account, today, &refusal);
    // Compares both ways: a page where a refusal is due fails just as a refusal where a page is
    // due.
    QCOMPARE(!paragraphs.has_value(), refused);
    // A refused row ends here, as there are no paragraphs to dereference; its expected words are
    // looked for in the reason instead.
    if (refused) {
        for (const QString &word : expected)
            QVERIFY2(refusal.contains(word), qPrintable(refusal));
        return;
    }
    int pages = 0;
    const QString text = readBack(*paragraphs, &pages);
    QCOMPARE(pages, 1);
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\nnot in\n") + text));
}

// The guarantors are co-obligors on the protest office's page, each with the spouse who
// consented.
void TestReceipt::protestPageNamesTheGuarantors()
{
    const QDate today = QDate::currentDate();
    registry::NoteAccount account;
    account.noteId = 1;
    account.note = sampleNote(QStringLiteral("4711"), today.addDays(-10));
    // The first guarantor has a two-line address and a spouse with a CPF; the second is a company
    // with a CNPJ and empty spouse fields, so both forms of the line are covered.
    account.note.avalistas = {{QStringLiteral("Márcia Fiadora"), QStringLiteral("529.982.247-25"),
                               QStringLiteral("Av. Goiás, 10\r\nSetor Sul"), true, QStringLiteral("Otávio Consorte"),
                               QStringLiteral("111.444.777-35")},
                              {QStringLiteral("Garantia Comercial Ltda."), QStringLiteral("11.222.333/0001-81"),
                               QStringLiteral("Rua 2"), false, {}, {}}};
    // No refusal text is asked for, since this note has an amount and no events and must give a
    // page.
    const auto paragraphs = receipt::protestParagraphs(account, today, nullptr);
    QVERIFY(paragraphs.has_value());
    int pages = 0;
    const QString text = readBack(*paragraphs, &pages).simplified();
    // The second phrase ends with the full stop straight after the address, which proves that no
    // spouse clause is printed for a guarantor without one.
    for (const QString &part :
         {QStringLiteral("Coobrigado: Márcia Fiadora (avalista), CPF 529.982.247-25, endereço: Av. Goiás, 10, Setor "
                         "Sul; cônjuge anuente: Otávio Consorte, CPF 111.444.777-35."),
          QStringLiteral("Coobrigado: Garantia Comercial Ltda. (avalista), CNPJ 11.222.333/0001-81, endereço: Rua 2.")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\nnot in\n") + text));
}

// Supplies main() with an application object. The moc file has to be included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"

/*
 * Puts tables of input through the note checks: whether a CPF or CNPJ is accepted and why not, how
 * many cents a typed figure is, and which lines a note and its guarantors give. Each _data slot
 * fills the rows for the slot named like it. Many note rows start from goodNote(), which gives no
 * line, so what appears comes from the row's change. The day is passed in as kToday and the
 * figures are read with pt_BR settings, so neither clock nor machine locale decides a result. One
 * further test counts message boxes while amounts are put into words.
 */
#include "checks.h"
#include "messagecapture.h"

#include <QTest>

using checks::DocumentKind;
using checks::DocumentProblem;

namespace {

// States 2.345,67, the figure of goodNote(); any row that keeps these words and changes the figure
// gets the line about words that do not match.
const QString kWords = QStringLiteral("Dois Mil, e Trezentos e Quarenta e Cinco Reais, e Sessenta e Sete Centavos.");
// Stands in for the issue date of a note that has none, which is why 22/12/2026 appears in
// expected lines.
const QDate kToday(2026, 12, 22);

// A note with nothing to find: valid documents, due after today, words of its figure, a maker.
note::Note goodNote()
{
    note::Note note;
    note.numero = QStringLiteral("4711");
    note.emissor = QStringLiteral("Comercial Araújo Ltda");
    note.cnpj = QStringLiteral("12.345.678/0001-95");
    note.emitente = QStringLiteral("José da Conceição");
    note.cpf = QStringLiteral("123.456.789-09");
    note.valor = QStringLiteral("2.345,67");
    // The amount is held three times, as figure, cents and words. A row that changes one must
    // change the others, unless the disagreement is what it tests.
    note.cents = 234567;
    note.extenso = kWords;
    // issueDate stays unset, so this date is measured against kToday.
    note.dueDate = QDate(2027, 5, 15);
    return note;
}

} // namespace

// Table columns carry these types through Qt's meta-type system; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(DocumentKind)
Q_DECLARE_METATYPE(DocumentProblem)
Q_DECLARE_METATYPE(note::Note)

class tst_Checks : public QObject
{
    Q_OBJECT

private slots:
    void documents_data();
    void documents();
    void reasons_data();
    void reasons();
    void amountCents_data();
    void amountCents();
    void findings_data();
    void findings();
    void wordsNeverShowTheRangeNotice();
    void guarantors_data();
    void guarantors();
};

void tst_Checks::documents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<DocumentProblem>("problem");

    // Kind follows from the count of characters without separators, 11 or 14. None goes with text
    // that is empty, has another length or holds a character that cannot belong.
    const auto cpf = DocumentKind::Cpf;
    const auto cnpj = DocumentKind::Cnpj;
    const auto none = DocumentKind::None;
    // Weights 10 down to 2 over 123456789 give 210, remainder 1 by 11, so the first check digit is
    // 0. Weights 11 down to 2 with that 0 give 255, remainder 2, so the second is 11 - 2 = 9.
    QTest::newRow("cpf masked") << "123.456.789-09" << cpf << DocumentProblem::None;
    QTest::newRow("cpf bare") << "11144477735" << cpf << DocumentProblem::None;
    QTest::newRow("cpf another") << "529.982.247-25" << cpf << DocumentProblem::None;
    QTest::newRow("cpf blanks") << " 123 456 789 09 " << cpf << DocumentProblem::None;
    QTest::newRow("cpf second digit wrong") << "123.456.789-08" << cpf << DocumentProblem::CheckDigits;
    QTest::newRow("cpf first digit wrong") << "123.456.789-19" << cpf << DocumentProblem::CheckDigits;
    // Equal digits satisfy the check digit arithmetic: for nines both sums leave 2 and give 9.
    // Only a separate test can refuse them.
    QTest::newRow("cpf repeated 0") << "000.000.000-00" << cpf << DocumentProblem::Repeated;
    QTest::newRow("cpf repeated 9") << "99999999999" << cpf << DocumentProblem::Repeated;
    QTest::newRow("cpf with a letter") << "1234567890A" << cpf << DocumentProblem::LetterInCpf;
    QTest::newRow("cnpj numeric") << "11.222.333/0001-81" << cnpj << DocumentProblem::None;
    QTest::newRow("cnpj numeric 2") << "12.345.678/0001-95" << cnpj << DocumentProblem::None;
    QTest::newRow("cnpj wrong digits") << "12.345.678/0001-90" << cnpj << DocumentProblem::CheckDigits;
    // A letter counts as its ASCII code less 48, so A is 17. The first twelve characters sum to
    // 459, remainder 8 by 11, giving 3; with that 3 the second sum is 424, remainder 6, giving 5.
    QTest::newRow("cnpj alphanumeric") << "12.ABC.345/01DE-35" << cnpj << DocumentProblem::None;
    QTest::newRow("cnpj lower case") << "12abc34501de35" << cnpj << DocumentProblem::None;
    // F for E raises the first sum from 459 to 461, remainder 10, which asks for a 1 where the
    // text has 3.
    QTest::newRow("cnpj alphanumeric wrong") << "12.ABC.345/01DF-35" << cnpj << DocumentProblem::CheckDigits;
    // Letters may stand in the first twelve places only; the last two have their own problem
    // value, not the one for digits that fail.
    QTest::newRow("cnpj letter as check digit") << "12.ABC.345/01DE-3A" << cnpj
                                                << DocumentProblem::LetterInCheckDigits;
    QTest::newRow("cnpj zeros") << "00.000.000/0000-00" << cnpj << DocumentProblem::Repeated;
    // Ten characters once the separators are gone; 13, 15 and none at all are refused in the same
    // way.
    QTest::newRow("too short") << "123.456.789-0" << none << DocumentProblem::Length;
    QTest::newRow("between") << "1234567890123" << none << DocumentProblem::Length;
    QTest::newRow("too long") << "123456789012345" << none << DocumentProblem::Length;
    QTest::newRow("separators only") << "./-" << none << DocumentProblem::Length;
    // Eleven digits are there, yet the comma is reported and no kind is given: a wrong character
    // settles the result before the length does.
    QTest::newRow("comma") << "123,456,789-09" << none << DocumentProblem::Character;
    // Á and the full-width 1 are a letter and a digit to Unicode, so QChar::isLetter() or
    // isDigit() would let them through; only the ASCII ones belong.
    QTest::newRow("accented letter") << "12.ÁBC.345/01DE-35" << none << DocumentProblem::Character;
    QTest::newRow("full-width digit") << QStringLiteral("１23.456.789-09") << none << DocumentProblem::Character;
    // An empty field is no problem here, unlike separators alone. Whether a document is required
    // is left to the caller, as guarantorFindings() does.
    QTest::newRow("empty") << "" << none << DocumentProblem::None;
    QTest::newRow("blanks") << "   " << none << DocumentProblem::None;
}

void tst_Checks::documents()
{
    QFETCH(QString, text);
    QFETCH(DocumentKind, kind);
    QFETCH(DocumentProblem, problem);
    const checks::DocumentCheck check = checks::checkDocument(text);
    QCOMPARE(check.problem, problem);
    QCOMPARE(check.kind, kind);
    QCOMPARE(check.valid(), problem == DocumentProblem::None);
    // The reason is empty exactly when the check is valid, so a caller may test either.
    QCOMPARE(check.reason().isEmpty(), check.valid());
}

void tst_Checks::reasons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cpf digits") << "123.456.789-00" << "CPF inválido: os dígitos verificadores não conferem.";
    QTest::newRow("cnpj digits") << "12.345.678/0001-90" << "CNPJ inválido: os dígitos verificadores não conferem.";
    QTest::newRow("repeated") << "111.111.111-11" << "CPF inválido: todos os algarismos são iguais.";
    // The count in the message leaves out dots and hyphen: 10, not the 13 characters typed.
    // Without a kind the text names both documents.
    QTest::newRow("length") << "123.456.789-0"
                            << "CPF ou CNPJ inválido: um CPF tem 11 algarismos e um CNPJ 14 caracteres; aqui há 10.";
    QTest::newRow("character") << "123.456.789_09"
                               << "CPF ou CNPJ inválido: o caractere “_” não pode estar num CPF ou CNPJ.";
    QTest::newRow("valid") << "123.456.789-09" << "";
}

void tst_Checks::reasons()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QCOMPARE(checks::checkDocument(text).reason(), reason);
}

void tst_Checks::amountCents_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<qint64>("cents"); // -1: none

    QTest::newRow("written figure") << "1.234,50" << qint64(123450);
    QTest::newRow("typed") << "  12 " << qint64(1200);
    // Half a cent rounds away from zero, so the smallest figure that counts as one cent is 0,005.
    QTest::newRow("half a cent up") << "0,005" << qint64(1);
    // The double nearest to 1.005 lies just below it, and rounding that binary value would give
    // 100 cents. Expecting 101 holds the routine to the decimal figure as typed.
    QTest::newRow("18 digits first") << "1,005" << qint64(101);
    // A negative figure that rounds to no cents is accepted as zero, while -5,00 below has no
    // amount.
    QTest::newRow("minus zero") << "-0,001" << qint64(0);
    QTest::newRow("zero") << "0,00" << qint64(0);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("blank") << " " << qint64(-1);
    // In pt_BR the dot separates thousands, and 50 is no group of three; the figure is refused,
    // neither read as 12,50 nor as 1250.
    QTest::newRow("refused") << "12.50" << qint64(-1);
    QTest::newRow("negative") << "-5,00" << qint64(-1);
    QTest::newRow("beyond cents") << "1e400" << qint64(-1);
}

void tst_Checks::amountCents()
{
    QFETCH(QString, figure);
    QFETCH(qint64, cents);
    const rtl::RegionalSettings settings = rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    // No amount becomes -1, which cannot be mistaken for a result because negative amounts are
    // refused.
    QCOMPARE(checks::amountCents(figure, settings).value_or(-1), cents);
}

void tst_Checks::findings_data()
{
    QTest::addColumn<note::Note>("note");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("good") << goodNote() << QStringList();
    // One variable serves the rows below and keeps its changes until it is set to goodNote()
    // again, so moving a row can change what it tests.
    note::Note n = goodNote();
    // Either field takes either kind of document.
    n.cnpj = QStringLiteral("123.456.789-09"); // a CPF in the payee's field
    n.cpf = QStringLiteral("12.ABC.345/01DE-35");
    QTest::newRow("documents swapped") << n << QStringList();
    n = goodNote();
    n.cnpj = QStringLiteral("12.345.678/0001-90");
    n.cpf = QStringLiteral("123.456.789-0");
    QTest::newRow("documents") << n
                               << QStringList{"Cnpj do emissor: CNPJ inválido: os dígitos verificadores não conferem.",
                                              "Cpf / Cnpj do emitente: CPF ou CNPJ inválido: um CPF tem 11 "
                                              "algarismos e um CNPJ 14 caracteres; aqui há 10."};
    n = goodNote();
    // Documents left out of a note give no line; only ones that are present and wrong do.
    n.cnpj.clear();
    n.cpf = QStringLiteral("  ");
    QTest::newRow("no documents") << n << QStringList();
    n = goodNote();
    // Due on the day of issue is allowed; one day earlier is not.
    n.dueDate = kToday;
    QTest::newRow("due today") << n << QStringList();
    n.dueDate = kToday.addDays(-1);
    QTest::newRow("due yesterday") << n << QStringList{"O vencimento (21/12/2026) é anterior à data de emissão (22/12/2026)."};
    // The note's own issue date replaces today: due 21/12 after an issue on 01/12 is in order,
    // although 21/12 is already past on kToday.
    n.issueDate = QDate(2026, 12, 1);
    QTest::newRow("issued earlier") << n << QStringList();
    // The reverse case: 09/01/2027 is after today but before the issue on 10/01/2027.
    n.issueDate = QDate(2027, 1, 10);
    n.dueDate = QDate(2027, 1, 9);
    QTest::newRow("issued later") << n << QStringList{"O vencimento (09/01/2027) é anterior à data de emissão (10/01/2027)."};
    n = goodNote();
    // Also earlier than the issue date, yet only the line about the year is given.
    n.dueDate = QDate(202, 5, 15);
    QTest::newRow("year 202") << n << QStringList{"O ano do vencimento (202) é anterior a 1900: a data parece incompleta."};
    n.dueDate = QDate();
    QTest::newRow("no due date") << n << QStringList();

    n = goodNote();
    // Capitals, commas and the final full stop do not count when words are compared with the
    // figure.
    n.extenso = QStringLiteral("dois mil e trezentos e quarenta e cinco reais e sessenta e sete centavos");
    QTest::newRow("words retyped plainly") << n << QStringList();
    n.valor = QStringLiteral("50,00");
    n.cents = 5000;
    n.extenso = QStringLiteral("Cinquenta Reais.");
    QTest::newRow("new spelling") << n << QStringList();
    n = goodNote();
    n.extenso = QStringLiteral("Dois Mil, e Trezentos e Quarenta e Cinco Reais.");
    QTest::newRow("words edited") << n << QStringList{"O valor por extenso não corresponde ao valor 2.345,67."};
    // Empty words are reported like wrong ones when the amount can be written out.
    n.extenso.clear();
    QTest::newRow("no words") << n << QStringList{"O valor por extenso não corresponde ao valor 2.345,67."};
    // One cent past the limit would do as well. The words are still empty from the row above, but
    // the line about the limit takes the place of the one about words.
    n.valor = QStringLiteral("1.000.000,00");
    n.cents = 100000000;
    QTest::newRow("beyond words")
        << n << QStringList{"O valor 1.000.000,00 passa de 999.999,99 e não pode ser escrito por extenso."};

    n = goodNote();
    n.valor.clear();
    // With no amount the words are not compared, though they are still there. The figure's text
    // then decides between a missing value and one that cannot be read.
    n.cents = -1;
    QTest::newRow("no amount") << n << QStringList{"Falta o valor da nota."};
    n.valor = QStringLiteral("12.50");
    QTest::newRow("refused figure") << n << QStringList{"O valor “12.50” não pode ser lido como uma quantia."};
    n.valor = QStringLiteral("0,00");
    n.cents = 0;
    // Zero needs no words, so their absence adds nothing; the next row puts words back and gets
    // the mismatch line ahead of the zero line.
    n.extenso.clear();
    QTest::newRow("zero") << n << QStringList{"O valor 0,00 é de zero reais."};
    n.extenso = kWords;
    QTest::newRow("zero with words")
        << n << QStringList{"O valor por extenso não corresponde ao valor 0,00.", "O valor 0,00 é de zero reais."};

    n = goodNote();
    // A name of blanks only counts as missing.
    n.emitente = QStringLiteral(" ");
    QTest::newRow("no maker") << n << QStringList{"Falta o nome do emitente."};
    n = goodNote();
    n.emissor = QStringLiteral(" ");
    QTest::newRow("no payee") << n << QStringList{"Falta o nome do emissor, a quem a nota deve ser paga."};

    note::Note empty;
    empty.cidade = QStringLiteral("Inhumas");
    empty.estado = QStringLiteral("Goiás");
    QTest::newRow("fresh form") << empty
                                << QStringList{"Falta o valor da nota.", "Falta o nome do emitente.",
                                               "Falta o nome do emissor, a quem a nota deve ser paga."};
    // Fixes the order of the lines: payee's document, maker's document, due date, words, maker's
    // name, payee's name.
    n = note::Note();
    n.cnpj = QStringLiteral("#");
    n.cpf = QStringLiteral("111.111.111-11");
    n.dueDate = QDate(2000, 1, 1);
    n.valor = QStringLiteral("10,00");
    n.cents = 1000;
    n.extenso = QStringLiteral("Um Real.");
    QTest::newRow("everything, in order")
        << n
        << QStringList{"Cnpj do emissor: CPF ou CNPJ inválido: o caractere “#” não pode estar num CPF ou CNPJ.",
                       "Cpf / Cnpj do emitente: CPF inválido: todos os algarismos são iguais.",
                       "O vencimento (01/01/2000) é anterior à data de emissão (22/12/2026).",
                       "O valor por extenso não corresponde ao valor 10,00.", "Falta o nome do emitente.",
                       "Falta o nome do emissor, a quem a nota deve ser paga."};
}

void tst_Checks::findings()
{
    QFETCH(note::Note, note);
    QFETCH(QStringList, lines);
    const rtl::RegionalSettings settings = rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    QCOMPARE(checks::noteFindings(note, kToday, settings), lines);
}

void tst_Checks::guarantors_data()
{
    QTest::addColumn<QList<note::Guarantor>>("guarantors");
    QTest::addColumn<QStringList>("lines");
    // The values are given by position, so reordering the members of note::Guarantor changes what
    // this sets.
    const note::Guarantor good{QStringLiteral("Márcia Fiadora"),
                               QStringLiteral("529.982.247-25"),
                               QStringLiteral("Rua 2"),
                               false,
                               {},
                               {}};
    note::Guarantor married = good;
    married.casado = true;
    married.conjugeNome = QStringLiteral("Otávio");
    married.conjugeCpf = QStringLiteral("111.444.777-35");
    // Takes the guarantor by value and changes the copy; good and married stay as they are for the
    // rows that follow.
    const auto with = [](note::Guarantor g, auto change) {
        change(g);
        return g;
    };
    // One line covers the name and the CPF, so a spouse missing both gives it once, not twice.
    const QString noSpouse =
        QStringLiteral("O avalista 1 é casado(a) ou em união estável e falta o nome ou o CPF "
                       "do cônjuge: sem a assinatura do cônjuge o aval não alcança a meação.");
    QTest::newRow("none") << QList<note::Guarantor>{} << QStringList{};
    QTest::newRow("single, complete") << QList<note::Guarantor>{good} << QStringList{};
    QTest::newRow("married, spouse complete") << QList<note::Guarantor>{married} << QStringList{};
    QTest::newRow("a company with the alphanumeric CNPJ") << QList<note::Guarantor>{with(good, [](auto &g) {
        g.documento = QStringLiteral("12.abc.345/01de-35");
    })} << QStringList{};
    QTest::newRow("check digits fail")
        << QList<note::Guarantor>{with(good, [](auto &g) { g.documento = QStringLiteral("529.982.247-24"); })}
        << QStringList{"Cpf / Cnpj do avalista 1: CPF inválido: os dígitos verificadores não conferem."};
    // The same digits as the cpf of goodNote(), without dots and hyphen: documents are compared by
    // their characters, not their spelling.
    QTest::newRow("the maker's own document, in another spelling")
        << QList<note::Guarantor>{with(good, [](auto &g) { g.documento = QStringLiteral("12345678909"); })}
        << QStringList{
               "O avalista 1 tem o documento do próprio emitente: o aval dele não acrescenta garantia."};
    QTest::newRow("married, no spouse at all")
        << QList<note::Guarantor>{with(good, [](auto &g) { g.casado = true; })} << QStringList{noSpouse};
    QTest::newRow("married, spouse without CPF")
        << QList<note::Guarantor>{with(married, [](auto &g) { g.conjugeCpf.clear(); })}
        << QStringList{noSpouse};
    // Bare here and masked as the guarantor's own document, so this comparison too has to ignore
    // separators.
    QTest::newRow("spouse's CPF is the guarantor's") << QList<note::Guarantor>{with(married, [](auto &g) {
        g.conjugeCpf = QStringLiteral("52998224725");
    })} << QStringList{"O CPF do cônjuge do avalista 1 é o do próprio avalista."};
    QTest::newRow("spouse's CPF fails its digits") << QList<note::Guarantor>{with(married, [](auto &g) {
        g.conjugeCpf = QStringLiteral("111.444.777-36");
    })} << QStringList{"Cpf do cônjuge do avalista 1: CPF inválido: os dígitos verificadores não conferem."};
    // Numbers start at 1 and follow the place in the list, even when the guarantor before has
    // nothing to report. A guarantor without a document gets a line, unlike a payee or maker.
    QTest::newRow("second guarantor without name or document, named as the second")
        << QList<note::Guarantor>{good, with(good,
                                             [](auto &g) {
                                                 g.nome = QStringLiteral("  ");
                                                 g.documento.clear();
                                             })}
        << QStringList{"Falta o nome do avalista 2.", "Falta o CPF ou CNPJ do avalista 2."};
}

// The guarantors' findings come after the note's own, in the one question and in the batch.
void tst_Checks::guarantors()
{
    QFETCH(QList<note::Guarantor>, guarantors);
    QFETCH(QStringList, lines);
    note::Note note = goodNote();
    note.avalistas = guarantors;
    QCOMPARE(checks::guarantorFindings(note), lines);
    const rtl::RegionalSettings settings =
        rtl::RegionalSettings::fromLocale(QLocale(QStringLiteral("pt_BR")));
    // Gives the note one known line of its own to stand before the guarantors'. Only the name
    // goes; the cpf must stay for the row with the maker's own document.
    note.emitente.clear();
    QCOMPARE(checks::noteFindings(note, kToday, settings), QStringList{"Falta o nome do emitente."} + lines);
}

// The words are asked for amounts the words routine accepts only: it would show its notice.
void tst_Checks::wordsNeverShowTheRangeNotice()
{
    // Must exist before the first call below, so that a box opened by any of them is counted.
    MessageCapture boxes;
    // 999.999,99, the largest amount that can be written. Were there no result, the empty string
    // would fail the comparison.
    QCOMPARE(checks::wordsForCents(99999999).value_or(QString()),
             QStringLiteral("Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e Noventa e Nove "
                            "Centavos."));
    // One cent more gives no words at all.
    QVERIFY(!checks::wordsForCents(100000000));
    QVERIFY(!checks::wordsForCents(-1));
    // No words beside an amount that has none must not pass as agreement.
    QVERIFY(!checks::wordsStateAmount(QString(), 100000000));
    QCOMPARE(boxes.count(), 0);
}

QTEST_GUILESS_MAIN(tst_Checks)
#include "tst_checks.moc"

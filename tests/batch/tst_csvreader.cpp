#include "csvreader.h"
#include "messagecapture.h"
#include "rtl/regional.h"

#include <QTest>

namespace {

const QString kName = QStringLiteral("NOTAS.csv");
const QByteArray kAllColumns = "numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\n";

rtl::RegionalSettings settingsOf(const QString &locale)
{
    return rtl::RegionalSettings::fromLocale(QLocale(locale));
}

// The note's fourteen texts, in the label order of the print action.
QStringList texts(const note::Note &n)
{
    return {n.numero,   n.vencimento, n.vencimento2, n.cidade, n.cidade2,  n.estado,   n.estado2,
            n.emissor,  n.emitente,   n.cnpj,        n.cpf,    n.extenso,  n.endereco, n.valor};
}

QStringList only(std::initializer_list<std::pair<int, QString>> set)
{
    QStringList list(14);
    for (const auto &[index, text] : set)
        list[index] = text;
    return list;
}

enum { Numero, Vencimento, Vencimento2, Cidade, Cidade2, Estado, Estado2, Emissor, Emitente, Cnpj, Cpf,
       Extenso, Endereco, Valor };

} // namespace

using NoteTexts = QList<QStringList>;

class tst_CsvReader : public QObject
{
    Q_OBJECT

private slots:
    void goodFiles_data();
    void goodFiles();
    void badFiles_data();
    void badFiles();
    void unreadableFile();
};

void tst_CsvReader::goodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<NoteTexts>("notes");

    const QString due = QStringLiteral("sábado, 15 de maio de 2027 ");
    QTest::newRow("every column, ';', pt_BR amount")
        << kAllColumns + "17;15/05/2027;Anápolis;GO;Loja Ltda;12.345.678/0001-90;Maria;123.456.789-09;1.234,56;Rua A, 1\n"
        << "pt_BR"
        << NoteTexts{{"17", due, due, "Anápolis", "Anápolis", "GO", "GO", "Loja Ltda", "Maria", "12.345.678/0001-90",
                      "123.456.789-09",
                      "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos.", "Rua A, 1",
                      "1.234,56"}};
    QTest::newRow("',', another order, missing columns empty, figure rewritten")
        << QByteArray("valor,numero\n\"1234,5\",A1\n10,A2\n") << "pt_BR"
        << NoteTexts{only({{Numero, "A1"}, {Valor, "1.234,50"},
                           {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta Centavos."}}),
                     only({{Numero, "A2"}, {Valor, "10,00"}, {Extenso, "Dez Reais."}})};
    QTest::newRow("en_US amount in quotes with ','")
        << QByteArray("numero,valor\n1,\"1,234.56\"\n") << "en_US"
        << NoteTexts{only({{Numero, "1"}, {Valor, "1,234.56"},
                           {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos."}})};
    QTest::newRow("quoted address: separator, doubled quotes, line breaks become lines")
        << QByteArray("numero;endereco;emissor\n1;\"Rua A; 1\nCentro\r\nAnápolis\";\"Loja \"\"Central\"\"\"\n")
        << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Endereco, "Rua A; 1\r\nCentro\r\nAnápolis"},
                           {Emissor, "Loja \"Central\""}})};
    QTest::newRow("line break outside the address reads as a blank")
        << QByteArray("numero;emitente\n1;\"Maria\nda Silva\"\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Emitente, "Maria da Silva"}})};
    QTest::newRow("UTF-8 with BOM, header in capitals and blanks")
        << QByteArray("\xEF\xBB\xBFNumero ; CIDADE\n1;Goiânia\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Cidade, "Goiânia"}, {Cidade2, "Goiânia"}})};
    QTest::newRow("Windows-1252")
        << QByteArray("numero;cidade;emissor\n1;An\xE1polis;Jo\xE3o \x96 Cal\xE7\x61\x64os \x80\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Cidade, "Anápolis"}, {Cidade2, "Anápolis"},
                           {Emissor, "João – Calçados €"}})};
    QTest::newRow("CRLF, ISO date, empty date and amount, empty rows skipped")
        << QByteArray("numero;vencimento;valor\r\n1;2027-05-15;0\r\n\r\n;;\r\n2;;\r\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Vencimento, due}, {Vencimento2, due}, {Valor, "0,00"}}),
                     only({{Numero, "2"}})};
    QTest::newRow("empty unnamed columns after the data")
        << QByteArray("numero;valor;;\n1;2;;\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Valor, "2,00"}, {Extenso, "Dois Reais."}})};
    QTest::newRow("BOM and a byte that is not UTF-8: still UTF-8")
        << QByteArray("\xEF\xBB\xBFnumero;cidade\n1;An\xE1polis\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Cidade, "An\uFFFDpolis"}, {Cidade2, "An\uFFFDpolis"}})};
    QTest::newRow("last row without line break, one column")
        << QByteArray("numero\n1\n2") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}}), only({{Numero, "2"}})};
}

void tst_CsvReader::goodFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, locale);
    QFETCH(NoteTexts, notes);
    MessageCapture boxes;
    NoteTexts read;
    for (const note::Note &n : batch::readNotes(bytes, kName, settingsOf(locale)))
        read.append(texts(n));
    QCOMPARE(read, notes);
    QCOMPARE(boxes.count(), 0);
}

void tst_CsvReader::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty file") << QByteArray() << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)";
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)";
    QTest::newRow("header only") << kAllColumns << "NOTAS.csv: o arquivo não tem nenhuma nota além do cabeçalho";
    QTest::newRow("unknown column")
        << QByteArray("numero;quantia\n1;2\n")
        << "NOTAS.csv:1: coluna \"quantia\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
           "emissor, cnpj, emitente, cpf, valor e endereco)";
    QTest::newRow("text in an unnamed column")
        << QByteArray("numero;;valor\n1;x;2\n") << "NOTAS.csv:2: coluna 2 não tem nome no cabeçalho, mas tem \"x\"";
    QTest::newRow("repeated column") << QByteArray("numero;Numero\n1;2\n") << "NOTAS.csv:1: coluna \"Numero\" repetida";
    QTest::newRow("amount with a full stop as decimal mark")
        << QByteArray("numero;valor\n1;10,00\n2;12.50\n") << "NOTAS.csv:3: valor \"12.50\" não é um valor válido";
    QTest::newRow("amount with a currency sign")
        << QByteArray("numero;valor\n1;R$ 10,00\n") << "NOTAS.csv:2: valor \"R$ 10,00\" não é um valor válido";
    QTest::newRow("amount above the words' range")
        << QByteArray("numero;valor\n1;999999,994\n")
        << "NOTAS.csv:2: valor \"999999,994\" está fora do intervalo permitido (de 0 a 999.999,99)";
    QTest::newRow("negative amount")
        << QByteArray("numero;valor\n1;-5\n") << "NOTAS.csv:2: valor \"-5\" está fora do intervalo permitido (de 0 a 999.999,99)";
    QTest::newRow("impossible date")
        << QByteArray("numero;vencimento\n1;31/02/2027\n")
        << "NOTAS.csv:2: vencimento \"31/02/2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)";
    QTest::newRow("date in another form")
        << QByteArray("numero;vencimento\n1;15-05-2027\n")
        << "NOTAS.csv:2: vencimento \"15-05-2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)";
    QTest::newRow("error after a two-line address names the line it is on")
        << QByteArray("numero;endereco;valor\n1;\"Rua A\nCentro\";1x\n")
        << "NOTAS.csv:3: valor \"1x\" não é um valor válido";
    QTest::newRow("quote never closed")
        << QByteArray("numero;endereco\n1;\"Rua A\n") << "NOTAS.csv:2: endereco: aspas abertas e não fechadas";
    QTest::newRow("text after the closing quote")
        << QByteArray("numero;emissor\n1;\"Loja\" Ltda\n") << "NOTAS.csv:2: emissor: texto depois das aspas de fechamento";
    QTest::newRow("more fields than the header")
        << QByteArray("numero;valor\n1;10,00;x\n") << "NOTAS.csv:2: a linha tem 3 campos e o cabeçalho tem 2";
    QTest::newRow("fewer fields than the header")
        << QByteArray("numero;valor;cidade\n1;10,00\n") << "NOTAS.csv:2: a linha tem 2 campos e o cabeçalho tem 3";
}

void tst_CsvReader::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    MessageCapture boxes;
    try {
        batch::readNotes(bytes, kName, settingsOf(QStringLiteral("pt_BR")));
        QFAIL("the file was accepted");
    } catch (const batch::InputError &e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(boxes.count(), 0);
}

void tst_CsvReader::unreadableFile()
{
    try {
        batch::readNotesFile(QStringLiteral("/nonexistent/NOTAS.csv"), rtl::RegionalSettings());
        QFAIL("a missing file was read");
    } catch (const batch::InputError &e) {
        QVERIFY2(e.message().startsWith("/nonexistent/NOTAS.csv: não foi possível ler o arquivo ("),
                 qPrintable(e.message()));
    }
}

QTEST_APPLESS_MAIN(tst_CsvReader)
#include "tst_csvreader.moc"

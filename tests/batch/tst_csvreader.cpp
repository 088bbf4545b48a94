/*
 * Runs batch::readNotes on CSV bytes built in memory and checks that it returns the right notes or
 * throws a batch::InputError with the exact message. Qt Test pairs the slots: a function ending in
 * _data fills a table, and its partner runs once per row, fetching the columns by name. Accepted
 * files are compared as lists of fourteen texts per note, refused ones by the whole message,
 * guarantors member by member. During the reads of goodFiles and badFiles a MessageCapture is
 * alive and must have counted nothing at the end.
 */
#include "csvreader.h"
#include "messagecapture.h"
#include "rtl/regional.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// The bytes come from the data rows, so this serves as the label that the expected messages put at
// the start of each line.
const QString kName = QStringLiteral("NOTAS.csv");
// Ends in a line break so that a row can be appended directly; used alone it is the file with a
// header and no notes.
const QByteArray kAllColumns = "numero;vencimento;cidade;estado;emissor;cnpj;emitente;cpf;valor;endereco\n";

// The locale governs how an amount is written into the note, not how it is read: the en_US row
// below still takes its input in Brazilian notation.
rtl::RegionalSettings settingsOf(const QString &locale)
{
    return rtl::RegionalSettings::fromLocale(QLocale(locale));
}

// The note's fourteen texts, in the label order of the print action.
QStringList texts(const note::Note &n)
{
    // The order must match the enum below, because expected lists are filled by those indexes.
    // Guarantors are not among these texts, so goodFiles does not notice a change in them.
    return {n.numero,  n.vencimento, n.vencimento2, n.cidade, n.cidade2, n.estado,   n.estado2,
            n.emissor, n.emitente,   n.cnpj,        n.cpf,    n.extenso, n.endereco, n.valor};
}

// Builds the expected texts of one note from the few that matter. Positions not named stay null
// strings, which compare equal to empty ones, so a text left out is required to be empty, not
// ignored.
QStringList only(std::initializer_list<std::pair<int, QString>> set)
{
    // Must equal the number of texts() entries and of enum values; the last index, Valor, is 13.
    QStringList list(14);
    for (const auto &[index, text] : set)
        list[index] = text;
    return list;
}

// The encoder writes no byte order mark by default, so the row that uses this puts FF FE in front
// itself.
QByteArray utf16le(QStringView text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text);
}

// Unscoped, so that the names convert to the int indexes only() takes. A new text in the note
// means a new entry here, in texts() and in the list size, all at the same position.
enum {
    Numero,
    Vencimento,
    Vencimento2,
    Cidade,
    Cidade2,
    Estado,
    Estado2,
    Emissor,
    Emitente,
    Cnpj,
    Cpf,
    Extenso,
    Endereco,
    Valor
};

} // namespace

using NoteTexts = QList<QStringList>;

// Qt Test finds the private slots through the meta-object and matches a table to its test by name
// alone. Rename both of a pair together, or QFETCH finds no columns.
class tst_CsvReader : public QObject
{
    Q_OBJECT

private slots:
    void goodFiles_data();
    void goodFiles();
    void badFiles_data();
    void badFiles();
    void guarantors_data();
    void guarantors();
};

// Each row gives the file, the locale and the expected notes, in the order the columns are added.
// Input is wrapped in QByteArray because Qt Test turns a bare literal into a QString, which does
// not fit the first column.
void tst_CsvReader::goodFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<NoteTexts>("notes");

    // The blank at the end belongs to the expected text; without it the comparisons fail.
    const QString due = QStringLiteral("sábado, 15 de maio de 2027 ");
    // City, state and due date each fill two texts from one column, and the amount in words comes
    // from valor, having no column of its own.
    QTest::newRow("every column, ';', pt_BR amount")
        << kAllColumns + "17;15/05/2027;Anápolis;GO;Loja "
                         "Ltda;12.345.678/0001-90;Maria;123.456.789-09;1.234,56;Rua A, 1\n"
        << "pt_BR"
        << NoteTexts{{"17", due, due, "Anápolis", "Anápolis", "GO", "GO", "Loja Ltda", "Maria",
                      "12.345.678/0001-90", "123.456.789-09",
                      "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos.", "Rua A, 1",
                      "1.234,56"}};
    // With ',' as separator, an amount with a decimal comma has to be quoted. 1234,5 comes back as
    // 1.234,50, so the figure is formatted anew and not copied.
    QTest::newRow("',', another order, missing columns empty, figure rewritten")
        << QByteArray("valor,numero\n\"1234,5\",A1\n10,A2\n") << "pt_BR"
        << NoteTexts{only({{Numero, "A1"},
                           {Valor, "1.234,50"},
                           {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta Centavos."}}),
                     only({{Numero, "A2"}, {Valor, "10,00"}, {Extenso, "Dez Reais."}})};
    // 1.500 is fifteen hundred here, since three digits after the full stop make a thousands
    // group; 12.50 in badFiles cannot be one and is refused.
    QTest::newRow("amount read in Brazilian notation, written as en_US writes it")
        << QByteArray("numero,valor\n1,\"1.234,56\"\n2,1.500\n") << "en_US"
        << NoteTexts{
               only({{Numero, "1"},
                     {Valor, "1,234.56"},
                     {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos."}}),
               only({{Numero, "2"}, {Valor, "1,500.00"}, {Extenso, "Um Mil, e Quinhentos Reais."}})};
    // C2 A0 is the no-break space in UTF-8. The literal is split after it because a hex escape
    // would otherwise swallow the digits of 10,00.
    QTest::newRow("R$ before the figure, as a currency cell exports it, a no-break space too")
        << QByteArray("numero;valor\n1;R$ 1.234,56\n2;R$\xC2\xA0"
                      "10,00\n3;R$5\n")
        << "pt_BR"
        << NoteTexts{
               only({{Numero, "1"},
                     {Valor, "1.234,56"},
                     {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos."}}),
               only({{Numero, "2"}, {Valor, "10,00"}, {Extenso, "Dez Reais."}}),
               only({{Numero, "3"}, {Valor, "5,00"}, {Extenso, "Cinco Reais."}})};
    // The plus sign leaves no trace in the note. Its counterpart with a minus, in badFiles, is
    // refused as out of range.
    QTest::newRow("a sign before R$: +R$ 5,00 is five reais")
        << QByteArray("numero;valor\n1;+R$ 5,00\n2;+5\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Valor, "5,00"}, {Extenso, "Cinco Reais."}}),
                     only({{Numero, "2"}, {Valor, "5,00"}, {Extenso, "Cinco Reais."}})};
    // Upper edge of the length limit; badFiles holds the row with 2,001 characters.
    QTest::newRow("a field of 2,000 characters, the most a field holds")
        << QByteArray("numero;emissor\n1;") + QByteArray(2000, 'x') + "\n"
        << "pt_BR" << NoteTexts{only({{Numero, "1"}, {Emissor, QString(2000, u'x')}})};
    // Decimals after the second are accepted when they are all zeros: 2,6700 is 2,67, while 2,6750
    // is refused in badFiles. The third amount is also the highest one allowed.
    QTest::newRow("zeros past the centavos change nothing")
        << QByteArray("numero;valor\n1;1,0000\n2;2,6700\n3;999.999,990\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Valor, "1,00"}, {Extenso, "Um Real."}}),
                     only({{Numero, "2"}, {Valor, "2,67"}, {Extenso, "Dois Reais, e Sessenta e Sete Centavos."}}),
                     only({{Numero, "3"}, {Valor, "999.999,99"},
                            {Extenso, "Novecentos e Noventa e Nove Mil, e Novecentos e Noventa e Nove Reais, e "
                                      "Noventa e Nove Centavos."}})};
    // The bytes spell Número and ENDEREÇO in UTF-8. Names match once case, accents and surrounding
    // blanks are set aside.
    QTest::newRow("header names with accents and capitals")
        << QByteArray("N\xC3\xBAmero;ENDERE\xC3\x87O; Emissor \n1;Rua A;Loja\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Endereco, "Rua A"}, {Emissor, "Loja"}})};
    QTest::newRow("UTF-16LE with BOM and tabs, as Excel saves Unicode text")
        << QByteArray("\xFF\xFE") + utf16le(u"numero\tcidade\tvalor\r\n1\tGoi\u00E2nia\t\"1.234,56\"\r\n")
        << "pt_BR"
        << NoteTexts{
               only({{Numero, "1"},
                     {Cidade, "Goiânia"},
                     {Cidade2, "Goiânia"},
                     {Valor, "1.234,56"},
                     {Extenso, "Um Mil, e Duzentos e Trinta e Quatro Reais, e Cinqüenta e Seis Centavos."}})};
    // The length is passed because the text is full of null bytes, and the one-argument
    // constructor would stop at the first. The literal is split before the 1 since \01 would be
    // read as a single octal escape.
    QTest::newRow("UTF-16BE with BOM")
        << QByteArray("\xFE\xFF\0n\0u\0m\0e\0r\0o\0;\0c\0i\0d\0a\0d\0e\0\n\0"
                      "1\0;\0\xE9\0\n",
                      36)
        << "pt_BR" << NoteTexts{only({{Numero, "1"}, {Cidade, "é"}, {Cidade2, "é"}})};
    // The separator of this file is ';', so a tab inside a field is content and does not start a
    // new column.
    QTest::newRow("tabs and control characters in a field read as blanks")
        << QByteArray("numero;emissor\n1;Loja\tCentral\x0B"
                      "Ltda\n")
        << "pt_BR" << NoteTexts{only({{Numero, "1"}, {Emissor, "Loja Central Ltda"}})};
    // These invisible marks change the order in which text is displayed. Unlike the control
    // characters of the row before, they vanish without leaving a blank: one space remains between
    // Loja and Central.
    QTest::newRow("controls of direction in a field and the address go")
        << QStringLiteral(u"numero;emissor;endereco\n1;\u202ELoja\u202C \u2066Central\u2069\u200F;\u061CRua \u200EA\n")
               .toUtf8()
        << "pt_BR" << NoteTexts{only({{Numero, "1"}, {Emissor, "Loja Central"}, {Endereco, "Rua A"}})};
    // Inside quotes ';' is plain text and a doubled quote stands for one. Both \n and \r\n in the
    // address come out as \r\n.
    QTest::newRow("quoted address: separator, doubled quotes, line breaks become lines")
        << QByteArray(
               "numero;endereco;emissor\n1;\"Rua A; 1\nCentro\r\nAnápolis\";\"Loja \"\"Central\"\"\"\n")
        << "pt_BR"
        << NoteTexts{only(
               {{Numero, "1"}, {Endereco, "Rua A; 1\r\nCentro\r\nAnápolis"}, {Emissor, "Loja \"Central\""}})};
    QTest::newRow("line break outside the address reads as a blank")
        << QByteArray("numero;emitente\n1;\"Maria\nda Silva\"\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Emitente, "Maria da Silva"}})};
    // If the mark stayed in the text, the first header name would begin with it and match no
    // column.
    QTest::newRow("UTF-8 with BOM, header in capitals and blanks")
        << QByteArray("\xEF\xBB\xBFNumero ; CIDADE\n1;Goiânia\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Cidade, "Goiânia"}, {Cidade2, "Goiânia"}})};
    // E1, E3 and E7 do not form valid UTF-8 here, which leads to the single-byte reading. 96 and
    // 80 tell Windows-1252 from Latin-1, where they are control codes and not – and €. The a and d
    // of Calçados are escaped because they would be taken as hex digits of E7.
    QTest::newRow("Windows-1252")
        << QByteArray("numero;cidade;emissor\n1;An\xE1polis;Jo\xE3o \x96 Cal\xE7\x61\x64os \x80\n") << "pt_BR"
        << NoteTexts{only(
               {{Numero, "1"}, {Cidade, "Anápolis"}, {Cidade2, "Anápolis"}, {Emissor, "João – Calçados €"}})};
    // 0xC0 and 0xC1 begin no UTF-8 character (they would be overlong forms of ASCII).
    QTest::newRow("Windows-1252 capitals before a byte that continues UTF-8: À and Á, not overlong forms")
        << QByteArray("numero;emissor\n1;CAIXA \xC0\xA0VISTA\n2;BLOCO \xC1\xA0SUL\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Emissor, QStringLiteral("CAIXA À\u00A0VISTA")}}),
                     only({{Numero, "2"}, {Emissor, QStringLiteral("BLOCO Á\u00A0SUL")}})};
    // A row whose fields are all empty is skipped, but one with only a number is a note. An amount
    // of 0 is written 0,00 with no words, whereas an empty amount stays empty.
    QTest::newRow("CRLF, ISO date, empty date and amount, empty rows skipped")
        << QByteArray("numero;vencimento;valor\r\n1;2027-05-15;0\r\n\r\n;;\r\n2;;\r\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Vencimento, due}, {Vencimento2, due}, {Valor, "0,00"}}),
                     only({{Numero, "2"}})};
    // Unnamed columns are tolerated while their fields are empty; badFiles has the case with text
    // in one.
    QTest::newRow("empty unnamed columns after the data")
        << QByteArray("numero;valor;;\n1;2;;\n") << "pt_BR"
        << NoteTexts{only({{Numero, "1"}, {Valor, "2,00"}, {Extenso, "Dois Reais."}})};
    QTest::newRow("last row without line break, one column")
        << QByteArray("numero\n1\n2") << "pt_BR" << NoteTexts{only({{Numero, "1"}}), only({{Numero, "2"}})};
}

// Reads the bytes of one row and flattens the notes with texts(), so a single comparison covers
// their number, order and contents.
void tst_CsvReader::goodFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, locale);
    QFETCH(NoteTexts, notes);
    MessageCapture boxes;
    NoteTexts read;
    // An unexpected refusal is caught so that the failure shows the reader's own message.
    try {
        for (const note::Note &n : batch::readNotes(bytes, kName, settingsOf(locale)))
            read.append(texts(n));
    } catch (const batch::InputError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(read, notes);
    QCOMPARE(boxes.count(), 0);
}

void tst_CsvReader::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty file") << QByteArray()
                                << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)";
    QTest::newRow("blank lines only")
        << QByteArray("\r\n\r\n") << "NOTAS.csv: o arquivo está vazio (falta a linha de cabeçalho)";
    QTest::newRow("header only") << kAllColumns
                                 << "NOTAS.csv: o arquivo não tem nenhuma nota além do cabeçalho";
    // The message lists the accepted names. A new column changes this text and that of the long
    // unknown column further down.
    QTest::newRow("unknown column")
        << QByteArray("numero;quantia\n1;2\n")
        << "NOTAS.csv:1: coluna \"quantia\" desconhecida (as colunas são numero, vencimento, cidade, estado, "
           "emissor, cnpj, emitente, cpf, valor e endereco, e para os avalistas avalista1_nome, "
           "avalista1_documento, avalista1_endereco, avalista1_casado, avalista1_conjuge_nome, "
           "avalista1_conjuge_cpf e as mesmas com 2)";
    // Columns are counted from 1, so the empty heading between numero and valor is column 2.
    QTest::newRow("text in an unnamed column")
        << QByteArray("numero;;valor\n1;x;2\n")
        << "NOTAS.csv:2: coluna 2 não tem nome no cabeçalho, mas tem \"x\"";
    // The names are compared without regard to case, but the message quotes the heading as it was
    // written.
    QTest::newRow("repeated column") << QByteArray("numero;Numero\n1;2\n")
                                     << "NOTAS.csv:1: coluna \"Numero\" repetida";
    QTest::newRow("amount with a full stop as decimal mark")
        << QByteArray("numero;valor\n1;10,00\n2;12.50\n")
        << "NOTAS.csv:3: valor \"12.50\" tem ponto antes dos centavos; escreva na notação brasileira: 12,50";
    QTest::newRow("amount in the other notation") << QByteArray("numero;valor\n1;\"1,500.00\"\n")
                                                  << "NOTAS.csv:2: valor \"1,500.00\" tem ponto antes dos "
                                                     "centavos; escreva na notação brasileira: 1.500,00";
    // A comma before exactly three digits may be a decimal mark, 1,50, or an English thousands
    // separator, 1.500,00. The allowance for trailing zeros does not apply: 1,0000 is accepted
    // because four digits form no group, and 999.999,990 because its full stop settles the
    // notation.
    QTest::newRow("amount the two notations read differently")
        << QByteArray("numero;valor\n1;\"1,500\"\n")
        << "NOTAS.csv:2: valor \"1,500\" pode ser 1,50 ou 1.500,00; escreva um dos dois";
    // The full stop shows the notation to be Brazilian, so the comma is certainly decimal; the 7
    // past the centavos is what gets the amount refused.
    QTest::newRow("amount with a digit past the centavos")
        << QByteArray("numero;valor\n1;\"1.500,567\"\n")
        << "NOTAS.csv:2: valor \"1.500,567\" tem mais de duas casas decimais; seria lido como 1.500,57";
    // As a binary double 2.675 lies slightly below its decimal value and could round to 2,67. The
    // expected 2,68 needs rounding on the written digits.
    QTest::newRow("a digit past the centavos rounds the figure's own digits, half up")
        << QByteArray("numero;valor\n1;2,6750\n")
        << "NOTAS.csv:2: valor \"2,6750\" tem mais de duas casas decimais; seria lido como 2,68";
    // Refused although rounding gives a plain 1.000,00: a nonzero digit past the centavos counts
    // even when it would not alter them.
    QTest::newRow("amount with a digit far past the centavos")
        << QByteArray("numero;valor\n1;1000,001000\n")
        << "NOTAS.csv:2: valor \"1000,001000\" tem mais de duas casas decimais; seria lido como 1.000,00";
    QTest::newRow("amount that is no figure")
        << QByteArray("numero;valor\n1;dez reais\n")
        << "NOTAS.csv:2: valor \"dez reais\" não é um valor válido (escreva como 1.234,56)";
    // Rounded, this would be 999.999,99 and within range. The exact figure is above the limit, and
    // that is reported in preference to the surplus decimal.
    QTest::newRow("amount above the words' range")
        << QByteArray("numero;valor\n1;999999,994\n")
        << "NOTAS.csv:2: valor \"999999,994\" está fora do intervalo permitido (de 0 a 999.999,99)";
    // In cents this is about 5.7e19, while an unsigned 64-bit integer ends near 1.8e19. The range
    // has to be judged without an overflow on the way.
    QTest::newRow("amount of twenty digits, beyond any 64-bit cents")
        << QByteArray("numero;valor\n1;566666666666666660,00\n")
        << "NOTAS.csv:2: valor \"566666666666666660,00\" está fora do intervalo permitido (de 0 a 999.999,99)";
    // A negative figure is a valid number, so it is told as out of range and not as unreadable.
    QTest::newRow("negative amount")
        << QByteArray("numero;valor\n1;-5\n")
        << "NOTAS.csv:2: valor \"-5\" está fora do intervalo permitido (de 0 a 999.999,99)";
    QTest::newRow("negative amount written with R$")
        << QByteArray("numero;valor\n1;-R$ 5,00\n")
        << "NOTAS.csv:2: valor \"-R$ 5,00\" está fora do intervalo permitido (de 0 a 999.999,99)";
    QTest::newRow("impossible date")
        << QByteArray("numero;vencimento\n1;31/02/2027\n")
        << "NOTAS.csv:2: vencimento \"31/02/2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)";
    // Dashes are accepted with the year first; with the day first the date needs slashes.
    QTest::newRow("date in another form")
        << QByteArray("numero;vencimento\n1;15-05-2027\n")
        << "NOTAS.csv:2: vencimento \"15-05-2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)";
    QTest::newRow("error after a two-line address names the line it is on")
        << QByteArray("numero;endereco;valor\n1;\"Rua A\nCentro\";1x\n")
        << "NOTAS.csv:3: valor \"1x\" não é um valor válido (escreva como 1.234,56)";
    // The open quote swallows the rest of the file, so the fault could also be noticed at its end;
    // the line where the quote began is the one a user can correct.
    QTest::newRow("quote never closed, named where it opened")
        << QByteArray("numero;endereco\n1;Rua A\n2;\"Rua B\n3;Rua C\n4;Rua D\n")
        << "NOTAS.csv:3: endereco: aspas abertas e não fechadas";
    QTest::newRow("faults of several rows, told together")
        << QByteArray("numero;vencimento;valor\n1;31/02/2027;1\n2;;x\n3;01/01/2027;2\n4;1/1;\"12.5\"\n")
        << "NOTAS.csv:2: vencimento \"31/02/2027\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)\n"
           "NOTAS.csv:3: valor \"x\" não é um valor válido (escreva como 1.234,56)\n"
           "NOTAS.csv:5: vencimento \"1/1\" não é uma data válida (dd/mm/aaaa ou aaaa-mm-dd)\n"
           "NOTAS.csv:5: valor \"12.5\" tem ponto antes dos centavos; escreva na notação brasileira: 12,50";
    QByteArray many = "numero;valor\n";
    QStringList first20;
    for (int i = 1; i <= 25; ++i) {
        many += QByteArray::number(i) + ";x\n";
        if (i <= 20)
            first20 << QStringLiteral(
                           "NOTAS.csv:%1: valor \"x\" não é um valor válido (escreva como 1.234,56)")
                           .arg(i + 1);
    }
    QTest::newRow("25 bad rows: the first 20 told, and that there are more")
        << many << first20.join(u'\n') + "\nNOTAS.csv: há mais erros; só os 20 primeiros foram mostrados";
    // The message gives the length in place of the text, which would otherwise put ten million
    // characters into it.
    QTest::newRow("a field longer than a page holds, named by its line and not quoted")
        << QByteArray("numero;emissor\n1;") + QByteArray(10'000'000, 'x') + "\n"
        << "NOTAS.csv:2: emissor tem 10.000.000 caracteres; cabem no máximo 2.000";
    QTest::newRow("a field of 2,001 characters, one more than a field holds")
        << QByteArray("numero;emissor\n1;") + QByteArray(2001, 'x') + "\n"
        << "NOTAS.csv:2: emissor tem 2.001 caracteres; cabem no máximo 2.000";
    // Sixty characters of the heading are kept and an ellipsis marks the cut.
    QTest::newRow("a long unknown column quoted in 60 characters")
        << QByteArray("numero;") + QByteArray(500, 'y') + "\n1;2\n"
        << "NOTAS.csv:1: coluna \"" + QString(60, u'y') +
               "…\" desconhecida (as colunas são numero, vencimento, cidade, estado, emissor, cnpj, "
               "emitente, cpf, "
               "valor e endereco, e para os avalistas avalista1_nome, "
               "avalista1_documento, avalista1_endereco, avalista1_casado, avalista1_conjuge_nome, "
               "avalista1_conjuge_cpf e as mesmas com 2)";
    QTest::newRow("UTF-8 with one Windows-1252 byte: refused, naming both lines")
        << QByteArray("numero;cidade;emitente\n1;An\xC3\xA1polis;Maria\n2;Goi\xC3\xA2nia;Jos\xE9\n")
        << "NOTAS.csv:3: esta linha não está em UTF-8, mas a linha 2 está; o arquivo mistura codificações: "
           "salve-o de novo como CSV UTF-8";
    QTest::newRow("UTF-8 with an overlong form (0xC0 0xAF, 0xC1 0x81): refused, naming both lines")
        << QByteArray("numero;cidade\n1;An\xC3\xA1polis\n2;\xC0\xAF\xC1\x81\n")
        << "NOTAS.csv:3: esta linha não está em UTF-8, mas a linha 2 está; o arquivo mistura codificações: "
           "salve-o de novo como CSV UTF-8";
    // The mark commits the file to UTF-8, so the E1 that the Windows-1252 row of goodFiles reads
    // as á is an error here.
    QTest::newRow("BOM and a byte that is not UTF-8")
        << QByteArray("\xEF\xBB\xBFnumero;cidade\n1;An\xE1polis\n")
        << "NOTAS.csv:2: o arquivo é UTF-8, mas esta linha tem bytes que não são UTF-8; salve o arquivo de "
           "novo "
           "como CSV UTF-8";
    // Little-endian text with a null after each character: nine characters make the 18 bytes,
    // passed explicitly because of those nulls.
    QTest::newRow("UTF-16 without its BOM")
        << QByteArray("n\0u\0m\0e\0r\0o\0\n\0"
                      "1\0\n\0",
                      18)
        << "NOTAS.csv:1: o arquivo tem caracteres nulos e não é um texto CSV; salve a planilha como CSV";
    // A zip entry starts with a 30-byte header, here the four signature bytes and 26 zeros,
    // followed by its name. That name is what marks the archive as a workbook.
    QTest::newRow("a workbook (.xlsx: zip)")
        << QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "[Content_Types].xml"
        << "NOTAS.csv: é uma planilha; salve como CSV";
    // The mimetype text comes after ten bytes here, not thirty, and must still be recognised.
    QTest::newRow("a workbook (.ods: zip)") << QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10) +
                                                   "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"
                                            << "NOTAS.csv: é uma planilha; salve como CSV";
    // Same signature, but the entry name belongs to no workbook, so the advice is to extract and
    // not to save as CSV.
    QTest::newRow("another zip archive")
        << QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "notas.csv"
        << "NOTAS.csv: é um arquivo compactado (zip), não um CSV; extraia dele o CSV";
    QTest::newRow("an old workbook (.xls)") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)
                                            << "NOTAS.csv: é uma planilha; salve como CSV";
    // The first fault must not consume the next row. In that row the two final quotes are an
    // escaped one, which leaves the field open.
    QTest::newRow("text after the closing quote, and the next row still read")
        << QByteArray("numero;emissor\n1;\"Loja\" Ltda\n2;\"A\"\"\n")
        << "NOTAS.csv:2: emissor: texto depois das aspas de fechamento\nNOTAS.csv:3: emissor: aspas abertas "
           "e não fechadas";
    QTest::newRow("a spouse without a guarantor")
        << QByteArray("numero;avalista1_conjuge_nome\n1;Ana\n")
        << "NOTAS.csv:2: cônjuge do avalista 1 sem o avalista (nome, documento ou endereço)";
    // The married column alone counts as a spouse, and the name given for guarantor 1 does not
    // make up for the missing guarantor 2.
    QTest::newRow("married without a guarantor")
        << QByteArray("numero;avalista2_casado;avalista1_nome\n1;sim;Rui\n")
        << "NOTAS.csv:2: cônjuge do avalista 2 sem o avalista (nome, documento ou endereço)";
    QTest::newRow("a second guarantor without a first")
        << QByteArray("numero;avalista2_nome;avalista2_documento\n1;Rui;529.982.247-25\n")
        << "NOTAS.csv:2: avalista 2 sem avalista 1";
    QTest::newRow("married neither yes nor no")
        << QByteArray("numero;avalista1_nome;avalista1_casado\n1;Rui;talvez\n")
        << "NOTAS.csv:2: avalista1_casado \"talvez\" deve ser \"sim\" ou \"não\"";
    // A CPF alone is enough to make a spouse, so it contradicts the "não".
    QTest::newRow("not married, and a spouse")
        << QByteArray(
               "numero;avalista1_nome;avalista1_casado;avalista1_conjuge_cpf\n1;Rui;não;111.444.777-35\n")
        << "NOTAS.csv:2: avalista1_casado diz \"não\", mas há cônjuge do avalista 1";
    QTest::newRow("more fields than the header")
        << QByteArray("numero;valor\n1;10,00;x\n") << "NOTAS.csv:2: a linha tem 3 campos e o cabeçalho tem 2";
    QTest::newRow("fewer fields than the header") << QByteArray("numero;valor;cidade\n1;10,00\n")
                                                  << "NOTAS.csv:2: a linha tem 2 campos e o cabeçalho tem 3";
    QTest::newRow("one field where the header has two")
        << QByteArray("numero;valor\n1\n") << "NOTAS.csv:2: a linha tem 1 campo e o cabeçalho tem 2";
    QTest::newRow("a quote left open mid-file, closed rows later")
        << QByteArray("numero;emitente;valor\n1;\"Ana;10,00\n2;Rui;20,00\n3;Lia\";30,00\n")
        << "NOTAS.csv:2: emitente: aspas abertas e não fechadas nesta linha; a linha 3, tomada pelo mesmo "
           "campo, parece outra nota";
    // No earlier line is UTF-8 here, so the message names one line where the mixed-file rows above
    // name two.
    QTest::newRow("UTF-8 and another encoding in one line")
        << QByteArray("numero;cidade;emitente\n1;An\xC3\xA1polis;Jos\xE9\n")
        << "NOTAS.csv:2: esta linha mistura UTF-8 e outra codificação; salve o arquivo de novo como CSV "
           "UTF-8";
}

void tst_CsvReader::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    MessageCapture boxes;
    try {
        batch::readNotes(bytes, kName, settingsOf(QStringLiteral("pt_BR")));
        // Reached when readNotes returns without throwing, so a file accepted by mistake fails the
        // row instead of passing unnoticed.
        QFAIL("the file was accepted");
    } catch (const batch::InputError &e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(boxes.count(), 0);
}

using Guarantors = QList<note::Guarantor>;

// Builds an expected guarantor. A spouse's name or CPF implies marriage, so the flag is needed
// just for someone married whose spouse is not named, as with Rui in the last row below.
note::Guarantor person(const QString &name, const QString &document, const QString &address = {},
                       const QString &spouse = {}, const QString &spouseCpf = {}, bool married = false)
{
    return {name, document, address, married || !spouse.isEmpty() || !spouseCpf.isEmpty(), spouse, spouseCpf};
}

void tst_CsvReader::guarantors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Guarantors>("guarantors");
    QTest::newRow("none: the columns may be missing") << QByteArray("numero\n1\n") << Guarantors{};
    // Empty columns must yield no guarantor at all, not one with empty members.
    QTest::newRow("columns present, all empty")
        << QByteArray("numero;avalista1_nome;avalista2_documento\n1;;\n") << Guarantors{};
    QTest::newRow("one, headers in any case, accents and blanks")
        << QByteArray("Avalista1_Nome ;numero; AVALISTA1_DOCUMENTO;avalista1_endereço\n"
                      "Rui Lima;1;529.982.247-25;\"Rua A, 1\nCentro\"\n")
        << Guarantors{person("Rui Lima", "529.982.247-25", "Rua A, 1\r\nCentro")};
    // The columns of guarantor 2 come first in the file, yet the list keeps guarantor 1 in front.
    // There is no married column; both marriages follow from the spouses' names.
    QTest::newRow("two, in any column order, spouses implied by their names")
        << QByteArray("avalista2_conjuge_cpf;avalista2_nome;numero;avalista1_conjuge_nome;avalista1_nome;"
                      "avalista2_conjuge_nome;avalista1_documento\n"
                      "111.444.777-35;Bia;1;Ana;Rui;Caio;11.222.333/0001-81\n")
        << Guarantors{person("Rui", "11.222.333/0001-81", {}, "Ana"),
                      person("Bia", {}, {}, "Caio", "111.444.777-35")};
    // The answers are accepted in any case and without the accent: Sim, nao.
    QTest::newRow("married yes without a spouse, no without one")
        << QByteArray(
               "numero;avalista1_nome;avalista1_casado;avalista2_nome;avalista2_casado\n1;Rui;Sim;Bia;nao\n")
        << Guarantors{person("Rui", {}, {}, {}, {}, true), person("Bia", {})};
}

void tst_CsvReader::guarantors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Guarantors, guarantors);
    // Nothing is caught here, as each row of this table is meant to be accepted.
    const std::vector<note::Note> notes = batch::readNotes(bytes, kName, settingsOf(QStringLiteral("pt_BR")));
    // Both sizes are checked before front() and the indexing below, which would be undefined on an
    // empty or shorter list; a failed QCOMPARE leaves the function.
    QCOMPARE(notes.size(), size_t(1));
    QCOMPARE(notes.front().avalistas.size(), guarantors.size());
    for (qsizetype i = 0; i < guarantors.size(); ++i) {
        const note::Guarantor &read = notes.front().avalistas[i];
        QCOMPARE(read.nome, guarantors[i].nome);
        QCOMPARE(read.documento, guarantors[i].documento);
        QCOMPARE(read.endereco, guarantors[i].endereco);
        QCOMPARE(read.married(), guarantors[i].married());
        QCOMPARE(read.conjugeNome, guarantors[i].conjugeNome);
        QCOMPARE(read.conjugeCpf, guarantors[i].conjugeCpf);
    }
}

// Creates no application object, so a test added here that needs one, or an event loop, would
// require a different main macro.
QTEST_APPLESS_MAIN(tst_CsvReader)
#include "tst_csvreader.moc"

// The longest real inputs, printed into one PDF, one note to a page, and measured back from
// the PDF's text: every data text at 7 pt or more and at 80 % of its width or more, every
// character there, no two texts overlapping, each ending 1 mm before its room does.
#include "extens.h"
#include "notedocument.h"
#include "pdftext.h"
#include "report/quickrep.h"
#include "report/textfit.h"
#include "rtl/dates.h"
#include "rtl/regional.h"
#include "samplenote.h"
#include "unit1.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Design pixels to points on the paper, from the band's corner (10 mm margins).
double px(double pixels)
{
    return (100 + report::pixelsToTenths(pixels)) * 72 / 254;
}
const double kGapPoints = 72 / 25.4;
const double kBandInner = 718 - 96.0 / 72;

// Where one datum stands: the columns from its left edge to its room's end, the row of its
// box, and how far a first line may reach up (design pixels from the band's corner).
struct Room
{
    const char *what;
    double left;
    double end;
    double top;
    double bottom;
    double freeTop;
};

const Room kRooms[] = {
    {"number", 128, 264, 92, 109, 73},
    {"due date (heading line)", 344, kBandInner, 97, 114, 73},
    {"amount", 384, kBandInner, 140, 157, 114},
    {"due date (No dia)", 106, 224, 171, 188, 113},
    {"place of payment", 568, kBandInner, 171, 188, 114},
    {"payee", 85, 64 + 630, 212, 229, 193},
    {"payee's CNPJ", 248, 528, 247, 264, 233},
    {"amount in words", 59, 520, 283, 300, 268},
    {"place of issue", 56, 192, 320, 337, 305},
    {"maker's document", 439, kBandInner, 356, 373, 305},
    {"maker", 88, kBandInner, 384, 401, 377},
    {"address", 120, kBandInner, 416, 433, 401},
};

QStringList expectedTexts(const note::Note &n)
{
    QStringList address;
    for (const QString &line : n.endereco.split(QStringLiteral("\r\n")))
        address.append(line.trimmed());
    return {n.numero,   n.vencimento, n.valor, n.vencimento2, n.cidade + u'/' + n.estado2, n.emissor, n.cnpj,
            n.extenso,  n.cidade2 + u'/' + n.estado, n.cpf, n.emitente, address.join(QStringLiteral(", "))};
}

QString noBlanks(QString text)
{
    text.remove(u' ');
    return text;
}

// The amount up to 999.999,99 whose words are widest, group by group.
double widestAmount()
{
    const QFont font(QStringLiteral("Arial"), 10);
    const auto widest = [&font](int from, int to, double unit) {
        int best = from;
        double bestWidth = 0;
        for (int i = from; i <= to; ++i) {
            const double width = report::referenceTextWidth(font, {ExtensoValor(i * unit)});
            if (width > bestWidth) {
                bestWidth = width;
                best = i;
            }
        }
        return best;
    };
    return widest(1, 999, 1000) * 1000.0 + widest(1, 999, 1) + widest(1, 99, 0.01) / 100.0;
}

} // namespace

class TestLongInputs : public QObject
{
    Q_OBJECT
private slots:
    void everyDataTextReadable();
};

void TestLongInputs::everyDataTextReadable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    samplenote::useSampleEnvironment();
    const rtl::RegionalSettings &regional = rtl::regionalSettings();
    TForm1 form;

    // Long municipality names with their states written out, and the longest states.
    const std::pair<const char16_t *, const char16_t *> places[] = {
        {u"Vila Bela da Santíssima Trindade", u"Mato Grosso"},
        {u"São José do Vale do Rio Preto", u"Rio de Janeiro"},
        {u"Senador Modestino Gonçalves", u"Minas Gerais"},
        {u"Santo Antônio do Descoberto", u"Goiás"},
        {u"Santa Terezinha do Progresso", u"Santa Catarina"},
        {u"São Sebastião da Grama", u"São Paulo"},
        {u"São Gonçalo do Rio Abaixo", u"Minas Gerais"},
        {u"São Miguel do Passa Quatro", u"Goiás"},
        {u"Vila Bela da Santíssima Trindade", u"Mato Grosso do Sul"},
        {u"São José do Vale do Rio Preto", u"Rio Grande do Norte"},
        {u"Itu", u"Rio Grande do Norte"},
        {u"Campinas", u"Mato Grosso do Sul"},
    };
    const QString payee = QStringLiteral(
        "Cooperativa Agroindustrial dos Produtores Rurais do Sudoeste Goiano Ltda, COMIGO");
    QCOMPARE(payee.size(), 80);
    const double amounts[] = {widestAmount(), 777777.77, 999999.99, 878878.78};
    const QString address = QStringLiteral(
        "Avenida Presidente Juscelino Kubitschek de Oliveira, 12345, bloco C\r\n"
        "Conjunto Residencial Parque das Nações Unidas, ap. 180\r\n"
        "Setor Noroeste, CEP 74000-000");
    QCOMPARE(address.size() - 4, 150);

    std::vector<note::Note> notes;
    for (QDate day(2026, 1, 1); day <= QDate(2030, 12, 31); day = day.addDays(1)) {
        const size_t i = notes.size();
        const auto &[city, state] = places[i % std::size(places)];
        const double amount = amounts[i % std::size(amounts)];
        note::Note n;
        n.numero = QStringLiteral("2026/%1-%2").arg(i + 1, 6, 10, QLatin1Char('0')).arg(1826);
        n.vencimento = n.vencimento2 = rtl::formatLongDate(day, regional) + u' ';
        n.cidade = n.cidade2 = QString::fromUtf16(city);
        n.estado = n.estado2 = QString::fromUtf16(state);
        n.emissor = payee;
        n.cnpj = QStringLiteral("12.345.678/0001-90");
        n.emitente = QStringLiteral("Maria Aparecida dos Santos Conceição de Albuquerque Figueiredo");
        n.cpf = QStringLiteral("12.345.678/0001-90");
        n.extenso = ExtensoValor(amount);
        n.valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(amount, 'f', 2);
        n.endereco = address;
        n.issueDate = day;
        notes.push_back(n);
    }
    note::NoteDocument document(form, notes, 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    samplenote::writePdf(document, file);
    const QList<PdfWord> words = pdfWords(file);
    QVERIFY(!words.isEmpty());

    // A fixed text at 10 pt (13 design pixels, 9.75 pt) gives the height of a word box
    // per point of font size.
    double heightPerPoint = 0;
    for (const PdfWord &word : words) {
        if (word.page == 0 && word.text == u"pagar") {
            heightPerPoint = word.box.height() / (13 * 72 / 96.0);
            break;
        }
    }
    QVERIFY(heightPerPoint > 0);
    const QFont arial(QStringLiteral("Arial"), 10);

    double smallestPoints = 100;
    double narrowest = 10;
    QString smallestAt;
    QString narrowestAt;
    qsizetype next = 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        QList<PdfWord> onPage;
        while (next < words.size() && words[next].page == page)
            onPage.append(words[next++]);
        const QStringList texts = expectedTexts(notes[size_t(page)]);

        // No two texts overlap (word boxes touch at most, by a hair): each word against the
        // words that start lower but above its bottom.
        QList<PdfWord> byTop = onPage;
        std::sort(byTop.begin(), byTop.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
        for (qsizetype a = 0; a < byTop.size(); ++a) {
            for (qsizetype b = a + 1; b < byTop.size() && byTop[b].box.top() < byTop[a].box.bottom(); ++b) {
                const QRectF overlap = byTop[a].box.adjusted(0.3, 0.3, -0.3, -0.3) &
                                       byTop[b].box.adjusted(0.3, 0.3, -0.3, -0.3);
                QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("page %1: \"%2\" over \"%3\"")
                                                           .arg(page + 1)
                                                           .arg(byTop[a].text, byTop[b].text)));
            }
        }

        for (size_t r = 0; r < std::size(kRooms); ++r) {
            const Room &room = kRooms[r];
            QList<PdfWord> inRoom;
            for (const PdfWord &word : onPage) {
                const QPointF centre = word.box.center();
                if (centre.x() > px(room.left) - 1 && centre.x() < px(room.end) &&
                    centre.y() > px(room.freeTop) && centre.y() < px(room.bottom))
                    inRoom.append(word);
            }
            std::sort(inRoom.begin(), inRoom.end(), [](const PdfWord &a, const PdfWord &b) {
                return std::abs(a.box.top() - b.box.top()) > 1 ? a.box.top() < b.box.top()
                                                                : a.box.left() < b.box.left();
            });
            QString read;
            const QString where = QStringLiteral("page %1, %2").arg(page + 1).arg(QLatin1String(room.what));
            // The horizontal scale of each line: its words' extent against the width of the
            // same words at that size (one blank apart), as the page measures them.
            for (qsizetype first = 0; first < inRoom.size();) {
                qsizetype last = first;
                QStringList line{inRoom[first].text};
                while (last + 1 < inRoom.size() && std::abs(inRoom[last + 1].box.top() - inRoom[first].box.top()) <= 1 &&
                       inRoom[last + 1].box.height() == inRoom[first].box.height())
                    line.append(inRoom[++last].text);
                const double points = inRoom[first].box.height() / heightPerPoint;
                const int pixelSize = int(std::lround(points * 96 / 72));
                const double natural =
                    report::referenceTextWidth(report::fontAtPixelSize(arial, pixelSize), {line.join(u' ')}) * 0.75;
                const double ratio = (inRoom[last].box.right() - inRoom[first].box.left()) / natural;
                if (points < smallestPoints) {
                    smallestPoints = points;
                    smallestAt = where + u' ' + line.join(u' ');
                }
                if (ratio < narrowest) {
                    narrowest = ratio;
                    narrowestAt = where + u' ' + line.join(u' ');
                }
                first = last + 1;
            }
            for (const PdfWord &word : inRoom) {
                read += word.text;
                QVERIFY2(word.box.right() <= px(room.end) - kGapPoints + 0.3,
                         qPrintable(QStringLiteral("%1: \"%2\" ends %3 pt, room %4 pt")
                                        .arg(where, word.text)
                                        .arg(word.box.right())
                                        .arg(px(room.end))));
            }
            // City and state apart may read in either order when the state takes two lines.
            QString expected = noBlanks(texts[qsizetype(r)]);
            if (read != expected && read.contains(u'/')) {
                std::sort(read.begin(), read.end());
                std::sort(expected.begin(), expected.end());
            }
            QVERIFY2(read == expected,
                     qPrintable(QStringLiteral("%1: read \"%2\"").arg(where, read)));
        }
    }
    qInfo("smallest data text %.2f pt (%s), narrowest %.1f %% (%s)", smallestPoints, qPrintable(smallestAt),
          100 * narrowest, qPrintable(narrowestAt));
    QVERIFY2(smallestPoints >= report::kMinFitPoints - 0.05, qPrintable(smallestAt));
    QVERIFY2(narrowest >= 0.8, qPrintable(narrowestAt));
}

QTEST_MAIN(TestLongInputs)
#include "tst_longinputs.moc"

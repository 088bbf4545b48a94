/*
 * Builds the note's page once from a table of elements and afterwards changes only its contents.
 * The constructor creates each row's element on the title band and stores it through the row's
 * member pointer, so the other methods can use the labels without testing them. fill() writes a
 * note into the labels, rebuilds the guarantors' blocks and resizes the band; currentNote() reads
 * the captions back, so a caption changed outside fill(), such as the number after a print job, is
 * part of the result.
 */
#include "unit1.h"

#include "checks.h"
#include "forms/events.h"
#include "guarantorblocks.h"
#include "texts.h"

#include <QString>
#include <QtNumeric>

#include <array>

// Null until it is assigned from outside; the constructor does not set it.
TForm1 *Form1 = nullptr;

namespace {

// The kind decides more than the class created: data labels are fitted to the room they have,
// while fixed labels and the date are marked to be kept clear.
enum class Kind { Label, DataLabel, SysData };
enum class Font { Regular, HeadingBold };

// One element of the band, in design pixels from the band's corner. A label's text is
// `underscores` underscore characters followed by `text`; a data label starts with its own
// name as text. Width only counts without AutoSize.
struct ElementRow
{
    const char *name = nullptr; // nullptr: the heading box, which no member refers to
    Kind kind = Kind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 17;
    bool autoSize = true;
    int underscores = 0;
    const char16_t *text = u"";
    Font font = Font::Regular;
    bool headingRules = false; // frame lines at top and bottom
    bool joinLines = false;
    // The form member that receives the created element. The heading box leaves both pointers
    // null, but a SysData row must set sysData, because the constructor stores through it without
    // a test.
    TQRLabel *TForm1::*label = nullptr;
    TQRSysData *TForm1::*sysData = nullptr;
};

constexpr ElementRow label(const char *name, int left, int top, const char16_t *text,
                           TQRLabel *TForm1::*member, Font font = Font::Regular, int height = 17)
{
    // Designated initializers have to follow the declaration order of ElementRow, so moving a
    // field there means moving it in these helpers too.
    return {.name = name,
            .left = left,
            .top = top,
            .height = height,
            .text = text,
            .font = font,
            .label = member};
}

// A writing line made of underscores. A tail is fixed text printed straight after them and is
// treated differently from the line itself, see place().
constexpr ElementRow line(const char *name, int left, int top, int underscores, TQRLabel *TForm1::*member,
                          const char16_t *tail = u"")
{
    return {
        .name = name, .left = left, .top = top, .underscores = underscores, .text = tail, .label = member};
}

// joinLines is set for the address alone, whose text may hold several lines joined with "\r\n".
constexpr ElementRow data(const char *name, int left, int top, TQRLabel *TForm1::*member,
                          bool joinLines = false)
{
    return {.name = name,
            .kind = Kind::DataLabel,
            .left = left,
            .top = top,
            .joinLines = joinLines,
            .label = member};
}

constexpr ElementRow slash(const char *name, int left, int top, TQRLabel *TForm1::*member)
{
    // AutoSize is off so that the fixed width of 9 pixels counts. Both slashes made here later
    // serve as separators between a city and its state.
    return {
        .name = name, .left = left, .top = top, .width = 9, .autoSize = false, .text = u"/", .label = member};
}

// The payee's line as the page was designed: a company's; a person's reads "CPF".
constexpr const char16_t *kPayeeCnpjWording = u"inscrito no  CNPJ nº";

// Drawing order: later rows are drawn over earlier ones.
const std::array<ElementRow, 41> kElements = {{
    label("QRLabel1", 64, 96, u"Nº  ", &TForm1::QRLabel1),
    label("QRLabel2", 264, 96, u"Vencimento, ", &TForm1::QRLabel2),
    label("QRLabel3", 344, 144, u"R$ ", &TForm1::QRLabel3),
    label("QRLabel4", 48, 176, u"No dia ", &TForm1::QRLabel4),
    label("QRLabel5", 224, 176, u"pagar por esta única via de nota promissória na praça de",
          &TForm1::QRLabel5),
    label("QRLabel6", 48, 216, u"a", &TForm1::QRLabel6),
    label("QRLabel7", 48, 251, kPayeeCnpjWording, &TForm1::QRLabel7),
    label("QRLabel8", 528, 252, u"ou à sua ordem a quantia de ", &TForm1::QRLabel8),
    label("QRLabel9", 520, 288, u"em moeda corrente deste país.", &TForm1::QRLabel9),
    line("QRLabel11", 48, 360, 38, &TForm1::QRLabel11),
    line("QRLabel13", 96, 96, 22, &TForm1::QRLabel13),
    line("QRLabel15", 96, 176, 17, &TForm1::QRLabel15),
    line("QRLabel16", 560, 176, 20, &TForm1::QRLabel16),
    line("QRLabel17", 64, 216, 90, &TForm1::QRLabel17, u","),
    line("QRLabel18", 176, 251, 47, &TForm1::QRLabel18),
    line("QRLabel19", 48, 288, 65, &TForm1::QRLabel19),
    data("qrnumero", 128, 92, &TForm1::qrnumero),
    data("Qrvencimento", 344, 97, &TForm1::Qrvencimento),
    data("Qrvencimento2", 106, 171, &TForm1::Qrvencimento2),
    data("Qrcidade", 568, 171, &TForm1::Qrcidade),
    data("qremissor", 85, 212, &TForm1::qremissor),
    data("qrcpf", 248, 247, &TForm1::qrcpf),
    data("qrextenso", 59, 283, &TForm1::qrextenso),
    data("qrcidade2", 56, 320, &TForm1::qrcidade2),
    data("qrestado", 128, 320, &TForm1::qrestado),
    {.name = "QRSysData1", .kind = Kind::SysData, .left = 192, .top = 320, .sysData = &TForm1::QRSysData1},
    data("qremitente2", 88, 384, &TForm1::qremitente2),
    label("QRLabel12", 336, 360, u"CPF / CNPJ:", &TForm1::QRLabel12),
    line("QRLabel20", 424, 360, 39, &TForm1::QRLabel20),
    data("QRCPF2", 439, 356, &TForm1::QRCPF2),
    label("QRLabel21", 48, 416, u"Endereço:", &TForm1::QRLabel21),
    data("qrendereco", 120, 416, &TForm1::qrendereco, true),
    line("QRLabel10", 368, 144, 23, &TForm1::QRLabel10),
    data("qrvalor", 384, 140, &TForm1::qrvalor),
    data("qrestado2", 632, 171, &TForm1::qrestado2),
    slash("QRLabel22", 624, 171, &TForm1::QRLabel22),
    {.top = 24, .width = 718, .height = 49, .autoSize = false, .headingRules = true},
    label("QRLabel23", 248, 31, u"Nota Promissória", &TForm1::QRLabel23, Font::HeadingBold, 33),
    label("QRLabel24", 488, 31, u"=====", &TForm1::QRLabel24, Font::HeadingBold, 33),
    label("QRLabel25", 160, 31, u"=====", &TForm1::QRLabel25, Font::HeadingBold, 33),
    slash("QRLabel26", 119, 321, &TForm1::QRLabel26),
}};

// Turns a row's design pixels into the tenths of a millimetre that the report elements use and
// sets what labels and the date have in common. Captions are left to the constructor, as only
// labels have them.
void place(TQRPrintable &element, const ElementRow &row)
{
    if (row.name)
        element.setObjectName(QString::fromLatin1(row.name));
    element.Left = report::pixelsToTenths(row.left);
    element.Top = report::pixelsToTenths(row.top);
    element.Height = report::pixelsToTenths(row.height);
    element.AutoSize = row.autoSize;
    // The note's wording stays whole and inside its frame in whatever font stands in.
    element.KeepClear = row.kind != Kind::DataLabel;
    if (!row.autoSize)
        element.Width = report::pixelsToTenths(row.width);
    // The underscore rows are the lines the data stands on, not neighbours that end its
    // room; a fixed text after the underscores (the payee line's comma) is.
    if (row.underscores > 0) {
        // The payee's line has 90 underscores and a comma, so its limit starts at the width of 90
        // underscores: a name may run along the line but ends at the comma. A row without a tail
        // gets infinity and so limits nothing.
        const QString tail = QString::fromUtf16(row.text);
        element.RoomLimitFrom = tail.isEmpty() ? qInf()
                                               : report::pixelsToTenths(report::referenceTextWidth(
                                                     element.font(), {QString(row.underscores, u'_')}));
    }
    if (row.headingRules) {
        element.Frame.drawTop = true;
        element.Frame.drawBottom = true;
    }
    // Set after the underscores are measured with the element's font. No row has both underscores
    // and the heading font; one that did would be measured in the wrong font.
    if (row.font == Font::HeadingBold)
        element.setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));

    // Parents own everything here: the form owns the report, which owns the band, which owns the
    // elements, so the destructor has nothing to delete.
    QuickRep2 = new TQuickRep(this);
    QuickRep2->setObjectName(QStringLiteral("QuickRep2"));
    QuickRep2->PaperSize = QPageSize::A4;
    QuickRep2->Orientation = QPageLayout::Portrait;
    QuickRep2->Margins = {100, 100, 100, 100};
    QuickRep2->Font = QFont(QStringLiteral("Arial"), 10);
    QuickRep2->PrintIfEmpty = true;
    QuickRep2->ReportTitle = QString();
    QuickRep2->PrinterSettings = report::PrinterSettings{};

    TitleBand1 = new TQRBand(QuickRep2);
    TitleBand1->setObjectName(QStringLiteral("TitleBand1"));
    TitleBand1->BandType = report::BandType::Title;
    // The starting height, without guarantors; each fill() sets it anew from the note's
    // guarantors.
    TitleBand1->Height = report::pixelsToTenths(467);
    TitleBand1->Color = Qt::white;
    TitleBand1->Frame = report::Frame::all();

    // The elements become children of the band in table order, so a row's place in the table also
    // decides what covers what.
    for (const ElementRow &row : kElements) {
        if (row.kind == Kind::SysData) {
            auto *sysData = new TQRSysData(TitleBand1);
            place(*sysData, row);
            sysData->Data = report::SysDataKind::Date;
            sysData->measure();
            // The row's member pointer selects the field of this form to set.
            this->*row.sysData = sysData;
            continue;
        }
        auto *label = new TQRLabel(TitleBand1);
        place(*label, row);
        label->FitToRoom = row.kind == Kind::DataLabel;
        label->JoinLines = row.joinLines;
        // A fixed label has no underscores, so only its text remains; the payee's line gives 90
        // underscores and then the comma.
        label->setCaption(row.kind == Kind::DataLabel
                              ? QString::fromLatin1(row.name)
                              : QString(row.underscores, u'_') + QString::fromUtf16(row.text));
        // The heading box has no member and is reachable only as a child of the band.
        if (row.label)
            this->*row.label = label;
    }

    // The two places written "city / state" may print as one text when the city is long.
    Qrcidade->JoinPartner = qrestado2;
    // The partners can be linked only after the loop, when all the elements exist. The pairs go by
    // position on the page, not by the digit in the name: Qrcidade stands beside qrestado2, and
    // qrcidade2 beside qrestado.
    Qrcidade->JoinSeparator = QRLabel22;
    qrcidade2->JoinPartner = qrestado;
    qrcidade2->JoinSeparator = QRLabel26;

    forms::bindEvent(QuickRep2, &TQuickRep::AfterPrint, this, &TForm1::QuickRep2AfterPrint);
}

TForm1::~TForm1() = default;

void TForm1::QuickRep2AfterPrint(QObject *)
{
    // Calling an empty std::function would throw. The new number goes into the label only, and
    // currentNote() picks it up from there.
    if (m_numberSource)
        qrnumero->setCaption(m_numberSource());
}

void TForm1::setNumberSource(std::function<QString()> source)
{
    m_numberSource = std::move(source);
}

void TForm1::fill(const note::Note &note)
{
    // Kept whole because the cents, the due date and the guarantors have no label from which
    // currentNote() could read them back.
    m_filled = note;
    qrnumero->setCaption(note.numero);
    Qrvencimento->setCaption(note.vencimento);
    Qrvencimento2->setCaption(note.vencimento2);
    Qrcidade->setCaption(note.cidade);
    qrcidade2->setCaption(note.cidade2);
    qrestado->setCaption(note.estado);
    qrestado2->setCaption(note.estado2);
    qremissor->setCaption(note.emissor);
    qrcpf->setCaption(note.cnpj);
    qremitente2->setCaption(note.emitente);
    QRCPF2->setCaption(note.cpf);
    qrextenso->setCaption(note.extenso);
    qrendereco->setCaption(note.endereco);
    qrvalor->setCaption(note.valor);
    // An invalid date is passed on unchanged; in a Note it stands for the day the page is
    // generated.
    QRSysData1->FixedDate = note.issueDate;
    // A payee identified by a CPF is a person: the page does not call it a CNPJ.
    const bool cpf = checks::checkDocument(note.cnpj).kind == checks::DocumentKind::Cpf;
    // Set in both cases, since the form is reused and the note before may have left the other
    // wording.
    QRLabel7->setCaption(cpf ? texts::payeeCpfWording : QString::fromUtf16(kPayeeCnpjWording));
    // The old blocks go before the new ones are made, and the list is replaced at once so that it
    // keeps no deleted pointers. Whatever else points to these blocks, such as an earlier page
    // layout, is stale after this.
    qDeleteAll(m_guarantorElements);
    m_guarantorElements = note::addGuarantorBlocks(*TitleBand1, note.avalistas);
    // The page plan counts with bandPixelsFor() too, so a planned page and the drawn one agree on
    // the band's height.
    TitleBand1->Height = report::pixelsToTenths(note::bandPixelsFor(note.avalistas));
}

QString TForm1::jobTitle(const QString &numero)
{
    // " 4711 " gives the title for 4711; a number of blanks alone counts as none.
    const QString number = numero.trimmed();
    return number.isEmpty() ? texts::jobNoteUnnumbered : texts::jobNote.arg(number);
}

note::Note TForm1::currentNote() const
{
    // Starts from the last filled note, so that what has no label is carried over, then replaces
    // everything the page shows with what it holds now.
    note::Note note = m_filled;
    note.numero = qrnumero->Caption();
    note.vencimento = Qrvencimento->Caption();
    note.vencimento2 = Qrvencimento2->Caption();
    note.cidade = Qrcidade->Caption();
    note.cidade2 = qrcidade2->Caption();
    note.estado = qrestado->Caption();
    note.estado2 = qrestado2->Caption();
    note.emissor = qremissor->Caption();
    note.cnpj = qrcpf->Caption();
    note.emitente = qremitente2->Caption();
    note.cpf = QRCPF2->Caption();
    note.extenso = qrextenso->Caption();
    note.endereco = qrendereco->Caption();
    note.valor = qrvalor->Caption();
    note.issueDate = QRSysData1->FixedDate;
    return note;
}

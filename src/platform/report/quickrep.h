#pragma once
// Report layer: a page (TQuickRep) with title bands (TQRBand) carrying labels (TQRLabel)
// and system-data elements (TQRSysData). Setting a label's text measures it at once;
// pagelayout.h turns the model into boxes on the page (the date element taking today's
// date), renderer.h paints them onto any paint device, and preview.h shows the page in the
// preview window and prints it, generating it again. Lengths are held in tenths of a
// millimetre; the layout was designed on a 96-dpi grid (one design pixel = 254/96 tenths).
#include "delivery.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QDate>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

class TQuickRep;

namespace report {

struct PrinterSettings
{
    QString printerName; // empty: the system's default printer
    int copies = 1;
    int firstPage = 0; // 0 and 0: all pages
    int lastPage = 0;
    bool duplex = false;
    // The paper bin is always chosen by the printer (automatic).
};

// Page margins, in tenths of a millimetre.
struct Margins
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// Frame lines, each drawn as a solid strip along the inside of its box edge.
struct Frame
{
    bool drawTop = false;
    bool drawBottom = false;
    bool drawLeft = false;
    bool drawRight = false;
    QColor color = Qt::black;
    double width = 1; // points

    static Frame all()
    {
        Frame frame;
        frame.drawTop = frame.drawBottom = frame.drawLeft = frame.drawRight = true;
        return frame;
    }
};

enum class BandType { Title };
enum class SysDataKind { Date };

constexpr double kDesignDpi = 96;

constexpr double pixelsToTenths(double pixels)
{
    return pixels * 254.0 / kDesignDpi;
}
constexpr double tenthsToPixels(double tenths)
{
    return tenths * kDesignDpi / 254.0;
}
constexpr double pointsToTenths(double points)
{
    return points * 254.0 / 72.0;
}

// The lines of a text as the report prints them: split at carriage returns, line feeds
// dropped, no wrapping.
QStringList textLines(const QString &text);
// The font's size in whole design pixels, as the 96-dpi reference device renders it; every
// device draws the font at this size scaled to its resolution, so that texts end where
// they were measured.
int designPixelSize(const QFont &font);
// The font as the report measures and draws it: whole-pixel glyph advances at the
// reference resolution, no kerning.
QFont typesetFont(QFont font);
// Width in design pixels of the widest line, on the fixed 96-dpi reference device.
double referenceTextWidth(const QFont &font, const QStringList &lines);
// The same for one line: referenceTextWidth(font, {line}).
double referenceLineWidth(const QFont &font, const QString &line);
// Height of one text line in design pixels, on the reference device.
double referenceLineHeight(const QFont &font);
// Ascent of the font in design pixels, on the reference device.
double referenceAscent(const QFont &font);

// What a caller outside the preview (the command line) hears of one delivery, with the same
// meaning as TQuickRep::BeforeDelivery and TQuickRep::DeliveryFailed.
struct DeliveryHooks
{
    QString title; // the job's name in the queue
    std::function<bool(const Delivery &planned)> before;
    // Just before the spooler is asked for the job (printer, copies): the key it is to carry
    // there, journaled by then, by which a job whose number never came back is found and
    // cancelled (cancelPrintJob); empty for none.
    std::function<QByteArray(const Delivery &job)> creating;
    // The spooler numbered the job (printer and job id), before its pages are rendered.
    std::function<void(const Delivery &job)> created;
    std::function<void(const Delivery &planned, bool uncertain)> failed;
    // Asked every 50 ms while the spooler keeps the program waiting: false gives up, and the
    // job is cancelled.
    std::function<bool()> keepGoing;
    // What the window would tell before the job (the printer cuts the note's frame), told
    // before `before`; false stops the job there, as `before` does.
    std::function<bool(const QString &notice)> notice;
};

// Pages generated one at a time, for a report that prints more than its own page (many
// notes, one or two to a page). Drawing a page must not depend on the pages drawn before.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Draws page `index` (from 0) with `painter`, whose device has `dpi` dots per inch and
    // whose origin is the paper's top-left corner.
    virtual void drawPage(int index, QPainter &painter, double dpi) = 0;
    // The report whose page every page is drawn from, whose frame a printer may cut; null
    // when there is none.
    virtual ::TQuickRep *pageReport() const { return nullptr; }
};

} // namespace report

class TQRBand;
class TQRPrintable;

class TQuickRep : public QObject
{
    Q_OBJECT
public:
    explicit TQuickRep(QObject *parent = nullptr);
    ~TQuickRep() override;

    report::PrinterSettings PrinterSettings;
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    report::Margins Margins;
    // Inherited by every element whose ParentFont is set; set it before creating them.
    QFont Font = QFont(QStringLiteral("Arial"), 10);
    // The report has no data source: with PrintIfEmpty its title bands print once, without
    // it the page stays blank.
    bool PrintIfEmpty = true;
    QString ReportTitle;

    // Paper size in tenths of a millimetre, oriented.
    QSizeF paperSize() const;
    // In creation order, stacked from the top margin.
    const QList<TQRBand *> &bands() const { return m_bands; }

    // Generates the page into the preview window and waits there until that window is
    // closed; at once back when the report is busy. These two are defined by the preview
    // library (reportpreview, preview.cpp), which code that previews links; the page model
    // and renderer here need no widget.
    void Preview();
    // Generating for the preview or printing.
    bool isBusy() const;

    // The pages that preview, printing and PDF generate; null (the default): the report's
    // own page. Not owned; it must outlive the preview.
    void setDocument(report::PageSource *source) { m_document = source; }
    report::PageSource *document() const { return m_document; }

    // Asked just before a delivery leaves the program (before a job's document goes to the
    // spooler, before a saved PDF is renamed into place) with what is about to leave: kind,
    // printer and copies or file, sequence, and for a job its id. False stops it: nothing
    // leaves. Unset: every delivery may leave. A delivery it let go ends in Delivered or in
    // DeliveryFailed.
    std::function<bool(const report::Delivery &planned)> BeforeDelivery;
    // Asked just before the spooler is asked for a print job (printer, copies): the key the job
    // is to carry there, written down by then, by which a job whose number never came back is
    // found and cancelled (report::cancelPrintJob). Unset or empty: none.
    std::function<QByteArray(const report::Delivery &job)> BeforeJob;

signals:
    // Once per completed print job, after it was handed to the spooler.
    void AfterPrint();
    // After AfterPrint for an accepted job, and after a PDF was saved.
    void Delivered(const report::Delivery &delivery);
    // A delivery that BeforeDelivery let go did not leave after all (`uncertain` false: the
    // spooler refused it or it was cancelled, the PDF could not be put in place), or may
    // have reached the spooler without its answer (`uncertain` true).
    void DeliveryFailed(const report::Delivery &planned, bool uncertain);

private:
    friend class TQRBand;
    QList<TQRBand *> m_bands;
    report::PageSource *m_document = nullptr;
};

class TQRBand : public QObject
{
    Q_OBJECT
public:
    explicit TQRBand(TQuickRep *report);
    ~TQRBand() override;

    report::BandType BandType = report::BandType::Title;
    double Height = 0; // tenths of a millimetre
    QColor Color = Qt::white;
    report::Frame Frame;

    TQuickRep *report() const { return m_report; }
    // The page width between the margins, in whole design pixels as the designer snaps it.
    double Width() const;
    // In creation order, which is the drawing order.
    const QList<TQRPrintable *> &elements() const { return m_elements; }

private:
    friend class TQRPrintable;
    TQuickRep *m_report;
    QList<TQRPrintable *> m_elements;
};

// An element of a band: a box at Left, Top (from the band's corner) with a text.
class TQRPrintable : public QObject
{
    Q_OBJECT
public:
    explicit TQRPrintable(TQRBand *band);
    ~TQRPrintable() override;

    // Tenths of a millimetre. With AutoSize, Width follows the text.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool AutoSize = true;
    bool Transparent = false;
    QColor Color = Qt::white;
    report::Frame Frame;
    // Where, from Left, this element starts to end the rooms of labels to its left
    // (pagelayout.h): 0 for ordinary elements, infinity for a line that data is written
    // on, the start of its fixed tail for a line followed by text.
    double RoomLimitFrom = 0;
    // A fixed text that nothing may cover and that may not run past the band, whatever the
    // font: where it is wider than the room up to the next element on its line, or its line
    // taller than its box, it is fitted there (pagelayout.h). Off: drawn as measured.
    bool KeepClear = false;

    TQRBand *band() const { return m_band; }
    // The report's font while none is set.
    QFont font() const;
    void setFont(const QFont &font);

    // The text as printed, before it is split into lines.
    virtual QString printedText() const { return m_text; }
    // The printed text split into its lines (report::textLines).
    QStringList printedLines() const;
    // Whether a text wider than its room is condensed into it (see pagelayout.h).
    virtual bool fitsToRoom() const { return false; }
    // Called at the start of every generation of the page.
    virtual void beforePrint() {}

    // With AutoSize: width of the widest printed line on the reference device plus one
    // design pixel (plus the side frame lines); the left edge stays, the height grows only
    // if one line would not fit.
    void measure();
    // Design pixels of the widest printed line as last measured; negative before that.
    double measuredTextWidth() const { return m_textWidth; }

protected:
    const QString &storedText() const { return m_text; }
    void setStoredText(const QString &text);

private:
    TQRBand *m_band;
    QString m_text;
    QFont m_font;
    bool m_ownFont = false;
    double m_textWidth = -1;
    // The lines of the printed text last split, which pages ask for again and again.
    mutable QString m_linesOf;
    mutable QStringList m_lines;
    mutable bool m_linesValid = false;
};

class TQRLabel : public TQRPrintable
{
    Q_OBJECT
public:
    explicit TQRLabel(TQRBand *band);

    // A data label of the page: when its text is wider than its room, it is fitted into the
    // room (textfit.h) instead of running under the elements beside it.
    bool FitToRoom = false;
    // Prints every line of the text on one line, joined with ", ": each line trimmed of
    // blanks and of a trailing ",", ";" or "-", empty lines left out.
    bool JoinLines = false;
    // A place written "text / partner's text" (city and state): when this label's text does
    // not fit before its room ends, both are fitted as one text from this label's place to
    // the end of the partner's room, and neither the partner nor the separator prints.
    TQRLabel *JoinPartner = nullptr;
    TQRPrintable *JoinSeparator = nullptr;

    QString Caption() const { return storedText(); }
    // Stores the text and measures the label again.
    void setCaption(const QString &text);

    QString printedText() const override;
    bool fitsToRoom() const override { return FitToRoom; }

private:
    // The joined text of the stored text last joined.
    mutable QString m_joinedFrom;
    mutable QString m_joined;
    mutable bool m_joinedValid = false;
};

class TQRSysData : public TQRPrintable
{
    Q_OBJECT
public:
    explicit TQRSysData(TQRBand *band);

    report::SysDataKind Data = report::SysDataKind::Date;
    QString Text; // printed before the datum
    // The date printed; invalid (the default): the day the page is generated.
    QDate FixedDate;

    // Takes the current date in the regional short date format and measures again.
    void beforePrint() override;
};

/*
 * Draws a sequence of notes by filling one shared form page with each note in turn and rendering
 * it. The page plan is settled beforehand from the band heights; drawPage() looks up there which
 * notes a page holds, takes them from the held list or from the stream, and adds a dashed cut line
 * when there are two. The form is shared state: its band height is that of the note filled last,
 * so the order of filling and measuring matters, and the form's own note is put back at the end.
 */
#include "notedocument.h"

#include "guarantorblocks.h"
#include "report/renderer.h"
#include "unit1.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace note {

namespace {

constexpr double kBandGap = 100; // 10 mm between the bands of one page
constexpr double kDash = 30;     // cut line: 3 mm dashes ...
constexpr double kDashGap = 20;  // ... 2 mm apart
constexpr double kCutLinePoints = 0.5;

} // namespace

PagePlan pagePlanFor(const TForm1 &form, int notesPerPage)
{
    if (notesPerPage != 2)
        return {};
    const TQuickRep &rep = *form.QuickRep2;
    // On A4 with margins of 100 this leaves 2970 - 200 = 2770 tenths of a millimetre for two bands
    // and the gap.
    return PagePlan(rep.paperSize().height() - rep.Margins.top - rep.Margins.bottom, kBandGap);
}

PagePlan pagePlanFor(const TForm1 &form, const std::vector<note::Note> &notes, int notesPerPage)
{
    PagePlan plan = pagePlanFor(form, notesPerPage);
    for (const note::Note &note : notes)
        plan.add(bandPixelsFor(note.avalistas));
    return plan;
}

// The plan is computed from m_notes, not from the parameter, which has been moved from by then.
// This relies on m_notes being declared before m_plan.
NoteDocument::NoteDocument(TForm1 &form, std::vector<note::Note> notes, int notesPerPage)
    : m_form(form)
    , m_notes(std::move(notes))
    , m_plan(pagePlanFor(form, m_notes, notesPerPage))
    , m_formNote(form.currentNote())
{
}

NoteDocument::NoteDocument(TForm1 &form, NoteStream &stream, PagePlan plan)
    : m_form(form)
    , m_stream(&stream)
    , m_plan(std::move(plan))
    , m_formNote(form.currentNote())
{
}

NoteDocument::~NoteDocument()
{
    m_form.fill(m_formNote);
}

TQuickRep *NoteDocument::pageReport() const
{
    return m_form.QuickRep2;
}

std::vector<int> NoteDocument::notesOnPage(int page) const
{
    const PagePlan::Page notes = m_plan.page(page);
    std::vector<int> indexes;
    for (int i = notes.first; i < notes.first + notes.count; ++i)
        indexes.push_back(i);
    return indexes;
}

double NoteDocument::secondBandOffset() const
{
    double height = 0;
    for (const TQRBand *band : m_form.QuickRep2->bands())
        height += band->Height;
    return height + kBandGap;
}

double NoteDocument::cutLineY() const
{
    // With a top margin of 100 and a first band of 1200, this is 100 + 1300 - 50 = 1350, the
    // middle of the gap from 1300 to 1400.
    return m_form.QuickRep2->Margins.top + secondBandOffset() - kBandGap / 2;
}

int NoteDocument::pageCount() const
{
    return m_plan.pageCount();
}

void NoteDocument::drawPage(int index, QPainter &painter, double dpi)
{
    const std::vector<int> onPage = notesOnPage(index);
    // A stream cannot go back: once notes 0 and 1 are taken, only the page that begins with note 2
    // is drawn.
    if (m_stream && (onPage.empty() || onPage.front() != m_streamed))
        return;
    // The second band stands below the first note's band, whatever the second's height.
    double offset = 0;
    double cutLine = 0;
    for (size_t slot = 0; slot < onPage.size(); ++slot) {
        if (m_stream) {
            m_form.fill(m_stream->next());
            ++m_streamed;
        } else {
            m_form.fill(m_notes[size_t(onPage[slot])]);
        }
        report::renderPage(*m_form.QuickRep2, painter, dpi, offset);
        if (slot == 0) {
            // Both positions are read while the form still holds the first note; the next fill()
            // resizes the band.
            offset = secondBandOffset();
            cutLine = cutLineY();
        }
    }
    if (onPage.size() < 2)
        return;
    // The cut line spans the band's width, centred between the two bands.
    const TQuickRep &rep = *m_form.QuickRep2;
    // An inch has 254 tenths of a millimetre.
    const double perTenth = dpi / 254;
    const double left = rep.Margins.left;
    const double right = rep.paperSize().width() - rep.Margins.right;
    const int thickness = report::frameStripPixels(kCutLinePoints, dpi);
    const int y = int(std::lround(cutLine * perTenth)) - thickness / 2;
    for (double x = left; x < right; x += kDash + kDashGap) {
        const int x0 = int(std::lround(x * perTenth));
        // Each end is rounded from its own position, so rounding errors do not add up along the
        // line, and the last dash stops at the right margin.
        const int x1 = int(std::lround(std::min(x + kDash, right) * perTenth));
        painter.fillRect(QRect(x0, y, x1 - x0, thickness), Qt::black);
    }
}

} // namespace note

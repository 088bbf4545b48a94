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

bool NoteDocument::twoFit(const TForm1 &form, int pixels)
{
    const TQuickRep &rep = *form.QuickRep2;
    const double band = report::pixelsToTenths(std::max(pixels, bandPixelsFor({})));
    return 2 * band + kBandGap <= rep.paperSize().height() - rep.Margins.top - rep.Margins.bottom;
}

NoteDocument::NoteDocument(TForm1 &form, std::vector<note::Note> notes, int notesPerPage)
    : m_form(form)
    , m_notes(std::move(notes))
    , m_perPage(notesPerPage == 2 ? 2 : 1)
    , m_formNote(form.currentNote())
{
    int tallest = 0;
    for (const note::Note &note : m_notes)
        tallest = std::max(tallest, bandPixelsFor(note.avalistas));
    if (m_perPage == 2 && !twoFit(form, tallest)) {
        m_perPage = 1;
        m_forced = true;
    }
}

NoteDocument::NoteDocument(TForm1 &form, NoteStream &stream, int notesPerPage)
    : m_form(form)
    , m_stream(&stream)
    , m_perPage(notesPerPage == 2 ? 2 : 1)
    , m_formNote(form.currentNote())
{
    if (m_perPage == 2 && !twoFit(form, stream.tallestBand())) {
        m_perPage = 1;
        m_forced = true;
    }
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
    std::vector<int> indexes;
    if (page < 0 || page >= pageCount())
        return indexes;
    const int first = page * m_perPage;
    for (int i = first; i < std::min(first + m_perPage, noteCount()); ++i)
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
    return m_form.QuickRep2->Margins.top + secondBandOffset() - kBandGap / 2;
}

int NoteDocument::pageCount() const
{
    return (noteCount() + m_perPage - 1) / m_perPage;
}

void NoteDocument::drawPage(int index, QPainter &painter, double dpi)
{
    const std::vector<int> onPage = notesOnPage(index);
    if (m_stream && (onPage.empty() || onPage.front() != m_streamed))
        return;
    for (size_t slot = 0; slot < onPage.size(); ++slot) {
        if (m_stream) {
            m_form.fill(m_stream->next());
            ++m_streamed;
        } else {
            m_form.fill(m_notes[size_t(onPage[slot])]);
        }
        report::renderPage(*m_form.QuickRep2, painter, dpi, double(slot) * secondBandOffset());
    }
    if (onPage.size() < 2)
        return;
    // The cut line spans the band's width, centred between the two bands.
    const TQuickRep &rep = *m_form.QuickRep2;
    const double perTenth = dpi / 254;
    const double left = rep.Margins.left;
    const double right = rep.paperSize().width() - rep.Margins.right;
    const int thickness = report::frameStripPixels(kCutLinePoints, dpi);
    const int y = int(std::lround(cutLineY() * perTenth)) - thickness / 2;
    for (double x = left; x < right; x += kDash + kDashGap) {
        const int x0 = int(std::lround(x * perTenth));
        const int x1 = int(std::lround(std::min(x + kDash, right) * perTenth));
        painter.fillRect(QRect(x0, y, x1 - x0, thickness), Qt::black);
    }
}

} // namespace note

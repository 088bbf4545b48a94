#pragma once
// A document of many notes: the note page of TForm1 generated once per note, one or two
// notes to an A4 page. Pages are drawn one at a time from the notes (nothing is kept per
// page). The notes are a list held by the document (a carnê in the preview, where pages are
// drawn in any order), or a stream handed out one note at a time as the pages are drawn in
// order (a batch written to PDF or printed), so that a document of any length costs the
// memory of one page.
#include "notedata.h"
#include "pageplan.h"
#include "report/quickrep.h"

#include <vector>

class TForm1;

namespace note {

// Notes handed to a document one at a time, in order.
class NoteStream
{
public:
    virtual ~NoteStream() = default;
    virtual int count() const = 0;
    // The next note; asked count() times at most, once for each note, in order.
    virtual note::Note next() = 0;
};

// An empty plan of `form`'s page for `notesPerPage` (1 or 2; other values are taken as 1):
// add each note's band (bandPixelsFor()) in order.
PagePlan pagePlanFor(const TForm1 &form, int notesPerPage);
// The plan of `notes` on `form`'s page.
PagePlan pagePlanFor(const TForm1 &form, const std::vector<note::Note> &notes, int notesPerPage);

class NoteDocument : public report::PageSource
{
public:
    // The notes on pages as pagePlanFor() plans them: one per page, or two where both fit
    // within the page's margins. The form's page is used to draw every note; the form, which
    // must outlive the document, gets its own note back when the document is destroyed.
    NoteDocument(TForm1 &form, std::vector<note::Note> notes, int notesPerPage);
    // The notes of `stream`, which must outlive the document, on the pages of `plan` (made
    // from the same notes, as pagePlanFor(form, notesPerPage) began it). Its pages are drawn
    // once each, in order, as writePdf() and printDocument() draw them; a page asked again or
    // out of order is left blank.
    NoteDocument(TForm1 &form, NoteStream &stream, PagePlan plan);
    ~NoteDocument() override;
    NoteDocument(const NoteDocument &) = delete;
    NoteDocument &operator=(const NoteDocument &) = delete;

    // The list the document holds; empty for a stream.
    const std::vector<note::Note> &notes() const { return m_notes; }
    int noteCount() const { return m_plan.noteCount(); }
    const PagePlan &pagePlan() const { return m_plan; }
    TQuickRep *pageReport() const override;
    // Indexes of the notes on `page`; empty for a page out of range.
    std::vector<int> notesOnPage(int page) const;

    // Vertical distance, in tenths of a millimetre, from a page's first band to its second:
    // the height of the band the form holds (the first note's, as the page is drawn) and 10 mm.
    double secondBandOffset() const;
    // Where the dashed cut line between two bands runs: halfway between them, in tenths of
    // a millimetre from the paper's top edge.
    double cutLineY() const;

    int pageCount() const override;
    void drawPage(int index, QPainter &painter, double dpi) override;

private:
    TForm1 &m_form;
    std::vector<note::Note> m_notes;
    NoteStream *m_stream = nullptr;
    int m_streamed = 0; // notes taken from the stream
    PagePlan m_plan;
    note::Note m_formNote;
};

} // namespace note

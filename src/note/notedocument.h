#pragma once
// A document of many notes: the note page of TForm1 generated once per note, one or two
// notes to an A4 page. Pages are drawn one at a time from the notes (nothing is kept per
// page). The notes are a list held by the document (a carnê in the preview, where pages are
// drawn in any order), or a stream handed out one note at a time as the pages are drawn in
// order (a batch written to PDF or printed), so that a document of any length costs the
// memory of one page.
#include "notedata.h"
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
    // The band's height, in design pixels, of its tallest note (guarantorblocks.h); 0: the
    // page's own.
    virtual int tallestBand() const { return 0; }
};

class NoteDocument : public report::PageSource
{
public:
    // Page i holds notes i*notesPerPage ... (notesPerPage 1 or 2; other values are taken as
    // 1). Two notes go on a page only where the two tallest fit within the page's margins;
    // else every page holds one (onePerPageForced()). The form's page is used to draw every
    // note; the form, which must outlive the document, gets its own note back when the
    // document is destroyed.
    NoteDocument(TForm1 &form, std::vector<note::Note> notes, int notesPerPage);
    // The notes of `stream`, which must outlive the document. Its pages are drawn once each,
    // in order, as writePdf() and printDocument() draw them; a page asked again or out of
    // order is left blank.
    NoteDocument(TForm1 &form, NoteStream &stream, int notesPerPage);
    ~NoteDocument() override;
    NoteDocument(const NoteDocument &) = delete;
    NoteDocument &operator=(const NoteDocument &) = delete;

    // The list the document holds; empty for a stream.
    const std::vector<note::Note> &notes() const { return m_notes; }
    int noteCount() const { return m_stream ? m_stream->count() : int(m_notes.size()); }
    int notesPerPage() const { return m_perPage; }
    // Two per page were asked for but the notes are too tall for it (guarantors).
    bool onePerPageForced() const { return m_forced; }
    // Whether two notes whose bands are `pixels` design pixels high fit on one page of `form`.
    static bool twoFit(const TForm1 &form, int pixels);
    TQuickRep *pageReport() const override;
    // Indexes of the notes on `page`; empty for a page out of range.
    std::vector<int> notesOnPage(int page) const;

    // Vertical distance, in tenths of a millimetre, from a page's first band to its second:
    // the band's height and 10 mm.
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
    int m_perPage;
    bool m_forced = false;
    note::Note m_formNote;
};

} // namespace note

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which notes share a page, decided from the heights of their bands alone, so that a
// document's pages are known before any is drawn. With two per page, consecutive notes go two
// to a page where both bands fit within the page's margins; a note that does not fit beside
// the next one gets a page alone. Pages are kept as runs of pages holding the same number of
// notes: a batch of any length is planned in the memory of its runs, not of its notes.
#include <vector>

namespace note {

class PagePlan
{
public:
    // One note per page.
    PagePlan() = default;
    // Two notes per page where their bands, `gapTenths` apart, fit in `roomTenths` (tenths of
    // a millimetre).
    PagePlan(double roomTenths, double gapTenths);

    // The next note, whose band is `bandPixels` design pixels high (bandPixelsFor()).
    void add(int bandPixels);

    struct Page
    {
        int first = -1; // the index of its first note
        int count = 0;  // 1 or 2
    };

    bool twoPerPage() const { return m_two; }
    int noteCount() const { return m_notes; }
    int pageCount() const { return m_pages + (m_waiting ? 1 : 0); }
    // The notes on page `index`; {-1, 0} for a page out of range.
    Page page(int index) const;
    // Notes that fit beside neither neighbour (guarantors): with two per page asked for, they
    // go one per page. A note alone only because the count is odd is not one of them.
    int notesAlone() const;

private:
    struct Run
    {
        int firstPage;
        int firstNote;
        int pages;
        int perPage;
    };
    bool fits(int first, int second) const;
    void closePage(int notes);

    bool m_two = false;
    double m_room = 0;
    double m_gap = 0;
    std::vector<Run> m_runs;
    int m_notes = 0;
    int m_placed = 0;       // notes on the pages in m_runs
    int m_pages = 0;        // pages in m_runs
    bool m_waiting = false; // the last note waits for the next to share its page
    int m_lastBand = 0;
    bool m_lastFitsBefore = false; // the last note fits beside the one before it
    int m_alone = 0;               // counted among the notes before the last
};

} // namespace note

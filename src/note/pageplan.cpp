// SPDX-License-Identifier: GPL-3.0-or-later
#include "pageplan.h"

#include "report/quickrep.h"

#include <algorithm>

namespace note {

PagePlan::PagePlan(double roomTenths, double gapTenths)
    : m_two(true)
    , m_room(roomTenths)
    , m_gap(gapTenths)
{
}

bool PagePlan::fits(int first, int second) const
{
    return report::pixelsToTenths(first) + m_gap + report::pixelsToTenths(second) <= m_room;
}

void PagePlan::closePage(int notes)
{
    // A page like those of the last run only lengthens it; another kind starts a run at the
    // current page and note, before the counters move on.
    if (!m_runs.empty() && m_runs.back().perPage == notes)
        ++m_runs.back().pages;
    else
        m_runs.push_back({m_pages, m_placed, 1, notes});
    ++m_pages;
    m_placed += notes;
}

void PagePlan::add(int bandPixels)
{
    if (!m_two) {
        closePage(1);
    } else {
        const bool withLast = m_notes > 0 && fits(m_lastBand, bandPixels);
        // Whether the previous note stands alone is known only now, when its later neighbour turns
        // out not to fit either.
        if (m_notes > 0 && !withLast && !m_lastFitsBefore)
            ++m_alone;
        m_lastFitsBefore = withLast;
        // Taking each pair as soon as it fits leaves the fewest pages, the notes in order.
        if (m_waiting && withLast) {
            closePage(2);
            m_waiting = false;
        } else {
            if (m_waiting)
                closePage(1);
            m_waiting = true;
        }
    }
    m_lastBand = bandPixels;
    ++m_notes;
}

PagePlan::Page PagePlan::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    // The page after the closed ones exists only while a note waits, and that is the last note.
    if (index == m_pages)
        return {m_notes - 1, 1};
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                        [](int page, const Run &run) { return page < run.firstPage; });
    // The run before the first one that starts beyond `index` holds it. In a run from page 3 and
    // note 5 with two per page, page 4 starts at note 5 + 1 * 2 = 7.
    const Run &run = *(after - 1);
    return {run.firstNote + (index - run.firstPage) * run.perPage, run.perPage};
}

int PagePlan::notesAlone() const
{
    // The last note has no later neighbour yet, so it is judged here by the earlier one alone.
    return m_alone + (m_two && m_notes > 1 && !m_lastFitsBefore ? 1 : 0);
}

} // namespace note

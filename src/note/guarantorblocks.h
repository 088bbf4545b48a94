// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The guarantors' blocks of the note page: one below the other under the maker's lines, laid
// out as the maker's (a signature line with the document beside it, the name and address
// below; the spouse's consent likewise), inside the note's frame, which grows downward. A note without
// guarantors adds nothing: the band keeps its height and its 41 elements.
#include "notedata.h"

#include <QList>

class TQRBand;
class TQRPrintable;

namespace note {

// The band's height in design pixels for `guarantors` (the page's own 467 for none).
int bandPixelsFor(const QList<Guarantor> &guarantors);

// Creates the blocks' elements in `band` (labels kept clear, data texts fitted into their
// room) and returns them, so that the next note can remove them.
QList<TQRPrintable *> addGuarantorBlocks(TQRBand &band, const QList<Guarantor> &guarantors);

} // namespace note

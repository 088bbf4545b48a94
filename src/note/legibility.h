// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the note's data texts print large enough to read: the fit rule of the page
// (report/textfit.h) may condense a long text far below the size it is set in.
#include "notedata.h"

#include <QStringList>

class TForm1;

namespace note {

// The effective letter size below which a text is too small to read, in points.
constexpr double kLegiblePoints = 6;

// One finding for each field of `data` that the page of `form` would print with letters
// smaller than kLegiblePoints (their height times the condensing). `form` keeps its note.
QStringList legibilityFindings(TForm1 &form, const Note &data);

} // namespace note

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the intent, the recording and the settlement of deliveries share: the causes of a
// journal's failures for people, the output named by its absolute path, and the size of a
// chunk of records. Internal to the register.
#include "delivery.h"
#include "journal.h"

#include <QString>

namespace registry::detail {

// Records per statement batch when read back from a journal.
constexpr int kChunkRecords = 500;

// Why a journal could not be written (errno or privatefiles::kForeignFile), for people.
QString journalCause(const Journal &journal, int error);
// The delivery with a relative PDF name resolved against the working folder now, so that
// a later start decides from the same file wherever it runs.
report::Delivery withAbsoluteOutput(report::Delivery delivery);
// A delivery as people know it: the PDF's path, or the printer and job.
QString describeDelivery(const report::Delivery &delivery);

} // namespace registry::detail

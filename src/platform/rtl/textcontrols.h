// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Characters that change how a text shows without being part of it.
#include <QChar>

namespace rtl {

// Unicode's bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069)
// and the direction marks (U+200E, U+200F, U+061C): a field keeps none, so that what prints
// and shows reads in the order the register keeps.
constexpr bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
           u == 0x061C;
}

} // namespace rtl

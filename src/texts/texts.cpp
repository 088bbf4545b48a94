// SPDX-License-Identifier: GPL-3.0-or-later
// The one definition of every text (textmacros.h).
#define NP_TEXTS_DEFINE
#include "paymenttexts.h"
#include "texts.h"

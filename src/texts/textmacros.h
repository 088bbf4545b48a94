#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a text is written in texts.h and paymenttexts.h: NP_TEXT(name, value). Every file that
// includes them sees a declaration; texts.cpp, the one file that defines NP_TEXTS_DEFINE, the
// definitions. An inline QString variable instead would be built at start by each of the
// ninety-odd files that include the texts, every text each time.
#include <QString>
#include <QStringList>

#ifdef NP_TEXTS_DEFINE
// Built before the statics of any other file, which may read a text.
#define NP_TEXT_OF(type, name, ...)                                                                          \
    extern const type name;                                                                                  \
    const type name __attribute__((init_priority(101))) = __VA_ARGS__
#else
#define NP_TEXT_OF(type, name, ...) extern const type name
#endif

#define NP_TEXT(name, ...) NP_TEXT_OF(QString, name, __VA_ARGS__)
#define NP_TEXT_LIST(name, ...) NP_TEXT_OF(QStringList, name, __VA_ARGS__)

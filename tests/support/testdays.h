// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Days for tests, computed from today, so that no test depends on the day it runs (the suite
// also passes as of another day under libfaketime).
#include <QDate>
#include <QLocale>
#include <QString>

namespace testdays {

// The year of due dates that lie ahead of any day a test may see as today.
inline int aheadYear()
{
    return QDate::currentDate().year() + 2;
}

// A due date comfortably ahead of today: `day`/`month` of aheadYear().
inline QDate ahead(int day = 15, int month = 5)
{
    return QDate(aheadYear(), month, day);
}

// "15/05/2029", as typed into a field or a file.
inline QString typed(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The Brazilian long date, as the note prints it: "terça-feira, 15 de maio de 2029".
inline QString longPt(const QDate &date)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
}

// The American long date: "Tuesday, May 15, 2029".
inline QString longEn(const QDate &date)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

} // namespace testdays

#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace rtl {

// The user's regional settings as the program uses them. Date formats use Qt's
// format letters (d, M, y); day and month names come from `names`.
struct RegionalSettings
{
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar dateSeparator = u'/';
    QString shortDateFormat = QStringLiteral("MM/dd/yyyy");
    QString longDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QLocale names = QLocale::c();

    static RegionalSettings fromLocale(const QLocale &locale);
    // First character of the short format that is not a format letter, quote or blank.
    static QChar dateSeparatorOf(const QString &shortDateFormat);
};

// The settings read from QLocale::system() on first use, unless set before.
const RegionalSettings &regionalSettings();
void setRegionalSettings(const RegionalSettings &settings);

} // namespace rtl

/*
 * Keeps one process-wide copy of the regional settings, read from the system locale on first
 * request or replaced by the setter.
 */
#include "regional.h"

#include <optional>

namespace rtl {

namespace {
std::optional<RegionalSettings> &current()
{
    static std::optional<RegionalSettings> settings;
    return settings;
}
} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings s;
    // Multi-character separators (some locales use a narrow no-break space pair) keep
    // their first character: the conversions work on single characters.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.decimalSeparator = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    s.thousandSeparator = group.isEmpty() ? QChar(u',') : group.front();
    s.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    s.longDateFormat = locale.dateFormat(QLocale::LongFormat);
    // Must follow the assignment of shortDateFormat, from which it is derived.
    s.dateSeparator = dateSeparatorOf(s.shortDateFormat);
    s.names = locale;
    return s;
}

QChar RegionalSettings::dateSeparatorOf(const QString &shortDateFormat)
{
    // "dd.MM.yyyy" gives "."; a format of letters, quotes and blanks alone falls through to "/".
    for (const QChar c : shortDateFormat) {
        if (!c.isLetter() && c != u'\'' && c != u'"' && !c.isSpace())
            return c;
    }
    return u'/';
}

const RegionalSettings &regionalSettings()
{
    auto &settings = current();
    if (!settings)
        settings = RegionalSettings::fromLocale(QLocale::system());
    return *settings;
}

void setRegionalSettings(const RegionalSettings &settings)
{
    // Once settings exist this assigns in place, so references handed out earlier by
    // regionalSettings() see the new values.
    current() = settings;
}

} // namespace rtl

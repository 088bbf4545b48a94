/*
 * Formats dates for display and reads typed dates back, with the field order and year width taken
 * from the regional short date format. spansOf() turns these into character positions, and the
 * display format, input mask, empty template, format() and read() all build on it, so their
 * columns agree. read() tries those columns first, then splits the text at the separator; both
 * ways end in validDate(), which expands short years and checks the result. An invalid QDate
 * stands for no date: it formats as empty or blank text, and read() returns it for text it can't
 * use.
 */
#include "dates.h"

#include <array>
#include <optional>

namespace rtl {

QString formatLongDate(QDate date, const RegionalSettings &settings)
{
    return date.isValid() ? settings.names.toString(date, settings.longDateFormat) : QString();
}

QString formatShortDate(QDate date, const RegionalSettings &settings)
{
    return date.isValid() ? settings.names.toString(date, settings.shortDateFormat) : QString();
}

namespace {

constexpr QChar blank = u' ';
// Beyond every valid day, month and year; keeps long digit runs from overflowing.
constexpr int tooLarge = 1'000'000;

enum class Field { Day, Month, Year };

struct Span
{
    Field field;
    int start;
    int width;
};

std::array<Field, 3> fieldOrder(DateOrder order)
{
    switch (order) {
    case DateOrder::MonthDayYear:
        return {Field::Month, Field::Day, Field::Year};
    case DateOrder::YearMonthDay:
        return {Field::Year, Field::Month, Field::Day};
    case DateOrder::DayMonthYear:
        break;
    }
    return {Field::Day, Field::Month, Field::Year};
}

// Where each field stands in the display format, in display order.
std::array<Span, 3> spansOf(const DateEditFormat &format)
{
    std::array<Span, 3> spans{};
    int start = 0;
    const auto order = fieldOrder(format.order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int width = order[i] == Field::Year && format.fourDigitYear ? 4 : 2;
        // With day, month and a four-digit year the fields start at 0, 3 and 6; the extra 1 in
        // each step is the separator.
        spans[i] = {order[i], start, width};
        start += width + 1;
    }
    return spans;
}

// QChar::isDigit() would also accept digits of other scripts, for which subtracting '0' gives no
// digit value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of text[start, start + width), blanks ignored (positions past the end are
// blanks); nothing when there is no digit or another character stands there.
std::optional<int> digitsAt(const QString &text, int start, int width)
{
    int value = 0;
    int digits = 0;
    for (int i = start; i < start + width; ++i) {
        const QChar c = i < text.size() ? text.at(i) : blank;
        // A half-filled field still counts: "5 " and " 5" both read as 5. With at most four
        // columns the value can't overflow.
        if (c == blank)
            continue;
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

// A run of digits with blanks around it.
std::optional<int> numberIn(QStringView part)
{
    while (!part.isEmpty() && part.front() == blank)
        part = part.mid(1);
    while (!part.isEmpty() && part.back() == blank)
        part.chop(1);
    if (part.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        // A blank between digits is refused here, unlike in digitsAt(); only those around the run
        // are dropped.
        if (!isAsciiDigit(c))
            return std::nullopt;
        // Capped at each step, so the next product stays near ten million and fits an int, however
        // many digits follow.
        value = std::min(value * 10 + (c.unicode() - u'0'), tooLarge);
    }
    return value;
}

QDate validDate(int year, int month, int day, int currentYear)
{
    // Expanded before the range check, so a typed year 00 becomes a full year, such as 2000,
    // instead of being refused as 0.
    year = expandYear(year, currentYear);
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return {};
    return QDate(year, month, day);
}

// values[i] belongs to the field of spans[i], so both arrays must be in the same display order.
QDate dateFromFields(const std::array<Span, 3> &spans, const std::array<int, 3> &values, int currentYear)
{
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        switch (spans[i].field) {
        case Field::Day:
            day = values[i];
            break;
        case Field::Month:
            month = values[i];
            break;
        case Field::Year:
            year = values[i];
            break;
        }
    }
    return validDate(year, month, day, currentYear);
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

} // namespace

// Two-digit years fall in the hundred years from 60 before the current one to 39 after it. In 2024
// the window starts at 1964: 64 gives 1964 and 63 gives 2063. Adding 100 before the second
// remainder is needed because % keeps the sign of a negative difference.
int expandYear(int year, int currentYear)
{
    if (year < 0 || year >= 100)
        return year;
    const int first = currentYear - 60;
    return first + ((year - first) % 100 + 100) % 100;
}

DateEditFormat DateEditFormat::fromShortDateFormat(const QString &shortDateFormat, QChar separator)
{
    // Quoted text is literal, not format letters.
    QString letters;
    bool quoted = false;
    for (const QChar c : shortDateFormat) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted)
            letters += c;
    }

    DateEditFormat format;
    format.separator = separator;
    format.fourDigitYear = letters.contains(QLatin1String("yyyy"), Qt::CaseInsensitive);
    // The first day, month or year letter settles the whole order: "dd/MM/yyyy" stops at d. With
    // none of them the default order stays.
    for (const QChar c : letters) {
        const QChar lower = c.toLower();
        if (lower == u'd') {
            format.order = DateOrder::DayMonthYear;
            break;
        }
        if (lower == u'y' || lower == u'e') {
            format.order = DateOrder::YearMonthDay;
            break;
        }
        if (lower == u'm') {
            format.order = DateOrder::MonthDayYear;
            break;
        }
    }
    return format;
}

DateEditFormat DateEditFormat::fromSettings(const RegionalSettings &settings)
{
    return fromShortDateFormat(settings.shortDateFormat, settings.dateSeparator);
}

QString DateEditFormat::displayFormat() const
{
    QString result;
    for (const Span &span : spansOf(*this)) {
        if (!result.isEmpty())
            result += separator;
        const QChar letter = span.field == Field::Day ? u'D' : span.field == Field::Month ? u'M' : u'Y';
        result += QString(span.width, letter);
    }
    return result;
}

// Each 0 lets a digit be typed or left out, and the character after the semicolon shows for an
// empty place. Day, month and four-digit year with a slash give 00\/00\/0000 and a blank after the
// semicolon.
QString DateEditFormat::inputMask() const
{
    QString mask;
    for (const Span &span : spansOf(*this)) {
        if (!mask.isEmpty())
            mask += u'\\' + QString(separator); // escaped: the separator may be a mask letter
        mask += QString(span.width, u'0');
    }
    return mask + u';' + blank;
}

QString DateEditFormat::emptyTemplate() const
{
    return format(QDate());
}

QString DateEditFormat::format(QDate date) const
{
    // Years outside 1 to 9999 would not fit the four columns, so they are shown as blanks with the
    // separators kept.
    const bool shown = date.isValid() && date.year() >= 1 && date.year() <= 9999;
    QString result;
    for (const Span &span : spansOf(*this)) {
        if (!result.isEmpty())
            result += separator;
        if (!shown) {
            result += QString(span.width, blank);
            continue;
        }
        switch (span.field) {
        case Field::Day:
            result += padded(date.day(), 2);
            break;
        case Field::Month:
            result += padded(date.month(), 2);
            break;
        case Field::Year:
            result += padded(span.width == 4 ? date.year() : date.year() % 100, span.width);
            break;
        }
    }
    return result;
}

// A text whose columns match is read by position. "1/2/2024" against two-digit columns meets a
// slash in the first field, so it is split instead and gives 1, 2 and 2024.
QDate DateEditFormat::read(const QString &text, QDate today) const
{
    if (text.isEmpty())
        return {};
    const int currentYear = today.year();
    const auto spans = spansOf(*this);

    std::array<int, 3> values{};
    bool complete = true;
    for (std::size_t i = 0; i < spans.size() && complete; ++i) {
        const auto value = digitsAt(text, spans[i].start, spans[i].width);
        complete = value.has_value();
        if (complete)
            values[i] = *value;
    }
    // Complete columns that make no valid date don't end the reading; the split below still gets
    // its turn.
    if (complete) {
        if (const QDate date = dateFromFields(spans, values, currentYear); date.isValid())
            return date;
    }

    const auto parts = QStringView(text).split(separator);
    if (parts.size() != 3)
        return {};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto value = numberIn(parts[qsizetype(i)]);
        if (!value)
            return {};
        values[i] = *value;
    }
    // Here a field may have any number of digits; validDate() turns down values too large for a
    // date.
    return dateFromFields(spans, values, currentYear);
}

} // namespace rtl

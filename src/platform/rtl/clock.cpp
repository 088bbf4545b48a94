/*
 * Holds one replaceable date source for the whole process; today() calls it when set, else reads
 * the system date.
 */
#include "clock.h"

namespace rtl {

namespace {
std::function<QDate()> &clockFunction()
{
    static std::function<QDate()> clock;
    return clock;
}
} // namespace

QDate today()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDate::currentDate();
}

void setClock(std::function<QDate()> clock)
{
    clockFunction() = std::move(clock);
}

} // namespace rtl

#pragma once

#include <QDate>

#include <functional>

namespace rtl {

// Today's date for everything that needs it; tests fix the day with setClock.
QDate today();
// An empty function restores the system clock.
void setClock(std::function<QDate()> clock);

} // namespace rtl

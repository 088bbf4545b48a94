#pragma once
// Run-time layer: what the windows and the words need from the platform, with no widget.
// Start-up reads the desktop's regional settings once (regional.h); conversions and
// formats take them explicitly (numbers.h, dates.h); errors are exceptions (errors.h)
// that the application shows in its default error box; every modal box passes through
// one seam (dialogs.h) that tests can answer; today's date comes from one clock (clock.h).
#include "clock.h"
#include "dates.h"
#include "dialogs.h"
#include "errors.h"
#include "numbers.h"
#include "regional.h"

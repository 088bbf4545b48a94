#pragma once
// Number conversion and formatting under the regional settings.
#include "regional.h"

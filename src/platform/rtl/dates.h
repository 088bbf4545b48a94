#pragma once
// Date reading and formatting under the regional settings.
#include "regional.h"

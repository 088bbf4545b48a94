#pragma once
// The preview window of a report and printing from it.

// The age test of a registration stamp: clock readings in, the answer out.
#pragma once

#include "platform/wintypes.h"

// TRUE when stamp lies in the year and month of now and no more than maxAge milliseconds
// before it, the age counted in 32 bits that wrap (a stamp ahead of the clock is very old).
bool IsStampWithinAge(const SYSTEMTIME& now, const SYSTEMTIME& stamp, DWORD maxAge) noexcept;

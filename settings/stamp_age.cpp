#include "stamp_age.h"

bool IsStampWithinAge(const SYSTEMTIME& now, const SYSTEMTIME& stamp, DWORD maxAge) noexcept {
    if (now.wYear != stamp.wYear || now.wMonth != stamp.wMonth)
        return false;
    // Wraps in 32 bits by design: a stamp from the future gives a huge age.
    DWORD elapsed = static_cast<DWORD>(now.wDay) - stamp.wDay;
    elapsed = elapsed * 24 + now.wHour - stamp.wHour;
    elapsed = elapsed * 60 + now.wMinute - stamp.wMinute;
    elapsed = elapsed * 60 + now.wSecond - stamp.wSecond;
    elapsed = elapsed * 1000 + now.wMilliseconds - stamp.wMilliseconds;
    return elapsed <= maxAge;
}

// The stamp age: the 32-bit wrapping count of the library against a 64-bit model.
#include "fuzz_input.h"
#include "settings/stamp_age.h"

namespace {

int64_t ElapsedModel(const SYSTEMTIME& now, const SYSTEMTIME& then) {
    int64_t e = int64_t{now.wDay} - then.wDay;
    e = e * 24 + now.wHour - then.wHour;
    e = e * 60 + now.wMinute - then.wMinute;
    e = e * 60 + now.wSecond - then.wSecond;
    return e * 1000 + now.wMilliseconds - then.wMilliseconds;
}

bool IsClockReading(const SYSTEMTIME& t) {
    return t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

} // namespace

// Input: now, the stamp (two SYSTEMTIME records) and the maximum age.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const SYSTEMTIME now = in.Take<SYSTEMTIME>();
    const SYSTEMTIME stamp = in.Take<SYSTEMTIME>();
    const DWORD maxAge = in.Take<DWORD>();
    const bool answer = IsStampWithinAge(now, stamp, maxAge);
    if (now.wYear != stamp.wYear || now.wMonth != stamp.wMonth) {
        FUZZ_CHECK(!answer);
        return 0;
    }
    const int64_t elapsed = ElapsedModel(now, stamp);
    // Any fields: the age is the model's modulo 2^32.
    FUZZ_CHECK(answer == (static_cast<uint32_t>(elapsed) <= maxAge));
    if (IsClockReading(now) && IsClockReading(stamp)) {
        // Real clock readings within a month: the age is exact, a stamp ahead of the clock
        // counts 2^32 less its lead, and nothing wraps further.
        FUZZ_CHECK(elapsed > -(int64_t{1} << 32) && elapsed < (int64_t{1} << 32));
        const int64_t age = elapsed >= 0 ? elapsed : elapsed + (int64_t{1} << 32);
        FUZZ_CHECK(answer == (age <= int64_t{maxAge}));
    }
    return 0;
}

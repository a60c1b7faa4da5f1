/*
 * Turns command-line text into checked numbers, screen sizes and option values. ParseInteger
 * reports failure only through its result; ReadInteger, ReadScreenArgument and OptionValue also
 * print it through Refuse, which adds the usage line. Output parameters are written only on
 * success, so a caller's defaults survive a refusal.
 */
#include "arguments.h"

#include "output.h"

#include <cstdarg>
#include <cwchar>
#include <string>

namespace {

int Digit(wchar_t c, int base) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (base == 16 && c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (base == 16 && c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

int Refuse(const wchar_t* usage, const wchar_t* problem, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, problem);
    vswprintf(text, sizeof text / sizeof text[0], problem, args);
    va_end(args);
    Err(L"ringmos_host: %ls\nusage: ringmos_host %ls\n", text, usage);
    return kExitUsage;
}

Parsed ParseInteger(const wchar_t* text, long long min, long long max, long long& value) {
    const wchar_t* p = text;
    const bool negative = *p == L'-';
    if (negative)
        ++p;
    int base = 10;
    // The sign is consumed before the prefix, so -0x10 reads as -16, while 0x-10 fails at its
    // minus.
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        base = 16;
        p += 2;
    }
    // A lone minus or a bare 0x has no digits left here and is refused instead of reading as zero.
    if (*p == L'\0')
        return Parsed::kNotANumber;
    // Past this bound every number is out of range for any type the host reads; the digits
    // are still checked.
    constexpr unsigned long long kBound = 1ull << 40;
    unsigned long long magnitude = 0;
    for (; *p != L'\0'; ++p) {
        const int digit = Digit(*p, base);
        if (digit < 0)
            return Parsed::kNotANumber;
        // Growth stops once the bound is passed. The largest value reached is 2^40 * 16 + 15, far
        // below the 64-bit limit, so a long run of digits cannot wrap back into range.
        if (magnitude <= kBound)
            magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (magnitude > kBound)
        return Parsed::kOutOfRange;
    const long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (signedValue < min || signedValue > max)
        return Parsed::kOutOfRange;
    value = signedValue;
    return Parsed::kNumber;
}

bool ReadInteger(const wchar_t* usage, const wchar_t* name, const wchar_t* text, long long min,
                 long long max, long long& value) {
    switch (ParseInteger(text, min, max, value)) {
    case Parsed::kNumber:
        return true;
    case Parsed::kNotANumber:
        Refuse(usage, L"%ls \"%ls\" is not a number", name, text);
        return false;
    case Parsed::kOutOfRange:
        Refuse(usage, L"%ls \"%ls\" is out of range (%lld to %lld)", name, text, min, max);
        return false;
    }
    return false;
}

bool ParseGeometry(const wchar_t* text, int& width, int& height) {
    const wchar_t* x = wcschr(text, L'x');
    if (x == nullptr)
        return false;
    // The first x separates the sides, so 0x320x480 has width 0 and fails, while 800x0x1E0 gives a
    // height of 480.
    const std::wstring w(text, x);
    long long cx = 0, cy = 0;
    if (ParseInteger(w.c_str(), 1, 16384, cx) != Parsed::kNumber ||
        ParseInteger(x + 1, 1, 16384, cy) != Parsed::kNumber)
        return false;
    width = static_cast<int>(cx);
    height = static_cast<int>(cy);
    return true;
}

bool ReadScreenArgument(const wchar_t* usage, const wchar_t* text, bool& sized, int& width,
                        int& height) {
    if (text[0] == L'-') {
        Refuse(usage, L"unknown option \"%ls\"", text);
        return false;
    }
    // Tested before parsing, so a second size is refused as unexpected even when it is well
    // formed.
    if (sized) {
        Refuse(usage, L"unexpected argument \"%ls\"", text);
        return false;
    }
    if (!ParseGeometry(text, width, height)) {
        Refuse(usage, L"screen size \"%ls\" is not WxH (1 to 16384 pixels each)", text);
        return false;
    }
    sized = true;
    return true;
}

const wchar_t* OptionValue(const wchar_t* usage, int argc, wchar_t** argv, int& i) {
    if (i + 1 >= argc) {
        Refuse(usage, L"%ls needs a value", argv[i]);
        return nullptr;
    }
    // Leaves i on the value, so a loop that then steps i does not read it again. A value beginning
    // with a minus is taken too.
    return argv[++i];
}

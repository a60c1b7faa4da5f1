// String helpers on the 16-bit text unit, for the routines that read outside data: the C
// library's wide functions take 32-bit units where wchar_t has them, so these routines call
// none of them on any build.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>

namespace text16 {

constexpr size_t Length(const WCHAR* text) noexcept {
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// As wcscmp: by unit value; 0 when equal.
constexpr int Compare(const WCHAR* a, const WCHAR* b) noexcept {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b ? 0 : (*a < *b ? -1 : 1);
}

// As wcspbrk: the first unit of text that is in set, or null.
constexpr const WCHAR* FindAny(const WCHAR* text, const WCHAR* set) noexcept {
    for (; *text != 0; ++text) {
        for (const WCHAR* s = set; *s != 0; ++s) {
            if (*s == *text)
                return text;
        }
    }
    return nullptr;
}

// As wcscpy.
constexpr WCHAR* Copy(WCHAR* to, const WCHAR* from) noexcept {
    size_t n = 0;
    for (; from[n] != 0; ++n)
        to[n] = from[n];
    to[n] = 0;
    return to;
}

} // namespace text16

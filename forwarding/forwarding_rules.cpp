#include "forwarding_rules.h"

#include <cwchar>

namespace {

constexpr int kFilterChars = 260;
wchar_t g_szFilteredNumber[kFilterChars];

} // namespace

const wchar_t* FilterPhoneNumber(const wchar_t* text) noexcept {
    wchar_t kept[kFilterChars] = {};
    g_szFilteredNumber[0] = L'\0';
    const wchar_t* next = wcspbrk(text, L"+p0123456789*#");
    // The text holds at most 255 characters; the bound keeps a longer one inside the buffer.
    for (int n = 0; next != nullptr && n < kFilterChars - 1; ++n) {
        kept[n] = *next;
        next = next[1] != L'\0' ? wcspbrk(next + 1, L"+p0123456789*#") : nullptr;
    }
    wcscpy(g_szFilteredNumber, kept);
    return g_szFilteredNumber;
}

BOOL CompareForwardingRecords(const VideoForwardingRecord* queried,
                              VideoForwardingRecord* edited) noexcept {
    BOOL same = TRUE;
    for (int c = 0; c < kConditionCount; ++c) {
        if (queried->bActive[c] != edited->bActive[c]) {
            edited->bChanged[c] = TRUE;
            same = FALSE;
        }
    }
    for (int c = 0; c < kConditionCount; ++c) {
        if (wcscmp(queried->szNumber[c], edited->szNumber[c]) != 0) {
            edited->bChanged[c] = TRUE;
            same = FALSE;
        }
    }
    if (queried->nNoReplyIndex != edited->nNoReplyIndex) {
        edited->bChanged[kNoAnswer] = TRUE;
        same = FALSE;
    }
    return same;
}

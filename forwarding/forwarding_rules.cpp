/*
 * Strips a typed number through a local copy into a shared buffer, and compares two records field
 * by field, flagging the differing conditions in the edited one. The two functions share no state.
 */
#include "forwarding_rules.h"

#include "platform/text16.h"

namespace {

constexpr int kFilterChars = 260;
constexpr WCHAR kDialable[] = W16("+p0123456789*#");
WCHAR g_szFilteredNumber[kFilterChars];

} // namespace

// Clears the shared buffer before scanning, so text must not point into it. For example, "+49 (30)
// 1" comes out as "+49301".
const WCHAR* FilterPhoneNumber(const WCHAR* text) noexcept {
    WCHAR kept[kFilterChars] = {};
    g_szFilteredNumber[0] = 0;
    const WCHAR* next = text16::FindAny(text, kDialable);
    // The text holds at most 255 characters; the bound keeps a longer one inside the buffer.
    for (int n = 0; next != nullptr && n < kFilterChars - 1; ++n) {
        kept[n] = *next;
        // A match on the last character ends the loop here, without searching from the terminator.
        next = next[1] != 0 ? text16::FindAny(next + 1, kDialable) : nullptr;
    }
    text16::Copy(g_szFilteredNumber, kept);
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
        if (text16::Compare(queried->szNumber[c], edited->szNumber[c]) != 0) {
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

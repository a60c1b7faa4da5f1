// The record that every window of the forwarding flow edits: plain data, also for the builds
// without windows.h.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

// Conditions, in this order wherever the record holds four of something.
enum ForwardingCondition : std::uint8_t {
    kAllCalls,
    kNoAnswer,
    kUnavailable,
    kBusy,
    kConditionCount
};

constexpr int kNumberChars = 256;
// No-answer delays of 5 to 30 s in steps of 5, as list indexes 0 to 5.
constexpr int kNoReplyChoices = 6;
constexpr int kNoReplyDefaultIndex = 3; // 20 s

struct VideoForwardingRecord {
    BOOL bActive[kConditionCount];
    BOOL bChanged[kConditionCount]; // differs from the queried state
    BOOL bSucceeded;                // the last query or update succeeded
    BOOL bCancelled;                // the user cancelled, or gave up after a failure
    WCHAR szNumber[kConditionCount][kNumberChars];
    int nNoReplyIndex;
};

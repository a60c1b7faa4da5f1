// What the forwarding page does with an edited record before it is sent.
#pragma once

#include "forwarding/forwarding_record.h"

// Keeps the characters a network accepts in a number ("+p0123456789*#"), in order. The result
// lives in a module-wide buffer that the next call overwrites.
const WCHAR* FilterPhoneNumber(const WCHAR* text) noexcept;

// Marks in edited every condition that differs from queried, a changed delay marking no answer;
// TRUE when nothing differs. Marks are only ever set.
BOOL CompareForwardingRecords(const VideoForwardingRecord* queried,
                              VideoForwardingRecord* edited) noexcept;

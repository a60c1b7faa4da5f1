// The forwarding cache's values: their names, the order of the accesses, and how a load takes
// them into the record. The registry stays with the caller, which hands in the read.
#pragma once

#include "forwarding/forwarding_record.h"

namespace cache {

// The value names are what earlier releases stored, spelling included.
constexpr const WCHAR* kCacheValue[kConditionCount] = {W16("stAllCall"), W16("stNoAns"),
                                                       W16("stUnavailiable"), W16("stbusy")};
constexpr int kSaveOrder[] = {kBusy, kUnavailable, kAllCalls, kNoAnswer};
constexpr int kLoadOrder[] = {kBusy, kAllCalls, kNoAnswer, kUnavailable};

// Overwrites the four numbers, in load order, by read(name, number), a string read of the
// settings store that answers false when the value is missing or unreadable; such a number
// becomes "". No other field is touched.
template <typename Read> void TakeCachedNumbers(VideoForwardingRecord& record, Read read) noexcept {
    for (int c : kLoadOrder) {
        if (!read(kCacheValue[c], record.szNumber[c]))
            record.szNumber[c][0] = 0;
    }
}

} // namespace cache

// The settings store's reading rules: what a registry query hands back becomes a value by its
// type, its size and, for strings, its terminator. Bytes in, values out; the queries themselves
// are in store.h.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

namespace store {

constexpr int kPathChars = 260;
// Limit in bytes, deliberately smaller than the 520-byte buffer: reads always stay terminated.
constexpr DWORD kStringReadLimit = 259;
// The longest text a string read hands on: 259 bytes are 129 units and the low byte of one more.
constexpr int kStringReadMaxChars = 130;

// What one query of a value handed back: its result, the stored type, and the bytes it
// copied (size of them at data).
struct QueriedValue {
    LONG result;
    DWORD type;
    const BYTE* data;
    DWORD size;
};

// Any stored type: 4 bytes are the value, larger data fails, shorter data fills the low bytes.
bool TakeDword(const QueriedValue& queried, DWORD& value) noexcept;
// Counts only a REG_DWORD of exactly 4 bytes. Callers that retry tell a failed query from a
// value of the wrong type, which ends no attempt.
enum class CheckedRead : std::uint8_t { QueryFailed, WrongType, Ok };
CheckedRead TakeCheckedDword(const QueriedValue& queried, DWORD& value) noexcept;
// Any stored type, at most kStringReadLimit bytes: copies at most kStringReadMaxChars units,
// always terminated, into destination (kPathChars units). False leaves destination untouched.
bool TakeString(const QueriedValue& queried, WCHAR* destination) noexcept;

} // namespace store

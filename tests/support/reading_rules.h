// The settings store's reading rules as a caller meets them, from what the registry holds: the
// one model that tests check the library's reads against.
#pragma once

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct StoredBytes {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// A DWORD read: any type; 4 bytes or fewer fill the low bytes of a cleared word, more fail.
inline std::optional<DWORD> DwordRead(const StoredBytes& s) {
    if (!s.present || s.data.size() > 4)
        return std::nullopt;
    DWORD word = 0;
    std::memcpy(&word, s.data.data(), s.data.size());
    return word;
}

// A checked DWORD read counts only a REG_DWORD of exactly 4 bytes; the query itself fails as
// a DWORD read's does.
inline bool CheckedReadCounts(const StoredBytes& s) {
    return s.present && s.type == REG_DWORD && s.data.size() == 4;
}
inline bool QueryFails(const StoredBytes& s) {
    return !DwordRead(s).has_value();
}

// A string read: at most 259 bytes into a cleared buffer of 260 characters, up to the first
// zero character.
inline std::optional<std::wstring> StringRead(const StoredBytes& s) {
    if (!s.present || s.data.size() > 259)
        return std::nullopt;
    wchar_t buffer[260] = {};
    std::memcpy(buffer, s.data.data(), s.data.size());
    return std::wstring(buffer);
}

} // namespace testing_support

/*
 * Turns the outcome of a registry query into a DWORD or a string; a refused outcome leaves the
 * caller's variable as it was.
 */
#include "store_values.h"

#include "platform/text16.h"

#include <cstring>

namespace store {

bool TakeDword(const QueriedValue& queried, DWORD& value) noexcept {
    DWORD data = 0;
    if (queried.result != ERROR_SUCCESS || queried.size > sizeof data)
        return false;
    // Shorter data fills the low bytes and the rest stay 0, so a single byte 05 gives 5; the type
    // is not looked at.
    if (queried.size != 0)
        std::memcpy(&data, queried.data, queried.size);
    value = data;
    return true;
}

CheckedRead TakeCheckedDword(const QueriedValue& queried, DWORD& value) noexcept {
    DWORD data = 0;
    if (!TakeDword(queried, data))
        return CheckedRead::QueryFailed;
    if (queried.type != REG_DWORD || queried.size != sizeof data)
        return CheckedRead::WrongType;
    value = data;
    return CheckedRead::Ok;
}

bool TakeString(const QueriedValue& queried, WCHAR* destination) noexcept {
    // The query fails larger data itself; the check keeps any other source inside the buffer.
    if (queried.result != ERROR_SUCCESS || queried.size > kStringReadLimit)
        return false;
    WCHAR buffer[kPathChars] = {};
    if (queried.size != 0)
        std::memcpy(buffer, queried.data, queried.size);
    // Stops at the first null, and the zeroed buffer supplies one after shorter data.
    text16::Copy(destination, buffer);
    return true;
}

} // namespace store

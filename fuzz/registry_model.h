// The registry's side of a value read, for the targets of the store's reading rules.
#pragma once

#include "fuzz_input.h"
#include "settings/store_values.h"
#include "tests/support/reading_rules.h"

#include <vector>

// What RegQueryValueExW hands back for a stored value read into a buffer of limit bytes: the
// failure given (a missing value), else the bytes when they fit and ERROR_MORE_DATA when not.
class RegistryAnswer {
  public:
    RegistryAnswer(LONG failure, DWORD type, const std::vector<uint8_t>& stored, DWORD limit)
        : buffer_(std::max<size_t>(stored.size(), limit), 0) {
        const bool fits = stored.size() <= limit;
        if (failure == ERROR_SUCCESS && fits)
            std::copy(stored.begin(), stored.end(), buffer_.begin());
        const LONG result = failure != ERROR_SUCCESS ? failure
                            : fits                   ? ERROR_SUCCESS
                                                     : ERROR_MORE_DATA;
        value_ = {result, type, buffer_.data(), static_cast<DWORD>(stored.size())};
    }
    const store::QueriedValue& value() const { return value_; }

  private:
    std::vector<uint8_t> buffer_;
    store::QueriedValue value_;
};

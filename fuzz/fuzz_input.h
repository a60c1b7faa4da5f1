// What the fuzz targets share: taking their input apart, and checking a property.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A property that fails ends the run as a finding, as a sanitizer report does.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The input, taken from the front; what runs out reads as zeros.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename T> T Take() {
        T value{};
        const size_t n = std::min(sizeof value, size_);
        std::memcpy(&value, data_, n);
        Skip(n);
        return value;
    }

    // Up to maxUnits 16-bit units, as they come (zeros included).
    std::u16string TakeUnits(size_t maxUnits) {
        std::u16string units;
        while (units.size() < maxUnits && size_ >= 2)
            units.push_back(Take<char16_t>());
        return units;
    }

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    void Skip(size_t n) {
        data_ += n;
        size_ -= n;
    }

  private:
    const uint8_t* data_;
    size_t size_;
};

// The units of text up to its first zero.
inline std::u16string UpToZero(const std::u16string& text) {
    return text.substr(0, text.find(u'\0'));
}

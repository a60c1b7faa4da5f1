// The phone-number filter: its output is a subsequence of its input made of the dialable
// characters only, all of them in order, up to what the result buffer holds.
#include "forwarding/forwarding_rules.h"
#include "fuzz_input.h"

#include <string_view>

namespace {

constexpr size_t kResultChars = 259;

bool IsDialable(char16_t c) {
    return std::u16string_view(u"+p0123456789*#").find(c) != std::u16string_view::npos;
}

} // namespace

// Input: the typed text as 16-bit units; the page hands at most 255, longer ones test the bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::u16string typed = UpToZero(in.TakeUnits(1024));
    const char16_t* result = FilterPhoneNumber(typed.c_str());
    const std::u16string kept(result);
    FUZZ_CHECK(kept.size() <= kResultChars);
    // A subsequence of the input, of dialable characters only.
    size_t at = 0;
    for (char16_t c : kept) {
        FUZZ_CHECK(IsDialable(c));
        at = typed.find(c, at);
        FUZZ_CHECK(at != std::u16string::npos);
        ++at;
    }
    // And none left out while there was room.
    std::u16string all;
    for (char16_t c : typed) {
        if (IsDialable(c))
            all.push_back(c);
    }
    FUZZ_CHECK(kept == all.substr(0, kResultChars));
    return 0;
}

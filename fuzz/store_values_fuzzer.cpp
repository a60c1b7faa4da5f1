// The settings store's reading rules: a DWORD read takes what fits in 4 bytes, the checked
// read only a REG_DWORD of 4 bytes, and a string read's result is always terminated within
// its bound, whatever the stored type, size and terminator.
#include "registry_model.h"

namespace {

constexpr char16_t kUntouched = 0xBEEF;

DWORD LowBytes(const std::vector<uint8_t>& stored) {
    DWORD v = 0;
    for (size_t i = 0; i < stored.size() && i < 4; ++i)
        v |= DWORD{stored[i]} << (8 * i);
    return v;
}

void CheckDwords(const store::QueriedValue& q, const std::vector<uint8_t>& stored) {
    const bool ok = q.result == ERROR_SUCCESS && stored.size() <= 4;
    DWORD value = 0xDEADBEEF;
    FUZZ_CHECK(store::TakeDword(q, value) == ok);
    FUZZ_CHECK(value == (ok ? LowBytes(stored) : 0xDEADBEEF));
    DWORD checked = 0xDEADBEEF;
    const store::CheckedRead answer = store::TakeCheckedDword(q, checked);
    if (!ok)
        FUZZ_CHECK(answer == store::CheckedRead::QueryFailed);
    else if (q.type != REG_DWORD || stored.size() != 4)
        FUZZ_CHECK(answer == store::CheckedRead::WrongType);
    else
        FUZZ_CHECK(answer == store::CheckedRead::Ok);
    FUZZ_CHECK(checked == (answer == store::CheckedRead::Ok ? LowBytes(stored) : 0xDEADBEEF));
}

void CheckString(const store::QueriedValue& q, const std::vector<uint8_t>& stored) {
    const bool ok = q.result == ERROR_SUCCESS && stored.size() <= store::kStringReadLimit;
    char16_t destination[store::kPathChars];
    std::fill(std::begin(destination), std::end(destination), kUntouched);
    FUZZ_CHECK(store::TakeString(q, destination) == ok);
    if (!ok) {
        for (char16_t c : destination)
            FUZZ_CHECK(c == kUntouched);
        return;
    }
    const std::u16string expected = UnitsOf(stored);
    FUZZ_CHECK(expected.size() <= store::kStringReadMaxChars);
    FUZZ_CHECK(std::u16string(destination, expected.size()) == expected);
    FUZZ_CHECK(destination[expected.size()] == 0);
    for (size_t i = expected.size() + 1; i < store::kPathChars; ++i)
        FUZZ_CHECK(destination[i] == kUntouched);
}

} // namespace

// Input: a mode byte (bit 0: the result below and the bytes go to the rules as they are,
// instead of as the registry answers), the stored type, that result, then the stored bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool raw = (in.Take<uint8_t>() & 1) != 0;
    const DWORD type = in.Take<DWORD>();
    const LONG result = in.Take<LONG>();
    const std::vector<uint8_t> stored(in.data(), in.data() + std::min<size_t>(in.size(), 1024));
    for (const DWORD limit : {DWORD{4}, store::kStringReadLimit}) {
        // A source other than the registry hands any result with any bytes.
        const RegistryAnswer registry(ERROR_SUCCESS, type, stored, limit);
        const store::QueriedValue given = {result, type, stored.data(),
                                           static_cast<DWORD>(stored.size())};
        const store::QueriedValue& q = raw ? given : registry.value();
        if (limit == 4)
            CheckDwords(q, stored);
        else
            CheckString(q, stored);
    }
    return 0;
}

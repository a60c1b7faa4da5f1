// The forwarding cache's number reads: the four values are read in their order into the fields
// their names stand for, each number ends terminated within its field by the store's string
// rules, an unreadable one is "", and nothing else of the record changes.
#include "forwarding/cache_numbers.h"
#include "registry_model.h"

namespace {

// The values in the order the load reads them, and the field each fills.
constexpr struct {
    const char16_t* name;
    int field;
} kExpectedReads[] = {{u"stbusy", 3}, {u"stAllCall", 0}, {u"stNoAns", 1}, {u"stUnavailiable", 2}};

// One stored value: present or missing, its type and bytes.
struct Stored {
    bool present;
    DWORD type;
    std::vector<uint8_t> bytes;
};

Stored TakeStored(FuzzInput& in) {
    Stored s;
    const uint8_t shape = in.Take<uint8_t>();
    s.present = (shape & 0x80) == 0;
    s.type = in.Take<uint8_t>();
    // Sizes around the 259-byte limit are as likely as short ones.
    const size_t size = std::min<size_t>(in.Take<uint16_t>() % 300, in.size());
    s.bytes.assign(in.data(), in.data() + size);
    in.Skip(size);
    return s;
}

} // namespace

// Input: a byte the record is filled with, then the four stored values in reading order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    VideoForwardingRecord record;
    std::memset(&record, in.Take<uint8_t>() | 1, sizeof record);
    Stored stored[4];
    for (Stored& s : stored)
        s = TakeStored(in);

    VideoForwardingRecord expected = record;
    for (int i = 0; i < 4; ++i) {
        const Stored& s = stored[i];
        const bool readable = s.present && s.bytes.size() <= store::kStringReadLimit;
        const std::u16string text = readable ? UnitsOf(s.bytes) : u"";
        WCHAR* field = expected.szNumber[kExpectedReads[i].field];
        std::copy(text.begin(), text.end(), field);
        field[text.size()] = 0;
    }

    int reads = 0;
    cache::TakeCachedNumbers(record, [&](const WCHAR* name, WCHAR* number) {
        FUZZ_CHECK(reads < 4);
        FUZZ_CHECK(std::u16string(name) == kExpectedReads[reads].name);
        FUZZ_CHECK(number == record.szNumber[kExpectedReads[reads].field]);
        const Stored& s = stored[reads++];
        const LONG failure = s.present ? ERROR_SUCCESS : 2; // ERROR_FILE_NOT_FOUND
        const RegistryAnswer answer(failure, s.type, s.bytes, store::kStringReadLimit);
        return store::TakeString(answer.value(), number);
    });
    FUZZ_CHECK(reads == 4);
    for (const auto& number : record.szNumber)
        FUZZ_CHECK(std::u16string(number, kNumberChars).find(u'\0') <= store::kStringReadMaxChars);
    FUZZ_CHECK(std::memcmp(&record, &expected, sizeof record) == 0);
    return 0;
}

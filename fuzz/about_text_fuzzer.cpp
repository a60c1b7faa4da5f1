// The About page's bounded formatting, with formats of its fixed shape (a string, then a
// 32-bit value): the result is what the directives make, cut at 255 units, and always
// terminated within its 256.
#include "fuzz_input.h"
#include "options_ui/about_text.h"

namespace {

std::u16string Ascii(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

template <typename Value> std::u16string Printed(const char* format, Value value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, format, value);
    return Ascii(digits);
}

std::u16string Padded(std::u16string text, size_t width, bool left) {
    if (text.size() < width)
        text.insert(left ? text.size() : 0, width - text.size(), u' ');
    return text;
}

// The formats: the About page's own, and others of its shape, each with its expected result.
constexpr struct {
    const char16_t* format;
    std::u16string (*expected)(const std::u16string& s, uint32_t v);
} kFormats[] = {
    {u"Version %s, service %lu",
     [](const std::u16string& s, uint32_t v) {
         return u"Version " + s + u", service " + Printed("%u", v);
     }},
    {u"%40s%lu",
     [](const std::u16string& s, uint32_t v) { return Padded(s, 40, false) + Printed("%u", v); }},
    {u"%-12.5s|%08lx",
     [](const std::u16string& s, uint32_t v) {
         return Padded(s.substr(0, 5), 12, true) + u"|" + Printed("%08x", v);
     }},
    {u"[%s] %d%%",
     [](const std::u16string& s, uint32_t v) {
         return u"[" + s + u"] " + Printed("%d", static_cast<int32_t>(v)) + u"%";
     }},
    // As in wsprintfW, a precision of 0 is none and # gives 0X to every number.
    {u"%.0s%#X.",
     [](const std::u16string& s, uint32_t v) { return s + u"0X" + Printed("%X", v) + u"."; }},
    {u"%.3s%-11i|",
     [](const std::u16string& s, uint32_t v) {
         return s.substr(0, 3) + Printed("%-11d", static_cast<int32_t>(v)) + u"|";
     }},
};

} // namespace

// Input: which format, the 32-bit value, then the string's units (it ends at a zero).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const auto& f = kFormats[in.Take<uint8_t>() % (sizeof kFormats / sizeof kFormats[0])];
    const uint32_t value = in.Take<uint32_t>();
    const std::u16string string = UpToZero(in.TakeUnits(600));
    WCHAR out[about_text::kFormatChars];
    std::fill(std::begin(out), std::end(out), u'~');
    about_text::FormatText(out, f.format, {string.c_str(), DWORD{value}});
    const size_t end = std::u16string(out, about_text::kFormatChars).find(u'\0');
    FUZZ_CHECK(end < about_text::kFormatChars);
    FUZZ_CHECK(std::u16string(out, end) == f.expected(string, value).substr(0, end));
    FUZZ_CHECK(end == std::min<size_t>(f.expected(string, value).size(), 255));
    return 0;
}

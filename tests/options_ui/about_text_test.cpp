// The About page's formatting against the platform's own wsprintfW, and its cut.
#include "options_ui/about_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shapes the page's texts have: a string then a number, or two numbers.
TEST(AboutText, FormatsAsThePlatformsFormatterDoes) {
    // The expected text comes from wsprintfW itself, so odd shapes such as an unknown conversion,
    // a lone final percent sign or a precision of zero need no hand-written answer. Each format
    // must fit the argument order of a string and then a number.
    const wchar_t* withString[] = {
        L"Version %s, service %lu",
        L"%40s%lu",
        L"%-12.5s|%08lx",
        L"[%s] %d%%",
        L"%.0s%#X.",
        L"%.3s%-11i|",
        L"%ls%x",
        L"%s %q %u",
        L"%s|%-#8x",
        L"%s|%#6x",
        L"%s|%#06X",
        L"%s|%-05d",
        L"%s|%.5d",
        L"%05s%-7u|",
        L"%s %",
        L"%5%%u%s",
    };
    // 0x7FFFFFFF and 0x80000000 lie on either side of the sign change, where %d and %u begin to
    // differ.
    const DWORD values[] = {0, 7, 4242, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (const wchar_t* format : withString) {
        for (const DWORD v : values) {
            // wsprintfW writes at most 1024 characters, so this buffer holds its longest output.
            wchar_t expected[1024];
            wsprintfW(expected, format, L"2.5", v);
            wchar_t out[about_text::kFormatChars];
            about_text::FormatText(out, format, {L"2.5", v});
            EXPECT_EQ(std::wstring(expected), out) << format << " " << v;
        }
    }
    const wchar_t* withNumbers[] = {L"Copyright %c %d", L"%c%30d", L"%-3c|%5x|", L"%05c%.3d",
                                    L"%4.2c%i"};
    for (const wchar_t* format : withNumbers) {
        for (const DWORD year : {0u, 2026u, 65535u}) {
            wchar_t expected[1024];
            wsprintfW(expected, format, 0xA9, year);
            wchar_t out[about_text::kFormatChars];
            about_text::FormatText(out, format, {DWORD{0xA9}, year});
            EXPECT_EQ(std::wstring(expected), out) << format << " " << year;
        }
    }
}

TEST(AboutText, CutsAt255AndTerminates) {
    wchar_t out[about_text::kFormatChars];
    const std::wstring longText(300, L's');
    about_text::FormatText(out, L"%s%u", {longText.c_str(), DWORD{12345}});
    EXPECT_EQ(std::wstring(255, L's'), out);
    // 250 letters leave room for five characters, so 1234567 is cut in the middle to 12345.
    about_text::FormatText(out, (std::wstring(250, L'v') + L"%lu").c_str(), {DWORD{1234567}});
    EXPECT_EQ(std::wstring(250, L'v') + L"12345", out);
}

// Not the platform's: wsprintfW reads past its arguments where these give "" and 0.
TEST(AboutText, MissingArgumentsAndHugeWidthsAreHarmless) {
    wchar_t out[about_text::kFormatChars];
    // The only argument is a number, and the first %s uses it up and gives nothing. The later
    // conversions find none left: 0, then an empty string. After these four characters "|0||" the
    // huge width fills the remaining 251 with spaces.
    about_text::FormatText(out, L"%s|%d|%s|%99999999999d|", {DWORD{5}});
    EXPECT_EQ(std::wstring(L"|0||") + std::wstring(255 - 4, L' '), out);
}

} // namespace

// The About page's bounded text formatting: a template's text read as a format, filled in
// and cut to what a buffer of 256 units holds.
#pragma once

#include "platform/wintypes.h"
#include "resources/resource_ids.h"

#include <initializer_list>

namespace about_text {

constexpr int kFormatChars = ABOUT_LINE_CHARS;

// An argument of a format: a string for %s, a 32-bit number for the other directives.
struct FormatArgument {
    FormatArgument(const WCHAR* string) noexcept : text(string) {}
    FormatArgument(DWORD value) noexcept : number(value) {}
    const WCHAR* text = nullptr;
    DWORD number = 0;
};

// Fills in format as wsprintfW does for the directives a page's text may hold: %c, %d, %i,
// %u, %x, %X and %s, with the flags '-', '#' and '0' in that order, a width, a precision and
// the size letter l; %% gives a percent sign. Arguments are taken in order; a directive whose
// argument is missing or of the other kind takes "" or 0. Any other directive stands for its
// padding and its last character, as there (which begins a directive when it is a '%'). The result
// is cut at 255 units and always terminated.
void FormatText(WCHAR (&out)[kFormatChars], const WCHAR* format,
                std::initializer_list<FormatArgument> args) noexcept;

} // namespace about_text

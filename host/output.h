// The host's output: UTF-8 with plain \n line ends, whatever the console mode.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace host_output {

// A UTF-16 unit needs at most 3 bytes in UTF-8, so the second buffer holds whatever fits the
// first.
inline void Write(FILE* stream, const wchar_t* format, va_list args) {
    wchar_t wide[4096];
    vswprintf(wide, sizeof wide / sizeof wide[0], format, args);
    char utf8[4096 * 3];
    // Length -1 makes the count include the terminating null: "ok" gives 3 and 2 bytes are
    // written, while an empty text gives 1 and writes nothing.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    if (n > 1)
        std::fwrite(utf8, 1, static_cast<size_t>(n - 1), stream);
}

} // namespace host_output

inline void Out(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    host_output::Write(stdout, format, args);
    va_end(args);
}

inline void Err(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    host_output::Write(stderr, format, args);
    va_end(args);
}

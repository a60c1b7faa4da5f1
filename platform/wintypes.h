// The Windows integer types, the 16-bit text unit and the few constants that the library's
// pure routines use, for the builds where windows.h is absent (the native fuzz targets).
// On Windows this is windows.h itself.
#pragma once

#ifdef _WIN32

#include <windows.h>

// A literal of the 16-bit text unit.
#define W16(text) L##text

#else

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
// wchar_t has 32 bits here; the library's text is 16-bit units everywhere.
using WCHAR = char16_t;

#define FALSE 0
#define TRUE 1
#define W16(text) u##text

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD DS_SETFONT = 0x40;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

#endif

static_assert(sizeof(WCHAR) == 2, "text is 16-bit units on every build");

// How the host reads its command lines and refuses what it cannot read.
#pragma once

#include <windows.h>

#include <limits>

// The host's exit codes.
enum HostExit : int {
    kExitSuccess = 0, // the call was made, whatever the export answered
    kExitNoCall = 1,  // the host could not make the call: no DLL, no export, no window
    kExitUsage = 2,   // the command line was wrong
};

// Writes "ringmos_host: PROBLEM" and "usage: ringmos_host USAGE" to standard error and returns
// kExitUsage.
int Refuse(const wchar_t* usage, const wchar_t* problem, ...);

enum class Parsed { kNumber, kNotANumber, kOutOfRange };

// A whole number, decimal or 0x hexadecimal, with a minus sign where min is negative;
// nothing may come before or after it.
Parsed ParseInteger(const wchar_t* text, long long min, long long max, long long& value);

// The number for the field NAME, or a refusal with the field's name and USAGE.
bool ReadInteger(const wchar_t* usage, const wchar_t* name, const wchar_t* text, long long min,
                 long long max, long long& value);

template <typename T>
bool ReadNumber(const wchar_t* usage, const wchar_t* name, const wchar_t* text, T& value) {
    long long read = 0;
    if (!ReadInteger(usage, name, text, std::numeric_limits<T>::min(),
                     std::numeric_limits<T>::max(), read))
        return false;
    value = static_cast<T>(read);
    return true;
}

// A screen size WxH, each side 1 to 16384 pixels.
bool ParseGeometry(const wchar_t* text, int& width, int& height);

// An argument of options or forwarding that is not an option: the screen size, given once.
// False when a refusal was written.
bool ReadScreenArgument(const wchar_t* usage, const wchar_t* text, bool& sized, int& width,
                        int& height);

// The value after the option at argv[i], moving i onto it; null when a refusal was written.
const wchar_t* OptionValue(const wchar_t* usage, int argc, wchar_t** argv, int& i);

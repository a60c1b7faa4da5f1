// Every test starts from a registry without any key the library touches.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

void WipeLibraryKeys();

bool KeyExists(HKEY root, const wchar_t* path);
void SetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value);
void SetRaw(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* data,
            DWORD size);
void SetString(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& text);

struct StoredValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;
    DWORD dword() const;
    std::wstring text() const;
};
StoredValue GetValue(HKEY root, const wchar_t* path, const wchar_t* name);
// Number of values and subkeys under a key; -1 when the key is missing.
int CountEntries(HKEY root, const wchar_t* path);

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { WipeLibraryKeys(); }
    void TearDown() override { WipeLibraryKeys(); }
};

inline constexpr wchar_t kPhoneKey[] = L"Software\\QEX\\Phone";

} // namespace testing_support

/*
 * Sets up and inspects registry state for tests. Writers go through one helper that creates the
 * key when it is absent, and readers through one that opens it without creating it, so looking
 * never changes what is there. Key handles close themselves when they leave scope.
 */
#include "registry_fixture.h"

#include "platform/handles.h"

#include <cstring>

namespace testing_support {

namespace {

struct LibraryKey {
    HKEY root;
    const wchar_t* path;
};

const LibraryKey kLibraryKeys[] = {
    {HKEY_LOCAL_MACHINE, L"Software\\QEX"},
    {HKEY_LOCAL_MACHINE, L"System\\GDI\\Rotation"},
    {HKEY_LOCAL_MACHINE, L"System\\State\\Phone"},
    {HKEY_LOCAL_MACHINE, L"Drivers\\BuiltIn\\RIL"},
    {HKEY_LOCAL_MACHINE, L"software\\drivers\\vpd"},
    {HKEY_LOCAL_MACHINE, L"ControlPanel\\LV"},
    {HKEY_CURRENT_USER, L"ControlPanel\\PhoneExtendFunction"},
};

handles::Key Create(HKEY root, const wchar_t* path) {
    handles::Key key;
    // A failure is recorded without stopping, since a fatal assertion can't be used in a function
    // that returns a value; callers test the key.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             key.put(), nullptr));
    return key;
}

handles::Key OpenForReading(HKEY root, const wchar_t* path) {
    handles::Key key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        key.release(); // nothing was opened, whatever the call left there
    return key;
}

} // namespace

void WipeLibraryKeys() {
    for (const LibraryKey& k : kLibraryKeys) {
        const LONG r = RegDeleteTreeW(k.root, k.path);
        // The key itself is removed if the tree delete left it. The result is ignored because it
        // may already be gone.
        if (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND)
            RegDeleteKeyW(k.root, k.path);
    }
}

bool KeyExists(HKEY root, const wchar_t* path) {
    return static_cast<bool>(OpenForReading(root, path));
}

void SetRaw(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* data,
            DWORD size) {
    const handles::Key key = Create(root, path);
    // Leaves only this function; the calling test runs on with the failure recorded.
    ASSERT_TRUE(key);
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size));
}

void SetDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value) {
    SetRaw(root, path, name, REG_DWORD, &value, sizeof value);
}

void SetString(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the terminator: "ab" is stored as 6 bytes.
    SetRaw(root, path, name, REG_SZ, text.c_str(),
           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

DWORD StoredValue::dword() const {
    DWORD v = 0;
    // At most four bytes are copied over a zero, so a shorter value is extended: the single byte
    // 07 reads as 7. The stored type isn't checked.
    std::memcpy(&v, data.data(), data.size() < 4 ? data.size() : 4);
    return v;
}

std::wstring StoredValue::text() const {
    // An odd last byte is dropped: 7 bytes give 3 characters.
    std::wstring s(data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(&s[0], data.data(), s.size() * sizeof(wchar_t));
    // Text stored with or without a terminator reads the same; nulls inside it stay.
    while (!s.empty() && s.back() == L'\0')
        s.pop_back();
    return s;
}

StoredValue GetValue(HKEY root, const wchar_t* path, const wchar_t* name) {
    StoredValue v;
    const handles::Key key = OpenForReading(root, path);
    if (!key)
        return v;
    DWORD size = 0;
    // The first query gets the size, the second the data. Only the second sets present, so an
    // empty value can be told from a missing one.
    if (RegQueryValueExW(key.get(), name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.data.resize(size);
        v.present = RegQueryValueExW(key.get(), name, nullptr, &v.type, v.data.data(), &size) ==
                    ERROR_SUCCESS;
    }
    return v;
}

int CountEntries(HKEY root, const wchar_t* path) {
    const handles::Key key = OpenForReading(root, path);
    // -1 means no such key, while 0 means an empty one. Only direct subkeys count: 2 of them and 3
    // values give 5.
    if (!key)
        return -1;
    DWORD subkeys = 0, values = 0;
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                     nullptr, nullptr, nullptr, nullptr);
    return static_cast<int>(subkeys + values);
}

} // namespace testing_support

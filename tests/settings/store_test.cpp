// The registry readers and writers that every settings export goes through.
#include "registry_fixture.h"
#include "settings/library.h"
#include "settings/store.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kKey[] = L"Software\\QEX\\StoreTest";

// One stored value and what both readers make of it: ok and value belong to the lenient reader,
// checked to the strict one.
struct DwordCase {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    bool ok;
    DWORD value;
    store::CheckedRead checked;
};

class StoreTest : public RegistryTest {
  protected:
    // The handle stays owned by key_, so callers must not close it. A failure is only recorded
    // here, because a fatal assertion cannot be used in a function that returns a value.
    HKEY Open() {
        EXPECT_TRUE(store::CreateSettingsKey(key_, HKEY_LOCAL_MACHINE, kKey));
        return key_.get();
    }
    store::SettingsKey key_;
    void TearDown() override {
        // Closes the key first, so the base teardown runs without this fixture's handle open.
        key_.reset();
        RegistryTest::TearDown();
    }
};

// The lenient reader ignores the type and takes up to four bytes, low byte first, with zeros for
// the rest: 1, 2, 3, 4 reads as 0x04030201 and a lone 0xAB as 0xAB. Five bytes do not fit and
// fail. The strict reader accepts only a REG_DWORD of exactly four bytes; a two-byte one is
// WrongType, and data too long for the buffer is QueryFailed.
TEST_F(StoreTest, DwordReadersFollowTypeAndSizeRules) {
    const DwordCase cases[] = {
        {"dword", REG_DWORD, {7, 0, 0, 0}, true, 7, store::CheckedRead::Ok},
        {"binary of 4", REG_BINARY, {1, 2, 3, 4}, true, 0x04030201, store::CheckedRead::WrongType},
        {"string of 4 bytes", REG_SZ, {'5', 0, 0, 0}, true, 0x35, store::CheckedRead::WrongType},
        {"short binary fills low bytes",
         REG_BINARY,
         {0xAB},
         true,
         0xAB,
         store::CheckedRead::WrongType},
        {"empty binary", REG_BINARY, {}, true, 0, store::CheckedRead::WrongType},
        {"binary of 5 fails",
         REG_BINARY,
         {1, 2, 3, 4, 5},
         false,
         0,
         store::CheckedRead::QueryFailed},
        {"long string fails",
         REG_SZ,
         {'1', 0, '2', 0, '3', 0, 0, 0},
         false,
         0,
         store::CheckedRead::QueryFailed},
        {"dword typed but 2 bytes", REG_DWORD, {9, 9}, true, 0x0909, store::CheckedRead::WrongType},
    };
    const HKEY key = Open();
    for (const DwordCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row overwrites the same value, type included, so no row depends on an earlier one.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"v", 0, c.type, c.data.data(),
                                                static_cast<DWORD>(c.data.size())));
        // A marker that shows whether a failed read touched the variable; callers can therefore
        // put a default there first.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(c.ok, store::ReadDwordSetting(key, L"v", value));
        if (c.ok)
            EXPECT_EQ(c.value, value);
        else
            EXPECT_EQ(0xDEADBEEFu, value);
        DWORD checked = 0xDEADBEEF;
        EXPECT_EQ(c.checked, store::ReadCheckedDwordSetting(key, L"v", checked));
        // The strict reader writes its result only on Ok, even where the lenient one accepted the
        // same bytes.
        EXPECT_EQ(c.checked == store::CheckedRead::Ok ? c.value : 0xDEADBEEFu, checked);
    }
    DWORD value = 0;
    EXPECT_FALSE(store::ReadDwordSetting(key, L"missing", value));
    EXPECT_EQ(store::CheckedRead::QueryFailed,
              store::ReadCheckedDwordSetting(key, L"missing", value));
}

// The limit counts stored bytes, terminator included. 128 characters with a terminator are 258
// bytes and fit; 129 with one, or 130 without, are 260 and fail.
TEST_F(StoreTest, StringReaderKeepsTo259BytesAndTerminates) {
    const HKEY key = Open();
    struct Case {
        size_t chars;
        bool terminated;
        bool ok;
    } cases[] = {
        {0, true, true},    {128, true, true},  {129, true, false}, {130, false, false},
        {128, false, true}, {200, true, false}, {64, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chars) + (c.terminated ? " terminated" : " bare"));
        std::wstring text(c.chars, L'x');
        // The size passed decides whether the terminator is stored, since the text in memory has
        // one either way.
        const DWORD bytes = static_cast<DWORD>((c.chars + (c.terminated ? 1 : 0)) * 2);
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExW(key, L"s", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 bytes));
        wchar_t out[store::kPathChars];
        // Fills the buffer with a visible character so that any write shows. The last place is
        // zeroed to keep the comparison after a failed read inside the buffer.
        wmemset(out, L'?', store::kPathChars);
        out[store::kPathChars - 1] = L'\0';
        EXPECT_EQ(c.ok, store::ReadStringSetting(key, L"s", out));
        if (c.ok)
            EXPECT_EQ(text, std::wstring(out));
        else
            EXPECT_EQ(std::wstring(store::kPathChars - 1, L'?'), std::wstring(out));
    }
}

TEST_F(StoreTest, OddByteStringEndsWithPartialCharacterAndTerminator) {
    const HKEY key = Open();
    // The remaining bytes are zero, so the text ends after the c although all 259 bytes are read.
    // The binary type does not matter to the string reader.
    const BYTE data[259] = {'a', 0, 'b', 0, 'c'};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"s", 0, REG_BINARY, data, sizeof data));
    wchar_t out[store::kPathChars];
    ASSERT_TRUE(store::ReadStringSetting(key, L"s", out));
    EXPECT_EQ(std::wstring(L"abc"), std::wstring(out));

    // 258 of the bytes make 129 whole characters and the last one is half a character. It becomes
    // character 130, with a zero high byte, and the terminator follows it.
    BYTE full[259];
    for (BYTE& b : full)
        b = 'z';
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"s", 0, REG_BINARY, full, sizeof full));
    ASSERT_TRUE(store::ReadStringSetting(key, L"s", out));
    EXPECT_EQ(130u, wcslen(out));
    EXPECT_EQ(static_cast<wchar_t>('z'),
              out[129]); // low byte only, high byte from the cleared buffer
}

TEST_F(StoreTest, WritersStoreTypeAndTerminator) {
    const HKEY key = Open();
    store::WriteDwordSetting(key, L"d", 0xFFFFFFFF);
    store::WriteStringSetting(key, L"s", L"");
    store::WriteStringSetting(key, L"t", L"abc");
    StoredValue d = GetValue(HKEY_LOCAL_MACHINE, kKey, L"d");
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), d.type);
    EXPECT_EQ(4u, d.data.size());
    EXPECT_EQ(0xFFFFFFFFu, d.dword());
    // Strings are stored with their terminator: the empty one takes 2 bytes and abc takes (3 + 1)
    // * 2 = 8.
    EXPECT_EQ(2u, GetValue(HKEY_LOCAL_MACHINE, kKey, L"s").data.size());
    StoredValue t = GetValue(HKEY_LOCAL_MACHINE, kKey, L"t");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), t.type);
    EXPECT_EQ(8u, t.data.size());
}

TEST_F(StoreTest, OpenDoesNotCreateButCreateDoes) {
    store::SettingsKey key;
    // A failed open must leave the key object empty and the registry unchanged; the same open
    // succeeds below once the key has been created.
    EXPECT_FALSE(store::OpenSettingsKey(key, HKEY_LOCAL_MACHINE, kKey));
    EXPECT_FALSE(key);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_TRUE(store::CreateSettingsKey(key, HKEY_LOCAL_MACHINE, kKey));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKey));
    EXPECT_TRUE(store::OpenSettingsKey(key, HKEY_LOCAL_MACHINE, kKey));
}

TEST_F(StoreTest, VendorPathIsBuiltFromTheVendorWord) {
    wchar_t path[store::kPathChars];
    store::BuildVendorKeyPath(path);
    EXPECT_EQ(std::wstring(L"Software\\QEX"), path);
}

} // namespace

// Declared here so that the test can call the entry point directly, with reasons and handles of
// its choosing.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) noexcept;

namespace {

TEST(LibraryFrameTest, OnlyProcessAttachRecordsTheModuleHandle) {
    // Invented handles, which this test only compares.
    const HINSTANCE self = reinterpret_cast<HINSTANCE>(0x10000000);
    const HINSTANCE other = reinterpret_cast<HINSTANCE>(0x20000000);
    EXPECT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(self, g_hInstance);
    EXPECT_EQ(self, g_hResInstance);
    // These calls pass a different handle, so a reason that wrongly recorded it would show up in
    // both globals.
    for (DWORD reason : {DLL_PROCESS_DETACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
        EXPECT_TRUE(DllMain(other, reason, nullptr)) << reason;
        EXPECT_EQ(self, g_hInstance) << reason;
        EXPECT_EQ(self, g_hResInstance) << reason;
    }
}

// Found by fuzzing: a value of no bytes may come without a buffer at all; it reads as an
// empty value and the rules touch no memory for it.
TEST(StoreRules, AValueOfNoBytesNeedsNoBuffer) {
    // Built by hand as status, type, data and size, so the rules run without the registry.
    const store::QueriedValue none = {ERROR_SUCCESS, REG_BINARY, nullptr, 0};
    DWORD value = 0xDEADBEEF;
    EXPECT_TRUE(store::TakeDword(none, value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(store::CheckedRead::WrongType, store::TakeCheckedDword(none, value));
    // Starts non-empty to show that an empty value counts as success and replaces the default.
    wchar_t text[store::kPathChars] = L"default";
    EXPECT_TRUE(store::TakeString(none, text));
    EXPECT_EQ(std::wstring(), text);
}

} // namespace

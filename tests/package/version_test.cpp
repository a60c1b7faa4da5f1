// Every module of the build states the project's version in its version resource, read back
// as Windows' own file properties read it.
#include "host_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens each built module on disk, pulls out its version resource and compares the binary numbers,
// the strings and the language with the build's version macros. VersionResource loads the raw
// block once with read(), and its other methods look things up inside that block, so read() must
// succeed first. The string lookup depends on the language lookup, because the language is part of
// the path.
#define WIDEN2(text) L##text
// The second step lets RINGMOS_VERSION expand before L is pasted on; a single macro would paste L
// onto the macro's name.
#define WIDEN(text) WIDEN2(text)
constexpr wchar_t kVersion[] = WIDEN(RINGMOS_VERSION);

struct VersionResource {
    std::vector<BYTE> data;
    bool read(const std::wstring& file) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        if (size == 0)
            return false;
        data.resize(size);
        return GetFileVersionInfoW(file.c_str(), 0, size, data.data()) != FALSE;
    }
    // The result points into data and stays valid only while that vector is neither resized nor
    // destroyed.
    const VS_FIXEDFILEINFO* fixed() {
        void* block = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), L"\\", &block, &length) ||
            length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(block);
    }
    // The language of the first translation the resource names.
    WORD language() {
        void* block = nullptr;
        UINT length = 0;
        // One translation is a pair of WORDs, language then code page, hence the minimum of four
        // bytes.
        if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &block, &length) ||
            length < 4)
            return 0;
        return static_cast<const WORD*>(block)[0];
    }
    std::wstring text(const wchar_t* name) {
        wchar_t table[32];
        // Language 0x0407 gives \StringFileInfo\040704B0\. The code page half is fixed, so strings
        // stored under another one come back as "(missing)". The path takes 25 characters and a
        // terminator, which fits the 32.
        wsprintfW(table, L"\\StringFileInfo\\%04X04B0\\", language());
        const std::wstring path = table + std::wstring(name);
        void* block = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), path.c_str(), &block, &length) || length == 0)
            return L"(missing)";
        return static_cast<const wchar_t*>(block);
    }
};

// Packs two 16-bit halves: High(1, 2) is 0x00010002.
DWORD High(int major, int minor) {
    return static_cast<DWORD>(major) << 16 | static_cast<DWORD>(minor);
}

} // namespace

TEST(VersionResources, EveryModuleCarriesTheProjectsVersion) {
    for (const wchar_t* module :
         {L"ringmos.dll", L"aygshell.dll", L"coredll.dll", L"QEX3GVT.dll", L"ringmos.dll.0409.mui",
          L"ringmos.dll.0407.mui", L"ringmos.dll.0411.mui", L"ringmos.dll.0412.mui",
          L"ringmos.dll.0804.mui", L"ringmos.dll.0404.mui"}) {
        SCOPED_TRACE(testing::Message() << std::string(module, module + wcslen(module)));
        VersionResource resource;
        // A module that cannot be read ends the whole test, so the modules after it go unchecked
        // in that run.
        ASSERT_TRUE(resource.read(testing_support::ProgramFolder() + module));
        const VS_FIXEDFILEINFO* fixed = resource.fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, High(RINGMOS_VERSION_MAJOR, RINGMOS_VERSION_MINOR));
        EXPECT_EQ(fixed->dwFileVersionLS, High(RINGMOS_VERSION_PATCH, 0));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
        EXPECT_EQ(resource.text(L"FileVersion"), kVersion);
        EXPECT_EQ(resource.text(L"ProductVersion"), kVersion);
        EXPECT_EQ(resource.text(L"OriginalFilename"), module);
        const std::wstring description = resource.text(L"FileDescription");
        EXPECT_NE(description, L"(missing)");
        EXPECT_FALSE(description.empty());
        // A language module's version is told in its own language.
        const wchar_t* suffix = wcsstr(module, L".mui");
        // Four characters before ".mui" is the language in hexadecimal, and wcstoul stops at the
        // dot: ringmos.dll.0407.mui gives 0x0407. Modules without the suffix are expected to be
        // 0x0409.
        const WORD language =
            suffix != nullptr ? static_cast<WORD>(wcstoul(suffix - 4, nullptr, 16)) : 0x0409;
        EXPECT_EQ(language, resource.language());
    }
}

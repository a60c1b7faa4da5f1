// The export table that callers bind to: plain names, ordinals 1 to 33, nothing else.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ordinal order is the order of the names' character codes.
constexpr const char* kExports[] = {
    "AvoidSystemIdle",      "CreateVTOpt",
    "DeleteSBMIntKeyValue", "DeleteVTKeyValue",
    "GetBattery",           "GetCFUSettings",
    "GetCSDValue",          "GetCallSession",
    "GetIncomingCallLine",  "GetLine2Ringtone",
    "GetMultiLineSettings", "GetPDPSettings",
    "GetPhoneSettings",     "GetPumpkeySettings",
    "GetSimStatus",         "GetVTOptSetting",
    "GetVideoCFSettings",   "GetVideoCallForwardingStatus",
    "IsPowerLow",           "IsSBMIntRegistered",
    "IsVTRegistered",       "IsVTRegisteredEx",
    "SBMIntRegister",       "SetCSDValue",
    "SetCallSession",       "SetOrientation",
    "SetVTOptSetting",      "SetVideoCallForwardingStatus",
    "TurnOffLED",           "TurnOnLED",
    "VTRegister",           "fnGetBrightnessPos",
    "fnSetBrightnessPos",
};

// Walks the export directory of the image as loaded: a module handle is the image's base address,
// and the offsets in its headers count from there. The names come out in the order of the name
// table, which is sorted by character code so that GetProcAddress can search it.
std::vector<std::string> ExportedNames(HMODULE module) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::vector<std::string> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    // Base is the ordinal of the first function slot. NumberOfFunctions counts slots with or
    // without a name, so an export by ordinal alone would show here and not in the list of names.
    EXPECT_EQ(1u, exports->Base);
    EXPECT_EQ(33u, exports->NumberOfFunctions);
    return out;
}

TEST(ExportTableTest, ExactlyTheThirtyThreeNamesWithTheirOrdinals) {
    HMODULE module = LoadLibraryW(L"ringmos.dll");
    ASSERT_NE(nullptr, module);
    const std::vector<std::string> names = ExportedNames(module);
    // Comparing whole lists catches a missing name, an extra one and a changed order alike.
    EXPECT_EQ(std::vector<std::string>(std::begin(kExports), std::end(kExports)), names);
    for (WORD ordinal = 1; ordinal <= 33; ++ordinal) {
        // Ordinals start at 1 and the array at 0, so ordinal 33 is kExports[32].
        const char* name = kExports[ordinal - 1];
        FARPROC byName = GetProcAddress(module, name);
        EXPECT_NE(nullptr, byName) << name;
        // MAKEINTRESOURCEA puts the ordinal where the name pointer would go. Equal addresses show
        // that callers binding either way reach the same function.
        EXPECT_EQ(byName, GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) << name;
    }
    FreeLibrary(module);
}

} // namespace

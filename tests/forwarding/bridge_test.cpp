// The bridge's load of the service module as a whole: a module that lacks an entry point is
// given back, and the next call looks for the module again.
#include "forwarding/service_bridge.h"

#include "qexstub.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

TEST(ServiceBridge, AModuleWithoutOneEntryPointIsGivenBackAndTheNextCallTriesAgain) {
    for (const wchar_t* missing :
         {L"QEX3GVT_SSCancel", L"QEX3GVT_GetCF", L"QEX3GVT_SetCF", L"QEX3GVT_GetVersion"}) {
        SCOPED_TRACE(std::string(missing, missing + wcslen(missing)));
        UnloadServiceModule();
        ASSERT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
        // Once loaded, the partial module is what the bridge's load by plain name finds.
        const std::wstring path =
            ProgramFolder() + L"service_without_" + missing + L"\\QEX3GVT.dll";
        const HMODULE partial = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, partial);
        const auto calls = reinterpret_cast<LONG(WINAPI*)()>(
            reinterpret_cast<void (*)()>(GetProcAddress(partial, "PartialService_Calls")));
        ASSERT_NE(nullptr, calls);

        EXPECT_FALSE(LoadServiceModule());
        VTServiceRequest request = {};
        EXPECT_EQ(0u, ServiceGetCF(&request));
        EXPECT_EQ(0u, ServiceSetCF(&request));
        EXPECT_EQ(0u, ServiceSSCancel());
        EXPECT_EQ(0u, ServiceGetVersion());
        EXPECT_EQ(0, calls()) << "an entry point of a failed load was called";

        // Every failed load gave its reference back: the test's own is the last.
        FreeLibrary(partial);
        EXPECT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));

        // The next call loads again and finds the whole module beside the program.
        EXPECT_EQ(kQexStubDefaultVersion, ServiceGetVersion());
        EXPECT_NE(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
    }
    UnloadServiceModule();
    EXPECT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
}

} // namespace

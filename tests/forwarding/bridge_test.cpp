// The bridge's load of the service module as a whole: the entry points looked up in their
// order, a module that lacks one given back, and the next call looking for the module again.
#include "forwarding/service_bridge.h"

#include "call_recorder.h"
#include "qexstub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

constexpr const char* kEntries[] = {"QEX3GVT_SSCancel", "QEX3GVT_GetCF", "QEX3GVT_SetCF",
                                    "QEX3GVT_GetVersion"};

// The load up to the first entry point that is not found, or of all four; module is the
// name the recorder gives the loaded module.
std::vector<std::string> Load(size_t missing, const std::string& module = "m1") {
    std::vector<std::string> calls = {"LoadLibraryW(\"QEX3GVT.dll\") = " + module};
    for (size_t i = 0; i < std::size(kEntries); ++i) {
        calls.push_back("GetProcAddress(" + module + ", \"" + kEntries[i] +
                        "\") = " + (i == missing ? "null" : "found"));
        if (i == missing) {
            calls.push_back("FreeLibrary(" + module + ")");
            break;
        }
    }
    return calls;
}

TEST(ServiceBridge, AModuleWithoutOneEntryPointIsGivenBackAndTheNextCallTriesAgain) {
    const HMODULE self = GetModuleHandleW(nullptr);
    for (size_t missing = 0; missing < std::size(kEntries); ++missing) {
        const std::string entry = kEntries[missing];
        SCOPED_TRACE(entry);
        UnloadServiceModule();
        ASSERT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
        // Once loaded, the partial module is what the bridge's load by plain name finds.
        const std::wstring path = ProgramFolder() + L"service_without_" +
                                  std::wstring(entry.begin(), entry.end()) + L"\\QEX3GVT.dll";
        const HMODULE partial = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, partial);
        const auto calls = reinterpret_cast<LONG(WINAPI*)()>(
            reinterpret_cast<void (*)()>(GetProcAddress(partial, "PartialService_Calls")));
        ASSERT_NE(nullptr, calls);
        {
            CallRecorder recorder(self, CallRecorder::kLoader);
            ASSERT_TRUE(recorder.active());
            VTServiceRequest request = {};
            EXPECT_EQ(0u, ServiceGetCF(&request));
            EXPECT_EQ(0u, ServiceSetCF(&request));
            EXPECT_EQ(0u, ServiceSSCancel());
            EXPECT_EQ(0u, ServiceGetVersion());
            // Each wrapper loads afresh, and gives the module back.
            std::vector<std::string> expected;
            for (int call = 0; call < 4; ++call) {
                const std::vector<std::string> load = Load(missing, "m" + std::to_string(call + 1));
                expected.insert(expected.end(), load.begin(), load.end());
            }
            EXPECT_TRUE(SequenceIs(recorder.calls(), expected));
        }
        EXPECT_EQ(0, calls()) << "an entry point of a failed load was called";

        // Every failed load gave its reference back: the test's own is the last.
        FreeLibrary(partial);
        EXPECT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));

        // The next call loads again and finds the whole module beside the program; the ones
        // after it find the module loaded and go straight to their entry points.
        CallRecorder recorder(self, CallRecorder::kLoader);
        ASSERT_TRUE(recorder.active());
        EXPECT_EQ(kQexStubDefaultVersion, ServiceGetVersion());
        EXPECT_EQ(kQexStubDefaultVersion, ServiceGetVersion());
        ServiceSSCancel();
        std::vector<std::string> expected = Load(std::size(kEntries));
        expected.insert(expected.end(), {"QEX3GVT_GetVersion() = 0x10002",
                                         "QEX3GVT_GetVersion() = 0x10002", "QEX3GVT_SSCancel()"});
        EXPECT_TRUE(SequenceIs(recorder.calls(), expected));
        EXPECT_NE(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
    }
    UnloadServiceModule();
    EXPECT_EQ(nullptr, GetModuleHandleW(L"QEX3GVT.dll"));
}

} // namespace

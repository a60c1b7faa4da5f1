// A sheet never opens without its page templates: missing, broken and incomplete language
// modules beside the library, each case in a process of its own under a time limit, since a
// sheet opened without its templates would never close. Runs in German: a German module is
// looked for first, then English.
#include "forwarding/record.h"
#include "settings/library.h"

#include "host_process.h"
#include "library_state.h"
#include "module_fixture.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using testing_support::ProgramFolder;
using testing_support::ReadFileBytes;
using testing_support::RenameResource;
using testing_support::WriteFileBytes;

namespace {

constexpr wchar_t kGerman[] = L"ringmos.dll.0407.mui";
constexpr wchar_t kEnglish[] = L"ringmos.dll.0409.mui";

// What the child saw of the sheet it was asked to open.
struct Outcome {
    bool finished = false; // within the time, with an answer
    int result = -100;     // CreateVTOpt's
    bool opened = false;
    std::wstring title;
    bool menuBar = false;
};

// The child: loads the library from the fixture folder and opens the sheet (the options sheet
// through the export, or the forwarding sheet), closing it once it shows.
int Child(const wchar_t* folder, const wchar_t* sheet, const wchar_t* report) {
    const std::wstring library = std::wstring(folder) + L"\\ringmos.dll";
    const HMODULE module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr)
        return 3;
    const bool forwarding = wcscmp(sheet, L"forwarding") == 0;
    const auto create = reinterpret_cast<int(WINAPI*)(HWND)>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateVTOpt")));
    testing_support::ResetLibraryState(module);
    int result = -100;
    VideoForwardingRecord record = {};
    uitest::UiThread ui([&] {
        if (forwarding) {
            ModalDialog().RunForwardingSheet(nullptr, g_hResInstance, &record);
            result = 1;
        } else {
            result = create(nullptr);
        }
    });
    // The sheet shows, or the call returns without one.
    HWND found = nullptr;
    ui.until(
        [&] {
            found = ui.find([](HWND w) { return GetDlgItem(w, 12320) != nullptr; });
            return found != nullptr;
        },
        10000);
    wchar_t title[260] = {};
    bool menuBar = false;
    if (found != nullptr) {
        // Once the sheet has handled what it posted itself while it opened.
        ui.settle();
        GetWindowTextW(found, title, 260);
        // The menu bar's items, not the Done item that the shell adds to any sheet.
        menuBar = GetMenuState(GetMenu(found), IDM_SHEET_CANCEL, MF_BYCOMMAND) != 0xFFFFFFFF;
        PostMessageW(found, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    if (!ui.wait(10000))
        return 4;
    wchar_t text[400];
    wsprintfW(text, L"%d %d %d\n%s", result, found != nullptr ? 1 : 0, menuBar ? 1 : 0, title);
    const wchar_t* end = text + wcslen(text);
    return WriteFileBytes(report, std::vector<char>(reinterpret_cast<const char*>(text),
                                                    reinterpret_cast<const char*>(end)))
               ? 0
               : 5;
}

class LanguageFaults : public testing_support::RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        english_ = ReadFileBytes(ProgramFolder() + kEnglish);
        german_ = ReadFileBytes(ProgramFolder() + kGerman);
        ASSERT_FALSE(english_.empty());
        ASSERT_FALSE(german_.empty());
    }

    // A folder holding the library and the given modules, and nothing else.
    std::wstring Fixture(const char* name,
                         const std::vector<std::pair<const wchar_t*, std::vector<char>>>& files) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring folder =
            std::wstring(temp) + L"ringmos-languages-" + std::wstring(name, name + strlen(name));
        CreateDirectoryW(folder.c_str(), nullptr);
        for (const wchar_t* stale : {kGerman, kEnglish})
            DeleteFileW((folder + L"\\" + stale).c_str());
        EXPECT_TRUE(CopyFileW((ProgramFolder() + L"ringmos.dll").c_str(),
                              (folder + L"\\ringmos.dll").c_str(), FALSE));
        for (const auto& file : files)
            EXPECT_TRUE(WriteFileBytes(folder + L"\\" + file.first, file.second));
        return folder;
    }

    // Runs the child on the fixture; a child that does not end in time is ended and fails.
    Outcome Open(const std::wstring& folder, const wchar_t* sheet) {
        const std::wstring report = folder + L"\\outcome.txt";
        DeleteFileW(report.c_str());
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(program) + L"\" --child \"" + folder + L"\" " +
                               sheet + L" \"" + report + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        Outcome outcome;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            ProgramFolder().c_str(), &si, &pi)) {
            ADD_FAILURE() << "the child did not start";
            return outcome;
        }
        const handles::KernelHandle process(pi.hProcess), thread(pi.hThread);
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
            ADD_FAILURE() << "the sheet hung";
            return outcome;
        }
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(0u, code) << "the child failed";
        const std::vector<char> bytes = ReadFileBytes(report);
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()),
                                bytes.size() / sizeof(wchar_t));
        int opened = 0, menuBar = 0;
        const size_t line = text.find(L'\n');
        if (line != std::wstring::npos &&
            swscanf(text.c_str(), L"%d %d %d", &outcome.result, &opened, &menuBar) == 3) {
            outcome.title = text.substr(line + 1);
            outcome.finished = true;
            outcome.opened = opened != 0;
            outcome.menuBar = menuBar != 0;
        }
        return outcome;
    }

    std::vector<char> Without(std::vector<char> module, WORD type, WORD from, WORD to) {
        EXPECT_TRUE(RenameResource(module, type, from, to)) << from;
        return module;
    }

    std::vector<char> english_, german_;
};

TEST_F(LanguageFaults, WithoutUsableTemplatesNoSheetOpensAndCreateVTOptStillAnswers) {
    const std::vector<char> text = {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'u', 'l', 'e'};
    const std::vector<char> truncated(english_.begin(), english_.begin() + english_.size() / 2);
    const struct {
        const char* name;
        std::vector<std::pair<const wchar_t*, std::vector<char>>> files;
    } cases[] = {
        {"none", {}},
        {"not-a-module", {{kGerman, text}, {kEnglish, text}}},
        {"truncated", {{kGerman, truncated}, {kEnglish, truncated}}},
        {"without-about-page",
         {{kGerman, Without(german_, 5, 7308, 7309)},
          {kEnglish, Without(english_, 5, 7308, 7309)}}},
        {"without-forwarding-page",
         {{kGerman, Without(german_, 5, 7306, 7305)},
          {kEnglish, Without(english_, 5, 7306, 7305)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = Fixture(c.name, c.files);
        for (const wchar_t* sheet : {L"options", L"forwarding"}) {
            const Outcome outcome = Open(folder, sheet);
            ASSERT_TRUE(outcome.finished);
            EXPECT_FALSE(outcome.opened) << sheet;
            EXPECT_EQ(1, outcome.result) << sheet;
        }
        // The sheet that failed stored nothing.
        EXPECT_FALSE(testing_support::GetValue(HKEY_LOCAL_MACHINE, testing_support::kPhoneKey,
                                               L"PicFileName")
                         .present);
    }
}

TEST_F(LanguageFaults, AModuleOfTheUsersLanguageWithoutAPageTemplateGivesWayToEnglish) {
    const std::wstring folder = Fixture(
        "german-without-page", {{kGerman, Without(german_, 5, 7302, 7305)}, {kEnglish, english_}});
    const Outcome outcome = Open(folder, L"options");
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(L"Video Call Options", outcome.title);
    EXPECT_TRUE(outcome.menuBar);
}

TEST_F(LanguageFaults, WithoutTitleOrMenuTheSheetOpensWithoutThem) {
    // String 3098 is the only one of its block of sixteen.
    std::vector<char> bare =
        Without(german_, 6, IDS_SHEET_TITLE / 16 + 1, IDS_SHEET_TITLE / 16 + 2);
    bare = Without(bare, 4, IDR_SHEET_MENU, IDR_SHEET_MENU + 1);
    const std::wstring folder = Fixture("german-bare", {{kGerman, bare}, {kEnglish, english_}});
    const Outcome outcome = Open(folder, L"options");
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(L"", outcome.title);
    EXPECT_FALSE(outcome.menuBar);
    EXPECT_EQ(1, outcome.result);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && wcscmp(argv[1], L"--child") == 0)
        return Child(argv[2], argv[3], argv[4]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The options page without its sheet: a page whose record pointer is null stays inert.
#include "options_ui/options_page.h"

#include "registry_fixture.h"
#include "ringmos.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

using testing_support::GetValue;
using testing_support::kPhoneKey;

// A plain popup window takes the place of the property sheet: the page is created as its child
// dialog, and the button presses the page posts are read back from the popup's message queue.
class OptionsPageAlone : public testing_support::RegistryTest {
  protected:
    void Create(LPARAM record) {
        parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        PROPSHEETPAGEW sheetPage = {};
        sheetPage.dwSize = sizeof sheetPage;
        // The page gets its record through this field; 0 gives it a null record pointer. The
        // structure is a local, which suffices because WM_INITDIALOG is handled before
        // CreateDialogParamW returns.
        sheetPage.lParam = record;
        page_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), parent_,
                                   VTOptPageProc, reinterpret_cast<LPARAM>(&sheetPage));
        ASSERT_NE(nullptr, page_);
    }
    void TearDown() override {
        // Destroying the parent takes the page with it.
        DestroyWindow(parent_);
        RegistryTest::TearDown();
    }
    // The button the page pressed on its sheet, or 0.
    WPARAM PressedButton() {
        MSG msg = {};
        WPARAM button = 0;
        // Empties the queue, so the last press wins and the next call starts afresh.
        while (PeekMessageW(&msg, parent_, PSM_PRESSBUTTON, PSM_PRESSBUTTON, PM_REMOVE))
            button = msg.wParam;
        return button;
    }
    void Apply() {
        NMHDR header = {page_, 0, static_cast<UINT>(PSN_APPLY)};
        SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
    HWND parent_ = nullptr, page_ = nullptr;
};

TEST_F(OptionsPageAlone, WithARecordTheMenuCommandsAndApplyReachTheSheet) {
    VTOptSetting record = {};
    Create(reinterpret_cast<LPARAM>(&record));
    // Command 2201 presses OK and 2200 presses Cancel.
    SendMessageW(page_, WM_COMMAND, 2201, 0);
    EXPECT_EQ(static_cast<WPARAM>(PSBTN_OK), PressedButton());
    SendMessageW(page_, WM_COMMAND, 2200, 0);
    EXPECT_EQ(static_cast<WPARAM>(PSBTN_CANCEL), PressedButton());
    Apply();
    EXPECT_EQ(static_cast<WPARAM>(PSBTN_OK), PressedButton()) << "after storing";
    EXPECT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"MuteVideo").present);
}

TEST_F(OptionsPageAlone, WithoutARecordItDoesNothing) {
    Create(0);
    SendMessageW(page_, WM_COMMAND, 2201, 0);
    SendMessageW(page_, WM_COMMAND, 2200, 0);
    Apply();
    // The queue is read once after all three actions, so a press from any of them would show here.
    EXPECT_EQ(0u, PressedButton());
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"MuteVideo").present);
}

} // namespace

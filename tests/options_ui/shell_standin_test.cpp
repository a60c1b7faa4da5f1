// The shell stand-in as the pages meet it: dialog sizing, the menu bar, the Done button and the
// scripted picker.
#include "aygstub.h"
#include "process_figures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HINSTANCE Self() {
    return GetModuleHandleW(nullptr);
}

// Placed at 10, 10 rather than the corner, so that a move to 0, 0 can be seen. The window is never
// shown.
HWND Popup(int width, int height) {
    return CreateWindowExW(0, L"Static", L"", WS_POPUP, 10, 10, width, height, nullptr, nullptr,
                           Self(), nullptr);
}

TEST(SHInitDialog, SizesATopLevelDialogToTheScreenAndAChildToItsParent) {
    const HWND top = Popup(50, 50);
    SHINITDLGINFO info = {SHIDIM_FLAGS, top, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    ASSERT_TRUE(SHInitDialog(&info));
    RECT r = {};
    GetWindowRect(top, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    // The right and bottom edges equal the screen's width and height only because left and top
    // were found to be 0.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), r.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), r.bottom);
    EXPECT_EQ(static_cast<DWORD>(SHDB_SHOW), AygStub_DoneButtonState(top));
    EXPECT_EQ(static_cast<DWORD>(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN),
              AygStub_InitDialogFlags(top));

    const HWND parent = Popup(120, 90);
    const HWND child = CreateWindowExW(0, L"Static", L"", WS_CHILD, 5, 5, 10, 10, parent, nullptr,
                                       Self(), nullptr);
    SHINITDLGINFO childInfo = {SHIDIM_FLAGS, child, SHIDIF_SIZEDLG};
    ASSERT_TRUE(SHInitDialog(&childInfo));
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates. Mapping both corners gives the parent's client
    // coordinates, which can be compared with its client rectangle: the child made 10 by 10 at 5,
    // 5 must now fill it.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    RECT client = {};
    GetClientRect(parent, &client);
    EXPECT_TRUE(EqualRect(&client, &r));
    // This dialog didn't ask for a Done button, so the state reads 0, the value for a window with
    // nothing recorded.
    EXPECT_EQ(0u, AygStub_DoneButtonState(child));
    DestroyWindow(parent);
    DestroyWindow(top);
}

// Covers both ways to have no dialog: a structure with a null window, and no structure at all.
TEST(SHInitDialog, RefusesWhatIsNoDialog) {
    SHINITDLGINFO info = {SHIDIM_FLAGS, nullptr, SHIDIF_SIZEDLG};
    EXPECT_FALSE(SHInitDialog(&info));
    EXPECT_FALSE(SHInitDialog(nullptr));
}

TEST(SHCreateMenuBar, NeedsItsSizeAWindowAndTheMenu) {
    const HWND window = Popup(100, 100);
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.hwndParent = window;
    bar.dwFlags = SHCMBF_HMENU;
    // No menu has this number in the test's own module, so the first call fails although every
    // other field is good.
    bar.nToolBarId = 4321;
    bar.hInstRes = Self();
    EXPECT_FALSE(SHCreateMenuBar(&bar)) << "no such menu";
    bar.cbSize = 32;
    EXPECT_FALSE(SHCreateMenuBar(&bar));
    bar.cbSize = sizeof bar;
    bar.hwndParent = nullptr;
    EXPECT_FALSE(SHCreateMenuBar(&bar));
    bar.hwndParent = window;
    // An empty bar needs no menu resource, so the call now succeeds with the number 4321 still in
    // place, and the window is left without a menu.
    bar.dwFlags = SHCMBF_EMPTYBAR;
    EXPECT_TRUE(SHCreateMenuBar(&bar));
    EXPECT_EQ(nullptr, GetMenu(window));
    DestroyWindow(window);
}

TEST(SHCreateMenuBar, KeepsTheClientAreaOfTheWindow) {
    // A menu takes its height from the client area unless the window grows by as much. The client
    // rectangle is therefore compared before and after, on a window with a caption.
    const HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_CAPTION, 10, 10, 150, 150,
                                        nullptr, nullptr, Self(), nullptr);
    RECT before = {};
    GetClientRect(window, &before);
    SHMENUBARINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.hwndParent = window;
    bar.dwFlags = SHCMBF_HMENU;
    bar.nToolBarId = 2604;
    bar.hInstRes = Self();
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    ASSERT_NE(nullptr, GetMenu(window));
    RECT after = {};
    GetClientRect(window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    DestroyWindow(window);
}

TEST(SHDoneButton, ShowsAMenuItemThatSendsIdok) {
    const HWND window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_CAPTION, 10, 10, 150, 150,
                                        nullptr, nullptr, Self(), nullptr);
    RECT before = {};
    GetClientRect(window, &before);
    EXPECT_TRUE(SHDoneButton(window, SHDB_SHOW));
    const HMENU menu = GetMenu(window);
    ASSERT_NE(nullptr, menu);
    // GetMenuState answers -1 when the menu has no item with that id, so any other value proves
    // that the item is there.
    EXPECT_NE(static_cast<UINT>(-1), GetMenuState(menu, IDOK, MF_BYCOMMAND));
    EXPECT_TRUE(SHDoneButton(window, SHDB_SHOW));
    EXPECT_EQ(1, GetMenuItemCount(menu)) << "shown once";
    RECT after = {};
    GetClientRect(window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    // Hiding must take out the item that showing put in, so the same query has to answer -1 now.
    EXPECT_TRUE(SHDoneButton(window, SHDB_HIDE));
    EXPECT_EQ(static_cast<UINT>(-1), GetMenuState(menu, IDOK, MF_BYCOMMAND));
    DestroyWindow(window);
}

TEST(SHDoneButton, RecordsTheStateAndPressingItConfirms) {
    const HWND window = Popup(10, 10);
    EXPECT_FALSE(AygStub_PressDone(window)) << "not shown";
    EXPECT_TRUE(SHDoneButton(window, SHDB_SHOW));
    EXPECT_TRUE(AygStub_PressDone(window));
    MSG msg = {};
    // The press is posted rather than sent, so the confirmation waits in the window's queue until
    // somebody fetches it.
    ASSERT_TRUE(PeekMessageW(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(IDOK, LOWORD(msg.wParam));
    EXPECT_TRUE(SHDoneButton(window, SHDB_HIDE));
    // Once hidden, the button has a recorded state of its own, different from the 0 of a window
    // that was never given one.
    EXPECT_EQ(static_cast<DWORD>(SHDB_HIDE), AygStub_DoneButtonState(window));
    EXPECT_FALSE(AygStub_PressDone(window));
    DestroyWindow(window);
    EXPECT_FALSE(SHDoneButton(nullptr, SHDB_SHOW));
}

// A phone application opens sheets all day: what the stand-in records of each window must go
// with the window, or its memory grows with every sheet.
TEST(SHDoneButton, KeepsNothingOfWindowsThatHaveGone) {
    auto openAndClose = [](int windows) {
        for (int i = 0; i < windows; ++i) {
            const HWND window = Popup(10, 10);
            SHINITDLGINFO info = {SHIDIM_FLAGS, window, SHIDIF_DONEBUTTON};
            SHInitDialog(&info);
            SHDoneButton(window, SHDB_SHOW);
            DestroyWindow(window);
        }
    };
    // A first round lets whatever is allocated once settle, so that the measurement sees only what
    // grows with the number of windows.
    openAndClose(50);
    const SIZE_T before = testing_support::HeapBytesInUse();
    openAndClose(600);
    const SIZE_T after = testing_support::HeapBytesInUse();
    // Kept, the two records of each window come to some 48 bytes: 28800 for these.
    EXPECT_LT(after, before + 8000) << after - before << " bytes more";

    const HWND gone = Popup(10, 10);
    SHDoneButton(gone, SHDB_SHOW);
    DestroyWindow(gone);
    const HWND next = Popup(10, 10);
    SHDoneButton(next, SHDB_HIDE);
    // The record must go with its window, so the destroyed one reads 0 while the window made after
    // it has its own state.
    EXPECT_EQ(0u, AygStub_DoneButtonState(gone));
    EXPECT_EQ(static_cast<DWORD>(SHDB_HIDE), AygStub_DoneButtonState(next));
    DestroyWindow(next);
}

// Each queued answer holds a path and the value the call returns. A call takes the oldest answer,
// so three calls see success, a cancel and success again.
TEST(GetOpenFileNameEx, AnswersInTheOrderQueued) {
    AygStub_ClearPickerAnswers();
    AygStub_QueuePickerAnswer(L"C:\\first.jpg", TRUE);
    AygStub_QueuePickerAnswer(L"C:\\ignored.jpg", FALSE);
    AygStub_QueuePickerAnswer(L"C:\\a-rather-long-name.png", TRUE);
    wchar_t path[260] = L"unchanged";
    OPENFILENAMEEX request = {};
    request.lStructSize = sizeof request;
    request.lpstrFile = path;
    request.nMaxFile = 260;
    request.lpstrTitle = L"Pick";
    request.Flags = 0x1800;
    EXPECT_TRUE(GetOpenFileNameEx(&request));
    EXPECT_STREQ(L"C:\\first.jpg", path);
    EXPECT_FALSE(GetOpenFileNameEx(&request));
    EXPECT_STREQ(L"C:\\first.jpg", path) << "a cancelled pick leaves the buffer";
    // Room for 8 characters means seven and the terminator, so the long path is cut after
    // "C:\a-ra".
    request.nMaxFile = 8;
    EXPECT_TRUE(GetOpenFileNameEx(&request));
    EXPECT_STREQ(L"C:\\a-ra", path) << "cut to the buffer, terminated";

    OPENFILENAMEEX seen = {};
    wchar_t title[260] = {};
    // The cancelled pick counts as a call too. The title comes back in a buffer of its own, beside
    // the copy of the request.
    EXPECT_EQ(3u, AygStub_PickerCalls(&seen, title));
    EXPECT_EQ(0x1800u, seen.Flags);
    EXPECT_STREQ(L"Pick", title);

    request.lStructSize = 76;
    // An answer is waiting, so the refusal that follows can't come from an empty queue.
    AygStub_QueuePickerAnswer(L"C:\\x.jpg", TRUE);
    EXPECT_FALSE(GetOpenFileNameEx(&request)) << "a request of another size";
    // The refused request may leave its answer queued; clearing keeps it away from later tests.
    AygStub_ClearPickerAnswers();
}

TEST(SHLoadDIBitmap, AMissingFileGivesNoBitmap) {
    EXPECT_EQ(nullptr, SHLoadDIBitmap(L"C:\\no\\such\\logo.bmp"));
    EXPECT_EQ(nullptr, SHLoadDIBitmap(nullptr));
}

} // namespace

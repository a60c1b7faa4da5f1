// The UI driver against a windows' thread that stops answering: its own messages to a window
// fail the test within their time, naming the message and the window, instead of blocking it.
#include "ui_driver.h"

#include "platform/handles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

constexpr int kBoxId = 7;

TEST(UiDriver, AMessageToAWindowWhoseThreadDoesNotAnswerFailsInItsTime) {
    const handles::KernelHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const handles::KernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    uitest::UiThread ui([&] {
        const HWND top = CreateWindowExW(0, L"Static", L"stuck", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                         100, nullptr, nullptr, nullptr, nullptr);
        CreateWindowExW(0, L"Button", L"box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50, 20,
                        top, reinterpret_cast<HMENU>(kBoxId), nullptr, nullptr);
        // Busy elsewhere: nothing sent to the windows is handled until the test lets go.
        SetEvent(made.get());
        WaitForSingleObject(release.get(), 2 * uitest::kWaitMs);
        DestroyWindow(top);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(made.get(), uitest::kWaitMs));
    const HWND top = ui.find([](HWND w) { return uitest::Descendant(w, kBoxId) != nullptr; });
    ASSERT_NE(nullptr, top);

    const DWORD start = GetTickCount();
    bool checked = true;
    EXPECT_NONFATAL_FAILURE(checked = uitest::Checked(top, kBoxId),
                            "message 240 to [Button \"box\"] not answered in 5000 ms");
    EXPECT_FALSE(checked);
    EXPECT_LT(GetTickCount() - start, uitest::kWaitMs + 2000) << "the call waited past its time";
    SetEvent(release.get());
    EXPECT_TRUE(ui.end());
}

} // namespace

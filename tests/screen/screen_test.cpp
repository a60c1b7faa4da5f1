// The screen a test is started on is the one it names, at the density that goes with it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StartedScreen, HasTheSizeItWasGiven) {
    const char* geometry = std::getenv("RINGMOS_GEOMETRY");
    ASSERT_NE(geometry, nullptr);
    const std::string seen = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(seen, geometry);
    // Nothing of the desktop takes room from the handset's screen.
    RECT work = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(std::to_string(work.right - work.left) + "x" + std::to_string(work.bottom - work.top),
              seen);
}

TEST(StartedScreen, HasTheDensityOfItsSize) {
    const char* expected = std::getenv("RINGMOS_TEST_DPI");
    ASSERT_NE(expected, nullptr);
    HDC screen = GetDC(nullptr);
    const int x = GetDeviceCaps(screen, LOGPIXELSX);
    const int y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(x, std::atoi(expected));
    EXPECT_EQ(y, std::atoi(expected));
}

} // namespace

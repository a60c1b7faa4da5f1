// The font quality follows the user-interface language once, at its first use.
#include "ui_shared/page_routines.h"

#include "import_patch.h"
#include "platform/handles.h"

#include <gtest/gtest.h>

namespace {

LANGID g_language = 0;
LANGID WINAPI FakeUILanguage() {
    return g_language;
}

TEST(FontQuality, LanguagesTable) {
    struct Case {
        LANGID language;
        BYTE quality;
    };
    constexpr Case kCases[] = {{1028, ANTIALIASED_QUALITY}, {1041, ANTIALIASED_QUALITY},
                               {1042, ANTIALIASED_QUALITY}, {2052, ANTIALIASED_QUALITY},
                               {1033, CLEARTYPE_QUALITY},   {1031, CLEARTYPE_QUALITY},
                               {3076, CLEARTYPE_QUALITY}};
    for (const Case& c : kCases)
        EXPECT_EQ(c.quality, FontQualityForLanguage(c.language)) << c.language;
}

// Nothing else in this program asks for the quality, so the first call decides here.
TEST(FontQuality, DecidedOnceFromTheUserInterfaceLanguage) {
    testing_support::ImportPatch patch(GetModuleHandleW(nullptr), "kernel32.dll",
                                       "GetUserDefaultUILanguage",
                                       reinterpret_cast<void*>(&FakeUILanguage));
    ASSERT_TRUE(patch.active());
    g_language = 1041;
    EXPECT_EQ(ANTIALIASED_QUALITY, GetFontQuality());
    g_language = 1033;
    EXPECT_EQ(ANTIALIASED_QUALITY, GetFontQuality());

    // Fonts made afterwards carry the cached quality.
    const handles::Font font(CreateUIFont(nullptr, nullptr, 12, 0));
    ASSERT_TRUE(font);
    LOGFONTW made = {};
    GetObjectW(font.get(), sizeof made, &made);
    EXPECT_EQ(ANTIALIASED_QUALITY, made.lfQuality);
}

} // namespace

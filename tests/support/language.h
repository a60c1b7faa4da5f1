// The language a test runs in and the language module the library finds for it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

namespace testing_support {

// The module bound to ringmos.dll in this process's language, found as the library finds it:
// where the tests read the texts and templates that the windows show.
HMODULE LanguageModule();

// The user-interface language this process runs in, as its locale gives it.
LANGID TestLanguage();

// The screen rules for one of the platform's message boxes. The platform makes each of its
// buttons twice as wide as its longest caption, in the language of the locale: with German or
// Japanese captions the Retry and Cancel row alone is wider than a 240- or 320-pixel screen,
// whatever the box says. Where that row cannot fit, what the library gives the box is checked
// instead: every line of its text fits the screen beside the box's icon.
testing::AssertionResult BoxKeepsScreenRules(HWND box);

} // namespace testing_support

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

} // namespace testing_support

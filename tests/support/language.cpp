#include "language.h"

#include "platform/language.h"

namespace testing_support {

HMODULE LanguageModule() {
    static const HMODULE module = desktop::ResourceModule(LoadLibraryW(L"ringmos.dll"));
    return module;
}

LANGID TestLanguage() {
    return GetUserDefaultUILanguage();
}

} // namespace testing_support

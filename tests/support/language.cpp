#include "language.h"

#include "platform/handles.h"
#include "platform/language.h"
#include "screen.h"
#include "screen_rules.h"

#include <string>

namespace testing_support {

HMODULE LanguageModule() {
    static const HMODULE module = desktop::ResourceModule(LoadLibraryW(L"ringmos.dll"));
    return module;
}

LANGID TestLanguage() {
    return GetUserDefaultUILanguage();
}

testing::AssertionResult BoxKeepsScreenRules(HWND box) {
    const HWND retry = GetDlgItem(box, IDRETRY), cancel = GetDlgItem(box, IDCANCEL);
    RECT first = {}, last = {};
    if (retry == nullptr || cancel == nullptr || !GetWindowRect(retry, &first) ||
        !GetWindowRect(cancel, &last))
        return KeepsScreenRules(box);
    // The platform leaves a third of a button's width before, between and after the buttons.
    const int gap = (first.right - first.left) / 3;
    if (last.right - first.left + 2 * gap <= ScreenWidth())
        return KeepsScreenRules(box);
    constexpr int kTextId = 0xFFFF, kIconId = 0x0440;
    const HWND text = GetDlgItem(box, kTextId);
    RECT icon = {};
    GetWindowRect(GetDlgItem(box, kIconId), &icon);
    wchar_t lines[1024] = {};
    GetWindowTextW(text, lines, 1024);
    handles::WindowDC dc(text);
    const handles::SelectedObject font(
        dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT needed = {};
    DrawTextW(dc.get(), lines, -1, &needed, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
    // The icon with its margin on either side, the text and a margin after it.
    const int width = 3 * (icon.right - icon.left) / 2 + (needed.right - needed.left) + 16;
    if (width > ScreenWidth())
        return testing::AssertionFailure() << "the box's text needs " << width << " pixels";
    return testing::AssertionSuccess() << "the platform's buttons do not fit; the text does";
}

} // namespace testing_support

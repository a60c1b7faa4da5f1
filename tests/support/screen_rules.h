// The rules every window of the library keeps on every screen, checked on what it shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace testing_support {

// A control that keeps a rectangle of its own, with the reason the code gives for it.
struct Exemption {
    int id;
    const char* reason;
};

// Walks every visible control below the window (pages of a sheet included) and checks that
// each lies inside the screen, below its bottom only where its page scrolls it into reach; that
// no two input controls overlap; that no label, check box, button or edit clips its text in its
// own font, nor any list or combo box the text of one of its items; and that no window covers a
// sibling's text. Exempt controls are left out of every rule.
testing::AssertionResult KeepsScreenRules(HWND window,
                                          std::initializer_list<Exemption> exempt = {});

// The screen rules for one of the platform's message boxes, and more: every line of its text
// as the library wrote it fits beside the box's icon unbroken, as the handset's box, which
// breaks only where the text does, shows it.
testing::AssertionResult KeepsBoxRules(HWND box);

// What a font resolves to: the face GetTextFaceW reports for it, and the full name of the font
// file that draws it ("Wine Tahoma Regular" for the pinned Tahoma).
struct ResolvedFace {
    std::wstring face, file;
    bool IsPinnedTahoma() const { return file.rfind(L"Wine Tahoma", 0) == 0; }
};
ResolvedFace Resolve(HFONT font);

} // namespace testing_support

// The catalogue of the 48 call-screen templates: what each one must be.
#pragma once

#include <windows.h>

#include <cwchar>

namespace layout_model {

// One row of the catalogue. The layout tests compare the stored headers, the parsed items and the
// host's printed list with it, so a change to a template has to be made here too.
struct Expected {
    // Kept as text for numbered templates as well, so that one column serves both kinds. The
    // host's list and the names of its rendered pictures are compared with this same text.
    const wchar_t* name; // the number, or the resource name
    // Width and height as the template's header stores them. The rendering tests expect one pixel
    // for each of these units.
    short cx, cy;
    // Compared with the header bit for bit. DS_SETFONT (0x40) is set in exactly the rows that have
    // a pointSize, because a header carries font fields only with that bit.
    DWORD style;
    DWORD exStyle;
    WORD pointSize; // 0: no font
    // Null in the rows without a font, so test pointSize before turning this into a string.
    const wchar_t* face;
    // Must equal both the count in the header and the number of items that the parser finds.
    WORD controls;
    // The wording matters twice: the host prints it in its layouts list, and the predicates below
    // match on it.
    const wchar_t* family;

    // Compares the whole text, so "in-call layout" does not match "compact in-call layout".
    bool is(const wchar_t* f) const { return wcscmp(family, f) == 0; }
    // A substring search, which takes in the keypad, banner, smart-dial, square and button dialers
    // together. A new family with "dialer" in its text would join them.
    bool isDialer() const { return wcsstr(family, L"dialer") != nullptr; }
    // Both names are compared whole, so the "incoming-call layout" family is not counted here.
    bool isInCall() const { return is(L"in-call layout") || is(L"compact in-call layout"); }
    // A square template is not portrait: 240 x 240 gives false, just as 320 x 240 does.
    bool portrait() const { return cy > cx; }
};

// The order of the rows is part of the contract: the host's list must show row i on line i + 1,
// below its heading. The gaps in the numbers count too, since 8117 and 8122 are tested to be
// absent. A template added to the library within the layout ranges needs a row here, or the
// comparison of the two sets fails.
inline constexpr Expected kCatalogue[] = {
    {L"8105", 240, 320, 0x00008000, 0, 0, nullptr, 35, L"keypad dialer"},
    {L"8106", 240, 320, 0x00008000, 0, 0, nullptr, 35, L"keypad dialer"},
    {L"8107", 320, 240, 0x00008000, 0, 0, nullptr, 33, L"keypad dialer"},
    {L"8108", 320, 240, 0x00008000, 0, 0, nullptr, 33, L"keypad dialer"},
    {L"8109", 320, 240, 0x00008000, 0, 0, nullptr, 33, L"keypad dialer"},
    {L"8110", 240, 320, 0x00008000, 0, 0, nullptr, 35, L"keypad dialer"},
    {L"8111", 320, 240, 0x00008000, 0, 0, nullptr, 33, L"in-call layout"},
    {L"8112", 240, 320, 0x00008000, 0, 0, nullptr, 33, L"in-call layout"},
    {L"8113", 320, 240, 0x00008000, 0, 0, nullptr, 34, L"banner dialer"},
    {L"8114", 240, 320, 0x00008000, 0, 0, nullptr, 36, L"banner dialer"},
    {L"8115", 320, 240, 0x00008000, 0, 0, nullptr, 35, L"in-call layout"},
    {L"8116", 240, 320, 0x00008000, 0, 0, nullptr, 35, L"in-call layout"},
    {L"8118", 240, 320, 0x00008000, 0, 0, nullptr, 36, L"banner dialer"},
    {L"8119", 320, 240, 0x00008000, 0, 0, nullptr, 38, L"in-call layout"},
    {L"8120", 240, 320, 0x00008000, 0, 0, nullptr, 38, L"in-call layout"},
    {L"8121", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 34, L"banner dialer"},
    {L"8123", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 35, L"in-call layout"},
    {L"8130", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 17, L"compact in-call layout"},
    {L"8131", 480, 800, 0x00008000, 0x02000000, 0, nullptr, 16, L"compact in-call layout"},
    {L"8132", 480, 800, 0x00008000, 0x02000000, 0, nullptr, 42, L"smart-dial dialer"},
    {L"8133", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 40, L"smart-dial dialer"},
    {L"8134", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 34, L"in-call layout"},
    {L"8135", 480, 800, 0x00008000, 0x02000000, 0, nullptr, 34, L"in-call layout"},
    {L"8136", 800, 480, 0x00008000, 0x02000000, 0, nullptr, 40, L"smart-dial dialer"},
    {L"8137", 480, 800, 0x00008000, 0x02000000, 0, nullptr, 42, L"smart-dial dialer"},
    {L"8138", 480, 696, 0x80008040, 0, 10, L"System", 0, L"blank frame"},
    {L"8139", 800, 376, 0x80008040, 0, 10, L"System", 0, L"blank frame"},
    {L"8171", 480, 640, 0x50008040, 0, 11, L"Tahoma", 10, L"incoming-call layout"},
    {L"8172", 640, 480, 0x50008040, 0, 11, L"Tahoma", 10, L"incoming-call layout"},
    {L"22500", 240, 320, 0x00008000, 0, 0, nullptr, 40, L"in-call layout"},
    {L"22506", 240, 320, 0x50008040, 0, 11, L"Tahoma", 10, L"incoming-call layout"},
    {L"22507", 320, 240, 0x00008000, 0, 0, nullptr, 40, L"in-call layout"},
    {L"22508", 240, 240, 0x00008000, 0, 0, nullptr, 18, L"in-call layout"},
    {L"22509", 240, 320, 0x00008000, 0, 0, nullptr, 36, L"keypad dialer"},
    {L"22510", 320, 240, 0x00008000, 0, 0, nullptr, 35, L"keypad dialer"},
    {L"22511", 240, 240, 0x00008000, 0, 0, nullptr, 21, L"square dialer"},
    {L"22519", 320, 240, 0x00C08000, 0x80000000, 0, nullptr, 5, L"caller-list picker"},
    {L"22520", 240, 320, 0x00C08000, 0x80000000, 0, nullptr, 5, L"caller-list picker"},
    {L"22521", 240, 240, 0x00C08000, 0x80000000, 0, nullptr, 5, L"caller-list picker"},
    {L"22523", 320, 240, 0x50008040, 0, 11, L"Tahoma", 10, L"incoming-call layout"},
    {L"22525", 240, 320, 0x80C08000, 0x80000000, 0, nullptr, 5, L"list-view picker"},
    {L"22526", 320, 240, 0x80C08000, 0x80000000, 0, nullptr, 5, L"list-view picker"},
    {L"22527", 240, 240, 0x80C08000, 0x80000000, 0, nullptr, 5, L"list-view picker"},
    {L"22530", 240, 320, 0x00008000, 0, 0, nullptr, 39, L"button dialer"},
    {L"22531", 320, 240, 0x00008000, 0, 0, nullptr, 37, L"button dialer"},
    {L"22544", 240, 320, 0x50008040, 0, 11, L"Tahoma", 8, L"incoming-call layout"},
    {L"22545", 320, 240, 0x50008040, 0, 11, L"Tahoma", 8, L"incoming-call layout"},
    {L"IDD_QEX_SIP_URI_PORT", 1, 1, 0x80008040, 0, 10, L"System", 1, L"SIP address template"},
};

} // namespace layout_model

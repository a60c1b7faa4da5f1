// The catalogue: every template is there in language 1033 with the header and item count it
// must have, the bytes follow the standard format to the last byte, and nothing else is there.
#include "catalogue_expected.h"
#include "layout_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace layout_model;

namespace {

// Windows passes a numbered resource as a small integer inside the pointer, so it must be
// recognised before the pointer is read as text. Number 8105 becomes L"8105", the form that
// kCatalogue uses.
std::wstring NameOf(LPCWSTR name) {
    return IS_INTRESOURCE(name) ? std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                : std::wstring(name);
}

// Callback for EnumResourceNamesW. The address of the caller's set travels in param, and returning
// TRUE keeps the enumeration going; FALSE would end it after the first name.
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    reinterpret_cast<std::set<std::wstring>*>(param)->insert(NameOf(name));
    return TRUE;
}

// The same pattern for languages: param must be the address of a std::set<WORD>, since the cast
// cannot check it.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::set<WORD>*>(param)->insert(language);
    return TRUE;
}

// Decides which dialogs the catalogue has to account for. Dialogs of the library with other names
// are left out of the comparison.
bool InLayoutRange(const std::wstring& name) {
    // The test for an empty name comes first because name[0] is looked at next. A name that does
    // not start with a digit counts if it begins with IDD_QEX; an empty one does not.
    if (name.empty() || name[0] < L'0' || name[0] > L'9')
        return name.rfind(L"IDD_QEX", 0) == 0;
    const unsigned long n = wcstoul(name.c_str(), nullptr, 10);
    // Both ends are included. 8117 lies in range although the catalogue lacks it, so a template
    // stored under that number would be noticed.
    return (n >= 8100 && n <= 8199) || (n >= 22500 && n <= 22599);
}

} // namespace

// Looks each template up twice, with the language named and without, because callers may use
// either form.
TEST(LayoutCatalogue, EveryTemplateIsFoundInEnglishAndByThePlainLookup) {
    // A null module would make the lookups search the test program itself, so the test stops here
    // if the library did not load.
    ASSERT_NE(Library(), nullptr);
    for (const Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        EXPECT_NE(FindResourceExW(Library(), RT_DIALOG, ResourceName(e.name), kEnglishUS), nullptr);
        EXPECT_NE(FindResourceW(Library(), ResourceName(e.name), RT_DIALOG), nullptr);
    }
}

// Most of these numbers are direct neighbours of stored ones: 8104 comes before 8105, 8124 after
// 8123, and 8170 and 8173 enclose the pair 8171 and 8172.
TEST(LayoutCatalogue, NumbersOutsideTheCatalogueFindNothing) {
    for (WORD missing : {8117, 8122, 8104, 8124, 8170, 8173, 22501, 22546}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(FindResourceW(Library(), MAKEINTRESOURCEW(missing), RT_DIALOG), nullptr);
    }
}

// Compares two sets, so both a missing template and an extra one fail, and the order of
// enumeration does not matter.
TEST(LayoutCatalogue, TheLayoutRangesHoldTheCatalogueAndNothingElse) {
    std::set<std::wstring> stored;
    ASSERT_TRUE(
        EnumResourceNamesW(Library(), RT_DIALOG, CollectName, reinterpret_cast<LONG_PTR>(&stored)));
    std::set<std::wstring> inRanges, expected;
    for (const std::wstring& name : stored) {
        if (InLayoutRange(name))
            inRanges.insert(name);
    }
    for (const Expected& e : kCatalogue)
        expected.insert(e.name);
    EXPECT_EQ(inRanges, expected);
}

TEST(LayoutCatalogue, EachTemplateIsStoredInLanguage1033Only) {
    for (const Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        std::set<WORD> languages;
        // The result needs no check of its own: if the enumeration finds nothing, the set stays
        // empty and differs from the expected single language.
        EnumResourceLanguagesW(Library(), RT_DIALOG, ResourceName(e.name), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::set<WORD>{kEnglishUS});
    }
}

// Compares the raw header fields with the catalogue, and requires position 0,0 and empty menu,
// class and caption for every template.
TEST(LayoutCatalogue, HeadersAreTheCatalogues) {
    for (const Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        Layout t;
        ASSERT_TRUE(Load(ResourceName(e.name), t));
        const dlgtemplate::Header& h = t.header;
        EXPECT_EQ(h.style, e.style);
        EXPECT_EQ(h.exStyle, e.exStyle);
        EXPECT_EQ(h.cdit, e.controls);
        EXPECT_EQ(h.x, 0);
        EXPECT_EQ(h.y, 0);
        EXPECT_EQ(h.cx, e.cx);
        EXPECT_EQ(h.cy, e.cy);
        // An empty field is neither a number nor text of some length, so both halves have to be
        // tested.
        EXPECT_TRUE(!h.menu.isOrdinal && h.menu.length == 0) << "no menu";
        EXPECT_TRUE(!h.windowClass.isOrdinal && h.windowClass.length == 0) << "no class";
        EXPECT_TRUE(!h.title.isOrdinal && h.title.length == 0) << "empty caption";
        EXPECT_EQ(h.hasFont, e.pointSize != 0);
        // Rows without a font have a null face, which must not reach the string comparison below.
        if (e.pointSize != 0) {
            EXPECT_EQ(h.pointSize, e.pointSize);
            EXPECT_EQ(std::wstring(h.face.text, h.face.length), e.face);
        }
    }
}

TEST(LayoutCatalogue, EveryTemplateParsesToItsLastByte) {
    for (const Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        Layout t;
        ASSERT_TRUE(Load(ResourceName(e.name), t));
        EXPECT_TRUE(t.complete);
        EXPECT_EQ(t.controls.size(), e.controls);
        // Nothing may follow the last item. The one-item SIP template shows the sum: its header
        // takes 40 bytes and its item 26, so both numbers are 66.
        EXPECT_EQ(t.itemsEnd, t.size) << "the last item ends the resource";
    }
}

// Rules that hold across the whole catalogue, whatever the family. The inner trace adds the
// control's id to the template's name in a failure message.
TEST(LayoutCatalogue, ItemsFollowTheCommonConventions) {
    for (const Expected& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        Layout t;
        ASSERT_TRUE(Load(ResourceName(e.name), t));
        std::set<WORD> ids;
        for (const Control& c : t.controls) {
            SCOPED_TRACE(c.id);
            // The second member of the result is false if the id was already in the set, which is
            // how a duplicate shows up.
            EXPECT_TRUE(ids.insert(c.id).second) << "one control per id";
            EXPECT_NE(c.style & WS_CHILD, 0u);
            EXPECT_EQ(c.style & WS_POPUP, 0u);
            EXPECT_EQ(c.creationDataSize, 0);
            EXPECT_FALSE(c.titleIsOrdinal);
            // Id 23035 is the pickers' push button, whose text OnlyThePickersPushButtonHasText
            // checks. No other control may have a title.
            if (c.id != 23035) {
                EXPECT_TRUE(c.title.empty());
            }
            if (c.classIsAtom) {
                // The atoms of Button, Edit, Static and ComboBox. List boxes (0x0083) and scroll
                // bars (0x0084) have atoms too, but no template may use them.
                const std::set<WORD> standard{0x0080, 0x0081, 0x0082, 0x0085};
                EXPECT_EQ(standard.count(c.classAtom), 1u) << c.classAtom;
            } else {
                // The standard classes are never stored by name.
                for (const wchar_t* atomClass : {L"BUTTON", L"EDIT", L"STATIC", L"COMBOBOX"})
                    EXPECT_NE(_wcsicmp(c.className.c_str(), atomClass), 0);
            }
        }
    }
}

// Checks the wording on the button in the six pickers; that other controls have no text is checked
// in ItemsFollowTheCommonConventions.
TEST(LayoutCatalogue, OnlyThePickersPushButtonHasText) {
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } pickers[] = {{L"22519", L"Private"},  {L"22520", L"Private"},  {L"22521", L"Private"},
                   {L"22525", L"Register"}, {L"22526", L"Register"}, {L"22527", L"Register"}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.name);
        Layout t;
        ASSERT_TRUE(Load(ResourceName(p.name), t));
        const Control* button = t.find(23035);
        // Must stop the test, because the next line reads through the pointer.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->title, p.text);
    }
}

// Compares raw bytes, so it also catches differences that a parser would accept, for instance in
// padding. One sample has a single item and the other has none.
TEST(LayoutCatalogue, SmallTemplatesAreStoredByteForByte) {
    // clang-format off
    const BYTE sip[] = {
        0x40, 0x80, 0x00, 0x80,  0x00, 0x00, 0x00, 0x00,  0x01, 0x00,  // style, ex style, cdit
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,                // 0,0 1 x 1
        0x00, 0x00,  0x00, 0x00,  0x00, 0x00,                          // menu, class, caption
        0x0A, 0x00,  'S', 0, 'y', 0, 's', 0, 't', 0, 'e', 0, 'm', 0, 0, 0, // 10-point System
        0x80, 0x00, 0x81, 0x50,  0x00, 0x00, 0x00, 0x00,               // item at offset 40
        0x0A, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x32, 0x00,  0x1A, 0x04,   // 10,10 50 x 50, id 1050
        0xFF, 0xFF, 0x81, 0x00,  0x00, 0x00,  0x00, 0x00,              // Edit, no text, no data
    };
    // Words are stored low byte first: E0 01 is 0x01E0 = 480 and B8 02 is 0x02B8 = 696. With no
    // items, the resource ends after the font name, at 40 bytes.
    const BYTE frame[] = {
        0x40, 0x80, 0x00, 0x80,  0x00, 0x00, 0x00, 0x00,  0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0xE0, 0x01, 0xB8, 0x02,                // 480 x 696
        0x00, 0x00,  0x00, 0x00,  0x00, 0x00,
        0x0A, 0x00,  'S', 0, 'y', 0, 's', 0, 't', 0, 'e', 0, 'm', 0, 0, 0,
    };
    // clang-format on
    const struct {
        LPCWSTR name;
        const BYTE* bytes;
        size_t size;
    } cases[] = {{L"IDD_QEX_SIP_URI_PORT", sip, sizeof sip},
                 {MAKEINTRESOURCEW(8138), frame, sizeof frame}};
    for (const auto& c : cases) {
        dlgtemplate::Resource r;
        ASSERT_TRUE(dlgtemplate::FindTemplate(Library(), c.name, kEnglishUS, r));
        // The sizes must agree before memcmp, which would otherwise read past the end of a shorter
        // resource.
        ASSERT_EQ(r.size, c.size);
        EXPECT_EQ(memcmp(r.data, c.bytes, c.size), 0);
    }
}

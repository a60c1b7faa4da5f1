// The template walker against well-formed and malformed bytes. Every malformed case must end
// in a clean failure without reading one byte past the given size: the bytes sit at the end of
// a page followed by an inaccessible one, so a read past them would fault.
#include "ui_shared/dlgtemplate_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Low byte first, the order in which templates are stored: 0x8040 is written as 40 80.
void Word(Bytes& b, WORD w) {
    b.push_back(static_cast<BYTE>(w & 0xFF));
    b.push_back(static_cast<BYTE>(w >> 8));
}

// Low word first, so that together with Word the four bytes are little-endian: 0x50000000 is
// written as 00 00 00 50.
void Dword(Bytes& b, DWORD d) {
    Word(b, static_cast<WORD>(d & 0xFFFF));
    Word(b, static_cast<WORD>(d >> 16));
}

// Writes the characters and a zero word. L"OK" takes 6 bytes; an empty string is just the zero
// word, which is also how a template stores a missing title.
void Text(Bytes& b, const wchar_t* s) {
    for (; *s != 0; ++s)
        Word(b, static_cast<WORD>(*s));
    Word(b, 0);
}

// Pads to a multiple of four counted from the start of the template, not from a memory address.
// Guarded may place the bytes at an odd address, so the reader has to align by offset as well.
void Align(Bytes& b) {
    while (b.size() % 4 != 0)
        b.push_back(0);
}

// What Template needs to write one item. Style, extended style and position are the same for all
// items or made up there.
struct ItemSpec {
    WORD id;
    // True writes the class as the number 0x0080 and ignores cls, which may then be null. False
    // writes cls as text.
    bool atom;
    const wchar_t* cls;
    const wchar_t* title;
    WORD creation; // the size word's value; its data bytes follow
};

// A DS_SETFONT template with the given items; cdit can be given apart from the items.
Bytes Template(const std::vector<ItemSpec>& items, int cdit = -1) {
    // With the fixed strings used here the header part is 52 bytes long. For kTwoItems the first
    // item fills bytes 52 to 81, two bytes of padding follow, and the second runs from 84 to the
    // end at 142.
    Bytes b;
    Dword(b, DS_SETFONT | 0x8000);
    Dword(b, 0);
    // A negative cdit means the true number of items. Other values let the header claim more or
    // fewer than are stored, which is what the malformed cases rely on.
    Word(b, static_cast<WORD>(cdit < 0 ? items.size() : cdit));
    for (short v : {0, 0, 240, 320})
        Word(b, static_cast<WORD>(v));
    Word(b, 0);      // menu
    Word(b, 0xFFFF); // class as a number
    Word(b, 0x0020);
    Text(b, L"Title");
    Word(b, 9);
    Text(b, L"Tahoma");
    // Grows by one per item so that items differ in position. The height of -5 below shows whether
    // sizes are read as signed numbers.
    short x = 1;
    for (const ItemSpec& it : items) {
        // Items start on a four-byte boundary, and the padding goes before an item, not after it.
        // The template therefore ends with the last item's own last byte.
        Align(b);
        Dword(b, 0x50000000);
        Dword(b, 0);
        for (short v : {x, short(x + 1), short(10), short(-5)})
            Word(b, static_cast<WORD>(v));
        ++x;
        Word(b, it.id);
        if (it.atom) {
            Word(b, 0xFFFF);
            Word(b, 0x0080);
        } else {
            Text(b, it.cls);
        }
        Text(b, it.title);
        Word(b, it.creation);
        // Starts at 2 because the size word counts its own two bytes: a creation of 6 adds four
        // bytes, 2 to 5. Values 0 and 1 add none.
        for (int i = 2; i < it.creation; ++i)
            b.push_back(static_cast<BYTE>(i));
    }
    return b;
}

// Covers both ways to store a class, by number and by name, and both an empty and a filled
// creation block.
const std::vector<ItemSpec> kTwoItems{{101, true, nullptr, L"OK", 0},
                                      {102, false, L"MS_PHONE_BUTTON", L"", 6}};

// Bytes placed so that the first byte after them cannot be read.
class Guarded {
  public:
    // Reserves two pages, blocks the second and pushes the bytes against the border between them.
    // With pages of 4096 bytes, 142 bytes start at offset 3954, and index 142 is the first one
    // that faults. The bytes must fit into one page; an empty vector gives a data pointer to the
    // blocked page and a size of 0.
    explicit Guarded(const Bytes& bytes) {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        page_ = si.dwPageSize;
        base_ = static_cast<BYTE*>(
            VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
        data_ = base_ + page_ - bytes.size();
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    // Two copies would own the same pages and release them twice.
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    // MEM_RELEASE requires the address that VirtualAlloc returned and a size of 0, which is why
    // base_ is kept apart from data_.
    ~Guarded() { VirtualFree(base_, 0, MEM_RELEASE); }
    const BYTE* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    size_t page_ = 0;
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    size_t size_ = 0;
};

// The outcome of one pass over a template. Items holds what was read before the walk stopped, and
// failed tells a normal end from an error, since next() returns false for both.
struct Walk {
    bool header = false;
    dlgtemplate::Header h;
    std::vector<dlgtemplate::Item> items;
    bool failed = false;
};

// Reads the header first, as the reader demands, then takes items until next() refuses. It goes on
// even when the header could not be read, so the truncation test also covers next() after a failed
// header.
Walk WalkAll(const BYTE* data, size_t size) {
    Walk w;
    dlgtemplate::Reader r(data, size);
    w.header = r.header(w.h);
    dlgtemplate::Item item;
    while (r.next(item))
        w.items.push_back(item);
    w.failed = r.failed();
    return w;
}

} // namespace

// The baseline for the malformed cases: both items come back with their own fields, at offsets
// that are multiples of four.
TEST(TemplateReader, ReadsAWellFormedTemplate) {
    const Bytes b = Template(kTwoItems);
    Guarded g(b);
    const Walk w = WalkAll(g.data(), g.size());
    ASSERT_TRUE(w.header);
    EXPECT_FALSE(w.failed);
    EXPECT_EQ(w.h.cdit, 2);
    EXPECT_EQ(w.h.cx, 240);
    EXPECT_TRUE(w.h.windowClass.isOrdinal);
    EXPECT_EQ(w.h.windowClass.ordinal, 0x20);
    EXPECT_EQ(std::wstring(w.h.title.text, w.h.title.length), L"Title");
    EXPECT_TRUE(w.h.hasFont);
    EXPECT_EQ(w.h.pointSize, 9);
    EXPECT_EQ(std::wstring(w.h.face.text, w.h.face.length), L"Tahoma");
    ASSERT_EQ(w.items.size(), 2u);
    EXPECT_EQ(w.items[0].id, 101);
    EXPECT_EQ(w.items[0].offset % 4, 0u);
    EXPECT_EQ(w.items[0].cy, -5);
    EXPECT_EQ(w.items[0].windowClass.ordinal, 0x0080);
    EXPECT_EQ(std::wstring(w.items[0].title.text, w.items[0].title.length), L"OK");
    EXPECT_EQ(w.items[1].id, 102);
    EXPECT_EQ(w.items[1].offset % 4, 0u);
    EXPECT_EQ(std::wstring(w.items[1].windowClass.text, w.items[1].windowClass.length),
              L"MS_PHONE_BUTTON");
    EXPECT_EQ(w.items[1].creationDataSize, 6);
    EXPECT_EQ(w.items[1].end, b.size()) << "creation data counted from its size word";
}

TEST(TemplateReader, NoFontFieldsWithoutSetFont) {
    Bytes b = Template({});
    // DS_SETFONT is 0x40 and the style is stored low byte first, so the flag sits in the very
    // first byte.
    b[0] &= static_cast<BYTE>(~DS_SETFONT);
    // Works because there are no items after the font: cutting 16 bytes shortens 52 to 36 and
    // leaves the caption as the last field.
    b.resize(b.size() - (2 + 7 * 2)); // drop the point size and face
    Guarded g(b);
    const Walk w = WalkAll(g.data(), g.size());
    EXPECT_TRUE(w.header);
    EXPECT_FALSE(w.h.hasFont);
    EXPECT_FALSE(w.failed);
}

// Tries each length from 0 to one byte short of the whole. The header promises two items, so a cut
// anywhere must end in failure, with at most the first item delivered.
TEST(TemplateReader, EveryTruncationFailsCleanly) {
    const Bytes whole = Template(kTwoItems);
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        Guarded g(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
        const Walk w = WalkAll(g.data(), g.size());
        EXPECT_TRUE(w.failed);
        EXPECT_LT(w.items.size(), 2u);
    }
}

// In these cases the header itself is sound, and the error appears when the items are read. Items
// before the faulty one must still be delivered.
TEST(TemplateReader, MalformedItemsFailWithoutReadingPastTheEnd) {
    const struct {
        const char* what;
        Bytes bytes;
        // How many whole items come back before the failure: with three counted and two stored, it
        // is 2.
        size_t itemsRead;
    } cases[] = {
        {"creation data past the end", Template({{7, true, nullptr, L"", 40}}), 0},
        {"creation size smaller than its word", Template({{7, true, nullptr, L"", 1}}), 0},
        {"more items counted than stored", Template(kTwoItems, 3), 2},
        {"odd item count over one item", Template({kTwoItems[0]}, 3), 1},
        {"item count of 0xFFFF", Template(kTwoItems, 0xFFFF), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = c.bytes;
        // The case is picked by its description, so the two texts must stay equal. Without the cut
        // the template would be well formed, because Template writes the 38 data bytes that a size
        // of 40 stands for.
        if (std::string(c.what) == "creation data past the end")
            b.resize(b.size() - 10); // the size word claims 40 bytes; fewer remain
        Guarded g(b);
        const Walk w = WalkAll(g.data(), g.size());
        EXPECT_TRUE(w.header);
        EXPECT_TRUE(w.failed);
        EXPECT_EQ(w.items.size(), c.itemsRead);
    }
}

// The count in the header decides: the second item's bytes are left unread, and that is not an
// error.
TEST(TemplateReader, FewerItemsCountedThanStoredStopsAtTheCount) {
    const Bytes b = Template(kTwoItems, 1);
    Guarded g(b);
    const Walk w = WalkAll(g.data(), g.size());
    EXPECT_FALSE(w.failed);
    ASSERT_EQ(w.items.size(), 1u);
    EXPECT_EQ(w.items[0].id, 101);
}

TEST(TemplateReader, UnterminatedStringsFail) {
    // The class name runs to the end without its terminating word.
    Bytes b = Template({{7, false, L"ABC", L"", 0}});
    // Three words of two bytes go, so the last character of "ABC" lies right against the blocked
    // page. A reader looking for the terminator without minding the size would fault.
    b.resize(b.size() - 6); // drop the class terminator, the title and the size word
    Guarded g(b);
    const Walk w = WalkAll(g.data(), g.size());
    EXPECT_TRUE(w.failed);
    EXPECT_TRUE(w.items.empty());
}

// Calls in the wrong order must be refused: an item before the header, or the header twice. The
// second header call also marks the reader as failed.
TEST(TemplateReader, MisuseIsRefused) {
    const Bytes b = Template(kTwoItems);
    dlgtemplate::Reader before(b.data(), b.size());
    dlgtemplate::Item item;
    EXPECT_FALSE(before.next(item)) << "no item before the header";

    dlgtemplate::Reader twice(b.data(), b.size());
    dlgtemplate::Header h;
    EXPECT_TRUE(twice.header(h));
    EXPECT_FALSE(twice.header(h));
    EXPECT_TRUE(twice.failed());

    // A null pointer with a size above zero must be refused without being read.
    dlgtemplate::Reader none(nullptr, 100);
    EXPECT_FALSE(none.header(h));
    EXPECT_TRUE(none.failed());
}

TEST(TemplateReader, FindTemplateAnswersOnlyForDialogsOfTheModule) {
    HMODULE self = GetModuleHandleW(nullptr);
    dlgtemplate::Resource r;
    // Set to a wrong value on purpose, so that the checks below show that a failed lookup clears
    // the result.
    r.size = 1;
    EXPECT_FALSE(dlgtemplate::FindTemplate(self, MAKEINTRESOURCEW(8105), 0, r));
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.size, 0u);
    // Mapping the library as a data file gives access to its resources without running its code.
    HMODULE library = LoadLibraryExW(L"ringmos.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(dlgtemplate::FindTemplate(library, MAKEINTRESOURCEW(8105),
                                          MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), r));
    EXPECT_NE(r.data, nullptr);
    EXPECT_GT(r.size, 0u);
    EXPECT_FALSE(dlgtemplate::FindTemplate(library, MAKEINTRESOURCEW(8117), 0, r));
    EXPECT_TRUE(dlgtemplate::FindTemplate(library, L"IDD_QEX_SIP_URI_PORT", 0, r));
    FreeLibrary(library);
}

// The dialog template reader: it reports nothing outside the bytes it is given, and a template
// rebuilt from what it reported reads back the same.
#include "fuzz_input.h"
#include "ui_shared/dlgtemplate.h"

#include <vector>

namespace {

using namespace dlgtemplate;

// What one walk over a template reported. The text pointers in the header and items point into the
// bytes that were parsed, so those bytes must outlive this struct.
struct Parsed {
    bool haveHeader = false;
    Header header;
    std::vector<Item> items;
    bool failed = false;
    size_t headerEnd = 0;
};

Parsed Parse(const uint8_t* data, size_t size) {
    Parsed p;
    Reader reader(data, size);
    p.haveHeader = reader.header(p.header);
    // Taken before the first next(), while the position still marks where the header stops and
    // item padding may begin.
    p.headerEnd = reader.position();
    Item item;
    while (reader.next(item))
        p.items.push_back(item);
    // next() returns false both after the last item and on a broken one; failed() tells the two
    // apart.
    p.failed = reader.failed();
    return p;
}

// A string field lies whole, terminator included, within [from, to) of the input.
void CheckField(const Field& f, const uint8_t* data, size_t from, size_t to) {
    if (f.isOrdinal) {
        FUZZ_CHECK(f.text == nullptr && f.length == 0);
        return;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(f.text);
    FUZZ_CHECK(text >= data + from);
    // The length leaves out the terminator, hence the + 1: a text of 3 units at offset 20 takes 8
    // bytes, so to must be at least 28.
    FUZZ_CHECK(static_cast<size_t>(text - data) + 2 * (f.length + 1) <= to);
    for (size_t i = 0; i < f.length; ++i)
        FUZZ_CHECK(f.text[i] != 0);
    FUZZ_CHECK(f.text[f.length] == 0);
}

// Holds for a walk that broke off as well: the items read before the failure must still lie in
// order and inside the input. Only the exact item count is waived then.
void CheckBounds(const Parsed& p, const uint8_t* data, size_t size) {
    if (!p.haveHeader)
        return;
    FUZZ_CHECK(p.headerEnd <= size);
    for (const Field* f : {&p.header.menu, &p.header.windowClass, &p.header.title})
        CheckField(*f, data, 0, p.headerEnd);
    FUZZ_CHECK(p.header.hasFont == ((p.header.style & DS_SETFONT) != 0));
    if (p.header.hasFont)
        CheckField(p.header.face, data, 0, p.headerEnd);
    FUZZ_CHECK(p.items.size() <= p.header.cdit);
    if (!p.failed)
        FUZZ_CHECK(p.items.size() == p.header.cdit);
    size_t previousEnd = p.headerEnd;
    for (const Item& item : p.items) {
        FUZZ_CHECK(item.offset % 4 == 0);
        // A gap after the previous item is allowed, since alignment padding goes there, but an
        // overlap or an empty item is not.
        FUZZ_CHECK(item.offset >= previousEnd && item.offset < item.end && item.end <= size);
        CheckField(item.windowClass, data, item.offset, item.end);
        CheckField(item.title, data, item.offset, item.end);
        // A non-zero size counts its own two bytes, so 1 cannot occur and 2 means no data follows.
        FUZZ_CHECK(item.creationDataSize == 0 || item.creationDataSize >= 2);
        previousEnd = item.end;
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// An ordinal is written as the marker 0xFFFF and its value. Text is written up to and including
// its terminator, so an empty field becomes a single zero word.
void PutField(std::vector<uint8_t>& out, const Field& f) {
    if (f.isOrdinal) {
        Put16(out, 0xFFFF);
        Put16(out, f.ordinal);
        return;
    }
    for (size_t i = 0; i <= f.length; ++i)
        Put16(out, f.text[i]);
}

// The template the reader reported: the items it read, zero padding, creation data copied.
std::vector<uint8_t> Encode(const Parsed& p, const uint8_t* data) {
    std::vector<uint8_t> out;
    const Header& h = p.header;
    Put32(out, h.style);
    Put32(out, h.exStyle);
    // The number of items read, not the header's cdit: after a failed walk the rebuilt template is
    // then complete and must parse without failure.
    Put16(out, static_cast<uint16_t>(p.items.size()));
    for (short v : {h.x, h.y, h.cx, h.cy})
        Put16(out, static_cast<uint16_t>(v));
    PutField(out, h.menu);
    PutField(out, h.windowClass);
    PutField(out, h.title);
    if (h.hasFont) {
        Put16(out, h.pointSize);
        PutField(out, h.face);
    }
    for (const Item& item : p.items) {
        // Rounds the size up to a multiple of 4, filling with zeros: 37 becomes 40, and 40 stays.
        out.resize((out.size() + 3) & ~size_t{3}, 0);
        Put32(out, item.style);
        Put32(out, item.exStyle);
        for (short v : {item.x, item.y, item.cx, item.cy})
            Put16(out, static_cast<uint16_t>(v));
        Put16(out, item.id);
        PutField(out, item.windowClass);
        PutField(out, item.title);
        Put16(out, item.creationDataSize);
        if (item.creationDataSize != 0) {
            // The creation data is the tail of the item, so it is found by counting back from the
            // end: a size of 6 means the last 4 bytes.
            const size_t n = item.creationDataSize - 2u;
            out.insert(out.end(), data + item.end - n, data + item.end);
        }
    }
    return out;
}

// The two texts lie in different buffers, so contents are compared, not pointers. Ordinals and
// empty texts never reach memcmp, which keeps a null text pointer out of it.
bool SameField(const Field& a, const Field& b) {
    if (a.isOrdinal != b.isOrdinal || a.ordinal != b.ordinal || a.length != b.length)
        return false;
    return a.isOrdinal || a.length == 0 || std::memcmp(a.text, b.text, 2 * a.length) == 0;
}

// Leaves out cdit, which differs by design when the first walk failed. Offsets and ends must match
// as well, because rebuilding changes the values of padding bytes but not their number.
void CheckSame(const Parsed& a, const Parsed& b) {
    const Header &x = a.header, &y = b.header;
    FUZZ_CHECK(x.style == y.style && x.exStyle == y.exStyle);
    FUZZ_CHECK(x.x == y.x && x.y == y.y && x.cx == y.cx && x.cy == y.cy);
    FUZZ_CHECK(SameField(x.menu, y.menu) && SameField(x.windowClass, y.windowClass) &&
               SameField(x.title, y.title));
    FUZZ_CHECK(x.hasFont == y.hasFont && x.pointSize == y.pointSize && SameField(x.face, y.face));
    FUZZ_CHECK(a.headerEnd == b.headerEnd);
    FUZZ_CHECK(a.items.size() == b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
        const Item &s = a.items[i], &t = b.items[i];
        FUZZ_CHECK(s.style == t.style && s.exStyle == t.exStyle && s.id == t.id);
        FUZZ_CHECK(s.x == t.x && s.y == t.y && s.cx == t.cx && s.cy == t.cy);
        FUZZ_CHECK(SameField(s.windowClass, t.windowClass) && SameField(s.title, t.title));
        FUZZ_CHECK(s.creationDataSize == t.creationDataSize);
        FUZZ_CHECK(s.offset == t.offset && s.end == t.end);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Parsed first = Parse(data, size);
    CheckBounds(first, data, size);
    if (!first.haveHeader)
        return 0;
    const std::vector<uint8_t> bytes = Encode(first, data);
    const Parsed again = Parse(bytes.data(), bytes.size());
    CheckBounds(again, bytes.data(), bytes.size());
    FUZZ_CHECK(again.haveHeader && !again.failed);
    // The rebuilt bytes must be used up exactly, with nothing left after the last item, or after
    // the header when there are no items.
    FUZZ_CHECK(again.items.empty() ? again.headerEnd == bytes.size()
                                   : again.items.back().end == bytes.size());
    // Has to come before the copy below. Equal ends mean that bytes.size() is where the first
    // walk's last item or header ended, which CheckBounds found to be within size, so the copy
    // stays inside the input.
    CheckSame(first, again);
    // What was read is the input itself, up to the padding between items and, where the walk
    // failed, the item count.
    std::vector<uint8_t> original(data, data + bytes.size());
    // The count follows the two 32-bit styles, at bytes 8 and 9, low byte first: 258 items give 2
    // and 1.
    original[8] = static_cast<uint8_t>(first.items.size());
    original[9] = static_cast<uint8_t>(first.items.size() >> 8);
    size_t previousEnd = first.headerEnd;
    for (const Item& item : first.items) {
        // Input padding may hold anything while Encode writes zeros, so the gaps are cleared
        // before comparing. Input beyond the last item read was already cut off by the copy's
        // length.
        std::fill(original.begin() + previousEnd, original.begin() + item.offset, 0);
        previousEnd = item.end;
    }
    FUZZ_CHECK(original == bytes);
    return 0;
}

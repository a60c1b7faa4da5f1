/*
 * Finds a dialog template among a module's resources and reads it in place, field by field, with
 * bounds checks. FindTemplate gives the data and its size; header must succeed once before next
 * yields the items, one per call, until the header's count is used up. The calls share one read
 * position, so they must follow the order of the data. Texts in the results point into the
 * template's own memory and last no longer than it.
 */
#include "dlgtemplate.h"

#include <cstring>

namespace dlgtemplate {

bool Reader::word(WORD& w) noexcept {
    if (size_ - pos_ < sizeof w || pos_ > size_)
        return fail();
    std::memcpy(&w, data_ + pos_, sizeof w);
    pos_ += sizeof w;
    return true;
}

bool Reader::dword(DWORD& d) noexcept {
    if (size_ - pos_ < sizeof d || pos_ > size_)
        return fail();
    std::memcpy(&d, data_ + pos_, sizeof d);
    pos_ += sizeof d;
    return true;
}

bool Reader::field(Field& f) noexcept {
    f = Field();
    WORD first = 0;
    if (!word(first))
        return false;
    if (first == 0xFFFF) {
        f.isOrdinal = true;
        return word(f.ordinal);
    }
    // Steps back over the unit already read, so that the text starts at its first one. The length
    // leaves out the terminator: "OK" gives 2, an empty text 0.
    f.text = reinterpret_cast<const WCHAR*>(data_ + pos_ - sizeof first);
    for (WORD c = first; c != 0; ++f.length) {
        if (!word(c))
            return false;
    }
    return true;
}

bool Reader::header(Header& out) noexcept {
    out = Header();
    WORD x, y, cx, cy;
    if (haveHeader_ || !dword(out.style) || !dword(out.exStyle) || !word(out.cdit) || !word(x) ||
        !word(y) || !word(cx) || !word(cy))
        return fail();
    out.x = static_cast<short>(x);
    out.y = static_cast<short>(y);
    out.cx = static_cast<short>(cx);
    out.cy = static_cast<short>(cy);
    if (!field(out.menu) || !field(out.windowClass) || !field(out.title))
        return fail();
    out.hasFont = (out.style & DS_SETFONT) != 0;
    if (out.hasFont && (!word(out.pointSize) || !field(out.face)))
        return fail();
    haveHeader_ = true;
    remaining_ = out.cdit;
    return true;
}

bool Reader::next(Item& out) noexcept {
    out = Item();
    if (!haveHeader_ || failed_ || remaining_ == 0)
        return false;
    // Items start on a 4-byte boundary counted from the template's start: position 50 becomes 52,
    // and 52 stays.
    const size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
    if (aligned > size_)
        return fail();
    pos_ = aligned;
    out.offset = pos_;
    WORD x, y, cx, cy;
    if (!dword(out.style) || !dword(out.exStyle) || !word(x) || !word(y) || !word(cx) ||
        !word(cy) || !word(out.id) || !field(out.windowClass) || !field(out.title))
        return fail();
    out.x = static_cast<short>(x);
    out.y = static_cast<short>(y);
    out.cx = static_cast<short>(cx);
    out.cy = static_cast<short>(cy);
    const size_t sizeWord = pos_;
    if (!word(out.creationDataSize))
        return fail();
    // The size counts its own word: 6 means the word and four bytes after it, so reading resumes 6
    // bytes past sizeWord. Zero means no data, and the word itself is already passed.
    if (out.creationDataSize != 0) {
        if (out.creationDataSize < sizeof(WORD) || size_ - sizeWord < out.creationDataSize)
            return fail();
        pos_ = sizeWord + out.creationDataSize;
    }
    out.end = pos_;
    --remaining_;
    return true;
}

bool FindTemplate(HMODULE module, LPCWSTR name, WORD language, Resource& out) noexcept {
    out = Resource();
    HRSRC found = FindResourceExW(module, RT_DIALOG, name, language);
    if (found == nullptr)
        return false;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return false;
    out.data = data;
    out.size = SizeofResource(module, found);
    return true;
}

} // namespace dlgtemplate

/*
 * Walks a dialog template held in memory, first the header and then one item per call. Every value
 * goes through read, which checks the bounds, and a fault sets failed_, after which next gives
 * nothing more. After a false result the output may be partly filled.
 */
#include "dlgtemplate.h"

#include <cstring>

namespace dlgtemplate {

// Testing pos_ first keeps the subtraction from wrapping below zero. The copy is by memcpy because
// a value may lie at an unaligned address.
template <typename T> bool Reader::read(T& value) noexcept {
    if (pos_ > size_ || size_ - pos_ < sizeof value)
        return fail();
    std::memcpy(&value, data_ + pos_, sizeof value);
    pos_ += sizeof value;
    return true;
}

bool Reader::field(Field& f) noexcept {
    f = Field();
    WORD first = 0;
    if (!read(first))
        return false;
    if (first == 0xFFFF) {
        f.isOrdinal = true;
        return read(f.ordinal);
    }
    f.text = reinterpret_cast<const WCHAR*>(data_ + pos_ - sizeof first);
    // The length leaves out the terminator: for "OK" the loop reads K, then the zero, and ends
    // with 2.
    for (WORD c = first; c != 0; ++f.length) {
        if (!read(c))
            return false;
    }
    return true;
}

bool Reader::header(Header& out) noexcept {
    out = Header();
    WORD x, y, cx, cy;
    if (haveHeader_ || !read(out.style) || !read(out.exStyle) || !read(out.cdit) || !read(x) ||
        !read(y) || !read(cx) || !read(cy))
        return fail();
    out.x = static_cast<short>(x);
    out.y = static_cast<short>(y);
    out.cx = static_cast<short>(cx);
    out.cy = static_cast<short>(cy);
    if (!field(out.menu) || !field(out.windowClass) || !field(out.title))
        return fail();
    out.hasFont = (out.style & DS_SETFONT) != 0;
    if (out.hasFont && (!read(out.pointSize) || !field(out.face)))
        return fail();
    haveHeader_ = true;
    remaining_ = out.cdit;
    return true;
}

bool Reader::next(Item& out) noexcept {
    out = Item();
    if (!haveHeader_ || failed_ || remaining_ == 0)
        return false;
    // Items start on a multiple of 4 counted from the template's start, so 26 becomes 28 and 28
    // stays.
    const size_t aligned = (pos_ + 3) & ~static_cast<size_t>(3);
    if (aligned > size_)
        return fail();
    pos_ = aligned;
    out.offset = pos_;
    WORD x, y, cx, cy;
    if (!read(out.style) || !read(out.exStyle) || !read(x) || !read(y) || !read(cx) || !read(cy) ||
        !read(out.id) || !field(out.windowClass) || !field(out.title))
        return fail();
    out.x = static_cast<short>(x);
    out.y = static_cast<short>(y);
    out.cx = static_cast<short>(cx);
    out.cy = static_cast<short>(cy);
    const size_t sizeWord = pos_;
    if (!read(out.creationDataSize))
        return fail();
    if (out.creationDataSize != 0) {
        // With the size word at 50 and a size of 6, the item ends at 56. A size of 1 could not
        // even cover its own word.
        if (out.creationDataSize < sizeof(WORD) || size_ - sizeWord < out.creationDataSize)
            return fail();
        pos_ = sizeWord + out.creationDataSize;
    }
    out.end = pos_;
    --remaining_;
    return true;
}

} // namespace dlgtemplate

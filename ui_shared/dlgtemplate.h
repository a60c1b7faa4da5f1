// Reader of the standard dialog template format (DLGTEMPLATE and DLGITEMTEMPLATE items, not
// the extended form). It never reads past the size it is given: a malformed template ends the
// walk with failed() set instead. It takes bytes alone: the resource lookup is in
// dlgtemplate_resource.h.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>

namespace dlgtemplate {

// A variable field: 0xFFFF and a number, or a null-terminated string (empty when length 0).
struct Field {
    bool isOrdinal = false;
    WORD ordinal = 0;
    const WCHAR* text = nullptr; // points into the template, terminated there
    size_t length = 0;
};

struct Header {
    DWORD style = 0;
    DWORD exStyle = 0;
    WORD cdit = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    Field menu, windowClass, title;
    bool hasFont = false; // DS_SETFONT
    WORD pointSize = 0;
    Field face;
};

struct Item {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    Field windowClass, title;
    WORD creationDataSize = 0; // counts its own word when not 0
    size_t offset = 0;         // where the item starts in the template
    size_t end = 0;            // one past its last byte (creation data included)
};

// DS_USEPIXELS: positions and sizes in pixels, not dialog units. The handset's dialog
// manager has it; desktop headers do not.
constexpr DWORD kUsePixels = 0x8000;

// Standard class atoms.
constexpr WORD kButton = 0x0080;
constexpr WORD kEdit = 0x0081;
constexpr WORD kStatic = 0x0082;
constexpr WORD kListBox = 0x0083;
constexpr WORD kScrollBar = 0x0084;
constexpr WORD kComboBox = 0x0085;

class Reader {
  public:
    Reader(const void* data, size_t size) noexcept
        : data_(static_cast<const BYTE*>(data)), size_(data != nullptr ? size : 0) {}

    // Reads the header; call once, before next().
    bool header(Header& out) noexcept;
    // Reads the next of the header's cdit items; false after the last or on a fault.
    bool next(Item& out) noexcept;

    bool failed() const noexcept { return failed_; }
    // Offset just past the last byte read.
    size_t position() const noexcept { return pos_; }

  private:
    template <typename T> bool read(T& value) noexcept;
    bool field(Field& f) noexcept;
    bool fail() noexcept {
        failed_ = true;
        return false;
    }

    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    WORD remaining_ = 0;
    bool haveHeader_ = false;
    bool failed_ = false;
};

} // namespace dlgtemplate

// The call-screen templates of ringmos.dll as the tests see them: read through the library's
// template walker from the module's resources.
#pragma once

#include "ui_shared/dlgtemplate_resource.h"

#include <windows.h>

#include <string>
#include <vector>

namespace layout_model {

constexpr WORD kEnglishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct Control {
    WORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    bool classIsAtom = false;
    WORD classAtom = 0;
    std::wstring className; // empty for an atom
    bool titleIsOrdinal = false;
    std::wstring title;
    WORD creationDataSize = 0;
    size_t end = 0;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    // Wholly outside a cx x cy area, or of no area at all: shows nothing.
    bool parkedIn(int width, int height) const {
        return x >= width || y >= height || x + cx <= 0 || y + cy <= 0;
    }
    bool sameRect(const Control& o) const {
        return x == o.x && y == o.y && cx == o.cx && cy == o.cy;
    }
};

struct Layout {
    dlgtemplate::Header header;
    std::vector<Control> controls;
    size_t size = 0;       // the resource's size
    size_t itemsEnd = 0;   // one past the last item's last byte
    bool complete = false; // every one of cdit items read without a fault

    const Control* find(WORD id) const;
    int indexOf(WORD id) const; // -1 when absent
};

// The module under test: ringmos.dll, loaded once as the phone application loads it.
HMODULE Library();

// Reads template `name` (number or name) of language 1033; false when it is not there.
bool Load(LPCWSTR name, Layout& out);

// "8105" or "IDD_QEX_SIP_URI_PORT" as the resource name to look up.
LPCWSTR ResourceName(const wchar_t* text);

} // namespace layout_model

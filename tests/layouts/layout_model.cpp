/*
 * Turns a dialog template of ringmos.dll into a Layout that tests can search by id. Load finds the
 * resource, reads the header and then copies item after item, so the vector keeps the stored order
 * that indexOf reports. Pointers from find point into that vector and end with it.
 */
#include "layout_model.h"

#include <cwchar>

namespace layout_model {

namespace {

std::wstring Text(const dlgtemplate::Field& f) {
    return f.text != nullptr ? std::wstring(f.text, f.length) : std::wstring();
}

} // namespace

const Control* Layout::find(WORD id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &controls[static_cast<size_t>(i)];
}

int Layout::indexOf(WORD id) const {
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

HMODULE Library() {
    static HMODULE module = LoadLibraryW(L"ringmos.dll");
    return module;
}

bool Load(LPCWSTR name, Layout& out) {
    out = Layout();
    dlgtemplate::Resource resource;
    if (!dlgtemplate::FindTemplate(Library(), name, kEnglishUS, resource))
        return false;
    out.size = resource.size;
    dlgtemplate::Reader reader(resource.data, resource.size);
    // An unreadable header still counts as found: the result is true, with complete left false and
    // no controls.
    if (!reader.header(out.header))
        return true;
    out.itemsEnd = reader.position();
    dlgtemplate::Item item;
    while (reader.next(item)) {
        Control c;
        c.id = item.id;
        c.style = item.style;
        c.exStyle = item.exStyle;
        c.x = item.x;
        c.y = item.y;
        c.cx = item.cx;
        c.cy = item.cy;
        c.classIsAtom = item.windowClass.isOrdinal;
        c.classAtom = item.windowClass.ordinal;
        c.className = Text(item.windowClass);
        c.titleIsOrdinal = item.title.isOrdinal;
        c.title = Text(item.title);
        c.creationDataSize = item.creationDataSize;
        c.end = item.end;
        out.itemsEnd = item.end;
        out.controls.push_back(c);
    }
    // Both conditions matter: the walk must end without a fault and yield as many items as the
    // header announces.
    out.complete = !reader.failed() && out.controls.size() == out.header.cdit;
    return true;
}

LPCWSTR ResourceName(const wchar_t* text) {
    // The first character decides alone: "8105" becomes the integer resource 8105.
    if (text[0] >= L'0' && text[0] <= L'9')
        return MAKEINTRESOURCEW(wcstoul(text, nullptr, 10));
    return text;
}

} // namespace layout_model

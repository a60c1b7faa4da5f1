// Apart from the reader: ringmos.dll finds its templates through its own routines and does not
// carry this lookup, which the host and the tests use.
#include "dlgtemplate_resource.h"

namespace dlgtemplate {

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

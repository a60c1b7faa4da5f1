// Where the template reader's bytes come from: the RT_DIALOG resources of a loaded module.
#pragma once

#include "ui_shared/dlgtemplate.h"

namespace dlgtemplate {

// The bytes of an RT_DIALOG resource of a loaded module (a data-file load too).
struct Resource {
    const void* data = nullptr;
    DWORD size = 0;
};

// Finds template `name` (a number through MAKEINTRESOURCEW, or a name) in `language`; a
// neutral language searches as FindResourceW does. False when the module has no such template.
bool FindTemplate(HMODULE module, LPCWSTR name, WORD language, Resource& out) noexcept;

} // namespace dlgtemplate

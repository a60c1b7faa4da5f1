// The handset's loader binds a resource-only language module to a library's handle, and every
// resource call made with that handle finds the language's templates, menu and strings; desktop
// Win32 binds none. Here the library's resource calls reach the module bound to its handle.
#pragma once

#include <windows.h>

#include <aygshell.h>
#include <commctrl.h>

namespace desktop {

// The module bound to a library's handle. The pick is made at the first call for that handle
// and kept: the file beside the library named after it and the user-interface language
// (ringmos.dll.0407.mui), else the one of the primary language's default (0x0807 finds 0407),
// else English (0409), each passed over unless it loads as a module that holds every page
// template. Without one the handle stands for itself, as does any handle that names no module
// file (a data-file load, a test's own templates). The modules bound are released when the
// library is unloaded, by the runtime's exit-time destruction; what was bound is told through
// OutputDebugStringW.
HINSTANCE ResourceModule(HINSTANCE library) noexcept;

// The resource calls of the library, made with its handle.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) noexcept;
// A text into a buffer of its own size, cleared first: a missing text leaves it empty, a
// longer one is cut to one character less than the buffer.
template <size_t N> int LoadText(HINSTANCE instance, UINT id, wchar_t (&buffer)[N]) noexcept {
    static_assert(N > 0 && N <= 0x7FFFFFFF, "a buffer LoadStringW can be given");
    for (wchar_t& c : buffer)
        c = L'\0';
    return desktop::LoadStringW(instance, id, buffer, static_cast<int>(N));
}
HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type) noexcept;
HGLOBAL LoadResource(HINSTANCE instance, HRSRC found) noexcept;
DWORD SizeofResource(HINSTANCE instance, HRSRC found) noexcept;
BOOL SHCreateMenuBar(SHMENUBARINFO* info) noexcept;
// Desktop comctl32 shows an empty sheet that no close or cancel ends when a page template
// cannot be loaded: such a sheet is not opened and the call answers -1, as a failed sheet does.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) noexcept;

} // namespace desktop

/*
 * Takes a library's strings, dialogs and menus from a separate language module beside it, loaded
 * as data. The wrappers at the end stand in for platform calls of the same name and pass the
 * caller's instance through ResourceModule, which swaps it for the bound module. The first request
 * for a library makes the binding, under a lock, and later requests reuse it. Where no language
 * module fits, the library is bound to itself, so callers need not handle that case.
 */
#include "language.h"

#include "handles.h"
#include "resources/resource_ids.h"

#include <cstring>

namespace desktop {

namespace {

// The templates no sheet may open without; a module lacking one is not bound.
constexpr WORD kPageTemplates[] = {IDD_OPTIONS_WIDE,   IDD_OPTIONS_TALL, IDD_SERVICES_WIDE,
                                   IDD_SERVICES_TALL,  IDD_ABOUT_WIDE,   IDD_ABOUT_TALL,
                                   IDD_FORWARDING_PAGE};
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// Maps the file for its resources alone; none of its code runs.
constexpr DWORD kDataFileLoad = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
// Room for ".0407.mui" after the library's path.
constexpr int kSuffixChars = 9;
constexpr int kMaxPages = 8;

// A null library marks a free slot. Once it is set, bound is either the library itself or the
// handle that module owns.
struct Binding {
    HINSTANCE library = nullptr;
    HINSTANCE bound = nullptr;
    handles::Module module;
};

// One library in the desktop build; a few more for the tests, which bind the library's file
// from a program that carries the same code.
Binding g_bindings[4];
// Held while Bind loads files, so two threads cannot bind one library twice. It is not recursive:
// nothing called from Bind may call ResourceModule or the wrappers below.
SRWLOCK g_bindingLock = SRWLOCK_INIT;

bool HasTemplate(HMODULE module, LPCWSTR name) noexcept {
    // The leading :: matters: the plain name would find this namespace's wrapper, which takes the
    // lock already held during Bind.
    const HRSRC found = ::FindResourceW(module, name, RT_DIALOG);
    if (found == nullptr)
        return false;
    const HGLOBAL loaded = ::LoadResource(module, found);
    return loaded != nullptr && LockResource(loaded) != nullptr &&
           ::SizeofResource(module, found) >= sizeof(DLGTEMPLATE);
}

// A file's name and a number, on the debug channel.
void Tell(const wchar_t* format, const wchar_t* file, UINT number) noexcept {
    // Each format must take a string first and a number second.
    wchar_t text[2 * MAX_PATH];
    wsprintfW(text, format, file, number);
    OutputDebugStringW(text);
}

// The module for one language loaded as data, or null when its file is missing, is no module
// or lacks a page template; `path` receives the file's name.
HMODULE LoadLanguage(const wchar_t* library, LANGID language, wchar_t* path) noexcept {
    // For a library x.dll and language 0x0407 this gives x.dll.0407.mui.
    wsprintfW(path, L"%s.%04X.mui", library, language);
    handles::Module module(LoadLibraryExW(path, nullptr, kDataFileLoad));
    if (!module)
        return nullptr;
    // One missing template rejects the whole module; the local owner then unloads it on return.
    for (const WORD id : kPageTemplates) {
        if (!HasTemplate(module.get(), MAKEINTRESOURCEW(id))) {
            Tell(L"ringmos: %s lacks page template %u: passed over\n", path, id);
            return nullptr;
        }
    }
    return module.release();
}

// The library is bound to itself first, so each early return leaves a usable binding. A failed
// search is not repeated, because the slot is taken from then on.
void Bind(Binding& binding, HINSTANCE library) noexcept {
    binding.library = library;
    binding.bound = library;
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(library, path, MAX_PATH);
    // At most 250 characters pass; with the 9 of the suffix and the final null they fill 260
    // exactly. A truncated name comes back as MAX_PATH and is refused too.
    if (length == 0 || length >= MAX_PATH - kSuffixChars)
        return;
    const LANGID wanted = GetUserDefaultUILanguage();
    // Swiss German, 0x0807, tries 0807, then 0407, then 0409. For British English, 0x0809, the
    // last two are both 0409 and the repeat is skipped.
    const LANGID candidates[] = {
        wanted, static_cast<LANGID>(MAKELANGID(PRIMARYLANGID(wanted), SUBLANG_DEFAULT)), kEnglish};
    for (size_t i = 0; i < sizeof candidates / sizeof candidates[0]; ++i) {
        const LANGID language = candidates[i];
        if ((i > 0 && language == candidates[i - 1]) || (i > 1 && language == candidates[0]))
            continue;
        wchar_t file[MAX_PATH];
        binding.module.reset(LoadLanguage(path, language, file));
        if (binding.module) {
            binding.bound = binding.module.get();
            // Both messages print the wanted language; the one really loaded shows in the file
            // name.
            Tell(language == wanted ? L"ringmos: %s bound for language %04X\n"
                                    : L"ringmos: %s bound for language %04X, which has no module\n",
                 file, wanted);
            return;
        }
    }
    Tell(L"ringmos: beside %s no language module for %04X nor English: its own resources "
         L"stand\n",
         path, wanted);
}

} // namespace

HINSTANCE ResourceModule(HINSTANCE library) noexcept {
    if (library == nullptr)
        return nullptr;
    AcquireSRWLockExclusive(&g_bindingLock);
    HINSTANCE bound = library;
    for (Binding& binding : g_bindings) {
        if (binding.library == library) {
            bound = binding.bound;
            break;
        }
        // Slots fill in order and are not freed, so the first empty one proves the library is new.
        // With all four taken, a fifth library gets its own handle back.
        if (binding.library == nullptr) {
            Bind(binding, library);
            bound = binding.bound;
            break;
        }
    }
    ReleaseSRWLockExclusive(&g_bindingLock);
    return bound;
}

// There is no fallback for single strings: an id the bound module lacks gives 0, even if the
// library has it.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) noexcept {
    return ::LoadStringW(ResourceModule(instance), id, buffer, capacity);
}

HRSRC FindResourceW(HINSTANCE instance, LPCWSTR name, LPCWSTR type) noexcept {
    return ::FindResourceW(ResourceModule(instance), name, type);
}

// The handle must come from FindResourceW with the same instance, so that both calls reach the
// same module.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC found) noexcept {
    return ::LoadResource(ResourceModule(instance), found);
}

DWORD SizeofResource(HINSTANCE instance, HRSRC found) noexcept {
    return ::SizeofResource(ResourceModule(instance), found);
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) noexcept {
    if (info == nullptr)
        return ::SHCreateMenuBar(nullptr);
    // Works on a copy to leave the caller's hInstRes alone; hwndMB is a result and is copied back.
    SHMENUBARINFO resolved = *info;
    resolved.hInstRes = ResourceModule(info->hInstRes);
    const BOOL made = ::SHCreateMenuBar(&resolved);
    info->hwndMB = resolved.hwndMB;
    return made;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) noexcept {
    // Without this flag the header carries handles of pages already created, whose templates can
    // no longer be redirected.
    if (header == nullptr || !(header->dwFlags & PSH_PROPSHEETPAGE))
        return ::PropertySheetW(header);
    if (header->nPages > kMaxPages)
        return -1;
    PROPSHEETHEADERW resolved = {};
    // A 40-byte header fills only the first 40 bytes and the rest stays zero; dwSize keeps the
    // caller's value.
    std::memcpy(&resolved, header,
                header->dwSize < sizeof resolved ? header->dwSize : sizeof resolved);
    resolved.hInstance = ResourceModule(header->hInstance);
    PROPSHEETPAGEW_V1 pages[kMaxPages] = {};
    const BYTE* next = reinterpret_cast<const BYTE*>(header->ppsp);
    for (UINT i = 0; i < header->nPages; ++i) {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(next);
        // A page shorter than the version-1 structure is refused, a longer one cut to it. The
        // local dwSize must match the local array, while the step through the caller's array uses
        // the caller's size.
        if (page->dwSize < sizeof pages[i])
            return -1;
        std::memcpy(&pages[i], page, sizeof pages[i]);
        pages[i].dwSize = sizeof pages[i];
        next += page->dwSize;
        // Such a page brings its template in memory, so there is no module to resolve or check.
        if (pages[i].dwFlags & PSP_DLGINDIRECT)
            continue;
        pages[i].hInstance = ResourceModule(page->hInstance);
        if (!HasTemplate(pages[i].hInstance, pages[i].pszTemplate)) {
            OutputDebugStringW(L"ringmos: a page template cannot be loaded: the sheet is not "
                               L"opened\n");
            return -1;
        }
    }
    resolved.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(pages);
    return ::PropertySheetW(&resolved);
}

} // namespace desktop

// Modules with a known import table, for the import check's own test: import_seed.dll imports
// GetTickCount and MessageBeep by name; ordinal_seed.dll GetTickCount by name and ordinal 7 of
// seed_ordinals.dll, which is never loaded.
#include <windows.h>

#ifdef SEED_BY_ORDINAL
extern "C" int WINAPI SeedByOrdinal();
#endif

// The loader's entry under its default name: no C runtime, so that nothing else is imported.
extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE, DWORD, LPVOID) {
#ifdef SEED_BY_ORDINAL
    return GetTickCount() != 0 && SeedByOrdinal() != 0;
#else
    return GetTickCount() != 0 && MessageBeep(MB_OK);
#endif
}

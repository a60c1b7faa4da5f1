// The handset shell library's functions that ringmos uses, with their handset signatures and
// structures.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <stddef.h>

extern "C" {

// SHInitDialog
typedef struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020
#define SHIDIF_WANTSCROLLBAR 0x0040

// SHCreateMenuBar
typedef struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
} SHMENUBARINFO, *PSHMENUBARINFO;

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

// SHDoneButton
#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002
#define SHDB_SHOWCANCEL 0x0004

// GetOpenFileNameEx
typedef struct OPENFILENAMEEX {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    DWORD dwSortOrder;
    DWORD ExFlags;
} OPENFILENAMEEX, *LPOPENFILENAMEEX;

#define OFN_EXFLAG_DETAILSVIEW 0x00000001
#define OFN_EXFLAG_THUMBNAILVIEW 0x00000002

#ifdef __cplusplus
static_assert(sizeof(SHINITDLGINFO) == 12, "SHINITDLGINFO");
static_assert(sizeof(SHMENUBARINFO) == 36, "SHMENUBARINFO");
static_assert(offsetof(SHMENUBARINFO, hwndMB) == 28, "SHMENUBARINFO.hwndMB");
static_assert(sizeof(OPENFILENAMEEX) == 84, "OPENFILENAMEEX");
static_assert(offsetof(OPENFILENAMEEX, Flags) == 52, "OPENFILENAMEEX.Flags");
static_assert(offsetof(OPENFILENAMEEX, ExFlags) == 80, "OPENFILENAMEEX.ExFlags");
#endif

// Sizes the dialog to the screen as its flags ask; TRUE on success.
BOOL WINAPI SHInitDialog(PSHINITDLGINFO info);
// A menu bar from the menu resource nToolBarId; its commands reach the active page when the
// parent is a property sheet. TRUE on success.
BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info);
BOOL WINAPI SHDoneButton(HWND window, DWORD state);
// TRUE with the chosen path in lpstrFile; FALSE when cancelled.
BOOL WINAPI GetOpenFileNameEx(LPOPENFILENAMEEX request);
// S_OK and the value when the value is a 4-byte REG_DWORD; an error HRESULT otherwise.
HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value);
// A bitmap loaded from a BMP file, or null.
HBITMAP WINAPI SHLoadDIBitmap(LPCWSTR fileName);
}

// The control functions through which tests and the host script the shell library stand-in.
#pragma once

#include "aygshell.h"

extern "C" {

// Answers are queued and each used by one GetOpenFileNameEx call; without a queued
// answer the stand-in shows the desktop's own picker.
void WINAPI AygStub_QueuePickerAnswer(LPCWSTR path, BOOL chosen);
void WINAPI AygStub_ClearPickerAnswers(void);
// The last request as GetOpenFileNameEx saw it (title copied into title, 260 characters).
UINT WINAPI AygStub_PickerCalls(OPENFILENAMEEX* lastRequest, LPWSTR title);
// The last SHDoneButton state given for the window, 0 when none.
DWORD WINAPI AygStub_DoneButtonState(HWND window);
// What the handset shell does when the user taps the title bar's Done button.
BOOL WINAPI AygStub_PressDone(HWND window);
// The last SHInitDialog flags given for the window, 0 when none.
DWORD WINAPI AygStub_InitDialogFlags(HWND window);
// How many of the bitmaps SHLoadDIBitmap handed out are still alive (not yet deleted).
UINT WINAPI AygStub_LiveBitmaps(void);
}

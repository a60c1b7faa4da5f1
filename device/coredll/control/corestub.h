// The control functions through which tests and the host script the kernel stand-in's emulated
// devices.
#pragma once

#include "coredll.h"

extern "C" {

typedef struct CoreStubLedEntry {
    DWORD timeMs; // milliseconds since the stand-in was loaded
    DWORD words[5];
} CoreStubLedEntry;

void WINAPI CoreStub_SetBattery(BYTE percent, BYTE flag, BYTE backupPercent, BYTE backupFlag,
                                BOOL readFails);
LONG WINAPI CoreStub_IdleResetCount(void);
void WINAPI CoreStub_SetSip(DWORD flags, const RECT* visibleDesktop, const RECT* sipRect);
void WINAPI CoreStub_SetLedPresent(BOOL present);
// Each LED command takes this long inside the driver, as a slow or stuck driver would.
void WINAPI CoreStub_SetLedDelay(DWORD milliseconds);
// Copies up to capacity commands, oldest first; returns how many were logged (at most 8192,
// later ones are taken but not logged).
UINT WINAPI CoreStub_LedLog(CoreStubLedEntry* entries, UINT capacity);
// Waits, without polling, until at least count commands are logged; FALSE after timeoutMs.
// One waiter at a time.
BOOL WINAPI CoreStub_WaitLedLog(UINT count, DWORD timeoutMs);
// Only while no LED command is being sent.
void WINAPI CoreStub_LedClearLog(void);
LONG WINAPI CoreStub_LedOpenHandles(void);
}

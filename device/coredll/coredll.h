// The handset kernel's functions that ringmos uses, with their handset signatures.
#pragma once

#include <windows.h>

extern "C" {

typedef struct SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    // Runs from 0 to 100, with 255 for an unknown charge, so a reader tests for 255 before
    // treating it as a percentage.
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;
    DWORD BatteryFullLifeTime;
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
} SYSTEM_POWER_STATUS_EX;

typedef struct SIPINFO {
    // The caller sets this to sizeof(SIPINFO) before calling SipGetInfo, which recognises the
    // structure by its size.
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO;

#define SIPF_ON 0x00000001

BOOL WINAPI GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL update);
void WINAPI SystemIdleTimerReset(void);
BOOL WINAPI SipGetInfo(SIPINFO* info);
}

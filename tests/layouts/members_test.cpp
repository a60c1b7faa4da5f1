// The templates given control by control: every item in order, with its class, style,
// position and size, as the layout tables give them. A table of several templates holds a
// column for each; a dash there (kAbsent) is a control that template does not hold.
#include "layout_model.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

using namespace layout_model;

namespace {

// The control styles, by the words the tables use.
constexpr DWORD kVisible = 0x50000000;
constexpr DWORD kHidden = 0x40000000;
constexpr DWORD kVisibleTabStop = 0x50010000;
constexpr DWORD kOwnerDraw = 0x5000000B;
constexpr DWORD kHiddenOwnerDraw = 0x4000000B;
constexpr DWORD kPushButton = 0x50010000;   // visible, tab stop, push button
constexpr DWORD kGroupRight = 0x50020002;   // Static: visible, group, right
constexpr DWORD kGroupLeft = 0x50020000;    // Static: visible, group, left
constexpr DWORD kLeft = 0x50000000;         // Static: visible, left
constexpr DWORD kHiddenLeft = 0x40000000;   // Static: hidden, left
constexpr DWORD kHiddenBitmap = 0x4000000E; // Static: hidden, bitmap
constexpr DWORD kDropDownList = 0x50200003; // ComboBox: visible, vertical scroll, drop-down
constexpr DWORD kListView = 0x5081480D;     // list view: visible, tab stop, border, 0x480D
constexpr DWORD kEditField = 0x50810080;    // Edit: visible, tab stop, border, auto scroll

struct Item {
    WORD id;
    const wchar_t* cls;
    DWORD style;
    short x, y, cx, cy;
};

struct Cell {
    short x, y, cx, cy;
    bool held = true;
};
constexpr Cell kAbsent = {0, 0, 0, 0, false};

template <size_t N> struct FamilyItem {
    WORD id;
    const wchar_t* cls;
    DWORD style;
    Cell cells[N];
};

// clang-format off
// Keypad dialers: the full item list of 8105 (240 x 320).
const Item k8105[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 237, 23},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 150, 23},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 157, 4, 80, 17},
    {23022, L"MS_PHONE_CALLSTATE", kVisible, 6, 25, 130, 18},
    {23007, L"MS_PHONE_ELAPSEDTIME", kVisible, 137, 25, 60, 18},
    {23003, L"MS_PHONE_CALLERIDINFO", kVisible, 6, 49, 194, 28},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kHidden, 200, 25, 36, 52},
    {23002, L"MS_PHONE_ACCUMULATOR", kVisibleTabStop, 6, 85, 153, 27},
    {23041, L"MS_PHONE_BUTTON", kVisible, 8, 119, 70, 32},
    {23042, L"MS_PHONE_BUTTON", kVisible, 85, 119, 70, 32},
    {23043, L"MS_PHONE_BUTTON", kVisible, 162, 119, 70, 32},
    {23044, L"MS_PHONE_BUTTON", kVisible, 8, 157, 70, 32},
    {23045, L"MS_PHONE_BUTTON", kVisible, 85, 157, 70, 32},
    {23046, L"MS_PHONE_BUTTON", kVisible, 162, 157, 70, 32},
    {23047, L"MS_PHONE_BUTTON", kVisible, 8, 195, 70, 32},
    {23048, L"MS_PHONE_BUTTON", kVisible, 85, 195, 70, 32},
    {23049, L"MS_PHONE_BUTTON", kVisible, 162, 195, 70, 32},
    {23051, L"MS_PHONE_BUTTON", kVisible, 8, 233, 70, 32},
    {23050, L"MS_PHONE_BUTTON", kVisible, 85, 233, 70, 32},
    {23052, L"MS_PHONE_BUTTON", kVisible, 162, 233, 70, 32},
    {23001, L"MS_PHONE_BUTTON", kVisible, 162, 81, 70, 32},
    {23012, L"MS_PHONE_BUTTON", kVisible, 8, 81, 70, 32},
    {23011, L"MS_PHONE_BUTTON", kVisible, 85, 81, 70, 32},
    {3001, L"Button", kOwnerDraw, 163, 195, 71, 28},
    {23014, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {3002, L"QEX_SMARTDIAL_PLACEHOLDER", kVisible, -100, -100, 1, 1},
    {23029, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23030, L"MS_PHONE_BUTTON", kVisible, 241, 321, 90, 27},
    {3021, L"Button", kOwnerDraw, 200, 0, 16, 16},
    {3022, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3024, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3023, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3025, L"Button", kOwnerDraw, 220, 0, 17, 17},
};
// Banner dialers: the full item list of 8114 (240 x 320).
const Item k8114[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 228, 17},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 110, 17},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 140, 0, 96, 17},
    {23022, L"MS_PHONE_CALLSTATE", kHidden, 6, 25, 123, 18},
    {23007, L"MS_PHONE_ELAPSEDTIME", kHidden, 133, 25, 60, 18},
    {23003, L"MS_PHONE_CALLERIDINFO", kHidden, 6, 49, 187, 28},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kHidden, 197, 25, 39, 52},
    {23062, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23002, L"MS_PHONE_ACCUMULATOR", kVisible, 999, 1020, 155, 27},
    {3012, L"Static", kGroupRight, 0, 0, 240, 87},
    {23041, L"MS_PHONE_BUTTON", kVisible, 6, 124, 43, 28},
    {23042, L"MS_PHONE_BUTTON", kVisible, 59, 124, 43, 28},
    {23043, L"MS_PHONE_BUTTON", kVisible, 112, 124, 43, 28},
    {23044, L"MS_PHONE_BUTTON", kVisible, 6, 161, 43, 28},
    {23045, L"MS_PHONE_BUTTON", kVisible, 59, 161, 43, 28},
    {23046, L"MS_PHONE_BUTTON", kVisible, 112, 161, 43, 28},
    {23047, L"MS_PHONE_BUTTON", kVisible, 6, 198, 43, 28},
    {23048, L"MS_PHONE_BUTTON", kVisible, 59, 198, 43, 28},
    {23049, L"MS_PHONE_BUTTON", kVisible, 112, 198, 43, 28},
    {23051, L"MS_PHONE_BUTTON", kVisible, 6, 235, 43, 28},
    {23050, L"MS_PHONE_BUTTON", kVisible, 59, 235, 43, 28},
    {23052, L"MS_PHONE_BUTTON", kVisible, 112, 235, 43, 28},
    {23001, L"MS_PHONE_BUTTON", kVisible, 160, 237, 80, 31},
    {23012, L"MS_PHONE_BUTTON", kVisible, 163, 119, 71, 28},
    {23011, L"MS_PHONE_BUTTON", kVisible, 0, 237, 80, 31},
    {3001, L"Button", kOwnerDraw, 80, 237, 80, 31},
    {23014, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23029, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23030, L"MS_PHONE_BUTTON", kVisible, 241, 321, 90, 27},
    {3021, L"Button", kOwnerDraw, 200, 0, 16, 16},
    {3022, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3023, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3024, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3025, L"Button", kOwnerDraw, 220, 0, 17, 17},
};
// Smart-dial dialers: the full item list of 8132 (480 x 800).
const Item k8132[] = {
    {3019, L"Static", kHiddenLeft, 6, 0, 400, 32},
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 400, 32},
    {23010, L"MS_PHONE_BRANDING", kVisible, 18, 0, 220, 32},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 210, 0, 128, 32},
    {23022, L"MS_PHONE_CALLSTATE", kHidden, 999, 999, 1, 1},
    {23007, L"MS_PHONE_ELAPSEDTIME", kHidden, 999, 999, 1, 1},
    {23003, L"MS_PHONE_CALLERIDINFO", kHidden, 999, 999, 1, 1},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kHidden, 197, 25, 39, 52},
    {23062, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23002, L"MS_PHONE_ACCUMULATOR", kVisible, 999, 1020, 155, 27},
    {3012, L"Static", kGroupRight, 0, 0, 404, 83},
    {3016, L"Static", kHiddenLeft, 0, 342, 480, 264},
    {3017, L"Static", kHiddenLeft, 0, 604, 480, 96},
    {23061, L"MS_PHONE_SMARTDIAL", kVisibleTabStop, 0, 83, 506, 268},
    {3018, L"QEX_HTML_CONTAINER", kVisible, 0, 83, 480, 268},
    {23041, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23042, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23043, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23044, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23045, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23046, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23047, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23048, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23049, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23051, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23050, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23052, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {23001, L"MS_PHONE_BUTTON", kVisible, 404, 0, 76, 83},
    {23012, L"MS_PHONE_BUTTON", kVisible, 640, 119, 71, 28},
    {23011, L"MS_PHONE_BUTTON", kVisible, 640, 224, 160, 62},
    {23027, L"MS_PHONE_BUTTON", kVisible, 0, 0, 0, 0},
    {3001, L"Button", kOwnerDraw, 640, 224, 160, 62},
    {23014, L"MS_PHONE_BUTTON", kVisible, 640, 233, 71, 28},
    {23029, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23030, L"MS_PHONE_BUTTON", kVisible, 95, 600, 290, 89},
    {3021, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3022, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3023, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3024, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3025, L"Button", kOwnerDraw, 999, 0, 32, 32},
};
// Button dialers: the full item list of 22530 (240 x 320).
const Item k22530[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 228, 23},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 110, 21},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 140, 4, 96, 17},
    {23022, L"MS_PHONE_CALLSTATE", kHidden, 6, 25, 123, 18},
    {23007, L"MS_PHONE_ELAPSEDTIME", kHidden, 133, 25, 60, 18},
    {23003, L"MS_PHONE_CALLERIDINFO", kHidden, 6, 49, 187, 28},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kHidden, 197, 25, 39, 52},
    {23062, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23002, L"MS_PHONE_ACCUMULATOR", kVisible, 0, 21, 155, 27},
    {3012, L"Static", kGroupRight, 0, 0, 240, 87},
    {3014, L"Button", kOwnerDraw, 1, 83, 478, 77},
    {3016, L"Static", kHiddenBitmap, 0, 150, 480, 386},
    {23041, L"MS_PHONE_BUTTON", kVisible, 6, 124, 43, 28},
    {23042, L"MS_PHONE_BUTTON", kVisible, 59, 124, 43, 28},
    {23043, L"MS_PHONE_BUTTON", kVisible, 112, 124, 43, 28},
    {23044, L"MS_PHONE_BUTTON", kVisible, 6, 161, 43, 28},
    {23045, L"MS_PHONE_BUTTON", kVisible, 59, 161, 43, 28},
    {23046, L"MS_PHONE_BUTTON", kVisible, 112, 161, 43, 28},
    {23047, L"MS_PHONE_BUTTON", kVisible, 6, 198, 43, 28},
    {23048, L"MS_PHONE_BUTTON", kVisible, 59, 198, 43, 28},
    {23049, L"MS_PHONE_BUTTON", kVisible, 112, 198, 43, 28},
    {23051, L"MS_PHONE_BUTTON", kVisible, 6, 235, 43, 28},
    {23050, L"MS_PHONE_BUTTON", kVisible, 59, 235, 43, 28},
    {23052, L"MS_PHONE_BUTTON", kVisible, 112, 235, 43, 28},
    {23001, L"MS_PHONE_BUTTON", kVisible, 163, 81, 71, 28},
    {23012, L"MS_PHONE_BUTTON", kVisible, 163, 119, 71, 28},
    {23011, L"MS_PHONE_BUTTON", kVisible, 163, 157, 71, 28},
    {3001, L"Button", kOwnerDraw, 163, 195, 71, 28},
    {23014, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23029, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23030, L"MS_PHONE_BUTTON", kVisible, 241, 321, 90, 27},
    {3021, L"Button", kOwnerDraw, 200, 0, 16, 16},
    {3022, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3023, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3024, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3025, L"Button", kOwnerDraw, 220, 0, 17, 17},
    {23027, L"MS_PHONE_BUTTON", kVisible, 999, 999, 0, 0},
};
// The square dialer 22511 (240 x 240), the only member.
const Item k22511[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 228, 23},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 150, 23},
    {23009, L"MS_PHONE_STATUSICONS", kVisible, 157, 4, 80, 17},
    {23002, L"MS_PHONE_ACCUMULATOR", kVisibleTabStop, 6, 29, 228, 27},
    {23041, L"MS_PHONE_BUTTON", kVisible, 6, 58, 43, 28},
    {23042, L"MS_PHONE_BUTTON", kVisible, 59, 58, 43, 28},
    {23043, L"MS_PHONE_BUTTON", kVisible, 112, 58, 43, 28},
    {23044, L"MS_PHONE_BUTTON", kVisible, 6, 90, 43, 28},
    {23045, L"MS_PHONE_BUTTON", kVisible, 59, 90, 43, 28},
    {23046, L"MS_PHONE_BUTTON", kVisible, 112, 90, 43, 28},
    {23047, L"MS_PHONE_BUTTON", kVisible, 6, 122, 43, 28},
    {23048, L"MS_PHONE_BUTTON", kVisible, 59, 122, 43, 28},
    {23049, L"MS_PHONE_BUTTON", kVisible, 112, 122, 43, 28},
    {23051, L"MS_PHONE_BUTTON", kVisible, 6, 154, 43, 28},
    {23050, L"MS_PHONE_BUTTON", kVisible, 59, 154, 43, 28},
    {23052, L"MS_PHONE_BUTTON", kVisible, 112, 154, 43, 28},
    {23001, L"MS_PHONE_BUTTON", kVisible, 163, 58, 71, 28},
    {23012, L"MS_PHONE_BUTTON", kVisible, 163, 90, 71, 28},
    {23011, L"MS_PHONE_BUTTON", kVisible, 163, 122, 71, 28},
    {23014, L"MS_PHONE_BUTTON", kVisible, 163, 154, 71, 28},
};
// In-call layouts: the full item list of 22500 (240 x 320).
const Item k22500[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 237, 23},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 150, 23},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 157, 4, 80, 17},
    {23022, L"MS_PHONE_CALLSTATE", kVisible, 6, 25, 123, 18},
    {23007, L"MS_PHONE_ELAPSEDTIME", kVisible, 133, 25, 60, 18},
    {23003, L"MS_PHONE_CALLERIDINFO", kVisible, 6, 49, 114, 28},
    {23026, L"MS_PHONE_CALLERLIST", kVisible, 6, 86, 228, 55},
    {23053, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kVisible, 197, 25, 39, 52},
    {23033, L"MS_PHONE_ACCUMULATOR", kVisibleTabStop, 120, 49, 114, 27},
    {3054, L"Button", kOwnerDraw, 320, 320, 0, 0},
    {3055, L"Static", kLeft, 320, 320, 0, 0},
    {3056, L"Static", kLeft, 320, 320, 0, 0},
    {3053, L"Static", kGroupLeft, 320, 320, 0, 0},
    {23016, L"MS_PHONE_BUTTON", kVisible, 6, 195, 71, 28},
    {23031, L"MS_PHONE_BUTTON", kVisible, 83, 195, 71, 28},
    {23013, L"MS_PHONE_BUTTON", kVisible, 163, 195, 71, 28},
    {23014, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23029, L"MS_PHONE_BUTTON", kVisible, 163, 233, 71, 28},
    {23030, L"MS_PHONE_BUTTON", kVisible, 163, 195, 71, 28},
    {23012, L"MS_PHONE_BUTTON", kVisible, 80, 231, 80, 37},
    {23027, L"MS_PHONE_BUTTON", kVisible, 83, 233, 71, 28},
    {23015, L"MS_PHONE_BUTTON", kVisible, 6, 233, 71, 28},
    {6512, L"Button", kHiddenOwnerDraw, 0, 194, 240, 74},
    {3010, L"Button", kOwnerDraw, 163, 157, 71, 28},
    {3007, L"Button", kOwnerDraw, 3, 233, 30, 28},
    {3003, L"Button", kOwnerDraw, 35, 233, 30, 28},
    {3004, L"Button", kOwnerDraw, 67, 233, 30, 28},
    {3005, L"Button", kOwnerDraw, 99, 233, 30, 28},
    {3006, L"Button", kOwnerDraw, 131, 233, 30, 28},
    {3009, L"Button", kOwnerDraw, 163, 195, 71, 28},
    {3008, L"ComboBox", kDropDownList, 0, 0, 60, 100},
    {3021, L"Button", kOwnerDraw, 200, 0, 16, 16},
    {3022, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3023, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3024, L"Button", kOwnerDraw, 220, 0, 16, 16},
    {3025, L"Button", kOwnerDraw, 220, 0, 17, 17},
    {3013, L"Button", kOwnerDraw, 999, 999, 0, 0},
};
// In-call layouts: the full item list of 8134 (800 x 480).
const Item k8134[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 318, 32},
    {23010, L"MS_PHONE_BRANDING", kVisible, 6, 0, 276, 32},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 475, 0, 160, 32},
    {23022, L"MS_PHONE_CALLSTATE", kVisible, 0, 0, 1, 1},
    {23007, L"MS_PHONE_ELAPSEDTIME", kVisible, 0, 0, 1, 1},
    {23003, L"MS_PHONE_CALLERIDINFO", kVisible, 999, 999, 1, 1},
    {23033, L"MS_PHONE_ACCUMULATOR", kVisible, 999, 999, 1, 1},
    {23026, L"MS_PHONE_CALLERLIST", kVisible, 999, 999, 1, 1},
    {23053, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23008, L"MS_PHONE_CONTACTPICTURE", kVisible, 999, 999, 1, 1},
    {23016, L"MS_PHONE_BUTTON", kVisible, 488, 60, 152, 95},
    {23031, L"MS_PHONE_BUTTON", kVisible, 488, 164, 152, 95},
    {23013, L"MS_PHONE_BUTTON", kVisible, 336, 60, 152, 95},
    {23014, L"MS_PHONE_BUTTON", kVisible, 15, 280, 304, 90},
    {23027, L"MS_PHONE_BUTTON", kVisible, 488, 268, 152, 95},
    {23015, L"MS_PHONE_BUTTON", kVisible, 336, 268, 152, 95},
    {23012, L"MS_PHONE_BUTTON", kVisible, 1213, 1157, 107, 58},
    {23029, L"MS_PHONE_BUTTON", kVisible, 999, 999, 1, 1},
    {23030, L"MS_PHONE_BUTTON", kVisible, 999, 999, 1, 1},
    {3010, L"Button", kOwnerDraw, 336, 164, 152, 95},
    {3007, L"Button", kOwnerDraw, -1000, -1000, 40, 27},
    {3003, L"Button", kOwnerDraw, 492, 56, 137, 87},
    {3004, L"Button", kOwnerDraw, -1000, -1000, 160, 48},
    {3005, L"Button", kOwnerDraw, 492, 170, 137, 87},
    {3006, L"Button", kOwnerDraw, 492, 282, 137, 87},
    {3009, L"Button", kOwnerDraw, 428, 264, 214, 58},
    {3008, L"ComboBox", kDropDownList, 0, 0, 60, 100},
    {3021, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3022, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3024, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3023, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3025, L"Button", kOwnerDraw, 999, 0, 32, 32},
};
// Compact in-call layouts: the full item list of 8130 (800 x 480).
const Item k8130[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 318, 32},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 664, 0, 128, 32},
    {23022, L"MS_PHONE_CALLSTATE", kVisible, 999, 999, 203, 18},
    {23007, L"MS_PHONE_ELAPSEDTIME", kVisible, 999, 999, 60, 18},
    {23026, L"MS_PHONE_CALLERLIST", kVisible, 999, 999, 1, 1},
    {23003, L"MS_PHONE_CALLERIDINFO", kVisible, 999, 999, 130, 28},
    {23033, L"MS_PHONE_ACCUMULATOR", kVisibleTabStop, 999, 999, 308, 27},
    {23053, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23014, L"MS_PHONE_BUTTON", kVisible, 999, 999, 304, 90},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {3008, L"ComboBox", kDropDownList, 0, 0, 60, 100},
    {3021, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3022, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3024, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3023, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3025, L"Button", kOwnerDraw, 999, 0, 32, 32},
};
// Compact in-call layouts: the full item list of 8131 (480 x 800).
const Item k8131[] = {
    {23057, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23056, L"MS_PHONE_INVALIDPHONE", kVisible, 6, 0, 237, 32},
    {23009, L"CUST_PHONE_STATUSICONS", kVisible, 280, 0, 192, 32},
    {23022, L"MS_PHONE_CALLSTATE", kHidden, 999, 999, 246, 36},
    {23007, L"MS_PHONE_ELAPSEDTIME", kHidden, 999, 999, 120, 36},
    {23026, L"MS_PHONE_CALLERLIST", kVisible, 999, 999, 1, 1},
    {23053, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23038, L"MS_PHONE_LAYOUTHELPER", kHidden, -1, 0, 0, 0},
    {23014, L"MS_PHONE_BUTTON", kVisible, 999, 999, 304, 90},
    {23033, L"MS_PHONE_ACCUMULATOR", kVisibleTabStop, 999, 999, 456, 54},
    {3008, L"ComboBox", kDropDownList, 0, 0, 60, 100},
    {3021, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3022, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3024, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3023, L"Button", kOwnerDraw, 999, 0, 32, 32},
    {3025, L"Button", kOwnerDraw, 999, 0, 32, 32},
};
// Incoming-call layouts, a column a template.
const wchar_t* const kIncomingCallColumns[] = {L"22506", L"22523", L"8171", L"8172", L"22544", L"22545"};
const FamilyItem<6> kIncomingCall[] = {
    {23010, L"MS_PHONE_BRANDING", kVisible, {{999, 0, 150, 23}, {999, 0, 150, 23}, {999, 0, 300, 46}, {999, 0, 300, 46}, {999, 0, 150, 23}, {999, 0, 150, 23}}},
    {23009, L"MS_PHONE_STATUSICONS", kVisible, {{144, 4, 80, 17}, {224, 0, 80, 16}, {288, 8, 260, 34}, {448, 0, 160, 32}, {144, 4, 80, 17}, {224, 4, 80, 16}}},
    {23021, L"MS_PHONE_SOLIDLINE", kVisible, {{0, 24, 240, 1}, {0, 24, 312, 1}, {0, 48, 480, 2}, {0, 48, 624, 2}, {0, 24, 240, 1}, {0, 24, 312, 1}}},
    {23059, L"MS_PHONE_TEXT", kVisible, {{4, 28, 144, 20}, {4, 28, 180, 20}, {8, 56, 288, 40}, {8, 56, 360, 40}, {4, 28, 144, 20}, {4, 28, 180, 20}}},
    {3011, L"Static", kGroupLeft, {kAbsent, kAbsent, kAbsent, kAbsent, {4, 48, 144, 20}, {4, 48, 180, 20}}},
    {23025, L"MS_PHONE_CALERTCONTACT", kVisible, {{4, 54, 144, 76}, {4, 54, 180, 76}, {8, 108, 288, 152}, {8, 108, 360, 152}, {4, 74, 144, 76}, {4, 74, 180, 76}}},
    {23039, L"MS_PHONE_LAYOUTHELPER", kHidden, {{-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}, {-1, 0, 0, 0}}},
    {23040, L"MS_PHONE_CONTACTPICTURE", kVisible, {{152, 28, 72, 96}, {232, 28, 72, 96}, {304, 56, 144, 192}, {464, 56, 144, 192}, {152, 28, 72, 96}, {232, 28, 72, 96}}},
    {3051, L"Button", kOwnerDraw, {{320, 320, 0, 0}, {320, 320, 0, 0}, {640, 640, 0, 0}, {640, 640, 0, 0}, kAbsent, kAbsent}},
    {3052, L"Button", kOwnerDraw, {{320, 320, 0, 0}, {320, 320, 0, 0}, {640, 640, 0, 0}, {640, 640, 0, 0}, kAbsent, kAbsent}},
    {3053, L"Static", kGroupLeft, {{320, 320, 0, 0}, {320, 320, 0, 0}, {640, 640, 0, 0}, {640, 640, 0, 0}, kAbsent, kAbsent}},
};
// Caller-list pickers, a column a template.
const wchar_t* const kCallerListPickersColumns[] = {L"22519", L"22520", L"22521"};
const FamilyItem<3> kCallerListPickers[] = {
    {23036, L"MS_PHONE_TEXT", kVisible, {{4, 4, 180, 20}, {4, 4, 180, 20}, {4, 4, 180, 20}}},
    {23021, L"MS_PHONE_SOLIDLINE", kVisible, {{4, 28, 312, 1}, {4, 28, 232, 1}, {4, 28, 232, 1}}},
    {23037, L"MS_PHONE_TEXT", kVisible, {{4, 32, 180, 15}, {4, 32, 180, 15}, {4, 32, 180, 15}}},
    {23026, L"MS_PHONE_CALLERLIST", kVisible, {{4, 53, 312, 100}, {4, 53, 232, 150}, {4, 53, 232, 100}}},
    {23035, L"Button", kPushButton, {{236, 158, 80, 20}, {156, 208, 80, 20}, {156, 158, 80, 20}}},
};
// List-view pickers, a column a template.
const wchar_t* const kListViewPickersColumns[] = {L"22525", L"22526", L"22527"};
const FamilyItem<3> kListViewPickers[] = {
    {23054, L"MS_PHONE_TEXT", kVisible, {{4, 4, 180, 20}, {4, 4, 180, 20}, {4, 4, 180, 20}}},
    {23021, L"MS_PHONE_SOLIDLINE", kVisible, {{4, 28, 232, 1}, {4, 28, 312, 1}, {4, 28, 232, 1}}},
    {23055, L"MS_PHONE_TEXT", kVisible, {{4, 32, 180, 15}, {4, 32, 180, 15}, {4, 32, 180, 15}}},
    {23034, L"SysListView32", kListView, {{4, 53, 232, 150}, {4, 53, 312, 100}, {4, 53, 232, 100}}},
    {23035, L"Button", kPushButton, {{156, 208, 80, 20}, {236, 158, 80, 20}, {156, 158, 80, 20}}},
};
// The SIP address template.
const wchar_t* const kSipAddressColumns[] = {L"IDD_QEX_SIP_URI_PORT"};
const FamilyItem<1> kSipAddress[] = {
    {1050, L"Edit", kEditField, {{10, 10, 50, 50}}},
};

// clang-format on

// The standard classes are stored as atoms, the others by name, exactly as spelled.
WORD AtomOf(const wchar_t* cls) {
    if (wcscmp(cls, L"Button") == 0)
        return 0x0080;
    if (wcscmp(cls, L"Edit") == 0)
        return 0x0081;
    if (wcscmp(cls, L"Static") == 0)
        return 0x0082;
    if (wcscmp(cls, L"ComboBox") == 0)
        return 0x0085;
    return 0;
}

struct Member {
    std::wstring name;
    const char* table;
    std::vector<Item> items;
};

template <size_t N> Member Full(const wchar_t* name, const char* table, const Item (&items)[N]) {
    return {name, table, std::vector<Item>(items, items + N)};
}

// One template of a table of several: its column, without the controls it does not hold.
template <size_t N, size_t Rows>
Member Column(const wchar_t* const (&columns)[N], size_t column, const char* table,
              const FamilyItem<N> (&rows)[Rows]) {
    Member m{columns[column], table, {}};
    for (const FamilyItem<N>& row : rows) {
        const Cell& c = row.cells[column];
        if (c.held)
            m.items.push_back({row.id, row.cls, row.style, c.x, c.y, c.cx, c.cy});
    }
    return m;
}

template <size_t N, size_t Rows>
void AddColumns(std::vector<Member>& members, const wchar_t* const (&columns)[N], const char* table,
                const FamilyItem<N> (&rows)[Rows]) {
    for (size_t c = 0; c < N; ++c)
        members.push_back(Column(columns, c, table, rows));
}

std::vector<Member> Members() {
    std::vector<Member> m = {
        Full(L"8105", "keypad dialers, 8105", k8105),
        Full(L"8114", "banner dialers, 8114", k8114),
        Full(L"8132", "smart-dial dialers, 8132", k8132),
        Full(L"22530", "button dialers, 22530", k22530),
        Full(L"22511", "the square dialer 22511", k22511),
        Full(L"22500", "in-call layouts, 22500", k22500),
        Full(L"8134", "in-call layouts, 8134", k8134),
        Full(L"8130", "compact in-call layouts, 8130", k8130),
        Full(L"8131", "compact in-call layouts, 8131", k8131),
    };
    AddColumns(m, kIncomingCallColumns, "incoming-call layouts", kIncomingCall);
    AddColumns(m, kCallerListPickersColumns, "caller-list pickers", kCallerListPickers);
    AddColumns(m, kListViewPickersColumns, "list-view pickers", kListViewPickers);
    AddColumns(m, kSipAddressColumns, "the SIP address template", kSipAddress);
    return m;
}

void PrintTo(const Member& m, std::ostream* os) {
    *os << m.table;
}

class FullMember : public testing::TestWithParam<Member> {};

TEST_P(FullMember, MatchesItemByItem) {
    const Member& m = GetParam();
    SCOPED_TRACE(testing::Message() << "the table of " << m.table);
    Layout t;
    ASSERT_TRUE(Load(ResourceName(m.name.c_str()), t));
    ASSERT_TRUE(t.complete);
    ASSERT_EQ(t.controls.size(), m.items.size());
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& want = m.items[i];
        const Control& got = t.controls[i];
        SCOPED_TRACE(testing::Message() << "item " << i << ", control " << want.id);
        EXPECT_EQ(got.id, want.id);
        const WORD atom = AtomOf(want.cls);
        if (atom != 0) {
            EXPECT_TRUE(got.classIsAtom);
            EXPECT_EQ(got.classAtom, atom);
        } else {
            EXPECT_FALSE(got.classIsAtom);
            EXPECT_EQ(got.className, want.cls);
        }
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.exStyle, 0u);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
    }
}

std::string MemberName(const testing::TestParamInfo<Member>& info) {
    std::string name;
    for (const wchar_t c : info.param.name)
        name += (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') ? char(c) : '_';
    return "T" + name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FullMember, testing::ValuesIn(Members()), MemberName);

} // namespace

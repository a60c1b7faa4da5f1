#include "about_page.h"

#include "forwarding/service_bridge.h"
#include "options_ui/about_text.h"
#include "platform/desktop.h"
#include "platform/handles.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include "aygshell.h"

#include <commctrl.h>

namespace {

constexpr wchar_t kLibraryVersion[] = L"2.5";
constexpr wchar_t kCopyrightSign = 0x00A9;
constexpr wchar_t kLargeFace[] = L"Helvetica Neue LTd Pro 55 Roman";
constexpr wchar_t kLogoFile[] = L"\\Windows\\QEXABOUTLOGO.BMP";
constexpr wchar_t kLargeLogoFile[] = L"\\Windows\\QEXABOUTLOGO2.BMP";
constexpr wchar_t kLogoBlockKey[] = L"ControlPanel\\LV";
constexpr DWORD kLogoStyle = WS_VISIBLE | SS_BITMAP;
constexpr LONG kAboutFontHeight = 16;

struct Placement {
    int x, y, width, height;
};

struct LargeRow {
    WORD id; // 0 for the logo
    LONG fontHeight;
    LONG fontWeight;
    Placement tall;
    Placement wide; // also square screens
};

// Screen pixels; font heights are not scaled. A height of 0 keeps the control's own.
constexpr LargeRow AboutLargeLayout[] = {
    {0, 0, 0, {186, 479, 109, 41}, {346, 171, 109, 41}},
    {IDC_ABOUT_FIRST, 43, 500, {0, 188, 480, 0}, {0, 12, 800, 0}},
    {IDC_ABOUT_SECOND, 22, 500, {0, 246, 480, 0}, {0, 70, 800, 0}},
    {IDC_ABOUT_VERSION, 22, 500, {0, 278, 480, 0}, {0, 102, 800, 0}},
    {IDC_ABOUT_YEAR, 14, 500, {0, 530, 480, 0}, {0, 221, 800, 0}},
    {IDC_ABOUT_NORMAL, 14, 500, {0, 545, 480, 0}, {0, 236, 800, 0}},
    {IDC_ABOUT_LAST, 14, 500, {0, 560, 480, 0}, {0, 251, 800, 0}},
};
constexpr int kRows = sizeof AboutLargeLayout / sizeof AboutLargeLayout[0];
constexpr int kLogoRow = 0;
constexpr int kLastRow = kRows - 1;

// A row's window and its place. For a text row the width is x + width, which the large
// table's x of 0 makes the same; SetWindowPos takes it as the width.
struct AboutPosition {
    HWND window;
    int x, y, width, height;
};

// What one About page holds from WM_INITDIALOG to WM_DESTROY, where it is reset at once.
// clang-tidy 14 takes the index its implicit move assignment gives the array of fonts for a
// name of ours.
struct AboutPageState { // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
    // What the large-button rows hold at run time.
    HWND largeRowWindows[kRows] = {};
    handles::Font largeRowFonts[kRows];
    AboutPosition positions[kRows] = {};
    // The static control never frees its bitmap.
    handles::Bitmap logoBitmap;
    HWND logo = nullptr; // the logo window once its bitmap is set
    // The normal look stacks its rows on every relayout; the large-button look has fixed places.
    bool stacked = false;
};
AboutPageState g_about;

handles::Font g_hAboutBoldFont;
handles::Font g_hAboutFont;
int g_nAboutPageHeight = 0;

// Formats the control's own text, read as the format, cut at 255 characters.
void FormatItemText(HWND page, WORD id,
                    std::initializer_list<about_text::FormatArgument> args) noexcept {
    const HWND control = GetDlgItem(page, id);
    if (control == nullptr)
        return;
    wchar_t format[about_text::kFormatChars] = {};
    GetWindowTextW(control, format, about_text::kFormatChars);
    wchar_t text[about_text::kFormatChars];
    about_text::FormatText(text, format, args);
    SetWindowTextW(control, text);
}

void CreateAboutLogo(HWND page, bool large) noexcept {
    if (page == nullptr)
        return;
    g_about.positions[kLogoRow] = AboutPosition();
    g_about.logo = nullptr;
    if (large)
        g_about.largeRowWindows[kLogoRow] = nullptr;
    if (!IsAboutLogoAllowed())
        return;
    const HWND logo = CreateWindowExW(0, L"static", nullptr, desktop::LogoWindowStyle(kLogoStyle),
                                      0, 0, 0, 0, page, nullptr, g_hResInstance, nullptr);
    if (logo == nullptr)
        return;
    const HBITMAP bitmap = SHLoadDIBitmap(large ? kLargeLogoFile : kLogoFile);
    if (bitmap == nullptr)
        return;
    g_about.logoBitmap.reset(bitmap);
    SendMessageW(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    if (large)
        g_about.largeRowWindows[kLogoRow] = logo;
    g_about.logo = logo;
    RECT client = {};
    GetClientRect(logo, &client);
    g_about.positions[kLogoRow] = {logo, 0, 0, client.right, client.bottom};
}

void PlaceLargeAboutRows(HWND) noexcept {
    const bool tall = IsTallScreen();
    for (int i = 0; i < kRows; ++i) {
        const HWND window = g_about.largeRowWindows[i];
        const Placement& at = tall ? AboutLargeLayout[i].tall : AboutLargeLayout[i].wide;
        RECT r = {};
        if (window != nullptr)
            GetWindowRect(window, &r);
        g_about.positions[i] = {window, at.x, at.y, at.x + at.width, r.bottom - r.top};
    }
    const Placement& logo =
        tall ? AboutLargeLayout[kLogoRow].tall : AboutLargeLayout[kLogoRow].wide;
    AboutPosition& logoAt = g_about.positions[kLogoRow];
    logoAt.x = logo.x;
    logoAt.y = logo.y;
    logoAt.width = logo.width;
    logoAt.height = logo.height;
}

// A row's window and its place in the page's coordinates, from which the rows are stacked.
struct RowPlace {
    HWND window;
    RECT rect;
};

int RowOf(WORD id) noexcept {
    for (int row = 1; row < kRows; ++row) {
        if (AboutLargeLayout[row].id == id)
            return row;
    }
    return -1;
}

RowPlace CurrentPlace(HWND page, int row) noexcept {
    RowPlace at = {GetDlgItem(page, AboutLargeLayout[row].id), {}};
    if (at.window != nullptr) {
        GetWindowRect(at.window, &at.rect);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&at.rect), 2);
    }
    return at;
}

// The normal look's rows one under the other, the logo centred between the version and the
// year lines. Heights, left and right edges are the rows' own, in the page's coordinates: the
// page need not stand at the screen's left edge.
void StackAboutPositions(HWND page, const RowPlace (&rows)[kRows]) noexcept {
    const int s = GetSystemMetrics(SM_CXSCREEN) > 480 ? 2 : 1;
    int bottom = 0;
    auto place = [&](int row, int top) {
        const RowPlace& at = rows[row];
        g_about.positions[row] = AboutPosition();
        if (at.window == nullptr)
            return;
        const int height = at.rect.bottom - at.rect.top;
        g_about.positions[row] = {at.window, at.rect.left, top, at.rect.right - at.rect.left,
                                  height};
        bottom = top + height;
    };
    place(1, 12 * s);     // 1030
    place(2, bottom + s); // 1035
    place(3, bottom + s); // 7209
    const int versionBottom = bottom;
    RECT client = {};
    GetClientRect(page, &client);
    int logoHeight = 0;
    if (g_about.logo != nullptr) {
        RECT logo = {};
        GetClientRect(g_about.logo, &logo);
        logoHeight = logo.bottom;
        g_about.positions[kLogoRow] = {g_about.logo, (client.right - logo.right) / 2,
                                       versionBottom + 6 * s, logo.right, logo.bottom};
    }
    place(4, versionBottom + 12 * s + logoHeight); // 1033
    place(5, bottom + 3 * s);                      // 1032
    place(6, bottom + 3 * s);                      // 1034
}

// The stacked arrangement from the rows as they stand.
void StackAboutRows(HWND page) noexcept {
    RowPlace rows[kRows] = {};
    for (int row = 1; row < kRows; ++row)
        rows[row] = CurrentPlace(page, row);
    StackAboutPositions(page, rows);
}

// The stacked arrangement over a relayout's template places, so that the rows and the logo go
// straight to their stacked places in the relayout's one block.
class StackedRelayout final : public RelayoutArrangement {
  public:
    explicit StackedRelayout(HWND page) noexcept : page_(page) {}

    void Observe(WORD id, const RECT& place) noexcept override {
        const int row = RowOf(id);
        if (row > 0)
            rows_[row] = {GetDlgItem(page_, id), place};
    }
    bool Arrange(WORD id, RECT& place) noexcept override {
        Stack();
        const int row = RowOf(id);
        if (row <= 0 || g_about.positions[row].window == nullptr)
            return false;
        place = Place(row);
        return true;
    }
    // The logo, and any row the template does not list.
    bool Extra(int index, HWND& window, RECT& place) noexcept override {
        Stack();
        for (int row = 0; row < kRows; ++row) {
            if (g_about.positions[row].window == nullptr || observed(row) || index-- > 0)
                continue;
            window = g_about.positions[row].window;
            place = Place(row);
            return true;
        }
        return false;
    }

  private:
    bool observed(int row) const noexcept { return row > 0 && rows_[row].window != nullptr; }
    void Stack() noexcept {
        if (stacked_)
            return;
        stacked_ = true;
        RowPlace rows[kRows] = {};
        for (int row = 1; row < kRows; ++row)
            rows[row] = observed(row) ? rows_[row] : CurrentPlace(page_, row);
        StackAboutPositions(page_, rows);
    }
    static RECT Place(int row) noexcept {
        const AboutPosition& at = g_about.positions[row];
        return {at.x, at.y, at.x + at.width, at.y + at.height};
    }

    HWND page_;
    RowPlace rows_[kRows] = {};
    bool stacked_ = false;
};

void MoveAboutRows(int position) noexcept {
    for (const AboutPosition& at : g_about.positions) {
        if (at.window != nullptr)
            SetWindowPos(at.window, HWND_TOP, at.x, at.y - position, 0, 0, SWP_NOSIZE);
    }
}

void SetLargeLookFonts(HWND page, HDC dc) noexcept {
    FormatAboutTexts(page, nullptr);
    for (int i = 1; i < kRows; ++i) {
        const LargeRow& row = AboutLargeLayout[i];
        handles::Font& font = g_about.largeRowFonts[i];
        font.reset();
        const HWND control = GetDlgItem(page, row.id);
        g_about.largeRowWindows[i] = control;
        font.reset(CreateUIFont(dc, kLargeFace, row.fontHeight, row.fontWeight));
        if (control == nullptr)
            continue;
        if (font)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        SetWindowLongW(control, GWL_STYLE, (GetWindowLongW(control, GWL_STYLE) & ~0xF) | SS_CENTER);
    }
}

void SetNormalLookFonts(HWND page, HDC dc) noexcept {
    g_hAboutBoldFont.reset(CreateUIFont(dc, nullptr, kAboutFontHeight * g_nScreenScale, FW_BOLD));
    g_hAboutFont.reset(CreateUIFont(dc, nullptr, kAboutFontHeight * g_nScreenScale, 0));
    FormatAboutTexts(page, g_hAboutBoldFont.get());
    if (const HWND normal = GetDlgItem(page, IDC_ABOUT_NORMAL))
        SendMessageW(normal, WM_SETFONT, reinterpret_cast<WPARAM>(g_hAboutFont.get()), TRUE);
}

void OnInitDialog(HWND page) noexcept {
    bool large = false;
    {
        // The fonts are made from the page's context, which goes back before the logo is made.
        const handles::WindowDC dc(page);
        if (!dc)
            return;
        large = IsLargeButtonMode() != FALSE;
        if (large)
            SetLargeLookFonts(page, dc.get());
        else
            SetNormalLookFonts(page, dc.get());
    }
    CreateAboutLogo(page, large);
    g_about.stacked = !large;
    if (large)
        PlaceLargeAboutRows(page);
    else
        StackAboutRows(page);
}

void OnSize(HWND page) noexcept {
    const HeldDrawing held(page);
    const WORD layout = IsTallScreen() ? IDD_ABOUT_TALL : IDD_ABOUT_WIDE;
    if (g_about.stacked) {
        // The large table holds no windows outside large-button mode: the normal look stacks
        // its rows on the template's, so that the logo never covers a text, in the same block.
        StackedRelayout stacked(page);
        RelayoutFromTemplate(g_hResInstance, page, layout, &stacked);
    } else {
        RelayoutFromTemplate(g_hResInstance, page, layout);
        PlaceLargeAboutRows(page);
    }
    RECT window = {};
    GetWindowRect(page, &window);
    const int height = window.bottom - window.top;

    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN)) {
        // The range reaches the last row's bottom, so that the page can scroll to it.
        const AboutPosition& last = g_about.positions[kLastRow];
        info.nMax = last.y + last.height;
        info.nPage = static_cast<UINT>(height);
        g_nAboutPageHeight = height;
    } else {
        g_nAboutPageHeight = 0;
    }
    SetScrollInfo(page, SB_VERT, &info, TRUE);

    FormatAboutTexts(page, nullptr);
    if (g_about.stacked)
        return;
    const HWND after = g_about.positions[kLogoRow].window != nullptr ? HWND_TOPMOST : HWND_TOP;
    for (const AboutPosition& at : g_about.positions) {
        if (at.window != nullptr)
            SetWindowPos(at.window, after, at.x, at.y, at.width, at.height, SWP_SHOWWINDOW);
    }
}

void OnDestroy(HWND page) noexcept {
    g_hAboutBoldFont.reset();
    g_hAboutFont.reset();
    // Whatever the mode is now, it may have changed while the page was open: every row's font
    // goes, and the windows, which die with the page, are forgotten.
    g_about = AboutPageState();
    ReleaseTemplateImages(page);
}

} // namespace

void FormatAboutTexts(HWND page, HFONT font) noexcept {
    FormatItemText(page, IDC_ABOUT_VERSION, {kLibraryVersion, ServiceGetVersion()});
    FormatItemText(page, IDC_ABOUT_YEAR,
                   {DWORD{kCopyrightSign}, DWORD{GetModuleBuildYear(g_hInstance)}});
    if (font != nullptr) {
        if (const HWND first = GetDlgItem(page, IDC_ABOUT_FIRST))
            SendMessageW(first, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

WORD GetModuleBuildYear(HINSTANCE instance) noexcept {
    wchar_t path[260] = {};
    if (GetModuleFileNameW(instance, path, 260) == 0)
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &attributes))
        return 0;
    FILETIME local = {};
    SYSTEMTIME time = {};
    if (!FileTimeToLocalFileTime(&attributes.ftCreationTime, &local) ||
        !FileTimeToSystemTime(&local, &time))
        return 0;
    return time.wYear;
}

BOOL IsAboutLogoAllowed() noexcept {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLogoBlockKey, 0, 0, &opened) != ERROR_SUCCESS)
        return TRUE;
    // The key's mere existence is the answer: it is closed at once.
    const handles::Key key(opened);
    return FALSE;
}

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_SIZE:
        OnSize(page);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE) {
            FormatAboutTexts(page, nullptr);
            SetSheetTitle(page, IDS_ABOUT_TITLE);
        }
        return FALSE;
    case WM_COMMAND:
        return AnswerSheetMenu(page, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_VSCROLL:
        ScrollPage(page, wParam, lParam, g_nAboutPageHeight, MoveAboutRows);
        return FALSE;
    case WM_NOTIFY:
        desktop::DeliverPageActivation(page, lParam);
        return FALSE;
    case WM_DESTROY:
        OnDestroy(page);
        return FALSE;
    default:
        return FALSE;
    }
}

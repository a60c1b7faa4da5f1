/*
 * Lays a page's controls out again from its dialog template, and gives the pages shared help with
 * fonts, the sheet's title and vertical scrolling. A relayout reads the template once to show the
 * arrangement all places, then again to queue the moves and refresh texts, images and selections,
 * and applies the moves in one block. Images loaded on the way are recorded in a table shared by
 * all pages, which ReleaseTemplateImages must empty for each page while its controls still exist.
 * Scrolling turns a request into a position, lets the scroll bar limit it, and moves the items to
 * what the bar reports.
 */
#include "page_routines.h"

#include "platform/desktop.h"
#include "platform/handles.h"
#include "platform/language.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"

#include "aygshell.h"

#include <cwchar>

namespace {

// Registry key names ignore case, so this spelling opens the same key as "Software".
constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";

// Negative until GetFontQuality is first called; afterwards the cached quality.
int g_nFontQuality = -1;

// Queues a move in a relayout's block; a failed queueing keeps the block for the moves that
// follow.
bool QueueMove(const handles::WindowMoves& moves, HWND control, const RECT& r) noexcept {
    // SWP_NOZORDER makes the null insert-after handle ignored, so the tab and stacking order stay
    // as they were.
    return DeferWindowPos(moves.get(), control, nullptr, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, SWP_NOZORDER) != nullptr;
}

// The images a relayout has put on the pages' controls: the controls never free an image they
// are given, so each page frees its own when it is destroyed. One slot a control and type.
struct TemplateImage {
    // Null marks a free slot.
    HWND page;
    WORD controlId;
    UINT type;
    HANDLE image;
};
// The limit is for all live pages together, not for one page.
constexpr int kTemplateImages = 16;
TemplateImage g_templateImages[kTemplateImages] = {};

// The whole table is searched before a free slot is given, since the matching one may lie behind a
// free one. Null means that the table is full and holds no match.
TemplateImage* TemplateImageSlot(HWND page, WORD controlId, UINT type) noexcept {
    TemplateImage* empty = nullptr;
    for (TemplateImage& slot : g_templateImages) {
        if (slot.page == page && slot.controlId == controlId && slot.type == type)
            return &slot;
        if (empty == nullptr && slot.page == nullptr)
            empty = &slot;
    }
    return empty;
}

// Icons and bitmaps need different calls to be freed, so the type has to travel with the handle.
void FreeImage(UINT type, HANDLE image) noexcept {
    if (type == IMAGE_ICON)
        DestroyIcon(static_cast<HICON>(image));
    else
        DeleteObject(image);
}

void RefreshImage(HINSTANCE instance, HWND page, WORD controlId, UINT imageType,
                  WORD resourceId) noexcept {
    // Asked for before the new image is set, as it must be freed afterwards.
    const HANDLE old =
        reinterpret_cast<HANDLE>(SendDlgItemMessageW(page, controlId, STM_GETIMAGE, imageType, 0));
    const HANDLE image =
        imageType == IMAGE_ICON
            ? static_cast<HANDLE>(LoadIconW(instance, MAKEINTRESOURCEW(resourceId)))
            : static_cast<HANDLE>(LoadBitmapW(instance, MAKEINTRESOURCEW(resourceId)));
    // A failed load changes nothing: the control keeps the image it has.
    if (image == nullptr)
        return;
    // The slot is secured before the control gets the image, so no image is shown that the table
    // does not know.
    TemplateImage* slot = TemplateImageSlot(page, controlId, imageType);
    if (slot == nullptr) {
        // An image that could not be freed with its page: the old one stays.
        FreeImage(imageType, image);
        return;
    }
    *slot = {page, controlId, imageType, image};
    // The control must let go of the old image before it is freed, or it could paint with a dead
    // handle.
    SendDlgItemMessageW(page, controlId, STM_SETIMAGE, imageType, reinterpret_cast<LPARAM>(image));
    if (old != nullptr)
        FreeImage(imageType, old);
}

// Setting the selection that is already there makes the list scroll it into view at its new size,
// and sends the page no selection change. With nothing selected the answer is -1, and nothing is
// set.
void Reselect(HWND page, WORD controlId, UINT getMessage, UINT setMessage) noexcept {
    const LRESULT selection = SendDlgItemMessageW(page, controlId, getMessage, 0, 0);
    if (selection != -1)
        SendDlgItemMessageW(page, controlId, setMessage, selection, 0);
}

// Shows the arrangement every place the template gives, from the template already loaded.
void ObservePlaces(const void* data, DWORD size, HWND page,
                   RelayoutArrangement& arrangement) noexcept {
    // A reader of its own, because a reader goes through the template once and the relayout still
    // needs its walk.
    dlgtemplate::Reader reader(data, size);
    dlgtemplate::Header header;
    if (!reader.header(header))
        return;
    dlgtemplate::Item item;
    while (reader.next(item)) {
        RECT r = {item.x, item.y, item.x + item.cx, item.y + item.cy};
        // The template gives dialog units, and the mapping depends on the page's font. With base
        // units of 8 by 16, an item at x 10 with width 50 has edges 10 and 60, which become 20 and
        // 120 pixels. Items without a control on the page are not shown to the arrangement.
        if (GetDlgItem(page, item.id) != nullptr && MapDialogRect(page, &r))
            arrangement.Observe(item.id, r);
    }
}

} // namespace

// FALSE does not mean that nothing happened. Failures before the block is opened move nothing, but
// later ones are only remembered while the remaining items are still placed.
BOOL RelayoutFromTemplate(HINSTANCE instance, HWND page, WORD templateId,
                          RelayoutArrangement* arrangement) noexcept {
    const HRSRC found = desktop::FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (found == nullptr)
        return FALSE;
    const HGLOBAL loaded = desktop::LoadResource(instance, found);
    if (loaded == nullptr)
        return FALSE;
    // A null pointer needs no test here: the reader then takes the size as 0 and header() fails.
    const void* data = LockResource(loaded);
    const DWORD size = desktop::SizeofResource(instance, found);
    dlgtemplate::Reader reader(data, size);
    dlgtemplate::Header header;
    if (!reader.header(header))
        return FALSE;
    // Done before the first Arrange call, so the arrangement knows all places before it is asked
    // about one.
    if (arrangement != nullptr)
        ObservePlaces(data, size, page, *arrangement);
    // The moves are applied together when the relayout ends, whichever way it ends.
    handles::WindowMoves moves(BeginDeferWindowPos(header.cdit));
    if (!moves)
        return FALSE;

    bool failed = false;
    int unnamed = 0;
    dlgtemplate::Item item;
    while (reader.next(item)) {
        const HWND control = GetDlgItem(page, item.id);
        if (control == nullptr) {
            failed = true;
            continue;
        }
        RECT r = {item.x, item.y, item.x + item.cx, item.y + item.cy};
        if (!MapDialogRect(page, &r)) {
            failed = true;
            continue;
        }
        if (arrangement != nullptr)
            arrangement->Arrange(item.id, r);
        if (!QueueMove(moves, control, r))
            failed = true;
        // This takes effect at once, while the move queued above waits for the end of the block.
        RefreshControlFromTemplate(instance, page, item, item.windowClass, item.title);
        if (item.id == 0xFFFF)
            ++unnamed;
    }
    // next() returns false both after the last item and on a malformed one; only failed() tells
    // them apart.
    if (reader.failed())
        failed = true;
    HWND extra = nullptr;
    RECT place = {};
    // Controls that the arrangement adds beyond the template's items join the same block. They are
    // asked for by rising index until Extra returns false.
    for (int i = 0; arrangement != nullptr && arrangement->Extra(i, extra, place); ++i) {
        if (!QueueMove(moves, extra, place))
            failed = true;
    }
    // release() gives up the handle, so the owner does not end the same block a second time.
    // Ending it here also makes its result available.
    if (!EndDeferWindowPos(moves.release()))
        failed = true;
    // GetDlgItem finds only the first of several unnamed controls: all those items moved it.
    if (unnamed >= 2)
        failed = true;
    return failed ? FALSE : TRUE;
}

// To be kept alive around the changes it hides. The page's own style bit is tested, not
// IsWindowVisible, which would also depend on its parents.
HeldDrawing::HeldDrawing(HWND page) noexcept
    : page_(GetWindowLongW(page, GWL_STYLE) & WS_VISIBLE ? page : nullptr) {
    // Redrawing on again shows the window: a hidden page is left as it is.
    if (page_ != nullptr)
        SendMessageW(page_, WM_SETREDRAW, FALSE, 0);
}

HeldDrawing::~HeldDrawing() {
    if (page_ == nullptr)
        return;
    SendMessageW(page_, WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while drawing was off, and turning it on does not repaint by itself, so
    // the frame, background and all children are marked. The painting comes with the next paint
    // messages.
    RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Call it while the page's controls still exist, as during WM_DESTROY: each is asked which image
// it holds.
void ReleaseTemplateImages(HWND page) noexcept {
    for (TemplateImage& slot : g_templateImages) {
        if (slot.page != page)
            continue;
        // An image the control no longer holds was given up by whoever replaced it.
        if (SendDlgItemMessageW(page, slot.controlId, STM_GETIMAGE, slot.type, 0) ==
            reinterpret_cast<LRESULT>(slot.image))
            FreeImage(slot.type, slot.image);
        // The slot becomes free in either case, for use by another page.
        slot = {};
    }
}

void RefreshControlFromTemplate(HINSTANCE instance, HWND page, const dlgtemplate::Item& item,
                                const dlgtemplate::Field& windowClass,
                                const dlgtemplate::Field& title) noexcept {
    // Only the standard classes are given by number; a control whose class is named keeps its
    // content.
    if (!windowClass.isOrdinal)
        return;
    switch (windowClass.ordinal) {
    case dlgtemplate::kButton:
    case dlgtemplate::kStatic:
        // A string title is the control's text, and an empty one clears it. A number names an
        // image resource, whose kind comes from the style.
        if (!title.isOrdinal) {
            SetDlgItemTextW(page, item.id, title.text != nullptr ? title.text : L"");
        } else if ((item.style & SS_ICON) == SS_ICON) {
            RefreshImage(instance, page, item.id, IMAGE_ICON, title.ordinal);
        } else if ((item.style & SS_BITMAP) == SS_BITMAP) {
            RefreshImage(instance, page, item.id, IMAGE_BITMAP, title.ordinal);
        }
        break;
    case dlgtemplate::kListBox:
        Reselect(page, item.id, LB_GETCURSEL, LB_SETCURSEL);
        break;
    case dlgtemplate::kComboBox:
        Reselect(page, item.id, CB_GETCURSEL, CB_SETCURSEL);
        break;
    default:
        break;
    }
}

// Starts from the device's font, or from zeros without a DC, and returns null if that font cannot
// be read. Weight 0 keeps the starting weight. Otherwise the bits are combined: 400 | 700 gives
// 956 and 400 | 728 gives 984. The caller owns the font.
HFONT CreateUIFont(HDC dc, const wchar_t* face, LONG height, LONG weight) noexcept {
    LOGFONTW font = {};
    if (dc != nullptr && !desktop::GetDeviceFont(dc, font))
        return nullptr;
    // Set after the device's font was read, so these values replace what it brought.
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = GetFontQuality();
    // Combined, not assigned: callers rely on 400 | 728 and 400 | 700 as they come out.
    if (weight != 0)
        font.lfWeight |= weight;
    // Copies at most 31 characters and fills the rest of those 31 with zeros, so nothing of a
    // longer device face is left behind a shorter name.
    if (face != nullptr)
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfHeight = height;
    return CreateFontIndirectW(&font);
}

// The labels use the font without owning it, so the caller must keep it while they show and delete
// it afterwards.
HFONT SetPageLabelFont(HWND page, LONG height, LONG weight, const WORD* labels,
                       size_t count) noexcept {
    handles::WindowDC dc(page);
    if (!dc)
        return nullptr;
    // The height is given for scale 1: 12 becomes 24 at a scale of 2.
    const HFONT font = CreateUIFont(dc.get(), nullptr, height * g_nScreenScale, weight);
    dc.reset();
    for (size_t i = 0; i < count; ++i)
        SendDlgItemMessageW(page, labels[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return font;
}

BYTE GetFontQuality() noexcept {
    // The language is asked once; a later change of it is not noticed while the process runs.
    if (g_nFontQuality < 0)
        g_nFontQuality = FontQualityForLanguage(GetUserDefaultUILanguage());
    return static_cast<BYTE>(g_nFontQuality);
}

// The title goes to the first static control among the sheet's direct children. The Done button is
// shown even if there is none, but not if the page has no parent.
void SetSheetTitle(HWND page, UINT stringId) noexcept {
    if (page == nullptr)
        return;
    const HWND sheet = GetParent(page);
    if (sheet == nullptr)
        return;
    HWND child = GetWindow(sheet, GW_CHILD);
    if (child == nullptr)
        return;
    for (; child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[260] = {};
        GetClassNameW(child, className, 260);
        if (desktop::IsClassName(className, L"static")) {
            wchar_t text[PAGE_TITLE_CHARS];
            desktop::LoadText(g_hResInstance, stringId, text);
            SetWindowTextW(child, text);
            break;
        }
    }
    SHDoneButton(sheet, SHDB_SHOW);
}

bool IsTallScreen() noexcept {
    // A square screen does not count as tall.
    return GetSystemMetrics(SM_CYSCREEN) > GetSystemMetrics(SM_CXSCREEN);
}

int GetPageScrollPos(HWND page) noexcept {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    // A page without a scroll bar fails here and counts as standing at the top.
    if (!GetScrollInfo(page, SB_VERT, &info))
        return 0;
    return info.nPos;
}

// The system limits the position to the bar's range: with a range of 0 to 100 and a page size of
// 21, a request for 95 ends at 80. Read it back before using it.
void SetPageScrollPos(HWND page, int position) noexcept {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(page, SB_VERT, &info, TRUE);
}

// Both values must be readable and match; a missing one gives FALSE.
BOOL IsLargeButtonMode(DWORD dialerMode, DWORD largeMode) noexcept {
    DWORD dialer = 0;
    DWORD large = 0;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", &dialer)))
        return FALSE;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", &large)))
        return FALSE;
    return dialer == dialerMode && large == largeMode ? TRUE : FALSE;
}

// Passing the page as lParam marks the request as its own, so ScrollTarget starts from base and
// not from where the bar stands when the message arrives. base travels in 16 unsigned bits and
// must lie between 0 and 65535.
void PostPageScroll(HWND page, WORD code, int base) noexcept {
    PostMessageW(page, WM_VSCROLL, MAKEWPARAM(code, base), reinterpret_cast<LPARAM>(page));
}

bool ScrollTarget(HWND page, WPARAM wParam, LPARAM lParam, int pageStep, int& position) noexcept {
    const WORD code = LOWORD(wParam);
    const bool ownRequest = reinterpret_cast<HWND>(lParam) == page;
    // The window's own scroll bar sends a null lParam, and its high word holds a position only for
    // the thumb codes. For the others the current position is read.
    const int base = ownRequest || code == SB_THUMBTRACK ? HIWORD(wParam) : GetPageScrollPos(page);
    switch (code) {
    case SB_LINEUP:
        position = base - kScrollLine;
        return true;
    case SB_LINEDOWN:
        position = base + kScrollLine;
        return true;
    case SB_PAGEUP:
        // The result is not limited here: base 5 with a step of 20 gives -15.
        position = base - pageStep;
        return true;
    case SB_PAGEDOWN:
        position = base + pageStep;
        return true;
    case SB_THUMBTRACK:
        position = base;
        return true;
    default:
        // Other codes, such as the end of scrolling, leave position untouched.
        return false;
    }
}

void ScrollPage(HWND page, WPARAM wParam, LPARAM lParam, int pageStep,
                void (*moveItems)(int position) noexcept) noexcept {
    int position = 0;
    if (!ScrollTarget(page, wParam, lParam, pageStep, position))
        return;
    SetPageScrollPos(page, position);
    // The items follow the position the bar accepted, not the one asked for. With a range starting
    // at 0, a target of -15 moves them to 0, so bar and content stay together.
    moveItems(GetPageScrollPos(page));
}

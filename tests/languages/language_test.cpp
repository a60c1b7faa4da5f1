// The library in the language of the locale it runs in: the module its handle is bound to, the
// quality of every font it makes, and glyphs that draw. Each run names the locale's language
// and the module that must be bound (RINGMOS_TEST_LANGUAGE, RINGMOS_TEST_MODULE, in hex).
#include "forwarding/record.h"
#include "options_ui/sheet.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"

#include "import_patch.h"
#include "language.h"
#include "library_state.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include "ringmos.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;
using uitest::Text;

namespace {

WORD FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<WORD>(std::strtoul(value, nullptr, 16)) : 0;
}

// What each module's sheet says, as its translator wrote it.
struct Wording {
    WORD module;
    const wchar_t *title, *cancel, *options, *forwarding;
};
constexpr Wording kWordings[] = {
    {0x0409, L"Video Call Options", L"Cancel", L"Options", L"Call forwarding"},
    {0x0407, L"Videoanruf-Optionen", L"Abbrechen", L"Optionen", L"Rufumleitung"},
    {0x0411, L"テレビ電話の設定", L"キャンセル", L"オプション", L"着信転送"},
    {0x0412, L"영상통화 설정", L"취소", L"옵션", L"착신전환"},
    {0x0804, L"视频通话设置", L"取消", L"选项", L"呼叫转移"},
    {0x0404, L"視訊通話設定", L"取消", L"選項", L"來電轉接"},
};
const Wording* Expected() {
    for (const Wording& w : kWordings) {
        if (w.module == FromEnvironment("RINGMOS_TEST_MODULE"))
            return &w;
    }
    return nullptr;
}

std::mutex g_fontsLock;
std::vector<BYTE> g_qualities;
decltype(&CreateFontIndirectW) g_realCreateFont = nullptr;
HFONT WINAPI RecordingCreateFont(const LOGFONTW* font) {
    {
        std::lock_guard<std::mutex> hold(g_fontsLock);
        g_qualities.push_back(font->lfQuality);
    }
    return g_realCreateFont(font);
}

class Language : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(FromEnvironment("RINGMOS_TEST_LANGUAGE"), GetUserDefaultUILanguage())
            << "the locale did not take";
        wording_ = Expected();
        ASSERT_NE(nullptr, wording_) << "no wording for RINGMOS_TEST_MODULE";
        testing_support::ResetLibraryState();
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 1);
        QexStub_Reset();
    }
    void TearDown() override {
        if (ui_ != nullptr && !ui_->wait(0) && IsWindow(sheet_))
            PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        ui_.reset();
        RegistryTest::TearDown();
    }

    HWND OpenOptions() {
        ui_ = std::make_unique<uitest::UiThread>([] { CreateVTOpt(nullptr); });
        sheet_ = ui_->waitForWindowWith(12320);
        return sheet_;
    }
    HWND OpenForwarding() {
        ui_ = std::make_unique<uitest::UiThread>(
            [this] { ModalDialog().RunForwardingSheet(nullptr, g_hResInstance, &record_); });
        sheet_ = ui_->waitForWindowWith(IDC_CONDITION_CHECK);
        return sheet_;
    }
    HWND Page() const {
        return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    std::wstring TabText(int index) const {
        wchar_t text[64] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(GetDlgItem(sheet_, 12320), TCM_GETITEMW, index,
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }
    bool Close() {
        PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return ui_->wait();
    }

    const Wording* wording_ = nullptr;
    VideoForwardingRecord record_ = {};
    std::unique_ptr<uitest::UiThread> ui_;
    HWND sheet_ = nullptr;
};

TEST_F(Language, TheSheetsSpeakTheBoundModulesLanguage) {
    ASSERT_NE(nullptr, OpenOptions());
    EXPECT_EQ(wording_->title, Text(sheet_));
    EXPECT_EQ(wording_->options, TabText(0));
    wchar_t item[64] = {};
    GetMenuStringW(GetMenu(sheet_), 0, item, 64, MF_BYPOSITION);
    EXPECT_EQ(wording_->cancel, std::wstring(item));
    ASSERT_TRUE(Close());

    ASSERT_NE(nullptr, OpenForwarding());
    EXPECT_EQ(wording_->forwarding, TabText(0));
    EXPECT_EQ(wording_->forwarding, Text(GetDlgItem(Page(), IDC_TITLE)));
    EXPECT_TRUE(Close());
}

// Every font the library makes, on every page and in both looks of the templates' fonts, has
// the quality of the user-interface language.
TEST_F(Language, EveryFontTheLibraryMakesHasTheLanguagesQuality) {
    // Chinese (Taiwan), Japanese, Korean and Chinese (PRC): the languages of dense glyphs.
    constexpr LANGID kSmoothed[] = {0x0404, 0x0411, 0x0412, 0x0804};
    const LANGID language = GetUserDefaultUILanguage();
    const BYTE expected =
        std::find(std::begin(kSmoothed), std::end(kSmoothed), language) != std::end(kSmoothed)
            ? ANTIALIASED_QUALITY
            : CLEARTYPE_QUALITY;
    ImportPatch create(GetModuleHandleW(nullptr), "gdi32.dll", "CreateFontIndirectW",
                       reinterpret_cast<void*>(&RecordingCreateFont));
    ASSERT_TRUE(create.active());
    g_realCreateFont = create.original<decltype(&CreateFontIndirectW)>();
    for (DWORD dialogManagerFonts : {0u, 1u}) {
        SCOPED_TRACE(dialogManagerFonts ? "bDBMUI on" : "bDBMUI off");
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"bDBMUI", dialogManagerFonts);
        g_qualities.clear();
        ASSERT_NE(nullptr, OpenOptions());
        for (int page = 1; page < 3; ++page) {
            SendMessageW(sheet_, PSM_SETCURSEL, page, 0);
            EXPECT_TRUE(ui_->until([&] { return Page() != nullptr; }));
        }
        ASSERT_TRUE(Close());
        ASSERT_NE(nullptr, OpenForwarding());
        // The title painter makes its font when the title paints.
        UpdateWindow(GetDlgItem(Page(), IDC_TITLE));
        EXPECT_TRUE(ui_->settle());
        ASSERT_TRUE(Close());
        std::lock_guard<std::mutex> hold(g_fontsLock);
        EXPECT_FALSE(g_qualities.empty());
        for (BYTE quality : g_qualities)
            EXPECT_EQ(expected, quality);
    }
}

// Text drawn in a font from (4, 4) on a width x height bitmap of the paper colour, its pixels
// as 0x00RRGGBB; none when the bitmap cannot be made.
std::vector<DWORD> Pixels(HFONT font, const std::wstring& text, int width, int height, COLORREF ink,
                          COLORREF paper) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const handles::MemoryDC dc(CreateCompatibleDC(nullptr));
    const handles::Bitmap bitmap(
        CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !bitmap)
        return {};
    const handles::SelectedObject keepBitmap(dc.get(), bitmap.get());
    const handles::SelectedObject keepFont(dc.get(), font);
    SetTextColor(dc.get(), ink);
    SetBkColor(dc.get(), paper);
    RECT all = {0, 0, width, height};
    ExtTextOutW(dc.get(), 4, 4, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()),
                nullptr);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    return std::vector<DWORD>(pixels, pixels + width * height);
}

// A glyph drawn in a font, as a white-on-black bitmap.
std::vector<DWORD> Glyph(HFONT font, wchar_t character) {
    constexpr int kSide = 48;
    return Pixels(font, std::wstring(1, character), kSide, kSide, RGB(255, 255, 255), RGB(0, 0, 0));
}

// The sheet's title draws, letter for letter, in the font of the page's labels: no letter is
// the box of a glyph that no font has.
TEST_F(Language, TheTitleDrawsInRealGlyphs) {
    ASSERT_NE(nullptr, OpenOptions());
    const HFONT font =
        reinterpret_cast<HFONT>(SendDlgItemMessageW(Page(), IDC_LABEL_HEADER, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, font);
    const std::vector<DWORD> box = Glyph(font, 0xFFFF);
    std::set<std::vector<DWORD>> drawn;
    const std::wstring title = Text(sheet_);
    for (wchar_t c : title) {
        if (c == L' ' || c == L'-')
            continue;
        const std::vector<DWORD> glyph = Glyph(font, c);
        ASSERT_FALSE(glyph.empty());
        EXPECT_NE(box, glyph) << "U+" << std::hex << static_cast<int>(c) << " draws as a box";
        drawn.insert(glyph);
    }
    EXPECT_GE(drawn.size(), 4u) << "the letters draw alike";
    EXPECT_TRUE(Close());
}

// A text drawn in a font, black on white, one luminance a pixel.
std::vector<BYTE> Drawn(HFONT font, const std::wstring& text) {
    std::vector<BYTE> luminance;
    for (DWORD pixel : Pixels(font, text, 400, 80, RGB(0, 0, 0), RGB(255, 255, 255)))
        luminance.push_back(
            static_cast<BYTE>(((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3));
    return luminance;
}
int Counted(const std::vector<BYTE>& pixels, bool (*which)(BYTE)) {
    int n = 0;
    for (BYTE p : pixels)
        n += which(p) ? 1 : 0;
    return n;
}
bool Dark(BYTE p) {
    return p < 128;
}
bool Inked(BYTE p) {
    return p < 255;
}
bool Grey(BYTE p) {
    return p > 0 && p < 255;
}

// The headings are bolder than their text at normal weight: the face the language draws in has
// a bold, or is made bold. The About page's first line is 16 pixels high, where the pinned
// Latin face draws its bold as its regular; it is held to this in the languages drawn in the CJK
// face.
TEST_F(Language, HeadingsDrawBolderThanTheirTextAtNormalWeight) {
    ASSERT_NE(nullptr, OpenOptions());
    struct Heading {
        int page, id;
    };
    std::vector<Heading> headings = {{0, IDC_LABEL_HEADER}};
    if (GetFontQuality() == ANTIALIASED_QUALITY)
        headings.push_back({2, IDC_ABOUT_FIRST});
    for (const auto& heading : headings) {
        SCOPED_TRACE(heading.id);
        SendMessageW(sheet_, PSM_SETCURSEL, heading.page, 0);
        ASSERT_TRUE(ui_->until([&] { return GetDlgItem(Page(), heading.id) != nullptr; }));
        const HWND control = GetDlgItem(Page(), heading.id);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW normal = {};
        ASSERT_EQ(static_cast<int>(sizeof normal), GetObjectW(font, sizeof normal, &normal));
        ASSERT_GT(normal.lfWeight, FW_NORMAL);
        normal.lfWeight = FW_NORMAL;
        const handles::Font normalFont(CreateFontIndirectW(&normal));
        const std::wstring text = Text(control);
        const int bold = Counted(Drawn(font, text), Dark);
        const int plain = Counted(Drawn(normalFont.get(), text), Dark);
        EXPECT_GT(plain, 0);
        EXPECT_GT(bold, plain + plain / 10) << "bold " << bold << ", normal " << plain;
    }
    EXPECT_TRUE(Close());
}

// Where the language's glyphs are dense (the languages that get antialiased fonts), the
// templates' body text is at least 12 pixels high and drawn smoothed: its ink has grey levels
// between the text's colour and the background's.
TEST_F(Language, DenseGlyphsAreLargeAndSmoothed) {
    if (GetFontQuality() != ANTIALIASED_QUALITY)
        GTEST_SKIP() << "the language draws its fonts in ClearType quality";
    ASSERT_NE(nullptr, OpenOptions());
    const HWND body = GetDlgItem(Page(), IDC_MIRROR);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(body, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, font);
    {
        const handles::MemoryDC dc(CreateCompatibleDC(nullptr));
        const handles::SelectedObject keep(dc.get(), font);
        TEXTMETRICW metrics = {};
        ASSERT_TRUE(GetTextMetricsW(dc.get(), &metrics));
        EXPECT_GE(metrics.tmHeight - metrics.tmInternalLeading, 12);
    }
    const std::vector<BYTE> drawn = Drawn(font, Text(body));
    const int inked = Counted(drawn, Inked);
    ASSERT_GT(inked, 0);
    EXPECT_GT(Counted(drawn, Grey), inked / 4) << "of " << inked << " inked pixels";
    EXPECT_TRUE(Close());
}

// Han characters take different forms in Japan, Korea, the PRC and Taiwan: the templates' text
// draws in the face of the collection made for the user-interface language. The sample's first
// character is drawn alike by no two of the Chinese and Japanese faces.
TEST_F(Language, TemplateTextDrawsInTheLanguagesOwnFace) {
    struct Face {
        LANGID language;
        const wchar_t* face;
    };
    constexpr Face kFaces[] = {{0x0411, L"Noto Sans CJK JP"},
                               {0x0412, L"Noto Sans CJK KR"},
                               {0x0804, L"Noto Sans CJK SC"},
                               {0x0404, L"Noto Sans CJK TC"}};
    const LANGID language = GetUserDefaultUILanguage();
    const auto own = std::find_if(std::begin(kFaces), std::end(kFaces),
                                  [&](const Face& f) { return f.language == language; });
    if (own == std::end(kFaces))
        GTEST_SKIP() << "the language draws no Han characters";
    ASSERT_NE(nullptr, OpenOptions());
    const auto font =
        reinterpret_cast<HFONT>(SendDlgItemMessageW(Page(), IDC_MIRROR, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, font);
    LOGFONTW template_ = {};
    ASSERT_EQ(static_cast<int>(sizeof template_), GetObjectW(font, sizeof template_, &template_));
    const std::wstring sample = L"\u9AA8\u76F4";
    const std::vector<BYTE> drawn = Drawn(font, sample);
    ASSERT_FALSE(drawn.empty());
    int differing = 0;
    for (const Face& face : kFaces) {
        LOGFONTW named = template_;
        wcsncpy(named.lfFaceName, face.face, LF_FACESIZE - 1);
        const handles::Font namedFont(CreateFontIndirectW(&named));
        ASSERT_TRUE(namedFont);
        const bool alike = Drawn(namedFont.get(), sample) == drawn;
        if (&face == own)
            EXPECT_TRUE(alike) << "the text does not draw in the language's face";
        else
            differing += alike ? 0 : 1;
    }
    // Japanese and Korean share the first character's form; each Chinese face has its own.
    EXPECT_GE(differing, 2) << "the sample does not tell the faces apart";
    EXPECT_TRUE(Close());
}

} // namespace

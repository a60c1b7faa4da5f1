// The icon and the bitmap a relayout gives a page's controls from the page's template, in a
// language module whose templates carry them: each relayout frees the image it replaces, and
// the page frees the last one when it is destroyed.
#include "forwarding/services_page.h"
#include "options_ui/about_page.h"
#include "options_ui/options_page.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"

#include "host_process.h"
#include "library_state.h"
#include "live_objects.h"
#include "registry_fixture.h"

#include <ringmos.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace {

// Creates each of the three pages as a dialog holding an icon and a bitmap, sends it two size
// messages, and counts the images made and still alive. The fixture loads a language module as the
// library's resource module and supplies a parent window. The object counter is started before the
// page is created and read twice, once while the page is shown and once after it is destroyed. The
// page must therefore be destroyed inside each pass of the loop, before the counter and the page's
// data go out of scope.
constexpr WORD kCreatedFrom = 7399;
constexpr int kIconControl = 20, kBitmapControl = 21;

class TemplateImages : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        const std::wstring path = ProgramFolder() + L"image_module\\ringmos.dll.0409.mui";
        // Loaded as a data file, the module gives access to its templates and images without
        // running any code in it.
        module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module_);
        ResetLibraryState(module_);
        parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, parent_);
    }
    void TearDown() override {
        // The window goes before the module, so the module's resources outlast everything created
        // under this parent.
        DestroyWindow(parent_);
        FreeLibrary(module_);
        RegistryTest::TearDown();
    }
    // The control hands out the handle without giving up the image, so the caller must not free
    // it. Null means that the control has no image of this type.
    HANDLE Image(HWND page, int control, UINT type) const {
        return reinterpret_cast<HANDLE>(SendDlgItemMessageW(page, control, STM_GETIMAGE, type, 0));
    }

    HMODULE module_ = nullptr;
    HWND parent_ = nullptr;
};

TEST_F(TemplateImages, EachPageFreesTheImagesItsRelayoutsGaveItsControls) {
    const struct {
        const char* name;
        DLGPROC proc;
    } pages[] = {
        {"options", VTOptPageProc}, {"services", VideoServicesPageProc}, {"about", AboutPageProc}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        VTOptSetting record = {};
        PROPSHEETPAGEW sheetPage = {};
        sheetPage.dwSize = sizeof sheetPage;
        // Passes the page its record the way a property sheet does: the dialog's creation
        // parameter points to a PROPSHEETPAGEW, whose lParam points to the record.
        sheetPage.lParam = reinterpret_cast<LPARAM>(&record);
        LiveObjects live(GetModuleHandleW(nullptr));
        const HWND page = CreateDialogParamW(module_, MAKEINTRESOURCEW(kCreatedFrom), parent_,
                                             p.proc, reinterpret_cast<LPARAM>(&sheetPage));
        ASSERT_NE(nullptr, page);
        const HANDLE createdIcon = Image(page, kIconControl, IMAGE_ICON);
        const HANDLE createdBitmap = Image(page, kBitmapControl, IMAGE_BITMAP);
        ASSERT_NE(nullptr, createdIcon);
        ASSERT_NE(nullptr, createdBitmap);
        // Two turns of the screen: the second replaces the first one's images.
        for (int turn = 0; turn < 2; ++turn)
            SendMessageW(page, WM_SIZE, SIZE_RESTORED, MAKELPARAM(240, 300));
        const HANDLE icon = Image(page, kIconControl, IMAGE_ICON);
        const HANDLE bitmap = Image(page, kBitmapControl, IMAGE_BITMAP);
        EXPECT_NE(nullptr, icon);
        EXPECT_NE(createdIcon, icon) << "the template's icon";
        EXPECT_NE(nullptr, bitmap);
        EXPECT_NE(createdBitmap, bitmap) << "the template's bitmap";
        const Census shown = live.census();
        // One image of each type per turn, so two turns make 2. The images set at creation are not
        // part of this count.
        EXPECT_EQ(2, shown.made[static_cast<int>(ObjectKind::Icon)]);
        EXPECT_EQ(2, shown.made[static_cast<int>(ObjectKind::Bitmap)]);
        // Of the two bitmaps made, the second turn must have freed the first, which leaves 1.
        EXPECT_EQ(1, shown.live[static_cast<int>(ObjectKind::Bitmap)]) << "the one shown";

        DestroyWindow(page);
        const Census left = live.census();
        for (int kind = 0; kind < kObjectKinds; ++kind)
            EXPECT_EQ(0, left.live[kind]) << "objects of kind " << kind << " left";
        // GetObjectType gives 0 for a handle that is no longer a GDI object. Icons are not GDI
        // objects, so only the bitmap can be asked about this way.
        EXPECT_EQ(0u, GetObjectType(bitmap)) << "the last bitmap is deleted";
    }
}

} // namespace

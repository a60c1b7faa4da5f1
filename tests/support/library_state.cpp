#include "library_state.h"

#include "forwarding/forwarding_page.h"
#include "settings/library.h"
#include "ui_driver.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

namespace testing_support {

void ResetLibraryState(HINSTANCE module) {
    g_hInstance = module;
    g_hResInstance = module;
    g_hForwardingInstance = module;
    g_nScreenScale = 1;
    g_bDBMUI = FALSE;
    g_bModalPending = FALSE;
    g_PageTheme = PageTheme(nullptr);
}

void ResetLibraryState() {
    ResetLibraryState(uitest::RingmosModule());
}

} // namespace testing_support

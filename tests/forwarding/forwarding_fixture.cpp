#include "forwarding_fixture.h"

#include "library_state.h"
#include "platform/sheet_controls.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

#include "qexstub.h"

#include <ringmos.h>

#include <commctrl.h>

using namespace uitest;

void ForwardingTest::SetUp() {
    RegistryTest::SetUp();
    testing_support::ResetLibraryState();
    QexStub_Reset();
    QexStub_SetDelay(30);
}

void ForwardingTest::TearDown() {
    if (ui_ != nullptr) {
        EXPECT_TRUE(ui_->end()) << "the windows closed";
    }
    ui_.reset();
    EXPECT_TRUE(QexStub_WaitIdle(kWaitMs)) << "the service stand-in's requests did not end";
    RegistryTest::TearDown();
}

void ForwardingTest::Run(std::function<void()> work) {
    ui_.reset();
    ui_ = std::make_unique<UiThread>(std::move(work));
}

void ForwardingTest::OpenServicesPage() {
    Run([] { CreateVTOpt(nullptr); });
    HWND sheet = ui_->waitForWindowWith(kSheetTabControlId);
    ASSERT_NE(nullptr, sheet);
    PostMessageW(sheet, PSM_SETCURSEL, 1, 0);
    services_ = ui_->waitForWindowWith(IDC_SERVICES_LIST);
    ASSERT_EQ(sheet, services_);
    page_ = GetParent(Control(services_, IDC_SERVICES_LIST));
    // The page is laid out for the screen once it is shown.
    ASSERT_TRUE(ui_->until([this] { return IsWindowVisible(page_) != FALSE; }));
    ASSERT_TRUE(ui_->settle());
}

HWND ForwardingTest::OpenForwardingSheet() {
    Run([this] { ModalDialog().RunForwardingSheet(nullptr, g_hResInstance, &record_); });
    sheet_ = ui_->waitForWindowWith(IDC_CONDITION_CHECK);
    return sheet_;
}

void ForwardingTest::RunQuery() {
    Run([this] {
        if (beforeDialog_)
            beforeDialog_();
        ModalDialog().RunQueryDialog(nullptr, g_hResInstance, &record_);
    });
}

void ForwardingTest::RunUpdate() {
    Run([this] {
        if (beforeDialog_)
            beforeDialog_();
        ModalDialog().RunUpdateDialog(nullptr, g_hResInstance, &record_);
    });
}

bool ForwardingTest::Ended(HWND window) {
    return ui_->waitGone(window) && ui_->wait();
}

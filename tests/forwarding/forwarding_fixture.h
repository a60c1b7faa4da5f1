// The forwarding windows on a thread of their own, against the simulated network, from a
// clean registry; the module-wide values they read are set as a freshly loaded library has
// them, whatever ran before in the process.
#pragma once

#include "forwarding/record.h"

#include "registry_fixture.h"
#include "ui_driver.h"

#include <functional>
#include <memory>

class ForwardingTest : public testing_support::RegistryTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the work on a new windows' thread.
    void Run(std::function<void()> work);
    // The options sheet, turned to its services page (services_, the sheet; page_, the page).
    void OpenServicesPage();
    // The forwarding sheet on its own, as the services page opens it with record_ queried.
    HWND OpenForwardingSheet();
    // The query or update dialog with record_; beforeDialog_ runs on its thread first.
    void RunQuery();
    void RunUpdate();
    // The window has gone and its thread has returned.
    bool Ended(HWND window);

    std::unique_ptr<uitest::UiThread> ui_;
    VideoForwardingRecord record_ = {};
    std::function<void()> beforeDialog_;
    HWND services_ = nullptr;
    HWND page_ = nullptr;
    HWND sheet_ = nullptr;
};

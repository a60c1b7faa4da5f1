// The record that every window of the forwarding flow edits, and the runner of those windows.
#pragma once

#include "forwarding/forwarding_record.h"
#include "resources/resource_ids.h"

#include <windows.h>

// Runs the forwarding windows from the resource module's templates. Outcomes travel in the
// record, never in the window's result.
class ModalDialog {
  public:
    virtual ~ModalDialog() = default;

    void RunQueryDialog(HWND parent, HINSTANCE instance, VideoForwardingRecord* record) noexcept;
    void RunUpdateDialog(HWND parent, HINSTANCE instance, VideoForwardingRecord* record) noexcept;
    void RunForwardingSheet(HWND parent, HINSTANCE instance,
                            VideoForwardingRecord* record) noexcept;
};

// The record that every window of the forwarding flow edits, and the runner of those windows.
#pragma once

#include "forwarding/forwarding_record.h"

#include <windows.h>

// Templates, strings and controls of the forwarding windows in the resource module.
constexpr WORD IDD_SERVICES_WIDE = 7302;
constexpr WORD IDD_SERVICES_TALL = 7304;
constexpr WORD IDD_FORWARDING_PAGE = 7306;
constexpr WORD IDD_FORWARDING_QUERY = 7310;
constexpr WORD IDD_FORWARDING_UPDATE = 7311;

constexpr UINT IDS_SERVICES_TITLE = 7211;
constexpr UINT IDS_CALL_FORWARDING = 7408;
constexpr UINT IDS_NOREPLY_FORMAT = 7438; // one integer: the delay in seconds
constexpr UINT IDS_QUERY_FAILED = 7439;
constexpr UINT IDS_FORWARDING_CAPTION = 7440;
constexpr UINT IDS_UPDATE_FAILED = 7441; // also the missing-number box

constexpr WORD IDC_SERVICES_OPEN = 7205;
constexpr WORD IDC_SERVICES_LIST = 7206;
constexpr WORD IDC_TITLE = 7202;
constexpr WORD IDC_NOREPLY_LIST = 7207;
constexpr WORD IDC_NOREPLY_LABEL = 7208;
constexpr WORD IDC_LABEL_MAIN = 1030;
constexpr WORD IDC_LABEL_NOTE = 1031;
constexpr WORD IDC_CONDITION_CHECK = 1020;  // + condition
constexpr WORD IDC_CONDITION_NUMBER = 1050; // + condition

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

/*
 * Runs the query and update dialogs modally from the given module's templates, passing the
 * caller's record as the WM_INITDIALOG parameter.
 */
#include "forwarding/record.h"
#include "forwarding/service_dialogs.h"
#include "platform/language.h"

namespace {

void RunDialog(HWND parent, HINSTANCE instance, WORD templateId, DLGPROC procedure,
               VideoForwardingRecord* record) noexcept {
    HRSRC found = desktop::FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    // Without a template no dialog runs and the record keeps its flags, so the caller sees neither
    // success nor cancellation.
    if (found == nullptr)
        return;
    HGLOBAL loaded = desktop::LoadResource(instance, found);
    if (loaded == nullptr)
        return;
    DialogBoxIndirectParamW(instance, static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)), parent,
                            procedure, reinterpret_cast<LPARAM>(record));
}

} // namespace

void ModalDialog::RunQueryDialog(HWND parent, HINSTANCE instance,
                                 VideoForwardingRecord* record) noexcept {
    // Set first, because the dialog procedure loads its Retry box texts from this instance.
    g_hQueryInstance = instance;
    RunDialog(parent, instance, IDD_FORWARDING_QUERY, ForwardingQueryDialogProc, record);
}

void ModalDialog::RunUpdateDialog(HWND parent, HINSTANCE instance,
                                  VideoForwardingRecord* record) noexcept {
    g_hUpdateInstance = instance;
    RunDialog(parent, instance, IDD_FORWARDING_UPDATE, ForwardingUpdateDialogProc, record);
}

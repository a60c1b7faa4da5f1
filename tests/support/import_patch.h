// Replaces one imported function of a loaded module for the lifetime of the object, by
// rewriting the module's import address table entry. Used for fault injection and for
// counting exactly which platform calls a routine makes.
#pragma once

#include <windows.h>

namespace testing_support {

class ImportPatch {
  public:
    ImportPatch(HMODULE module, const char* importedDll, const char* function, void* replacement);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    ~ImportPatch();

    bool active() const { return slot_ != nullptr; }
    template <typename F> F original() const { return reinterpret_cast<F>(original_); }

  private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// Finds the address table slot through which module calls importedDll!function.
void** FindImportSlot(HMODULE module, const char* importedDll, const char* function);

} // namespace testing_support

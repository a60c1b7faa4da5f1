// ringmos.dll as the phone application reaches it: loaded by name, exports looked up by name.
#pragma once

#include "arguments.h"
#include "output.h"
#include "ringmos.h"

#include <cstdio>

class Library {
  public:
    Library() : module_(LoadLibraryW(L"ringmos.dll")) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    explicit operator bool() const { return module_ != nullptr; }
    HMODULE module() const { return module_; }

    // A missing export ends the host with a message rather than a crash.
    template <typename F> F get(const char* name) const {
        FARPROC entry = GetProcAddress(module_, name);
        if (entry == nullptr) {
            Err(L"ringmos_host: ringmos.dll has no export %hs\n", name);
            ExitProcess(kExitNoCall);
        }
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(entry));
    }

  private:
    HMODULE module_;
};

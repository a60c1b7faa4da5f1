// Where the library's own code is, so that only the calls it makes are recorded: a module of
// its own is the library throughout; in a test program that links the library's objects, the
// functions those objects define, as the program's symbol table places them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

class LibraryCode {
  public:
    explicit LibraryCode(HMODULE module);

    // Whether the code at address is the library's.
    bool contains(const void* address) const;

  private:
    bool whole_ = false;
    std::uintptr_t base_ = 0;
    // Each function's start, relative to the image, and whether it is the library's; by start.
    std::vector<std::pair<std::uint32_t, bool>> functions_;
};

} // namespace testing_support

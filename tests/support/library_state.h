// The module-wide values of the library's code linked into a test program, set as a library
// freshly loaded as the given module has them, whatever an earlier test left there. What is
// fixed for the library's life (the font-quality pick, the language module bound to a handle)
// is not reset: it is tested in a process of its own.
#pragma once

#include <windows.h>

namespace testing_support {

// The library's own handle and that of every resource lookup are the module (ringmos.dll,
// whose language module the resource calls reach, unless a test gives its own templates'
// module); the forwarding page's is set as its sheet sets it. The screen scale, the kept
// template fonts, the pending modal window and the title painter's look are the defaults.
void ResetLibraryState(HINSTANCE module);
void ResetLibraryState();

} // namespace testing_support

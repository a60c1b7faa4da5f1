// Bitmap files for what the library loads from disk (the About page's logos).
#pragma once

#include <windows.h>

namespace testing_support {

// Writes a 24-bit bitmap file of the given size; FALSE when it cannot be written.
bool WriteBitmapFile(const wchar_t* path, int width, int height);

} // namespace testing_support

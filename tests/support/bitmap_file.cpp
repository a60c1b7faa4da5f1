#include "bitmap_file.h"

#include <vector>

namespace testing_support {

bool WriteBitmapFile(const wchar_t* path, int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(row * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::vector<BYTE> pixels(info.biSizeImage, 0x80);
    const HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, &file, sizeof file, &written, nullptr) &&
                    WriteFile(h, &info, sizeof info, &written, nullptr) &&
                    WriteFile(h, pixels.data(), info.biSizeImage, &written, nullptr);
    CloseHandle(h);
    return ok;
}

} // namespace testing_support

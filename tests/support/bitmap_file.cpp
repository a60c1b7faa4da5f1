/*
 * Builds a 24-bit bitmap in memory, with two headers and every pixel byte set to 0x80, and writes
 * the parts in file order, replacing an existing file.
 */
#include "bitmap_file.h"

#include "platform/handles.h"

#include <vector>

namespace testing_support {

bool WriteBitmapFile(const wchar_t* path, int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16.
    const int row = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER header = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(row * height);
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    std::vector<BYTE> pixels(info.biSizeImage, 0x80);
    const handles::KernelHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), &header, sizeof header, &written, nullptr) &&
           WriteFile(file.get(), &info, sizeof info, &written, nullptr) &&
           WriteFile(file.get(), pixels.data(), info.biSizeImage, &written, nullptr);
}

} // namespace testing_support

// The recorder's rows and shims for windows and objects made at run time, and what is read back.
#include "recorder_shims.h"

#include "aygshell.h"

#include <cwchar>

namespace testing_support::recorder {
namespace {

// A path by its file name alone: folders differ from build to build.
std::string FileNameOf(const wchar_t* path) {
    if (path == nullptr)
        return "null";
    const wchar_t* name = std::wcsrchr(path, L'\\');
    return Quoted(name != nullptr ? name + 1 : path);
}

HWND WINAPI RecordCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param) {
    const std::string classOf =
        IS_INTRESOURCE(className)
            ? Format("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(className)))
            : Quoted(className);
    const long line =
        Begin(Format("CreateWindowExW(0x%lx, ", exStyle) + classOf + ", " + Quoted(text) + ", " +
              StyleName(style, IS_INTRESOURCE(className) ? nullptr : className) +
              Format(", %d, %d, %d, %d, ", x, y, width, height) + NameOf(parent) +
              Format(", %lu, ", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(menu))) +
              NameOf(instance) + (param != nullptr ? ", data)" : ", null)"));
    const Nested nested;
    const HWND window = Real<&RecordCreateWindowExW>(exStyle, className, text, style, x, y, width,
                                                     height, parent, menu, instance, param);
    End(line, window == nullptr ? "null" : NamedOr(window, 'w'));
    return window;
}

HBITMAP WINAPI RecordSHLoadDIBitmap(LPCWSTR file) {
    const long line = Begin("SHLoadDIBitmap(" + Quoted(file) + ")");
    const HBITMAP bitmap = Real<&RecordSHLoadDIBitmap>(file);
    End(line, bitmap == nullptr ? "null" : NamedOr(bitmap, 'g'));
    return bitmap;
}

HGDIOBJ WINAPI RecordGetCurrentObject(HDC dc, UINT type) {
    const long line = Begin("GetCurrentObject(" + NameOf(dc) + ", " + ObjectTypeName(type) + ")");
    const HGDIOBJ object = Real<&RecordGetCurrentObject>(dc, type);
    End(line, object == nullptr ? "null" : NamedOr(object, 'o'));
    return object;
}

int WINAPI RecordGetObjectW(HANDLE object, int size, LPVOID buffer) {
    const long line = Begin("GetObjectW(" + NameOf(object) + Format(", %d)", size));
    const int copied = Real<&RecordGetObjectW>(object, size, buffer);
    End(line, std::to_string(copied));
    return copied;
}

DWORD WINAPI RecordGetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    const long line = Begin("GetModuleFileNameW(" + NameOf(module) +
                            Format(", %lu)", static_cast<unsigned long>(size)));
    const DWORD length = Real<&RecordGetModuleFileNameW>(module, path, size);
    End(line, length == 0 ? "0" : FileNameOf(path));
    return length;
}

BOOL WINAPI RecordGetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    const long line = Begin("GetFileAttributesExW(" + FileNameOf(path) +
                            Format(", %d)", static_cast<int>(level)));
    const BOOL ok = Real<&RecordGetFileAttributesExW>(path, level, data);
    End(line, ok ? "TRUE" : "FALSE");
    return ok;
}

// The times as what they are taken from: the creation time of the attributes last read.
BOOL WINAPI RecordFileTimeToLocalFileTime(const FILETIME* time, LPFILETIME local) {
    Begin("FileTimeToLocalFileTime()");
    return Real<&RecordFileTimeToLocalFileTime>(time, local);
}

BOOL WINAPI RecordFileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME system) {
    Begin("FileTimeToSystemTime()");
    return Real<&RecordFileTimeToSystemTime>(time, system);
}

} // namespace

const std::vector<RecordedApi>& MadeCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("user32.dll", CreateWindowExW, kMade),
        RECORDED("aygshell.dll", SHLoadDIBitmap, kMade),
        RECORDED("gdi32.dll", GetCurrentObject, kMade),
        RECORDED("gdi32.dll", GetObjectW, kMade),
        RECORDED("kernel32.dll", GetModuleFileNameW, kMade),
        RECORDED("kernel32.dll", GetFileAttributesExW, kMade),
        RECORDED("kernel32.dll", FileTimeToLocalFileTime, kMade),
        RECORDED("kernel32.dll", FileTimeToSystemTime, kMade),
    };
    return rows;
}

} // namespace testing_support::recorder

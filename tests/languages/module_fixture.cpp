#include "module_fixture.h"

#include "platform/handles.h"

#include <cstring>

namespace testing_support {

std::vector<char> ReadFileBytes(const std::wstring& path) {
    handles::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    std::vector<char> bytes;
    if (!file)
        return bytes;
    bytes.resize(GetFileSize(file.get(), nullptr));
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        read = 0;
    bytes.resize(read);
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<char>& bytes) {
    handles::KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file &&
           WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

namespace {

template <typename T> bool ReadAt(const std::vector<char>& bytes, size_t at, T& out) {
    if (at + sizeof out > bytes.size())
        return false;
    std::memcpy(&out, bytes.data() + at, sizeof out);
    return true;
}

// The file offset of the entry for `id` in the resource directory at file offset `directory`;
// 0 when there is none.
size_t FindEntry(const std::vector<char>& bytes, size_t directory, WORD id) {
    IMAGE_RESOURCE_DIRECTORY header = {};
    if (!ReadAt(bytes, directory, header))
        return 0;
    const size_t count = header.NumberOfNamedEntries + header.NumberOfIdEntries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = directory + sizeof header + i * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY);
        IMAGE_RESOURCE_DIRECTORY_ENTRY entry = {};
        if (!ReadAt(bytes, at, entry))
            return 0;
        if (!entry.NameIsString && entry.Id == id)
            return at;
    }
    return 0;
}

} // namespace

bool RenameResource(std::vector<char>& module, WORD type, WORD from, WORD to) {
    IMAGE_DOS_HEADER dos = {};
    IMAGE_NT_HEADERS32 nt = {};
    if (!ReadAt(module, 0, dos) || !ReadAt(module, dos.e_lfanew, nt))
        return false;
    const DWORD rva =
        nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    const size_t sections = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    size_t root = 0;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section = {};
        if (!ReadAt(module, sections + i * sizeof section, section))
            return false;
        if (rva >= section.VirtualAddress &&
            rva < section.VirtualAddress + section.Misc.VirtualSize)
            root = rva - section.VirtualAddress + section.PointerToRawData;
    }
    if (root == 0)
        return false;
    IMAGE_RESOURCE_DIRECTORY_ENTRY entry = {};
    const size_t typeEntry = FindEntry(module, root, type);
    if (typeEntry == 0 || !ReadAt(module, typeEntry, entry) || !entry.DataIsDirectory)
        return false;
    const size_t idEntry = FindEntry(module, root + entry.OffsetToDirectory, from);
    if (idEntry == 0)
        return false;
    std::memcpy(module.data() + idEntry, &to, sizeof to);
    return true;
}

} // namespace testing_support

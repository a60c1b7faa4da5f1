#include "library_code.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace testing_support {
namespace {

// The library's source files by name, from the build: "a.cpp,b.cpp,...".
std::vector<std::string> LibrarySources() {
    std::vector<std::string> names;
    std::stringstream list(RINGMOS_LIBRARY_SOURCES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// A symbol table names an object's source file in at most 14 characters.
bool IsLibrarySource(const std::string& file, const std::vector<std::string>& sources) {
    constexpr size_t kShortName = 14;
    return std::any_of(sources.begin(), sources.end(), [&](const std::string& source) {
        return source == file || (file.size() >= kShortName && source.rfind(file, 0) == 0);
    });
}

#pragma pack(push, 1)
struct Symbol {
    char name[8];
    std::uint32_t value;
    std::int16_t section;
    std::uint16_t type;
    std::uint8_t storage;
    std::uint8_t aux;
};
#pragma pack(pop)
static_assert(sizeof(Symbol) == 18, "a symbol record is 18 bytes");

constexpr std::uint8_t kFileStorage = 103;
constexpr std::uint16_t kFunctionType = 0x20;

std::string FileBytes(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

LibraryCode::LibraryCode(HMODULE module) : base_(reinterpret_cast<std::uintptr_t>(module)) {
    if (module != GetModuleHandleW(nullptr)) {
        // Only the library's own code calls through its module's imports.
        whole_ = true;
        return;
    }
    const std::string file = FileBytes(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    if (file.size() < sizeof *dos)
        return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + dos->e_lfanew);
    const IMAGE_FILE_HEADER& header = nt->FileHeader;
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const size_t table = header.PointerToSymbolTable;
    const size_t strings = table + header.NumberOfSymbols * sizeof(Symbol);
    if (table == 0 || strings > file.size())
        return;
    const std::vector<std::string> sources = LibrarySources();
    const auto nameOf = [&](const char* bytes, size_t size) {
        std::uint32_t zero, offset;
        std::memcpy(&zero, bytes, 4);
        std::memcpy(&offset, bytes + 4, 4);
        if (zero == 0 && strings + offset < file.size())
            return std::string(file.c_str() + strings + offset);
        return std::string(bytes, strnlen(bytes, size));
    };
    // Each source file's symbols follow its file record; its functions are the library's when
    // the file is one of the library's sources, and not a test's file of the same name.
    size_t groupStart = functions_.size();
    bool library = false;
    const auto close = [&] {
        for (size_t i = groupStart; i < functions_.size(); ++i)
            functions_[i].second = library;
    };
    for (std::uint32_t i = 0; i < header.NumberOfSymbols; ++i) {
        Symbol symbol;
        std::memcpy(&symbol, file.data() + table + i * sizeof symbol, sizeof symbol);
        const char* aux = file.data() + table + (i + 1) * sizeof symbol;
        if (symbol.storage == kFileStorage && symbol.aux > 0) {
            close();
            groupStart = functions_.size();
            library = IsLibrarySource(nameOf(aux, sizeof symbol * symbol.aux), sources);
        } else if ((symbol.type & 0xF0) == kFunctionType && symbol.section > 0 &&
                   symbol.section <= header.NumberOfSections) {
            if (nameOf(symbol.name, sizeof symbol.name).rfind("__ZN15testing_support", 0) == 0)
                library = false;
            functions_.push_back(
                {sections[symbol.section - 1].VirtualAddress + symbol.value, false});
        }
        i += symbol.aux;
    }
    close();
    std::sort(functions_.begin(), functions_.end());
}

bool LibraryCode::contains(const void* address) const {
    if (whole_)
        return true;
    const auto offset =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base_);
    const auto after =
        std::upper_bound(functions_.begin(), functions_.end(), std::make_pair(offset, true));
    return after != functions_.begin() && std::prev(after)->second;
}

} // namespace testing_support

// Language modules as a translator or a broken copy could leave them, made from the built ones.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

std::vector<char> ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::vector<char>& bytes);

// Gives resource `from` of `type` the id `to` in a module's bytes, as if the module had been
// built without `from`: false when the module has no such resource. `to` must not sort apart
// from `from` among the type's ids, which stay sorted.
bool RenameResource(std::vector<char>& module, WORD type, WORD from, WORD to);

} // namespace testing_support

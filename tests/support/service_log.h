// The calls the service stand-in has logged, of one kind.
#pragma once

#include "qexstub.h"

#include <vector>

namespace uitest {

std::vector<QexStubCall> ServiceCalls(DWORD kind);

} // namespace uitest

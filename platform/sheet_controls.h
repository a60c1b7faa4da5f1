// The platform property sheet's own controls, as its pages, its shell and its tests find them.
#pragma once

// The sheet's tab control.
constexpr int kSheetTabControlId = 12320;

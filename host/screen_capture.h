// Pictures of the emulated screen for the host's commands.
#pragma once

#include <string>

// Writes the whole screen as a PNG; COM must be initialised on the calling thread.
bool CaptureScreen(const std::wstring& path);

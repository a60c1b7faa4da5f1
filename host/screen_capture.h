// Pictures of the emulated screen for the host's commands.
#pragma once

#include <string>

// Writes the whole screen as a PNG; COM must be initialised on the calling thread.
bool CaptureScreen(const std::wstring& path);

// Starts this program again, with the same arguments, on a virtual desktop of width x height;
// hands back its exit code.
int RunOnDesktop(int width, int height, int argc, wchar_t** argv);

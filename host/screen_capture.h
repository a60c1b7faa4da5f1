// Pictures of the emulated screen for the host's commands.
#pragma once

#include <string>

// Writes the whole screen as a PNG once every window on it has painted; COM must be initialised
// on the calling thread.
bool CaptureScreen(const std::wstring& path);

// Starts this program again, with the same arguments, through deskrun on a screen of width x
// height; hands back its exit code. deskrun names the size to the process it starts
// (RINGMOS_GEOMETRY), whose screen check ends it with 1, naming both sizes, when the screen it got
// is another: the host starts itself again at most once.
int RunOnDesktop(int width, int height, int argc, wchar_t** argv);

#pragma once
// Inside the platform only: a message box on the desktop is shown by the
// game's executable started again with this first argument, then the box's
// flags, caption and text.
inline constexpr const char* MESSAGE_BOX_ARGUMENT = "--show-message-box";

// The whole of such a process: shows the box; 0 once it is answered.
int Win32_RunMessageBoxProcess(int argc, char** argv);

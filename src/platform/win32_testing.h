#pragma once
// Test hooks of the Win32 layer. Only tests include this.
#include <string>
#include <vector>

#include "platform/win32.h"

// The virtual clock: timeGetTime and QueryPerformanceCounter read it, and Sleep
// advances it instead of waiting. Times are seconds as the performance counter
// reports them (timeGetTime gives the same instant in milliseconds).
void Win32Test_SetVirtualClock(double seconds);
void Win32Test_AdvanceVirtualClock(double seconds);
void Win32Test_UseRealClock();

// While capturing, message boxes are recorded instead of printed or shown.
struct Win32TestMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
void Win32Test_CaptureMessageBoxes(bool capture);
std::vector<Win32TestMessageBox> Win32Test_TakeMessageBoxes();
// While set (and not capturing), boxes are shown as on a desktop, by this
// function run in the box's own process, told the icon the desktop's box
// would show (MB_ICONERROR, MB_ICONWARNING or MB_ICONINFORMATION): true means
// the box was answered. Null goes back to the display's own boxes.
void Win32Test_ShowMessageBoxesWith(bool (*show)(const char* caption, const char* text, UINT icon));

// The URLs ShellExecuteA accepted while nothing could be launched (headless).
std::vector<std::string> Win32Test_TakeShellOpens();

// While set, CreateWindowExA makes no window, as without a usable video driver.
void Win32Test_FailWindowCreation(bool fail);

// While recording, each Win32_CommitFile ("commit <file name> <bytes on
// disk>") and each successful MoveFileExA ("move <from> <to>", then "commit
// folder" with MOVEFILE_WRITE_THROUGH) is noted in order. Starting or
// stopping a record forgets the last one.
void Win32Test_RecordFileCommits(bool record);
std::vector<std::string> Win32Test_TakeFileCommits();

// The posted messages still waiting, oldest first.
std::vector<MSG> Win32Test_PostedMessages();

// Forgets every parsed INI file: the next read of each goes to the disk, and
// nothing a run parsed is held after it.
void Win32Test_ForgetIniFiles();

// Forgets every window (without sending it anything), class, posted message,
// pending quit, cursor state and parsed INI file, so a test starts from a fresh
// process's view.
// SDL stays initialised.
void Win32Test_Reset();

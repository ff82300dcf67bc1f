#pragma once
// Win32 kernel, user, winmm and shell services the game calls: the window and
// its messages, message boxes, INI files, the current directory and files,
// directory search, the shell, timers, the cursor and the C runtime's rand.
//
// File names are Windows paths ("graphics\textures\font.png", "saves\s_1.dat",
// "graphics//textures//ball.jpg"). Every call here that takes a file name maps
// it the same way: backslashes become slashes, repeated separators collapse,
// and a component whose exact spelling is missing is found case-insensitively.
// The game opens its own files through Win32_fopen, which maps the name first.
#include <cstdio>

#include "platform/crt_rand.h"
#include "platform/windef.h"

typedef WORD ATOM;

// --- window styles ------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_TOPMOST 0x00000008L
#define CW_USEDEFAULT ((int)0x80000000)

// --- ShowWindow commands ------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// --- messages -----------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SETCURSOR 0x0020
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_USER 0x0400

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

#define HTCLIENT 1

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// --- message boxes ------------------------------------------------------------
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ICONHAND 0x00000010L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define IDOK 1
#define IDCANCEL 2

// --- system metrics, window longs, placement -------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// --- files ----------------------------------------------------------------------
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// --- error and shell result codes (ShellExecuteA succeeds above 32) -------------
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_BAD_FORMAT 11L
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// --- structures -----------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// --- process and module ---------------------------------------------------------
HMODULE GetModuleHandleA(LPCSTR moduleName);

// Defined by the game; main() calls it once the game's globals are constructed.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);

// --- window class and window ------------------------------------------------------
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Only integer resource ids are known: the window shows "icon_<id>.bmp" from the
// current directory when that file exists.
HICON LoadIconA(HINSTANCE instance, LPCSTR iconName);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
HWND GetDesktopWindow();
LONG GetWindowLongA(HWND window, int index);
// The frame is the classic one (3-pixel fixed or 4-pixel sizing frame, 19-pixel
// caption and menu bar), whatever the desktop draws.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
HWND SetActiveWindow(HWND window);
HWND SetFocus(HWND window);

// --- messages -------------------------------------------------------------------------
// Window events (focus, size, close, mouse motion) become messages while
// PeekMessageA and GetMessageA pump SDL's events.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// --- cursor ---------------------------------------------------------------------------
HCURSOR SetCursor(HCURSOR cursor);
BOOL ClipCursor(const RECT* rect);
BOOL GetCursorPos(LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

// --- message boxes -------------------------------------------------------------------
// Without a display, or with KORVANEL_HEADLESS=1, the box is printed to standard
// error as "caption: text" and answered at once. Always returns IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// --- INI files (usable before the window or SDL exist) -----------------------------
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                               LPCSTR fileName);
// Both of the above with one look at the file, for a reader that wants the
// value's text and its number: copies the value as GetPrivateProfileStringA
// does (nothing when the file does not hold the key) and returns its length.
// `read` (may be null) says whether the file was there and read, whether it
// holds the key, and what GetPrivateProfileIntA gives with `defaultValue`.
struct Win32_ProfileValue {
    BOOL fileRead;
    BOOL found;
    UINT number;
};
DWORD Win32_GetPrivateProfileValue(LPCSTR section, LPCSTR key, INT defaultValue, LPSTR returned, DWORD size,
                                   Win32_ProfileValue* read, LPCSTR fileName);
// Win32_GetPrivateProfileValue for several keys of one section, with one look
// at the file for them all: fills each key's read and length.
struct Win32_ProfileKey {
    LPCSTR key;
    INT defaultValue;
    LPSTR returned;
    DWORD size;
    Win32_ProfileValue read;
    DWORD length;
};
void Win32_GetPrivateProfileValues(LPCSTR section, Win32_ProfileKey* keys, DWORD count, LPCSTR fileName);

// --- current directory, files, directory search ------------------------------------
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// fopen with the name mapped first; files are always binary.
FILE* Win32_fopen(const char* windowsPath, const char* mode);
// With MOVEFILE_WRITE_THROUGH the rename itself reaches the disk before the
// call returns.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
// Makes one folder; FALSE when it exists already or its parent is missing.
// The security attributes are ignored.
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);
// Flushes the stream and puts what was written to it on the disk (the CRT's
// fflush and _commit); FALSE when either fails.
BOOL Win32_CommitFile(FILE* stream);
BOOL DeleteFileA(LPCSTR fileName);
// Matches '*' and '?' case-insensitively; names come back sorted by their
// upper-cased bytes, so "level_10.bbl" precedes "level_2.bbl".
HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData);
BOOL FindClose(HANDLE findFile);

// --- shell ----------------------------------------------------------------------------
// Opens only Internet shortcuts (.url files) whose URL is http:// or https://
// without spaces or control characters, through xdg-open, without waiting.
// Programs are never run. Nothing is launched under KORVANEL_HEADLESS=1.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCmd);

// --- time -----------------------------------------------------------------------------
// Milliseconds since the process started, plus one second, so it never reads 0.
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);

// --- arithmetic -----------------------------------------------------------------------
// a × b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit.
int MulDiv(int number, int numerator, int denominator);

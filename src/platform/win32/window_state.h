#pragma once
// Inside the platform only: what the Win32 layer knows about each window, shared
// by window creation and placement, the message queue and the cursor calls.
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/win32/sdl_bridge.h"

struct HWND__ {
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    bool destroying = false; // WM_DESTROY is being delivered
    bool destroyed = false;
    bool visible = false;
    bool topmost = false;
    // The state last reported to the window procedure, so a change that both an
    // API call and a later SDL event report reaches the window once.
    bool active = false;
    bool minimized = false;
    bool sizeReported = false;
    WPARAM sizeKind = SIZE_RESTORED;
    int clientWidth = 0;
    int clientHeight = 0;
};

// The window behind a handle, or null for unknown and destroyed handles.
HWND__* Win32_LiveWindow(HWND window);
HWND__* Win32_WindowFromSdlId(Uint32 windowId);
std::vector<HWND__*> Win32_LiveWindows();

// Calls the window procedure at once, as SendMessage does.
LRESULT Win32_SendMessage(HWND__* window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_SIZE of the given kind with the window's present client size (or the one
// given), sent only when it differs from the last one reported.
void Win32_ReportSize(HWND__* window, WPARAM kind);
void Win32_ReportSize(HWND__* window, WPARAM kind, int clientWidth, int clientHeight);
// WM_ACTIVATE, sent only when the activation changes.
void Win32_ReportActivation(HWND__* window, bool active);

// Messages side (messages.cpp).
void Win32_NoteSdlEvent(const SDL_Event& event);
void Win32_DiscardPostedMessages(HWND window);
void Win32_ResetMessages();
// The program is on its way out: a quit request from outside waits (SDL's
// quit event), or WM_CLOSE or WM_QUIT has been posted. Leaves every event
// queued.
bool Win32_QuitRequested();
// Cursor side (cursor.cpp): where the pointer last moved over a window, in
// that window's client pixels.
void Win32_NoteMouseMotion(Uint32 windowId, int x, int y);
void Win32_ResetCursor();

#include <deque>
#include <vector>

#include "platform/win32/window_state.h"
#include "platform/win32_testing.h"

namespace {
// MK_ flags of WM_MOUSEMOVE's wParam.
constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;
constexpr WPARAM kMkMButton = 0x0010;

struct MessageQueue {
    std::deque<MSG> posted;
    // Window events the pump took, turned into messages when the game next
    // looks at its queue (never in the middle of a frame).
    std::deque<SDL_Event> windowEvents;
    bool quitPosted = false;
    int quitCode = 0;
    bool mouseExclusive = false;
};

MessageQueue& TheQueue() {
    static MessageQueue queue;
    return queue;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    GetCursorPos(&msg.pt);
    return msg;
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (msg.hwnd) return false; // only messages posted to no window
    } else if (window && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool CloseQueued(HWND window) {
    for (const MSG& m : TheQueue().posted)
        if (m.hwnd == window && m.message == WM_CLOSE) return true;
    return false;
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    HWND__* w = Win32_WindowFromSdlId(e.windowID);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Win32_ReportActivation(w, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Win32_ReportActivation(w, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Win32_ReportSize(w, SIZE_MINIMIZED);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Win32_ReportSize(w, SIZE_MAXIMIZED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        Win32_ReportSize(w, SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!w->minimized) Win32_ReportSize(w, SIZE_RESTORED, e.data1, e.data2);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!CloseQueued(w)) PostMessageA(w, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void TranslateMotion(const SDL_MouseMotionEvent& e) {
    HWND__* w = Win32_WindowFromSdlId(e.windowID);
    if (!w) return;
    Win32_SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (w->destroyed) return;
    WPARAM buttons = 0;
    if (e.state & SDL_BUTTON_LMASK) buttons |= kMkLButton;
    if (e.state & SDL_BUTTON_RMASK) buttons |= kMkRButton;
    if (e.state & SDL_BUTTON_MMASK) buttons |= kMkMButton;
    PostMessageA(w, WM_MOUSEMOVE, buttons, MAKELPARAM(e.x, e.y));
}

// Windows' task switcher leaves a full-screen program minimised, whatever the
// program does with the keys itself; a desktop that lets Alt+Tab through to us
// would otherwise leave the game stopped in front of the player with nothing
// to bring it back. A windowed game minimises itself.
void SwitchAwayFromFullScreen(const SDL_KeyboardEvent& e) {
    HWND__* w = Win32_WindowFromSdlId(e.windowID);
    if (!w || w->minimized || !w->sdl) return;
    if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_FULLSCREEN) ShowWindow(w, SW_MINIMIZE);
}

bool IsAltTab(const SDL_KeyboardEvent& e) {
    return !e.repeat && e.keysym.scancode == SDL_SCANCODE_TAB && (e.keysym.mod & KMOD_ALT) != 0;
}

// Sends and posts what the window events taken since the last look amount to.
void DeliverWindowEvents() {
    MessageQueue& q = TheQueue();
    while (!q.windowEvents.empty()) {
        SDL_Event event = q.windowEvents.front();
        q.windowEvents.pop_front();
        if (event.type == SDL_WINDOWEVENT) {
            TranslateWindowEvent(event.window);
        } else if (event.type == SDL_MOUSEMOTION) {
            TranslateMotion(event.motion);
        } else if (event.type == SDL_KEYDOWN) {
            SwitchAwayFromFullScreen(event.key);
        } else if (event.type == SDL_QUIT) {
            // A quit request from outside (SIGTERM, SIGINT) closes every
            // window as its close button does; with no window to close, it
            // ends the message loop itself.
            const std::vector<HWND__*> live = Win32_LiveWindows();
            for (HWND__* w : live)
                if (!CloseQueued(w)) PostMessageA(w, WM_CLOSE, 0, 0);
            if (live.empty() && !q.quitPosted) PostQuitMessage(0);
        }
    }
}
} // namespace

void Win32_NoteSdlEvent(const SDL_Event& event) {
    MessageQueue& q = TheQueue();
    switch (event.type) {
    case SDL_WINDOWEVENT:
    case SDL_QUIT:
        q.windowEvents.push_back(event);
        break;
    case SDL_KEYDOWN:
        if (IsAltTab(event.key)) q.windowEvents.push_back(event);
        break;
    case SDL_MOUSEMOTION:
        Win32_NoteMouseMotion(event.motion.windowID, event.motion.x, event.motion.y);
        if (!q.mouseExclusive) q.windowEvents.push_back(event);
        break;
    default:
        break;
    }
}

bool Win32_QuitRequested() {
    MessageQueue& q = TheQueue();
    if (q.quitPosted) return true;
    for (const MSG& m : q.posted)
        if (m.message == WM_CLOSE) return true;
    for (const SDL_Event& event : q.windowEvents)
        if (event.type == SDL_QUIT) return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // Signals reach SDL's queue only when it pumps; the events stay queued.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void Win32_SetMouseExclusive(bool exclusive) {
    TheQueue().mouseExclusive = exclusive;
}

void Win32_DiscardPostedMessages(HWND window) {
    auto& posted = TheQueue().posted;
    std::erase_if(posted, [window](const MSG& m) { return m.hwnd == window; });
}

void Win32_ResetMessages() {
    MessageQueue& q = TheQueue();
    q = MessageQueue{};
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message to no window is the thread's own; one to a destroyed window is dropped.
    if (window && !Win32_LiveWindow(window)) return FALSE;
    TheQueue().posted.push_back(MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    MessageQueue& q = TheQueue();
    q.quitPosted = true;
    q.quitCode = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    Win32_PumpSdlEvents();
    DeliverWindowEvents();
    MessageQueue& q = TheQueue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        *msg = *it;
        if (removeMsg & PM_REMOVE) q.posted.erase(it);
        return TRUE;
    }
    // WM_QUIT comes once every posted message has been taken.
    if (q.quitPosted &&
        (filterMin == 0 && filterMax == 0 ? true : WM_QUIT >= filterMin && WM_QUIT <= filterMax)) {
        *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (removeMsg & PM_REMOVE) q.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) return FALSE;
    for (;;) {
        if (PeekMessageA(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Wait for SDL to have something; the queue only fills from its events.
        if (Win32_InitSdlVideo())
            SDL_WaitEventTimeout(nullptr, 100);
        else
            SDL_Delay(10);
    }
}

BOOL TranslateMessage(const MSG*) {
    // The game reads the keyboard through DirectInput: no character messages.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return Win32_SendMessage(Win32_LiveWindow(msg->hwnd), msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    HWND__* w = Win32_LiveWindow(window);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are Windows' own.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Win32_SendMessage(w, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

std::vector<MSG> Win32Test_PostedMessages() {
    const auto& posted = TheQueue().posted;
    return std::vector<MSG>(posted.begin(), posted.end());
}

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/ini_file.h"
#include "platform/win32/no_case.h"
#include "platform/win32/path_map.h"
#include "platform/win32/window_state.h"
#include "platform/win32_testing.h"

struct HICON__ {
    int resourceId;
};

namespace {
// The classic frame: no desktop theme decides the size of the window around
// the client area, so window sizes come out the same on every machine.
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kCaption = 19;
constexpr int kMenuBar = 19;

struct WindowClass {
    std::string name;
    WNDCLASSEXA info;
};

struct Registry {
    std::vector<WindowClass> classes;
    // Destroyed windows stay listed so that their handles are never reused.
    std::vector<std::unique_ptr<HWND__>> windows;
    std::map<int, std::unique_ptr<HICON__>> icons;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool g_failWindowCreation = false; // test hook

struct Insets {
    int left, top, right, bottom;
};

Insets FrameInsets(DWORD style, bool menu) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if (style & WS_DLGFRAME)
        frame = kFixedFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    int caption = ((style & WS_CAPTION) == WS_CAPTION) ? kCaption : 0;
    return {frame, frame + caption + (menu ? kMenuBar : 0), frame, frame};
}

const WindowClass* FindClass(LPCSTR name) {
    for (const WindowClass& c : TheRegistry().classes)
        if (EqualNoCase(c.name, name)) return &c;
    return nullptr;
}

void SetIconFromFile(SDL_Window* window, HICON icon) {
    if (!icon) return;
    std::string file = "icon_" + std::to_string(icon->resourceId) + ".bmp";
    if (SDL_Surface* surface = SDL_LoadBMP(MapPath(file.c_str()).c_str())) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

void ClientSize(HWND__* w, int* width, int* height) {
    SDL_GetWindowSize(w->sdl, width, height);
}
} // namespace

HWND__* Win32_LiveWindow(HWND window) {
    if (!window) return nullptr;
    for (auto& w : TheRegistry().windows)
        if (w.get() == window) return w->destroyed ? nullptr : w.get();
    return nullptr;
}

HWND__* Win32_WindowFromSdlId(Uint32 windowId) {
    for (auto& w : TheRegistry().windows)
        if (!w->destroyed && w->sdlId == windowId) return w.get();
    return nullptr;
}

std::vector<HWND__*> Win32_LiveWindows() {
    std::vector<HWND__*> live;
    for (auto& w : TheRegistry().windows)
        if (!w->destroyed) live.push_back(w.get());
    return live;
}

LRESULT Win32_SendMessage(HWND__* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window || window->destroyed || !window->proc) return 0;
    return window->proc(window, message, wParam, lParam);
}

void Win32_ReportSize(HWND__* w, WPARAM kind) {
    int width = 0, height = 0;
    ClientSize(w, &width, &height);
    Win32_ReportSize(w, kind, width, height);
}

void Win32_ReportSize(HWND__* w, WPARAM kind, int width, int height) {
    if (kind == SIZE_MINIMIZED) {
        if (w->minimized) return;
        w->minimized = true;
        Win32_SendMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    if (!w->minimized && w->sizeReported && w->sizeKind == kind && w->clientWidth == width &&
        w->clientHeight == height)
        return;
    w->minimized = false;
    w->sizeReported = true;
    w->sizeKind = kind;
    w->clientWidth = width;
    w->clientHeight = height;
    Win32_SendMessage(w, WM_SIZE, kind, MAKELPARAM(width, height));
}

void Win32_ReportActivation(HWND__* w, bool active) {
    if (w->active == active) return;
    w->active = active;
    // The high word carries the minimised flag, as Windows sends it.
    WPARAM state = active ? (WA_ACTIVE | (w->minimized ? 0x10000u : 0u)) : WA_INACTIVE;
    Win32_SendMessage(w, WM_ACTIVATE, state, 0);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpszClassName ||
        !windowClass->lpfnWndProc || FindClass(windowClass->lpszClassName))
        return 0;
    Registry& r = TheRegistry();
    r.classes.push_back({windowClass->lpszClassName, *windowClass});
    // Windows hands out class atoms from 0xC000 up.
    return static_cast<ATOM>(0xC000 + r.classes.size() - 1);
}

HICON LoadIconA(HINSTANCE, LPCSTR iconName) {
    auto id = reinterpret_cast<ULONG_PTR>(iconName);
    if (id == 0 || id > 0xFFFF) return nullptr; // only numbered resources exist here
    auto& slot = TheRegistry().icons[static_cast<int>(id)];
    if (!slot) slot = std::make_unique<HICON__>(HICON__{static_cast<int>(id)});
    return slot.get();
}

HWND GetDesktopWindow() {
    // A handle of its own that no message ever reaches.
    static HWND__ desktop;
    return &desktop;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    if (!rect) return FALSE;
    Insets in = FrameInsets(style, menu != FALSE);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        if (!Win32_InitSdlVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kFixedFrame;
    case SM_CYMENU:
        return kMenuBar;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    default:
        return 0;
    }
}

namespace {
// SDL loads the GL driver with the first OpenGL window and unloads it with the
// last one. One load held for the whole run keeps it: a new window does not
// load the driver again (Mesa keeps a little memory from every load), and what
// the driver allocated stays inside a loaded library, where the leak checker
// can name it.
void HoldGlLibrary() {
    static bool held = false;
    if (!held) held = SDL_GL_LoadLibrary(nullptr) == 0;
}
} // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, LPVOID) {
    const WindowClass* windowClass = className ? FindClass(className) : nullptr;
    if (!windowClass || g_failWindowCreation) return nullptr;
    if (!Win32_InitSdlVideo()) {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        return nullptr;
    }
    // The caller gives the outer rectangle; SDL places and sizes the client area.
    Insets in = FrameInsets(style, menu != nullptr);
    constexpr int kDefaultWidth = 640, kDefaultHeight = 480;
    int clientWidth = (width == CW_USEDEFAULT) ? kDefaultWidth : std::max(1, width - in.left - in.right);
    int clientHeight = (width == CW_USEDEFAULT) ? kDefaultHeight : std::max(1, height - in.top - in.bottom);
    int clientX = (x == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x + in.left;
    int clientY = (x == CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y + in.top;
    bool visible = (style & WS_VISIBLE) != 0;
    bool topmost = (exStyle & WS_EX_TOPMOST) != 0;
    HoldGlLibrary();
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                   (topmost ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
    SDL_Window* sdl =
        SDL_CreateWindow(windowName ? windowName : "", clientX, clientY, clientWidth, clientHeight, flags);
    if (!sdl) {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        return nullptr;
    }
    SetIconFromFile(sdl, windowClass->info.hIcon);

    auto window = std::make_unique<HWND__>();
    window->proc = windowClass->info.lpfnWndProc;
    window->style = style;
    window->exStyle = exStyle;
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->visible = visible;
    window->topmost = topmost;
    HWND__* w = window.get();
    TheRegistry().windows.push_back(std::move(window));

    // A window created visible is sized and activated before the call returns.
    if (visible) {
        Win32_ReportSize(w, SIZE_RESTORED);
        if (!w->destroyed) Win32_ReportActivation(w, true);
    }
    return w->destroyed ? nullptr : w;
}

BOOL DestroyWindow(HWND window) {
    HWND__* w = Win32_LiveWindow(window);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    Win32_SendMessage(w, WM_DESTROY, 0, 0);
    w->destroyed = true;
    w->active = false;
    Win32_DiscardPostedMessages(window);
    SDL_DestroyWindow(w->sdl);
    w->sdl = nullptr;
    return TRUE;
}

LONG GetWindowLongA(HWND window, int index) {
    HWND__* w = Win32_LiveWindow(window);
    if (!w) return 0;
    if (index == GWL_STYLE) {
        // Windows gives every top-level window WS_CLIPSIBLINGS.
        DWORD style = (w->style & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE)) | WS_CLIPSIBLINGS;
        if (w->visible) style |= WS_VISIBLE;
        if (w->minimized) style |= WS_MINIMIZE;
        return static_cast<LONG>(style);
    }
    if (index == GWL_EXSTYLE) {
        DWORD exStyle = w->exStyle & ~static_cast<DWORD>(WS_EX_TOPMOST);
        return static_cast<LONG>(w->topmost ? exStyle | WS_EX_TOPMOST : exStyle);
    }
    return 0;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    HWND__* w = Win32_LiveWindow(window);
    if (!w) return FALSE;
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        w->topmost = insertAfter == HWND_TOPMOST;
        SDL_SetWindowAlwaysOnTop(w->sdl, w->topmost ? SDL_TRUE : SDL_FALSE);
    }
    // The size and position given are the outer ones, frame included.
    Insets in = FrameInsets(w->style, false);
    if (!(flags & SWP_NOSIZE))
        SDL_SetWindowSize(w->sdl, std::max(1, cx - in.left - in.right), std::max(1, cy - in.top - in.bottom));
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(w->sdl, x + in.left, y + in.top);
    if (flags & SWP_HIDEWINDOW) {
        SDL_HideWindow(w->sdl);
        w->visible = false;
    } else if (flags & SWP_SHOWWINDOW) {
        SDL_ShowWindow(w->sdl);
        w->visible = true;
    }
    if (w->visible && !w->minimized) Win32_ReportSize(w, w->sizeKind);
    if (w->visible && !(flags & SWP_NOACTIVATE) && !w->destroyed) Win32_ReportActivation(w, true);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    HWND__* w = Win32_LiveWindow(window);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(w->sdl);
        w->visible = false;
        Win32_ReportActivation(w, false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Minimising reports the new size and the lost activation inside the call.
        SDL_MinimizeWindow(w->sdl);
        w->visible = true;
        Win32_ReportSize(w, SIZE_MINIMIZED);
        if (!w->destroyed) Win32_ReportActivation(w, false);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(w->sdl);
        SDL_MaximizeWindow(w->sdl);
        w->visible = true;
        Win32_ReportSize(w, SIZE_MAXIMIZED);
        if (!w->destroyed) Win32_ReportActivation(w, true);
        break;
    default: {
        bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
        SDL_ShowWindow(w->sdl);
        if (w->minimized || command == SW_RESTORE) SDL_RestoreWindow(w->sdl);
        w->visible = true;
        Win32_ReportSize(w, SIZE_RESTORED);
        if (activate && !w->destroyed) Win32_ReportActivation(w, true);
        break;
    }
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    return Win32_LiveWindow(window) ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND window) {
    HWND previous = nullptr;
    for (HWND__* w : Win32_LiveWindows())
        if (w->active) previous = w;
    HWND__* w = Win32_LiveWindow(window);
    if (!w) return nullptr;
    SDL_RaiseWindow(w->sdl);
    Win32_ReportActivation(w, true);
    return previous;
}

HWND SetFocus(HWND window) {
    // One window, so the focus is wherever the activation is.
    return SetActiveWindow(window);
}

void Win32Test_FailWindowCreation(bool fail) {
    g_failWindowCreation = fail;
}

void Win32Test_Reset() {
    Registry& r = TheRegistry();
    for (auto& w : r.windows) {
        if (w->destroyed) continue;
        w->destroyed = true;
        SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    }
    r.classes.clear();
    Win32_ResetMessages();
    Win32_ResetCursor();
    Win32_ForgetIniFiles();
}

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/win32/sdl_bridge.h"
#include "platform/win32_testing.h"

namespace {
struct Delivered {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int depth; // how many window-procedure calls were already running
    bool operator==(const Delivered&) const = default;
};

std::vector<Delivered> g_log;
int g_depth = 0;
bool g_keepOnClose = false; // answer WM_CLOSE without closing, as a game that asks first

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_log.push_back({message, wParam, lParam, g_depth});
    ++g_depth;
    LRESULT result = 0;
    if (message == WM_DESTROY)
        PostQuitMessage(3);
    else if (message == WM_CLOSE && g_keepOnClose)
        result = 0;
    else
        result = DefWindowProcA(window, message, wParam, lParam);
    --g_depth;
    return result;
}

// The game's own frame: style, client 1024 x 768 at (100, 50).
constexpr DWORD kStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class Win32Messages : public testing::Test {
protected:
    void SetUp() override {
        Win32Test_Reset();
        Win32Test_SetVirtualClock(1.0);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "Korvanel";
        ASSERT_NE(0, RegisterClassExA(&wc));
        RECT rc{0, 0, 1024, 768};
        AdjustWindowRect(&rc, kStyle, FALSE);
        window = CreateWindowExA(0, "korvanel", "Korvanel", kStyle, 100 + rc.left, 50 + rc.top,
                                 rc.right - rc.left, rc.bottom - rc.top, GetDesktopWindow(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, window);
        sdlId = SDL_GetWindowID(Win32_GetSdlWindow(window));
        PumpAndDispatch(); // whatever SDL says about the new window
        g_log.clear();
    }
    void TearDown() override {
        Win32Test_Reset();
        Win32Test_UseRealClock();
        g_log.clear();
        g_keepOnClose = false;
    }

    void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdlId;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }
    void PushMotion(int x, int y) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = sdlId;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // The game's run loop: takes and dispatches messages until none waits.
    // Returns the WM_QUIT exit code, or -1 when the loop did not end.
    int PumpAndDispatch() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return -1;
    }

    HWND window = nullptr;
    Uint32 sdlId = 0;
};

LPARAM Client(int w, int h) {
    return MAKELPARAM(w, h);
}
} // namespace

TEST_F(Win32Messages, CreationSizesAndActivatesInsideTheCall) {
    Win32Test_Reset();
    g_log.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Korvanel";
    RegisterClassExA(&wc);
    EXPECT_EQ(0, RegisterClassExA(&wc)) << "a class registers once";
    // The game asks for the outer size of a window with a menu bar it does not have.
    RECT rc{0, 0, 1024, 768};
    AdjustWindowRect(&rc, 0x10CA0000, TRUE);
    HWND w =
        CreateWindowExA(0, "Korvanel", "Korvanel", 0x10CA0000, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                        GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, w);
    const std::vector<Delivered> expect = {{WM_SIZE, SIZE_RESTORED, Client(1024, 787), 0},
                                           {WM_ACTIVATE, WA_ACTIVE, 0, 0}};
    EXPECT_EQ(expect, g_log);
    EXPECT_EQ(0x14CA0000, GetWindowLongA(w, GWL_STYLE));
    EXPECT_TRUE(SDL_GetWindowFlags(Win32_GetSdlWindow(w)) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(nullptr,
              CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Win32Messages, CloseDestroysInsideTheDispatch) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<Delivered> expect;
    };
    const Case cases[] = {
        {"WM_CLOSE", WM_CLOSE, 0, {{WM_CLOSE, 0, 0, 0}, {WM_DESTROY, 0, 0, 1}}},
        {"SC_CLOSE",
         WM_SYSCOMMAND,
         SC_CLOSE,
         {{WM_SYSCOMMAND, SC_CLOSE, 0, 0}, {WM_CLOSE, 0, 0, 1}, {WM_DESTROY, 0, 0, 2}}},
        {"SC_CLOSE with Windows' low bits",
         WM_SYSCOMMAND,
         SC_CLOSE | 2,
         {{WM_SYSCOMMAND, SC_CLOSE | 2, 0, 0}, {WM_CLOSE, 0, 0, 1}, {WM_DESTROY, 0, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(PostMessageA(window, c.message, c.wParam, 0));
        ASSERT_TRUE(PostMessageA(window, WM_COMMAND, 40002, 0)) << "still queued when the window goes";
        MSG msg;
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        DispatchMessageA(&msg);
        EXPECT_EQ(c.expect, g_log);
        EXPECT_EQ(nullptr, Win32_GetSdlWindow(window));
        EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0)) << "posting to a destroyed window fails";

        // The next look finds the quit, never "nothing", and the queued command died with the window.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
        EXPECT_EQ(0, GetMessageA(&msg, nullptr, 0, 0));
        EXPECT_EQ(3u, msg.wParam);
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
    }
}

TEST_F(Win32Messages, QuitComesAfterPostedMessages) {
    PostMessageA(window, WM_COMMAND, 40002, 0);
    PostQuitMessage(0);
    PostMessageA(window, WM_USER, 1, 2);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_COMMAND), msg.message);
    EXPECT_EQ(40002u, LOWORD(msg.wParam));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Messages, WindowEventsBecomeMessages) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::vector<Delivered> expect;
    };
    const Delivered inactive{WM_ACTIVATE, WA_INACTIVE, 0, 0};
    const Delivered active{WM_ACTIVATE, WA_ACTIVE, 0, 0};
    const Delivered minimized{WM_SIZE, SIZE_MINIMIZED, 0, 0};
    const Delivered restored{WM_SIZE, SIZE_RESTORED, Client(1024, 768), 0};
    const Case cases[] = {
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, {inactive}},
        {"focus lost and regained",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {inactive, active}},
        {"focus gained while active says nothing", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
        {"activated while minimised keeps the flag in the high word",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {minimized, inactive, {WM_ACTIVATE, WA_ACTIVE | 0x10000, 0, 0}}},
        {"minimised and restored",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {minimized, restored}},
        {"shown at the same size says nothing", {SDL_WINDOWEVENT_SHOWN}, {}},
        {"close is posted, then destroys",
         {SDL_WINDOWEVENT_CLOSE},
         {{WM_CLOSE, 0, 0, 0}, {WM_DESTROY, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (Uint8 e : c.events)
            PushWindowEvent(e);
        PumpAndDispatch();
        EXPECT_EQ(c.expect, g_log);
    }
}

TEST_F(Win32Messages, SizeChangeAndQuitEvents) {
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    PumpAndDispatch();
    EXPECT_EQ((std::vector<Delivered>{{WM_SIZE, SIZE_RESTORED, Client(800, 600), 0}}), g_log);

    // Closing the last window makes SDL add a quit of its own: one WM_CLOSE still.
    g_log.clear();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(3, PumpAndDispatch());
    EXPECT_EQ((std::vector<Delivered>{{WM_CLOSE, 0, 0, 0}, {WM_DESTROY, 0, 0, 1}}), g_log);
}

// A window that asks before it closes keeps living through WM_CLOSE; however
// often the player clicks the close box before the game looks, one WM_CLOSE
// waits, and the next click after it was taken queues the next.
TEST_F(Win32Messages, OneCloseIsQueuedAtATime) {
    struct Case {
        const char* name;
        int windowCloses, quits;
    };
    const Case cases[] = {{"two clicks on the close box", 2, 0},
                          {"two quits", 0, 2},
                          {"a click and a quit", 1, 1}};
    const Delivered close{WM_CLOSE, 0, 0, 0};
    g_keepOnClose = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        for (int i = 0; i < c.windowCloses; ++i)
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        for (int i = 0; i < c.quits; ++i)
            SDL_PushEvent(&quit);
        EXPECT_EQ(-1, PumpAndDispatch());
        EXPECT_EQ((std::vector<Delivered>{close}), g_log);
    }
}

void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// SIGTERM and SIGINT reach the game as SDL's quit event: the window closes as
// its close button closes it, also while the loop waits in GetMessageA.
TEST_F(Win32Messages, QuitRequestWhileWaitingClosesTheWindow) {
    PushQuit();
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_CLOSE), msg.message);
    EXPECT_EQ(window, msg.hwnd);
    DispatchMessageA(&msg);
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0)) << "WM_QUIT from the window's WM_DESTROY";
    EXPECT_EQ(3u, msg.wParam);
}

// With no window to close, a quit request ends the message loop itself.
TEST(Win32Quit, QuitRequestWithoutAWindowEndsTheLoop) {
    Win32Test_Reset();
    ASSERT_TRUE(Win32_InitSdlVideo());
    PushQuit();
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(0u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "one quit";
    Win32Test_Reset();
}

namespace {
bool AnswerAtOnce(const char*, const char*, UINT) {
    return true;
}
bool CannotShow(const char*, const char*, UINT) {
    return false;
}
// The box asks the game to quit, as a SIGTERM from outside would, and then
// waits for an answer that never comes.
bool QuitWhileShown(const char*, const char*, UINT) {
    kill(getppid(), SIGTERM);
    for (;;)
        pause();
}
bool NeverAnswer(const char*, const char*, UINT) {
    for (;;)
        pause();
}
// "Ошибка" in Windows-1251, as the game's Russian texts are, and in UTF-8.
constexpr const char* RUSSIAN_1251 = "\xCE\xF8\xE8\xE1\xEA\xE0";
constexpr const char* RUSSIAN_UTF8 = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0";
bool AnswerOnlyUtf8(const char* caption, const char* text, UINT) {
    return std::string(caption) == RUSSIAN_UTF8 && std::string(text) == std::string(RUSSIAN_UTF8) + " 1";
}
} // namespace

// The game's texts are Windows-1251; the desktop box and the printed line
// show them in UTF-8.
TEST_F(Win32Messages, RussianBoxTextsAreShownAndPrintedAsUtf8) {
    const std::string text = std::string(RUSSIAN_1251) + " 1";
    Win32Test_ShowMessageBoxesWith(AnswerOnlyUtf8);
    testing::internal::CaptureStderr();
    MessageBoxA(window, text.c_str(), RUSSIAN_1251, MB_ICONERROR);
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the box was not answered: not UTF-8";
    Win32Test_ShowMessageBoxesWith(CannotShow);
    testing::internal::CaptureStderr();
    MessageBoxA(window, text.c_str(), RUSSIAN_1251, MB_ICONERROR);
    EXPECT_EQ(std::string(RUSSIAN_UTF8) + ": " + RUSSIAN_UTF8 + " 1\n", testing::internal::GetCapturedStderr());
    Win32Test_ShowMessageBoxesWith(nullptr);
}

// A box on the desktop ends when it is answered, or at once on a quit
// request, which then closes the window; a box that cannot be shown, or that
// the quit closed, leaves its text on standard error.
TEST_F(Win32Messages, MessageBoxEndsOnAnAnswerOrAQuitRequest) {
    struct sigaction current {};
    ASSERT_EQ(0, sigaction(SIGTERM, nullptr, &current));
    ASSERT_NE(SIG_DFL, current.sa_handler) << "SDL turns SIGTERM into its quit event";
    struct Case {
        const char* name;
        bool (*show)(const char*, const char*, UINT);
        bool quitBefore;
        bool expectPrinted;
        int expectQuitCode; // -1: the window stays
    };
    const Case cases[] = {
        {"answered", AnswerAtOnce, false, false, -1},
        {"not shown", CannotShow, false, true, -1},
        {"quit while shown", QuitWhileShown, false, true, 3},
        {"quit before it shows", NeverAnswer, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (window == nullptr) SetUp();
        Win32Test_ShowMessageBoxesWith(c.show);
        if (c.quitBefore) PushQuit();
        testing::internal::CaptureStderr();
        EXPECT_EQ(IDOK, MessageBoxA(window, "Could't load the level", "Korvanel", MB_ICONERROR));
        const std::string printed = testing::internal::GetCapturedStderr();
        Win32Test_ShowMessageBoxesWith(nullptr);
        EXPECT_EQ(c.expectPrinted, printed.find("Could't load the level") != std::string::npos) << printed;
        EXPECT_EQ(c.expectQuitCode, PumpAndDispatch());
        if (c.expectQuitCode != -1) window = nullptr;
    }
}

namespace {
UINT g_iconToAnswer = 0; // read in the box's process, a copy of this one
bool AnswerOnlyThatIcon(const char*, const char*, UINT icon) {
    return icon == g_iconToAnswer;
}
} // namespace

// A box on the desktop shows the icon its type asks for; one shown with
// another icon goes unanswered here and leaves its text on standard error.
TEST_F(Win32Messages, MessageBoxShowsTheIconItsTypeAsksFor) {
    struct Case {
        const char* name;
        UINT type;
        UINT icon;
    };
    const Case cases[] = {
        {"error", MB_ICONERROR, MB_ICONERROR},
        {"error with its OK button named", MB_OK | MB_ICONERROR, MB_ICONERROR},
        {"warning", MB_ICONWARNING, MB_ICONWARNING},
        {"information", MB_ICONINFORMATION, MB_ICONINFORMATION},
    };
    Win32Test_ShowMessageBoxesWith(AnswerOnlyThatIcon);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iconToAnswer = c.icon;
        testing::internal::CaptureStderr();
        EXPECT_EQ(IDOK, MessageBoxA(window, "Could't load the level", "Korvanel", c.type));
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "shown with another icon";
    }
    Win32Test_ShowMessageBoxesWith(nullptr);
}

TEST_F(Win32Messages, MouseMotion) {
    PushMotion(40, 30);
    PumpAndDispatch();
    const std::vector<Delivered> expect = {
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 0},
        {WM_MOUSEMOVE, 0, MAKELPARAM(40, 30), 0}};
    EXPECT_EQ(expect, g_log);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    ASSERT_TRUE(ScreenToClient(window, &p));
    EXPECT_EQ(40, p.x);
    EXPECT_EQ(30, p.y);

    // A mouse held exclusively sends the window nothing, but the cursor still moves.
    g_log.clear();
    Win32_SetMouseExclusive(true);
    PushMotion(41, 31);
    PumpAndDispatch();
    Win32_SetMouseExclusive(false);
    EXPECT_TRUE(g_log.empty());
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    EXPECT_EQ(41, p.x);
}

TEST_F(Win32Messages, ListenersSeeEveryEventFirst) {
    struct Seen {
        std::vector<Uint32> types;
        size_t logWhenSeen = 0;
    } seen;
    SdlEventListener listener = [](const SDL_Event& e, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->types.push_back(e.type);
        s->logWhenSeen = g_log.size();
    };
    Win32_AddEventListener(listener, &seen);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpAndDispatch();
    Win32_RemoveEventListener(listener, &seen);
    EXPECT_EQ(std::vector<Uint32>{SDL_WINDOWEVENT}, seen.types);
    EXPECT_EQ(0u, seen.logWhenSeen) << "the listener ran before the message";
    EXPECT_EQ(1u, g_log.size());
}

TEST_F(Win32Messages, MinimiseSendsInsideTheCall) {
    ShowWindow(window, SW_MINIMIZE);
    const std::vector<Delivered> expect = {{WM_SIZE, SIZE_MINIMIZED, 0, 0}, {WM_ACTIVATE, WA_INACTIVE, 0, 0}};
    EXPECT_EQ(expect, g_log) << "before any message is taken";
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
    // What the desktop reports afterwards was already said.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpAndDispatch();
    EXPECT_EQ(expect, g_log);
}

TEST_F(Win32Messages, SetWindowPosTakesTheOuterSize) {
    // The device makes the outer size the mode size: the client is smaller by the frame.
    ASSERT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 800, 600, SWP_SHOWWINDOW));
    int w = 0, h = 0;
    SDL_GetWindowSize(Win32_GetSdlWindow(window), &w, &h);
    EXPECT_EQ(794, w);
    EXPECT_EQ(575, h);
    EXPECT_EQ((std::vector<Delivered>{{WM_SIZE, SIZE_RESTORED, Client(794, 575), 0}}), g_log);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Alt+Tab leaves a full-screen window minimised, as Windows' task switcher
// does; restoring it activates it again. A windowed one is left to the game.
TEST_F(Win32Messages, AltTabMinimisesOnlyAFullScreenWindow) {
    auto pushKey = [this](SDL_Scancode code, Uint16 mod, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = sdlId;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    pushKey(SDL_SCANCODE_TAB, KMOD_LALT, 0);
    PumpAndDispatch();
    EXPECT_TRUE(g_log.empty()) << "windowed";

    SDL_Window* sdl = Win32_GetSdlWindow(window);
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN)) GTEST_SKIP() << "no full-screen here";
    PumpAndDispatch();
    g_log.clear();
    pushKey(SDL_SCANCODE_TAB, KMOD_NONE, 0);
    pushKey(SDL_SCANCODE_A, KMOD_RALT, 0);
    pushKey(SDL_SCANCODE_TAB, KMOD_LALT, 1);
    PumpAndDispatch();
    EXPECT_TRUE(g_log.empty()) << "Tab alone, Alt with another key, a repeat";

    pushKey(SDL_SCANCODE_TAB, KMOD_RALT, 0);
    pushKey(SDL_SCANCODE_TAB, KMOD_RALT, 0);
    PumpAndDispatch();
    const std::vector<Delivered> minimised = {{WM_SIZE, SIZE_MINIMIZED, 0, 0}, {WM_ACTIVATE, WA_INACTIVE, 0, 0}};
    EXPECT_EQ(minimised, g_log) << "once, however often it is pressed";
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);

    g_log.clear();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PumpAndDispatch();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(static_cast<UINT>(WM_SIZE), g_log.front().message);
    EXPECT_NE(static_cast<WPARAM>(SIZE_MINIMIZED), g_log.front().wParam);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZE);
}

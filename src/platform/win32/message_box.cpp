#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/cp1251.h"
#include "platform/win32.h"
#include "platform/win32/headless.h"
#include "platform/win32/message_box_process.h"
#include "platform/win32/sdl_bridge.h"
#include "platform/win32/window_state.h"
#include "platform/win32_testing.h"

extern char** environ;

namespace {
struct Capture {
    bool on = false;
    std::vector<Win32TestMessageBox> boxes;
};

Capture& TheCapture() {
    static Capture capture;
    return capture;
}

// No display to show a box on: SDL's display-less drivers, or no X or
// Wayland server to talk to.
bool NoDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(wayland && *wayland);
}

// MessageBoxA takes the text in the game's code page, Windows-1251; the
// desktop and the terminal read UTF-8.
std::string Utf8Of(const char* text) {
    std::string utf8;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint32_t u = Gdi_Cp1251ToUnicode(static_cast<unsigned char>(*p));
        if (u < 0x80) {
            utf8 += static_cast<char>(u);
        } else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (u >> 12));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return utf8;
}

// Test hook: boxes are shown as on a desktop, by this in the box's process.
bool (*g_testShower)(const char* caption, const char* text, UINT icon) = nullptr;

// The icon a box of these SDL flags shows, as a Win32 box type names it.
UINT IconOf(Uint32 flags) {
    if (flags & SDL_MESSAGEBOX_ERROR) return MB_ICONERROR;
    if (flags & SDL_MESSAGEBOX_WARNING) return MB_ICONWARNING;
    return MB_ICONINFORMATION;
}

constexpr Uint32 QUIT_POLL_MS = 20;
constexpr const char* BOX_PROCESS_VARIABLE = "KORVANEL_MESSAGE_BOX_PROCESS";

enum BoxOutcome { BOX_ANSWERED, BOX_NOT_SHOWN, BOX_CLOSED_BY_QUIT };

// A box on the desktop keeps the game waiting until someone answers it, and
// hears nothing of a quit request from outside (SIGTERM and SIGINT reach SDL
// as its quit event). So the box is shown by a process of its own (the game's
// executable started afresh, which shares nothing with the game's display
// connection) while the game waits for the answer or for a quit request,
// whichever comes first. A quit closes the box and stays queued for the
// message loop, which then ends the game as the window's close button does.
BoxOutcome ShowBoxUntilQuit(Uint32 flags, const char* caption, const char* text) {
    if (Win32_QuitRequested()) return BOX_NOT_SHOWN;
    // Everything the new process is given is made before it is forked.
    const std::string flagText = std::to_string(flags);
    char* const argv[] = {const_cast<char*>("korvanel"),
                          const_cast<char*>(MESSAGE_BOX_ARGUMENT),
                          const_cast<char*>(flagText.c_str()),
                          const_cast<char*>(caption),
                          const_cast<char*>(text),
                          nullptr};
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.push_back(*e);
    std::string marker = std::string(BOX_PROCESS_VARIABLE) + "=1";
    environment.push_back(marker.data());
    environment.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0); // the box and anything it starts go together
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        if (g_testShower != nullptr) _exit(g_testShower(caption, text, IconOf(flags)) ? 0 : 1);
        execve("/proc/self/exe", argv, environment.data());
        _exit(1);
    }
    if (child < 0) return BOX_NOT_SHOWN;
    setpgid(child, child);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? BOX_ANSWERED : BOX_NOT_SHOWN;
        if (done < 0 && errno != EINTR) return BOX_NOT_SHOWN;
        if (Win32_QuitRequested()) {
            kill(-child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return BOX_CLOSED_BY_QUIT;
        }
        SDL_Delay(QUIT_POLL_MS);
    }
}
} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Capture& capture = TheCapture();
    if (capture.on) {
        capture.boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
        return IDOK;
    }
    const std::string shownText = Utf8Of(text ? text : "");
    // Windows shows "Error" when no caption is given.
    const std::string shownCaption = Utf8Of(caption ? caption : "Error");
    // A box's own process never starts another one.
    const bool boxProcess = std::getenv(BOX_PROCESS_VARIABLE) != nullptr;
    if (!boxProcess && (g_testShower != nullptr || (!Win32_IsHeadless() && !NoDisplay()))) {
        Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                       : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
        if (ShowBoxUntilQuit(flags, shownCaption.c_str(), shownText.c_str()) == BOX_ANSWERED) return IDOK;
    }
    // Not shown, or closed by a quit request: the text is not lost.
    std::fprintf(stderr, "%s: %s\n", caption ? Utf8Of(caption).c_str() : "", shownText.c_str());
    return IDOK;
}

int Win32_RunMessageBoxProcess(int argc, char** argv) {
    if (argc != 5) return 1;
    const Uint32 flags = static_cast<Uint32>(std::strtoul(argv[2], nullptr, 10));
    return SDL_ShowSimpleMessageBox(flags, argv[3], argv[4], nullptr) == 0 ? 0 : 1;
}

void Win32Test_ShowMessageBoxesWith(bool (*show)(const char* caption, const char* text, UINT icon)) {
    g_testShower = show;
}

void Win32Test_CaptureMessageBoxes(bool capture) {
    TheCapture().on = capture;
}

std::vector<Win32TestMessageBox> Win32Test_TakeMessageBoxes() {
    std::vector<Win32TestMessageBox> boxes;
    boxes.swap(TheCapture().boxes);
    return boxes;
}

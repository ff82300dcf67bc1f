#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "engine/kit_timer.h"
#include "frontend/menu_pages.h"
#include "platform/win32_temp_dir.h"

namespace {
HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x3000));
}

class WindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        Win32Test_SetVirtualClock(20.0);
        g_app.windowed = 0;
        g_app.active = 1;
        g_app.lastTime = 0.0f;
    }
    void TearDown() override { Win32Test_UseRealClock(); }
    LRESULT Send(UINT message, WPARAM wParam) {
        return CApplication::StaticWndProc(FakeWindow(), message, wParam, 0);
    }
};
} // namespace

TEST_F(WindowProc, SystemCommandsSwallowedOnlyByExactValue) {
    struct Case {
        WPARAM command;
        LRESULT expect;
    };
    const Case cases[] = {
        {SC_SIZE, 1},     {SC_MOVE, 1},        {SC_MAXIMIZE, 1}, {SC_KEYMENU, 1},
        {SC_MOVE + 2, 0}, {SC_KEYMENU + 1, 0}, {SC_MINIMIZE, 0}, {SC_CLOSE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expect, Send(WM_SYSCOMMAND, c.command)) << std::hex << c.command;
}

TEST_F(WindowProc, ActivationStartsAndStopsTheFrames) {
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_EQ(0, g_app.active);
    Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_EQ(1, g_app.active);
    EXPECT_FLOAT_EQ(20.0f, g_app.lastTime) << "the first frame after a restore is short";
    Send(WM_SIZE, SIZE_MAXHIDE);
    EXPECT_EQ(0, g_app.active);

    Send(WM_ACTIVATE, WA_CLICKACTIVE);
    EXPECT_EQ(1, g_app.active);
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(1, g_app.active) << "full-screen: Alt+Tab is caught by the frame";
    g_app.windowed = 1;
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(0, g_app.active);
    Send(WM_ACTIVATE, WA_ACTIVE | 0x10000); // minimised flag in the high word: not WA_ACTIVE as a whole
    EXPECT_EQ(0, g_app.active);
}

TEST_F(WindowProc, CursorMessageHiddenOnlyWhenActiveFullScreen) {
    EXPECT_EQ(1, Send(WM_SETCURSOR, 0));
    g_app.windowed = 1;
    EXPECT_EQ(0, Send(WM_SETCURSOR, 0));
}

TEST_F(WindowProc, WebsiteCommandIsHandled) {
    EXPECT_EQ(1, Send(WM_COMMAND, COMMAND_OPEN_WEBSITE));
    EXPECT_EQ(1, Send(WM_COMMAND, COMMAND_OPEN_WEBSITE | 0x10000)) << "only the low word counts";
    EXPECT_EQ(0, Send(WM_COMMAND, COMMAND_OPEN_WEBSITE + 1));
}

// Without a window or a device the start-up never runs: WinMain says why
// where it can and ends with 1.
TEST(WinMain, WithoutAWindowOrADeviceEndsBeforeTheStartUp) {
    struct Case {
        const char* name;
        void (*breakIt)();
        std::vector<std::string> expectBoxes;
    };
    const Case cases[] = {
        {"no window", [] { Win32Test_FailWindowCreation(true); }, {"The game window could not be made"}},
        {"no full-screen support",
         [] {
             D3D9Test_RefuseDeviceType(D3DFMT_X8R8G8B8, true);
             D3D9Test_RefuseDeviceType(D3DFMT_R5G6B5, true);
         },
         {"D3DDEVTYPE_HAL is not supported"}},
        {"every device refused", [] { D3D9Test_RefuseCreateDevice(0, true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32Test_Reset();
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        Win32Test_CaptureMessageBoxes(true);
        g_app.active = 0;
        c.breakIt();
        EXPECT_EQ(1, WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
        std::vector<std::string> texts;
        for (const Win32TestMessageBox& box : Win32Test_TakeMessageBoxes())
            texts.push_back(box.text);
        EXPECT_EQ(c.expectBoxes, texts);
        EXPECT_EQ(0, g_app.active) << "Init never ran";
        EXPECT_EQ(nullptr, g_app.direct3D);
        EXPECT_EQ(nullptr, g_app.g_device);
        Win32Test_FailWindowCreation(false);
        Win32Test_CaptureMessageBoxes(false);
        D3D9Test_ResetAdapter();
        Win32Test_Reset();
    }
}

TEST(WinMain, CloseEndsTheRunCleanly) {
    Win32Test_Reset();
    D3D9Test_SetBackend(D3D9_BACKEND_NULL);
    D3D9Test_ResetAdapter();
    Win32Test_SetVirtualClock(1.0);
    g_app.quit = 1; // as the exit confirmation leaves it: the loop posts WM_CLOSE
    EXPECT_EQ(0, WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    EXPECT_EQ(nullptr, g_app.g_device) << "the cleanup released the device";
    EXPECT_EQ(nullptr, g_input.keyboard);
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState) << "the first frame ran";
    g_app.quit = 0;
    Win32Test_Reset();
    Win32Test_UseRealClock();
}

// However the game is ended in order, the settings of the run are in
// config.cfg afterwards, written once.
TEST(WinMain, EveryOrderlyEndStoresTheSettings) {
    struct Case {
        const char* name;
        void (*end)();
        bool writable;
        int expectBoxes;
    };
    const Case cases[] = {
        {"close button or a quit request", [] { PostMessageA(g_app.g_window, WM_CLOSE, 0, 0); }, true, 0},
        {"Alt+F4", [] { PostMessageA(g_app.g_window, WM_SYSCOMMAND, SC_CLOSE, 0); }, true, 0},
        {"exit page",
         [] {
             QuitGame();
             PostMessageA(g_app.g_window, WM_CLOSE, 0, 0); // as the run loop does once quit is set
         },
         true, 0},
        {"exit page, folder not writable: said once",
         [] {
             QuitGame();
             PostMessageA(g_app.g_window, WM_CLOSE, 0, 0);
         },
         false, 1},
        {"close button, folder not writable: said", [] { PostMessageA(g_app.g_window, WM_CLOSE, 0, 0); },
         false, 1},
    };
    const int savedVolume = g_audio.musicVolume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TempDir dir;
        // A folder in the file's place makes every write of it fail.
        if (!c.writable) dir.MakeDir("config.cfg");
        Win32Test_Reset();
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        Win32Test_SetVirtualClock(1.0);
        Win32Test_CaptureMessageBoxes(true);
        g_app.windowed = 1;
        ASSERT_TRUE(g_app.Create(GetModuleHandleA(nullptr), false));
        g_audio.musicVolume = 37;
        c.end();
        EXPECT_EQ(0, g_app.Run());
        EXPECT_EQ(nullptr, g_app.g_device) << "the window was destroyed and the game cleaned up";
        EXPECT_EQ(c.expectBoxes, static_cast<int>(Win32Test_TakeMessageBoxes().size()));
        if (c.writable) {
            std::ifstream in(dir.root() / "config.cfg", std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            ASSERT_EQ(8u, bytes.size());
            EXPECT_EQ(1, bytes[0]) << "windowed";
            EXPECT_EQ(37, bytes[5]) << "music volume";
        }
        Win32Test_CaptureMessageBoxes(false);
        g_app.quit = 0;
        g_app.windowed = 0;
        Win32Test_Reset();
        Win32Test_UseRealClock();
    }
    g_audio.musicVolume = savedVolume;
}

// A quit message posted from anywhere ends the message loop without the
// window's destruction, so the cleanup never runs and the global objects
// release what they hold as the process ends: the platform they release it
// into must still be there. The game runs in a process of its own, since
// only a real end of the process destroys the globals.
TEST(WinMainDeathTest, QuitMessageWithoutTheWindowsDestructionEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::current_path(KORVANEL_GAME_DIR);
            D3D9Test_SetBackend(D3D9_BACKEND_NULL);
            D3D9Test_ResetAdapter();
            Win32Test_SetVirtualClock(10.0);
            Win32Test_CaptureMessageBoxes(true);
            static int splashFrames = 0;
            CFont::splashFrameHook = [] {
                Win32Test_AdvanceVirtualClock(0.02);
                if (++splashFrames == 60) PostQuitMessage(0);
            };
            const int result =
                WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
            std::exit(g_app.g_window != nullptr && splashFrames >= 60 ? result : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

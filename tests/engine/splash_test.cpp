// The start-up splash on the virtual clock: its phases, fades, skip keys and
// the close request, frame by frame on the null device.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/font.h"
#include "engine/font_fixture.h"
#include "platform/dinput_testing.h"
#include "platform/win32/sdl_bridge.h"
#include "platform/win32_testing.h"

namespace {

constexpr double kStart = 100.0; // the clock has long been running when the splash starts
constexpr double kStep = 0.01;   // seconds a frame

// Drives the splash: every frame advances the virtual clock by one step and
// may press a key, hold a button or ask to close at a chosen time.
struct SplashDriver {
    std::function<void(double elapsed)> onFrame;
    int frames = 0;
};
SplashDriver* g_driver = nullptr;

void DriveSplashFrame() {
    Win32Test_AdvanceVirtualClock(kStep);
    ++g_driver->frames;
    if (g_driver->onFrame) g_driver->onFrame(g_driver->frames * kStep);
    // A runaway splash is ended the way the program would be.
    if (g_driver->frames > 5000) PostQuitMessage(0);
}

HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x2000));
}

class SplashTest : public FontDeviceTest {
protected:
    void SetUp() override {
        FontDeviceTest::SetUp();
        ASSERT_TRUE(CreateDevice(D3D9_BACKEND_NULL));
        DInputTest_Reset();
        ASSERT_EQ(DI_OK, g_input.Create(FakeWindow()));
        Win32Test_SetVirtualClock(kStart);
        font.sprite = &recorder;
        g_driver = &driver;
        CFont::splashFrameHook = DriveSplashFrame;
    }
    void TearDown() override {
        CFont::splashFrameHook = nullptr;
        g_driver = nullptr;
        font.sprite = nullptr;
        font.splash[0] = font.splash[1] = nullptr; // the fixture owns the textures
        g_input.ReleaseMouse();
        g_input.ReleaseKeyboard();
        DInputTest_Reset();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        Win32Test_UseRealClock();
        FontDeviceTest::TearDown();
    }
    double Elapsed() const {
        LARGE_INTEGER frequency, count;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&count);
        return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart) - kStart;
    }
    // The pictures drawn, in order, each run of frames counted once.
    std::vector<IDirect3DTexture9*> PictureRuns() const {
        std::vector<IDirect3DTexture9*> runs;
        for (const auto& call : recorder.calls)
            if (runs.empty() || runs.back() != call.texture) runs.push_back(call.texture);
        return runs;
    }
    static int Grey(const RecordingSprite::Call& call) { return static_cast<int>(call.colour & 0xFF); }

    CFont font;
    SplashDriver driver;
    RecordingSprite recorder;
    D3DXIMAGE_INFO info1{800, 600, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG};
    D3DXIMAGE_INFO info2{1024, 768, 1, 1, D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_JPG};
};

} // namespace

TEST_F(SplashTest, PhasesFollowThePicturesThatLoaded) {
    IDirect3DTexture9* first = MakeTexture(1024, 1024);  // fsdata\splash1.jpg
    IDirect3DTexture9* second = MakeTexture(1024, 1024); // fsdata\splash2.jpg
    struct Case {
        const char* name;
        bool splash1, splash2;
        double duration;
        std::vector<IDirect3DTexture9*> runs;
    };
    const Case cases[] = {
        {"both: splash2 first, then splash1, then black", true, true, 6.55, {second, first}},
        {"splash1 alone", true, false, 3.53, {first}},
        {"splash2 alone", false, true, 3.53, {second}},
        {"none: no phase at all", false, false, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        driver.frames = 0;
        Win32Test_SetVirtualClock(kStart);
        font.splash[0] = c.splash1 ? first : nullptr;
        font.splash[1] = c.splash2 ? second : nullptr;
        font.PlaySplash(1.0f, 1.0f, info1, info2);
        EXPECT_NEAR(c.duration, Elapsed(), 0.03);
        EXPECT_EQ(c.runs, PictureRuns());
        if (c.runs.empty()) {
            EXPECT_EQ(0, driver.frames);
            continue;
        }
        // The first frame counts from the start of the splash, not from when
        // the clock began: the fade starts from black.
        EXPECT_EQ(5, Grey(recorder.calls.front()));
        int full = 0, highest = 0;
        for (const auto& call : recorder.calls) {
            EXPECT_EQ(0xFFu, call.colour >> 24); // opaque grey
            EXPECT_EQ(call.colour & 0xFF, (call.colour >> 8) & 0xFF);
            highest = std::max(highest, Grey(call));
            if (call.texture == c.runs.front() && Grey(call) == 255) ++full;
        }
        EXPECT_EQ(255, highest);
        EXPECT_NEAR(200, full, 2); // 2 s at full brightness
        // The closing black phase presents frames but draws nothing.
        EXPECT_GT(driver.frames, static_cast<int>(recorder.calls.size()) + 45);
    }
}

TEST_F(SplashTest, PicturesAreStretchedFromTheirFileSizeToTheScreen) {
    font.splash[0] = MakeTexture(1024, 1024);
    font.splash[1] = MakeTexture(1024, 1024);
    info2.Width = 0; // no size known: drawn unscaled on that axis
    font.PlaySplash(1.25f, 0.5f, info1, info2);
    ASSERT_FALSE(recorder.calls.empty());
    const auto& second = recorder.calls.front();
    EXPECT_FLOAT_EQ(1.0f, second.scaleX);
    EXPECT_FLOAT_EQ(0.5f, second.scaleY);
    const auto& first = recorder.calls.back();
    EXPECT_FLOAT_EQ(1.25f * 1024.0f / 800.0f, first.scaleX);
    EXPECT_FLOAT_EQ(0.5f * 768.0f / 600.0f, first.scaleY);
    EXPECT_FLOAT_EQ(0.0f, first.x);
    EXPECT_FLOAT_EQ(0.0f, first.y);
}

TEST_F(SplashTest, HeldSkipKeysFadeOutAndEndWithTheBlack) {
    IDirect3DTexture9* first = MakeTexture(64, 64);
    IDirect3DTexture9* second = MakeTexture(64, 64);
    struct Case {
        const char* name;
        double at; // seconds into the splash
        int key;   // scan code, or -1 - button
        double duration;
        std::vector<IDirect3DTexture9*> runs;
    };
    const Case cases[] = {
        {"Space from the first frame: no picture", 0.0, 0x39, 0.51, {}},
        {"Esc from the first frame", 0.0, 0x01, 0.51, {}},
        {"left button from the first frame", 0.0, -1 - 0, 0.51, {}},
        {"Enter at full brightness: fade out, then black", 1.0, 0x1C, 1.0 + 0.51 + 0.51, {second}},
        {"right button during the second picture", 4.0, -1 - 1, 4.0 + 0.51 + 0.51, {second, first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        driver.frames = 0;
        DInputTest_Reset();
        g_input.PollKeyboard();
        g_input.PollMouse();
        Win32Test_SetVirtualClock(kStart);
        font.splash[0] = first;
        font.splash[1] = second;
        bool pressed = false;
        driver.onFrame = [&](double elapsed) {
            if (pressed || elapsed + 1e-9 < c.at) return;
            pressed = true;
            if (c.key >= 0)
                DInputTest_SetKey(static_cast<BYTE>(c.key), true);
            else
                DInputTest_SetButton(-1 - c.key, true);
        };
        font.PlaySplash(1.0f, 1.0f, info1, info2);
        driver.onFrame = nullptr;
        EXPECT_NEAR(c.duration, Elapsed(), 0.04);
        EXPECT_EQ(c.runs, PictureRuns());
        // The fade-out runs down from where the picture stood (full here) in 0.5 s.
        if (!c.runs.empty()) {
            size_t lastFull = 0;
            for (size_t i = 0; i < recorder.calls.size(); ++i)
                if (Grey(recorder.calls[i]) == 255) lastFull = i;
            EXPECT_EQ(c.runs.back(), recorder.calls[lastFull].texture);
            EXPECT_NEAR(50, static_cast<int>(recorder.calls.size() - 1 - lastFull), 1);
        }
    }
}

// A close, or a quit request from outside (SIGTERM reaches SDL as its quit
// event; with no window to close it becomes WM_QUIT), ends the splash at once
// and stays queued for the run loop.
TEST_F(SplashTest, ACloseRequestEndsItAndStaysQueuedForTheRunLoop) {
    Win32Test_Reset(); // no window
    ASSERT_TRUE(Win32_InitSdlVideo());
    struct Case {
        const char* name;
        void (*request)();
        UINT expectMessage;
    };
    const Case cases[] = {
        {"close posted", [] { PostMessageA(nullptr, WM_CLOSE, 0, 0); }, WM_CLOSE},
        {"quit from outside",
         [] {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         },
         WM_QUIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        font.splash[0] = MakeTexture(64, 64);
        font.splash[1] = MakeTexture(64, 64);
        const double start = Elapsed();
        bool asked = false;
        driver.onFrame = [&](double elapsed) {
            if (!asked && elapsed - start >= 1.0) {
                c.request();
                asked = true;
            }
        };
        font.PlaySplash(1.0f, 1.0f, info1, info2);
        EXPECT_NEAR(1.0, Elapsed() - start, 0.02);
        MSG msg;
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(c.expectMessage, msg.message);
        font.splash[0] = font.splash[1] = nullptr; // the fixture owns the textures
    }
}

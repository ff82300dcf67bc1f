// The real start-up from the shipped game folder on the GL device: the two
// splash pictures, then the intro's publisher picture, the intro picture with
// its prompt, and a click that leaves for the menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/kit_timer.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"

namespace {

constexpr double kStep = 0.02; // seconds a frame

std::function<void(double)> g_onSplashFrame;
double g_splashElapsed = 0.0;

void SplashFrame() {
    Win32Test_AdvanceVirtualClock(kStep);
    g_splashElapsed += kStep;
    if (g_onSplashFrame) g_onSplashFrame(g_splashElapsed);
    if (g_splashElapsed > 30.0) PostQuitMessage(0); // a runaway splash
}

// Mean brightness (0..255) of a box of the back buffer, in 1024 x 768 units.
double Brightness(float left, float top, float right, float bottom) {
    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    if (!D3D9Test_ReadBackBuffer(g_app.g_device, pixels, w, h)) return -1.0;
    const int x0 = int(left * w / 1024), x1 = int(right * w / 1024);
    const int y0 = int(top * h / 768), y1 = int(bottom * h / 768);
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[size_t(y) * w + x];
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

class StartUpPictures : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVANEL_GAME_DIR);
        Win32Test_Reset();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(10.0);
        D3D9Test_SetBackend(D3D9_BACKEND_GL);
        D3D9Test_ResetAdapter();
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        g_menu->current = nullptr;
        // A fresh start, whatever ran in this process before.
        g_app.g_gameState = STATE_STARTUP;
        g_app.introStarted = 0;
        g_app.introClock = 0.0f;
        g_introGrey = g_promptAlpha = 0.0f;
        g_promptDirection = 1.0f;
        g_app.windowed = 1;
        g_app.Create(GetModuleHandleA(nullptr), false);
        D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
        if (g_app.g_device == nullptr || D3D9Test_IsNullDevice(g_app.g_device))
            GTEST_SKIP() << "no GL device here";
        Win32Test_CaptureMessageBoxes(true);
        g_splashElapsed = 0.0;
        CFont::splashFrameHook = SplashFrame;
    }
    void TearDown() override {
        CFont::splashFrameHook = nullptr;
        g_onSplashFrame = nullptr;
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        g_app.Cleanup();
        g_app.g_gameState = STATE_STARTUP;
        g_app.introStarted = 0;
        g_app.introClock = 0.0f;
        g_introGrey = g_promptAlpha = 0.0f;
        g_promptDirection = 1.0f;
        DInputTest_Reset();
        Win32Test_Reset();
        Win32Test_UseRealClock();
        std::filesystem::current_path(previous_);
    }
    void Frame() {
        Win32Test_AdvanceVirtualClock(kStep);
        g_app.RunFrame();
    }
    std::filesystem::path previous_;
};

} // namespace

TEST_F(StartUpPictures, SplashThenIntroThenAClickToTheMenus) {
    // What the screen showed at chosen moments of the splash (the frame
    // before the hook runs is the one on the back buffer).
    std::vector<double> splashSeen;
    const double moments[] = {1.5, 4.5, 6.45};
    g_onSplashFrame = [&](double t) {
        if (splashSeen.size() < std::size(moments) && t > moments[splashSeen.size()])
            splashSeen.push_back(Brightness(0, 0, 1024, 768));
    };
    ASSERT_TRUE(g_app.Init());
    EXPECT_TRUE(Win32Test_TakeMessageBoxes().empty()) << "the shipped data loads whole";
    EXPECT_NEAR(6.55, g_splashElapsed, 0.05);
    ASSERT_EQ(3u, splashSeen.size());
    EXPECT_GT(splashSeen[0], 10.0) << "splash2 at full brightness";
    EXPECT_GT(splashSeen[1], 10.0) << "splash1 at full brightness";
    EXPECT_LT(splashSeen[2], 1.0) << "the closing black";
    ASSERT_NE(nullptr, g_font.splash[0]);
    ASSERT_NE(nullptr, g_font.splash[1]);

    // The screen layout of the options sets the scales from the mode.
    const float w = static_cast<float>(g_app.mode.Width), h = static_cast<float>(g_app.mode.Height);
    g_app.introScaleX = g_app.g_uiScaleX = w / 1024.0f;
    g_app.introScaleY = g_app.g_uiScaleY = h / 768.0f;
    g_app.logoScaleX = w / 800.0f;
    g_app.logoScaleY = h / 600.0f;
    g_app.lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
    g_app.active = 1;
    Frame();
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState);
    EXPECT_LT(Brightness(0, 0, 1024, 768), 1.0) << "the first intro frame is black";
    double publisher = 0.0, introPicture = 0.0, promptBox = 0.0, promptDark = 0.0;
    for (int frame = 1; frame * kStep < 8.0; ++frame) {
        Frame();
        const double t = frame * kStep;
        if (std::abs(t - 1.6) < kStep / 2) publisher = Brightness(0, 0, 1024, 768);
        if (std::abs(t - 7.0) < kStep / 2) {
            introPicture = Brightness(0, 0, 1024, 640);
            promptBox = Brightness(312, 735, 712, 758);
        }
    }
    EXPECT_GT(publisher, 10.0);
    EXPECT_GT(introPicture, 10.0);
    // The prompt draws bright glyphs over the picture's lower band; without
    // it that band would be as dark as the picture's edge.
    g_versionTexts[7][0] = '\0';
    for (int i = 0; i < 2; ++i)
        Frame();
    promptDark = Brightness(312, 735, 712, 758);
    EXPECT_GT(promptBox, promptDark + 3.0);

    DInputTest_SetButton(0, true);
    Frame();
    DInputTest_SetButton(0, false);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_EQ(nullptr, g_font.intro);
    EXPECT_EQ(nullptr, g_font.publisherPicture);
    EXPECT_EQ(nullptr, g_font.splash[0]) << "a click also lets the splash pictures go";
    EXPECT_GT(Brightness(0, 0, 1024, 768), 10.0) << "the menu background in the same frame";
}

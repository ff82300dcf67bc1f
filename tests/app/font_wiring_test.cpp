// The 2D renderer as the application uses it: the start-up splash, the intro
// pictures and prompt, the menu background, texts and cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/app_test_support.h"
#include "app/game_texts.h"
#include "engine/font_fixture.h"
#include "platform/dinput_testing.h"
#include "platform/win32_temp_dir.h"

namespace {

HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// The game application on the null device, its 2D renderer drawing through a
// recording sprite, with stand-in pictures in the slots the frame draws.
class FontWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(50.0);
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        ASSERT_EQ(0, g_input.Create(FakeWindow()));
        g_input.PollKeyboard();
        g_input.PollMouse();
        // An empty menu system: a tree an earlier start-up built would draw its items too.
        delete g_menu;
        g_menu = new CMenuSystem;
        g_app.lastTime = 50.0f;
        g_app.active = 1;
        for (IDirect3DTexture9** slot : {&g_font.publisherPicture, &g_font.intro, &g_font.background,
                                         &g_font.cursor, &g_font.fontEnglish})
            *slot = MakeTexture();
        g_font.sprite = &recorder;
        std::snprintf(g_versionTexts[7], GAME_TEXT_SIZE, "%s", "Press");
        std::snprintf(g_versionTexts[5], GAME_TEXT_SIZE, "%s", "Pause");
        std::snprintf(g_versionTexts[4], GAME_TEXT_SIZE, "%s", "v1");
    }
    void TearDown() override {
        g_app.Cleanup(); // releases the sprite: the recorder's Release does nothing, a real one is freed
        g_app.introStarted = 0;
        g_app.introClock = 0.0f;
        g_introGrey = 0.0f;
        g_promptAlpha = 0.0f;
        g_promptDirection = 1.0f;
        g_app.g_gameState = STATE_STARTUP;
        DInputTest_Reset();
        Win32Test_UseRealClock();
    }
    IDirect3DTexture9* MakeTexture() {
        IDirect3DTexture9* texture = nullptr;
        g_app.g_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }
    // One frame; what it drew through the 2D renderer.
    std::vector<RecordingSprite::Call> Frame(double seconds = 0.01) {
        recorder.calls.clear();
        Win32Test_AdvanceVirtualClock(seconds);
        g_app.RunFrame();
        return recorder.calls;
    }
    static int Grey(const RecordingSprite::Call& call) { return static_cast<int>(call.colour & 0xFF); }
    RecordingSprite recorder;
};

} // namespace

TEST_F(FontWiringTest, TheIntroFadesItsPicturesAndBlinksThePromptOverTheLastOne) {
    g_app.g_gameState = STATE_STARTUP;
    g_app.logoScaleX = 1.28f;
    g_app.introScaleX = 2.0f;
    EXPECT_TRUE(Frame().empty()) << "the first intro frame is black";
    IDirect3DTexture9* const publisher = g_font.publisherPicture;
    IDirect3DTexture9* const intro = g_font.intro;

    bool publisherSeen = false, introSeen = false, promptSeen = false, promptBeforeBright = false;
    int lastIntroGrey = 0;
    for (int frame = 0; frame < 600; ++frame) {
        for (const auto& call : Frame()) {
            EXPECT_LE(Grey(call), 255);
            if (call.texture == publisher) {
                publisherSeen = true;
                EXPECT_FALSE(introSeen) << "the publisher picture comes first";
                EXPECT_FLOAT_EQ(1.28f, call.scaleX);
            } else if (call.texture == intro) {
                introSeen = true;
                lastIntroGrey = Grey(call);
                EXPECT_FLOAT_EQ(2.0f, call.scaleX);
            } else if (call.texture == g_font.fontEnglish) {
                promptSeen = true;
                if (lastIntroGrey <= 250) promptBeforeBright = true;
                EXPECT_EQ(0xFFFFFFu, call.colour & 0xFFFFFF);
            }
        }
    }
    EXPECT_TRUE(publisherSeen);
    EXPECT_TRUE(introSeen);
    EXPECT_TRUE(promptSeen);
    EXPECT_FALSE(promptBeforeBright);
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState) << "the intro has no time limit";
}

TEST_F(FontWiringTest, MenuStatesDrawBackgroundTextsAndTheCursorButPlayDoesNot) {
    g_app.g_gameState = STATE_MENU;
    g_app.menuFade = 240.0f;
    g_font.textAlpha = 256.0f; // as constructed
    g_font.textAlphaDirection = 1.0f;
    DInputTest_MoveMouse(40, 30);
    std::vector<RecordingSprite::Call> calls = Frame();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(g_font.background, calls.front().texture);
    EXPECT_EQ(240, Grey(calls.front()));
    EXPECT_EQ(g_font.cursor, calls.back().texture) << "the cursor is drawn over everything";
    EXPECT_FLOAT_EQ(g_input.GetMouseAxis(MOUSE_AXIS_X), calls.back().x);
    EXPECT_FLOAT_EQ(g_input.GetMouseAxis(MOUSE_AXIS_Y), calls.back().y);
    // "v1": the corner text in its colour, at a quarter of the font's size.
    int corner = 0;
    for (const auto& call : calls)
        if (call.texture == g_font.fontEnglish && call.colour == 0xFFFFFFBB) ++corner;
    EXPECT_EQ(2, corner);
    EXPECT_FLOAT_EQ(255.0f, g_font.textAlpha) << "the frame advanced the oscillators";

    // Paused over the main menu: the pulsing title in the alpha oscillator.
    g_app.g_gameState = STATE_PAUSED;
    g_font.textAlpha = 200.0f;
    g_font.textAlphaDirection = -1.0f;
    int title = 0;
    for (const auto& call : Frame())
        if (call.texture == g_font.fontEnglish && call.colour != 0xFFFFFFBB) {
            ++title;
            EXPECT_EQ(static_cast<D3DCOLOR>(g_font.textAlpha), call.colour >> 24);
        }
    EXPECT_EQ(5, title);

    g_app.g_gameState = STATE_PLAYING;
    for (const auto& call : Frame()) {
        EXPECT_NE(g_font.cursor, call.texture);
        EXPECT_NE(g_font.background, call.texture);
    }
}

TEST_F(FontWiringTest, StartUpLoadsTheBankAndPlaysTheSplashPicturesItFinds) {
    g_font.sprite = nullptr;
    Win32TempDir dir;
    for (const char* f : {"fsdata/splash1.jpg", "graphics/textures/font.png"}) {
        std::filesystem::create_directories((dir.root() / f).parent_path());
        std::filesystem::copy_file(std::filesystem::path(KORVANEL_GAME_DIR) / f, dir.root() / f);
    }
    Win32Test_CaptureMessageBoxes(true);
    static int frames;
    frames = 0;
    CFont::splashFrameHook = [] {
        Win32Test_AdvanceVirtualClock(0.01);
        if (++frames > 2000) PostQuitMessage(0);
    };
    ASSERT_TRUE(g_app.Init());
    CFont::splashFrameHook = nullptr;
    Win32Test_TakeMessageBoxes();
    Win32Test_CaptureMessageBoxes(false);

    EXPECT_NE(nullptr, g_font.sprite);
    EXPECT_NE(nullptr, g_font.fontEnglish);
    EXPECT_EQ(nullptr, g_font.panel); // not in this folder
    EXPECT_NE(nullptr, g_font.splash[0]);
    EXPECT_EQ(nullptr, g_font.splash[1]);
    EXPECT_NEAR(353, frames, 3) << "one picture of 3.02 s and 0.51 s of black";
}

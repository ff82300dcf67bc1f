#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/app_test_support.h"
#include "app/game_texts.h"
#include "game/game_flow.h"
#include "platform/dinput_testing.h"
#include "scene/camera.h"

namespace {
HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// The game application on the null device with injected input and the
// virtual clock.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(50.0);
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        ASSERT_NE(nullptr, g_app.g_device);
        ASSERT_EQ(0, g_input.Create(FakeWindow()));
        g_input.PollKeyboard(); // nothing held from an earlier test
        g_input.PollMouse();
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        g_app.lastTime = 50.0f;
        g_app.active = 1;
        g_app.g_gameState = STATE_PLAYING;
    }
    void TearDown() override {
        g_app.Cleanup();
        DInputTest_Reset();
        Win32Test_UseRealClock();
    }
    // One pass of the run loop's frame.
    void Frame(double seconds = 0.01) {
        Win32Test_AdvanceVirtualClock(seconds);
        g_app.RunFrame();
    }
    // Presses a key for one frame and lets it go for long enough that the
    // next press is a fresh one.
    void Tap(BYTE key) {
        DInputTest_SetKey(key, true);
        Frame();
        DInputTest_SetKey(key, false);
        Frame();
    }
    IDirect3DTexture9* MakeTexture() {
        IDirect3DTexture9* texture = nullptr;
        g_app.g_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }
};
} // namespace

TEST_F(FrameTest, IntroTimeline) {
    g_app.g_gameState = STATE_STARTUP;
    Frame();
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState) << "the first drawn frame";
    EXPECT_EQ(1, g_app.introStarted);
    EXPECT_FLOAT_EQ(0.0f, g_app.introClock);

    float maxGrey = 0, publisherPeakTime = 0, promptStart = 0;
    bool reachedTop = false, promptBelow100AfterTop = false, promptBeforeGrey = false;
    for (int f = 1; f <= 800; ++f) {
        g_app.frameTime = 0.01f; // exact steps: the intro is scaled by dt alone
        g_app.Frame();
        const float t = g_app.introClock;
        maxGrey = std::max(maxGrey, g_introGrey);
        if (t <= 2.0f && g_introGrey == 255.0f && publisherPeakTime == 0) publisherPeakTime = t;
        if (g_promptAlpha > 0 && promptStart == 0) {
            promptStart = t;
            if (g_introGrey <= 250.0f) promptBeforeGrey = true;
        }
        if (g_promptAlpha == 255.0f) reachedTop = true;
        if (reachedTop && g_promptAlpha < 100.0f) promptBelow100AfterTop = true;
        if (f == 340) {
            EXPECT_NEAR(3.40f, t, 1e-3f);
            EXPECT_FLOAT_EQ(0.0f, g_introGrey) << "the publisher picture is black by 3.4 s";
        }
    }
    EXPECT_FLOAT_EQ(255.0f, maxGrey) << "a fade never passes full brightness";
    EXPECT_NEAR(1.28f, publisherPeakTime, 0.011f);
    EXPECT_NEAR(4.76f, promptStart, 0.02f) << "the prompt waits for the intro picture";
    EXPECT_FALSE(promptBeforeGrey);
    EXPECT_TRUE(reachedTop);
    EXPECT_FALSE(promptBelow100AfterTop);
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState) << "the intro has no time limit";
}

TEST_F(FrameTest, IntroEndsWithAKey) {
    g_app.g_gameState = STATE_INTRO;
    g_font.intro = MakeTexture();
    g_font.publisherPicture = MakeTexture();
    Frame();
    EXPECT_EQ(STATE_INTRO, g_app.g_gameState);
    DInputTest_SetKey(DIK_ESCAPE, true); // no character, still a key
    Frame();
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_EQ(nullptr, g_font.intro);
    EXPECT_EQ(nullptr, g_font.publisherPicture);
}

TEST_F(FrameTest, IntroEndsWithAClick) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        g_app.g_gameState = STATE_INTRO;
        g_font.splash[0] = MakeTexture();
        g_font.splash[1] = MakeTexture();
        g_font.intro = MakeTexture();
        DInputTest_SetButton(button, true);
        Frame();
        EXPECT_EQ(STATE_MENU, g_app.g_gameState);
        EXPECT_EQ(nullptr, g_font.intro);
        EXPECT_EQ(nullptr, g_font.splash[0]);
        EXPECT_EQ(nullptr, g_font.splash[1]);
        DInputTest_SetButton(button, false);
        Frame();
    }
}

TEST_F(FrameTest, EscPausesAndResumesWithTheViewRestored) {
    g_viewYaw = 0.25f;
    g_viewPitch = -0.5f;
    g_viewRoll = 0.125f;
    g_cameraDistance = g_cameraTargetDistance = -210.0f;
    g_menu->current = reinterpret_cast<CMenuItem*>(g_menu); // some page was open
    Tap(DIK_ESCAPE);
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(nullptr, g_menu->current) << "the main menu shows";
    // A menu page turns the view, as the help page does.
    g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
    g_cameraDistance = -193.0f;
    Tap(DIK_ESCAPE);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(0.25f, g_viewYaw);
    EXPECT_EQ(-0.5f, g_viewPitch);
    EXPECT_EQ(0.125f, g_viewRoll);
    EXPECT_EQ(-210.0f, g_cameraDistance);
}

TEST_F(FrameTest, EscFromTheEditorAndBack) {
    g_app.g_gameState = STATE_EDITOR;
    g_app.g_episode = 3;
    CMenuItem* page = reinterpret_cast<CMenuItem*>(g_menu);
    g_menu->current = page;
    Tap(DIK_ESCAPE);
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(0, g_app.g_episode);
    EXPECT_EQ(page, g_menu->current) << "the current page stays";
    Tap(DIK_ESCAPE);
    EXPECT_EQ(STATE_EDITOR, g_app.g_gameState);
}

TEST_F(FrameTest, EscResumesTheGameItPausedEvenWithoutABall) {
    // Between the last ball's removal and the life loss the ball list is empty.
    ASSERT_EQ(nullptr, g_balls.balls.head);
    g_introPreset = 0;
    g_endDelay = 0.0f;
    Tap(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    Tap(DIK_ESCAPE);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
}

TEST_F(FrameTest, HeldEscTogglesThePauseAgainAfterHalfASecond) {
    DInputTest_SetKey(DIK_ESCAPE, true);
    Frame();
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    for (int f = 0; f < 45; ++f)
        Frame();
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    for (int f = 0; f < 10; ++f)
        Frame();
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState) << "the auto-repeat resumes at 0.5 s";
}

TEST_F(FrameTest, ZoomKeysStepTheTargetWithinItsLimits) {
    struct Case {
        const char* name;
        int state;
        int preset;
        float start;
        BYTE key;
        int taps;
        float expect;
    };
    const Case cases[] = {
        {"minus: farther", STATE_PLAYING, 0, -200.0f, DIK_MINUS, 1, -225.0f},
        {"minus stops at -300", STATE_MENU, 0, -200.0f, DIK_MINUS, 6, -300.0f},
        {"equals: nearer", STATE_PLAYING, 0, -280.0f, DIK_EQUALS, 2, -230.0f},
        {"equals stops at -190", STATE_EDITOR, 0, -280.0f, DIK_EQUALS, 9, -190.0f},
        {"a target outside the range snaps", STATE_PLAYING, 0, -168.0f, DIK_EQUALS, 1, -190.0f},
        {"nothing during an intro flight", STATE_PLAYING, 2, -200.0f, DIK_MINUS, 3, -200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.g_gameState = c.state;
        g_introPreset = 0;
        SetIntroCamera(c.preset); // a flight that lasts longer than the taps
        g_cameraTargetDistance = c.start;
        for (int i = 0; i < c.taps; ++i)
            Tap(c.key);
        EXPECT_FLOAT_EQ(c.expect, g_cameraTargetDistance);
    }
    g_introPreset = 0;
}

TEST_F(FrameTest, F5StepsThePlaneTextureAndWraps) {
    g_plane.textureIndex = 10;
    Tap(DIK_F5);
    EXPECT_EQ(11, g_plane.textureIndex);
    Tap(DIK_F5);
    EXPECT_EQ(0, g_plane.textureIndex);
    g_app.g_gameState = STATE_MENU;
    Tap(DIK_F5);
    EXPECT_EQ(0, g_plane.textureIndex) << "only while playing";
}

TEST_F(FrameTest, NameEntryEditsTheNewRow) {
    g_app.g_gameState = STATE_NAME_ENTRY;
    g_files.insertIndex = 2;
    g_files.names[2][0] = '\0';
    Tap(DIK_BACK);
    EXPECT_STREQ("", g_files.names[2]) << "Backspace on an empty name";
    Tap(DIK_LSHIFT);
    EXPECT_STREQ("", g_files.names[2]) << "a key without a character";
    for (int i = 0; i < 14; ++i)
        Tap(DIK_SPACE); // the launch key, pressed out of habit as the table opens
    EXPECT_STREQ("", g_files.names[2]) << "a name does not begin with spaces no one sees";
    const BYTE letters[] = {DIK_K, DIK_O,     DIK_R, DIK_V, DIK_A, DIK_N, DIK_E,
                            DIK_L, DIK_SPACE, DIK_1, DIK_2, DIK_3, DIK_4};
    for (BYTE key : letters)
        Tap(key);
    EXPECT_STREQ("KORVANEL 123", g_files.names[2]) << "a thirteenth character is ignored";
    Tap(DIK_BACK);
    EXPECT_STREQ("KORVANEL 12", g_files.names[2]);
    EXPECT_STREQ("", g_files.names[0]);
}

TEST_F(FrameTest, RollingScoreNeverShowsMoreThanTheScore) {
    std::strcpy(g_panelTexts[2], "Score: ");
    g_score = 1000;
    g_shownScore = 0.0f;
    int frames = 0;
    while (g_shownScore < 1000.0f && frames < 1000) {
        g_app.frameTime = 0.01f;
        g_app.Frame();
        ++frames;
        ASSERT_LE(static_cast<int>(g_shownScore), 1000) << "the shown integer part";
    }
    EXPECT_NEAR(667, frames, 1) << "150 points a second: 6.67 s";
    EXPECT_STREQ("Score: 1000", g_hudScoreText);
    std::strcpy(g_hudScoreText, "kept");
    g_app.Frame();
    EXPECT_STREQ("kept", g_hudScoreText) << "nothing changes once the score is shown";

    // A step that carries the integer part past the score lands on the score.
    g_score = 10;
    g_shownScore = 9.5f;
    g_app.frameTime = 0.01f; // + 1.5
    g_app.Frame();
    EXPECT_FLOAT_EQ(10.0f, g_shownScore);
    EXPECT_STREQ("Score: 10", g_hudScoreText);
}

// A save slot can hold a score at the top of the int range, where the float
// of the score rounds up to 2^31: a long frame rolls the shown score there,
// and it shows the score.
TEST_F(FrameTest, RollingScoreAtTheTopOfTheRangeShowsTheScore) {
    std::strcpy(g_panelTexts[2], "Score: ");
    g_score = INT32_MAX;
    g_shownScore = 2147483520.0f; // the last float below 2^31
    g_app.frameTime = 1.0f;
    g_app.Frame();
    EXPECT_STREQ("Score: 2147483647", g_hudScoreText);
    std::strcpy(g_hudScoreText, "kept");
    g_app.Frame();
    EXPECT_STREQ("kept", g_hudScoreText) << "the roll has ended";
}

// At a thousand frames a second the step is 0.15 points, which no longer
// moves a float beyond a few million: the score itself is shown.
TEST_F(FrameTest, ARollStepThatMovesNothingShowsTheScore) {
    std::strcpy(g_panelTexts[2], "Score: ");
    struct Case {
        const char* name;
        int score;
        float shown;
    };
    const Case cases[] = {
        {"above 2^24, a step below the precision", 16777217, 16777000.0f},
        {"20 million", 20000000, 19999000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_score = c.score;
        g_shownScore = c.shown;
        g_app.frameTime = 0.001f;
        g_app.Frame();
        EXPECT_EQ("Score: " + std::to_string(c.score), std::string(g_hudScoreText));
        std::strcpy(g_hudScoreText, "kept");
        g_app.Frame();
        EXPECT_STREQ("kept", g_hudScoreText) << "the roll has ended";
    }
}

TEST_F(FrameTest, CameraEasesTowardsTheTargetWhilePlaying) {
    g_cameraDistance = -250.0f;
    g_cameraTargetDistance = -200.0f;
    g_app.frameTime = 0.1f;
    g_app.Frame();
    EXPECT_FLOAT_EQ(-240.0f, g_cameraDistance);
    g_app.frameTime = 1.0f;
    g_app.Frame();
    EXPECT_FLOAT_EQ(-200.0f, g_cameraDistance) << "never past the target";
    g_levelCameraDistance = 200.0f; // the flight holds the camera at the play view
    g_introPreset = 1;
    g_cameraTargetDistance = -300.0f;
    g_app.Frame();
    EXPECT_FLOAT_EQ(-200.0f, g_cameraDistance) << "the intro flight moves the camera itself";
    g_introPreset = 0;
}

TEST_F(FrameTest, WheelZoomsOnlyWhilePlaying) {
    g_cameraTargetDistance = -250.0f;
    DInputTest_TurnWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(-250.0f + 120 * 1.5f * 0.1f, g_cameraTargetDistance);
    EXPECT_FLOAT_EQ(0.0f, g_input.wheel);
    DInputTest_TurnWheel(10);
    Frame();
    EXPECT_FLOAT_EQ(-190.0f, g_cameraTargetDistance);
    g_app.g_gameState = STATE_MENU;
    DInputTest_TurnWheel(1);
    Frame();
    EXPECT_NE(0.0f, g_input.wheel) << "the menus take the wheel themselves";
}

TEST_F(FrameTest, AltTabStopsTheFrames) {
    DInputTest_SetKey(DIK_TAB, true);
    DInputTest_SetKey(DIK_LMENU, true);
    Frame();
    EXPECT_EQ(0, g_app.active);
    EXPECT_FLOAT_EQ(5.0f, g_app.holdOff);
    EXPECT_TRUE(D3D9Test_GetDrawLog(g_app.g_device).empty());
}

TEST_F(FrameTest, LostDeviceSkipsFramesUntilItCanBeReset) {
    IDirect3DDevice9* before = g_app.g_device;
    D3D9Test_ForceDeviceLoss(before);
    g_app.frameTime = 0.01f;
    g_score = 500;
    g_shownScore = 0.0f;
    EXPECT_EQ(E_FAIL, g_app.Frame());
    EXPECT_EQ(0.0f, g_shownScore) << "nothing is updated";

    D3D9Test_SetWindowFocus(before, true); // back in focus: "not reset"
    g_app.suspended = 1;
    Win32Test_AdvanceVirtualClock(3.0);
    EXPECT_EQ(0, g_app.Frame());
    ASSERT_NE(nullptr, g_app.g_device);
    EXPECT_EQ(D3D_OK, g_app.g_device->TestCooperativeLevel());
    EXPECT_FLOAT_EQ(5.0f, g_app.holdOff);
    EXPECT_EQ(0, g_app.suspended);
    EXPECT_EQ(1, g_app.active);
    EXPECT_FLOAT_EQ(53.0f, g_app.lastTime) << "the next frame time is short";
    EXPECT_NE(nullptr, g_input.keyboard) << "the input devices are made again";
    EXPECT_EQ(0.0f, g_shownScore) << "the restoring frame updates nothing";
    EXPECT_EQ(0, g_app.Frame());
    EXPECT_GT(g_shownScore, 0.0f);
}

TEST_F(FrameTest, ResetDuringABallsArrivalLeavesThePaddleFree) {
    g_introPreset = 0;
    g_balls.ballPlaced = 1; // a ball was just put on the paddle; its arrival effect runs
    IDirect3DDevice9* before = g_app.g_device;
    D3D9Test_ForceDeviceLoss(before);
    D3D9Test_SetWindowFocus(before, true);
    EXPECT_EQ(0, g_app.Frame());
    EXPECT_EQ(0, g_balls.ballPlaced) << "the arrival effect went with the old device";

    g_paddle.position.x = 0.0f;
    DInputTest_SetKey(DIK_RIGHT, true);
    Frame(0.05); // the keyboard the restore made anew is acquired by its first poll
    Frame(0.05);
    DInputTest_SetKey(DIK_RIGHT, false);
    EXPECT_GT(g_paddle.position.x, 0.0f) << "the paddle follows the keys again";
}

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/globals.h"
#include "engine/input.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"

namespace {
HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// A fresh input object with its devices, on the virtual clock.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        DInputTest_Reset();
        Win32Test_SetVirtualClock(100.0);
        g_app.mode.Width = 800;
        g_app.mode.Height = 600;
        g_app.g_english = 1;
        input = std::make_unique<CInput>();
        ASSERT_EQ(0, input->Create(FakeWindow()));
    }
    void TearDown() override {
        input->ReleaseMouse();
        input->ReleaseKeyboard();
        DInputTest_Reset();
        Win32Test_UseRealClock();
    }
    // One frame of `seconds` with the keys as they are now.
    void Frame(double seconds = 0.01) {
        Win32Test_AdvanceVirtualClock(seconds);
        input->PollKeyboard();
        input->PollMouse();
    }
    // Frames where `query` is true, among `count` frames of 10 ms.
    template <typename Query> std::vector<int> TrueFrames(int count, Query query) {
        std::vector<int> frames;
        for (int f = 0; f < count; ++f) {
            Frame();
            if (query()) frames.push_back(f);
        }
        return frames;
    }
    std::unique_ptr<CInput> input;
};
} // namespace

TEST_F(InputTest, HeldKeyRepeatsAfterHalfASecondThenEveryFiftiethSecond) {
    DInputTest_SetKey(DIK_F5, true);
    std::vector<double> times; // seconds since the key went down, in 1 ms frames
    for (int ms = 1; ms <= 700; ++ms) {
        Frame(0.001);
        if (input->IsKeyPressed(DIK_F5)) times.push_back(ms * 0.001);
    }
    ASSERT_EQ(5u, times.size());
    EXPECT_NEAR(0.001, times[0], 1e-9);
    EXPECT_NEAR(0.5, times[1] - times[0], 0.002);
    for (size_t i = 2; i < times.size(); ++i)
        EXPECT_NEAR(0.05, times[i] - times[i - 1], 0.002);

    // Released, the next press starts afresh.
    DInputTest_SetKey(DIK_F5, false);
    Frame();
    EXPECT_FALSE(input->IsKeyPressed(DIK_F5));
    DInputTest_SetKey(DIK_F5, true);
    Frame();
    EXPECT_TRUE(input->IsKeyPressed(DIK_F5));
    Frame();
    EXPECT_FALSE(input->IsKeyPressed(DIK_F5));
}

TEST_F(InputTest, TwoHeldKeysShareOneRepeatState) {
    DInputTest_SetKey(DIK_MINUS, true);
    DInputTest_SetKey(DIK_EQUALS, true);
    for (int f = 0; f < 5; ++f) {
        Frame();
        EXPECT_TRUE(input->IsKeyPressed(DIK_MINUS));
        EXPECT_TRUE(input->IsKeyPressed(DIK_EQUALS));
    }
    EXPECT_FALSE(input->IsKeyPressed(DIK_EQUALS)) << "asked twice in a row";
    EXPECT_FALSE(input->IsKeyPressed(DIK_SPACE)) << "not held";
}

TEST_F(InputTest, MouseClickOncePerPress) {
    DInputTest_SetButton(0, true);
    std::vector<int> frames = TrueFrames(20, [&] { return input->IsMouseClicked(0); });
    EXPECT_EQ(std::vector<int>{0}, frames);
    EXPECT_TRUE(input->IsMouseButtonDown(0));
    DInputTest_SetButton(0, false);
    Frame();
    EXPECT_FALSE(input->IsMouseClicked(0));
    DInputTest_SetButton(0, true);
    Frame();
    EXPECT_TRUE(input->IsMouseClicked(0));
}

TEST_F(InputTest, AClickFasterThanAFrameIsOneClick) {
    DInputTest_SetButton(0, true);
    DInputTest_SetButton(0, false); // both before the next poll, as a touchpad tap
    std::vector<int> frames = TrueFrames(5, [&] { return input->IsMouseClicked(0); });
    EXPECT_EQ(std::vector<int>{0}, frames);
    EXPECT_FALSE(input->IsMouseButtonDown(0));
}

TEST_F(InputTest, TypedCharacterRepeatsEveryFifthOfASecond) {
    DInputTest_SetKey(DIK_A, true);
    std::vector<unsigned char> typed;
    std::vector<int> frames;
    for (int f = 0; f < 45; ++f) {
        Frame();
        if (unsigned char c = input->GetTypedChar()) {
            typed.push_back(c);
            frames.push_back(f);
        }
    }
    EXPECT_EQ((std::vector<unsigned char>{'A', 'A', 'A'}), typed);
    EXPECT_EQ((std::vector<int>{0, 21, 42}), frames);
}

TEST_F(InputTest, TypedCharacters) {
    struct Case {
        const char* name;
        std::vector<BYTE> keys;
        BYTE english;
        unsigned char expect;
    };
    const Case cases[] = {
        {"A in English", {DIK_A}, 1, 'A'},
        {"A in Russian", {DIK_A}, 0, 0xD4},
        {"Q in Russian", {DIK_Q}, 0, 0xC9},
        {"grave in Russian", {DIK_GRAVE}, 0, 0xA8},
        {"equals types plus", {DIK_EQUALS}, 1, '+'},
        {"semicolon types colon", {DIK_SEMICOLON}, 1, ':'},
        {"space", {DIK_SPACE}, 0, ' '},
        {"Backspace", {DIK_BACK}, 1, 14},
        {"Esc has no character", {DIK_ESCAPE}, 1, 1},
        {"Enter has no character", {DIK_RETURN}, 1, 1},
        {"F1 has no character", {DIK_F1}, 1, 1},
        {"Shift hides Z", {DIK_LSHIFT, DIK_Z}, 1, 1},
        {"Shift does not hide A", {DIK_LSHIFT, DIK_A}, 1, 'A'},
        {"nothing held", {}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown(); // each case on fresh devices, the last ones released first
        SetUp();
        g_app.g_english = c.english;
        for (BYTE k : c.keys)
            DInputTest_SetKey(k, true);
        Frame();
        EXPECT_EQ(c.expect, input->GetTypedChar());
    }
}

TEST_F(InputTest, CursorStaysOnTheScreen) {
    EXPECT_FLOAT_EQ(400.0f, input->GetMouseAxis(MOUSE_AXIS_X)) << "starts in the middle";
    EXPECT_FLOAT_EQ(300.0f, input->GetMouseAxis(MOUSE_AXIS_Y));
    DInputTest_MoveMouse(10, -4);
    Frame();
    EXPECT_FLOAT_EQ(415.0f, input->GetMouseAxis(MOUSE_AXIS_X));
    EXPECT_FLOAT_EQ(294.0f, input->GetMouseAxis(MOUSE_AXIS_Y));
    DInputTest_MoveMouse(100000, 100000);
    Frame();
    EXPECT_FLOAT_EQ(800.0f, input->GetMouseAxis(MOUSE_AXIS_X));
    EXPECT_FLOAT_EQ(600.0f, input->GetMouseAxis(MOUSE_AXIS_Y));
    DInputTest_MoveMouse(-100000, -100000);
    Frame();
    EXPECT_FLOAT_EQ(0.0f, input->GetMouseAxis(MOUSE_AXIS_X));
    EXPECT_FLOAT_EQ(0.0f, input->GetMouseAxis(MOUSE_AXIS_Y));
    EXPECT_FLOAT_EQ(0.0f, input->GetMouseAxis(3));
}

TEST_F(InputTest, WheelAccumulatesUntilTaken) {
    DInputTest_TurnWheel(1);
    Frame();
    DInputTest_TurnWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(2 * 120 * 1.5f, input->GetMouseAxis(MOUSE_AXIS_WHEEL));
    input->wheel = 0;
    Frame();
    EXPECT_FLOAT_EQ(0.0f, input->GetMouseAxis(MOUSE_AXIS_WHEEL));
}

TEST(Input, WithoutDevicesNothingIsHeld) {
    CInput input;
    input.PollKeyboard();
    input.PollMouse();
    EXPECT_FALSE(input.IsKeyDown(DIK_ESCAPE));
    EXPECT_FALSE(input.IsKeyPressed(DIK_ESCAPE));
    EXPECT_EQ(0, input.GetTypedChar());
    EXPECT_FALSE(input.IsMouseClicked(0));
}

#pragma once
// The whole game started for real on the null device, from the game folder:
// Create and Init as WinMain runs them, then frames on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/data_faults.h"
#include "game/game_flow.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"

namespace play {
constexpr double STEP = 0.02; // seconds a frame

inline void FastSplashFrame() { Win32Test_AdvanceVirtualClock(STEP); }

inline int CountList(const CList& list) {
    int n = 0;
    for (CListNode* node = list.head; node; node = node->next)
        ++n;
    return n;
}

class WholeGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shipped game folder is whole: playing it says nothing.
        ForgetDataFaults();
        testing::internal::CaptureStderr();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVANEL_GAME_DIR);
        Win32Test_Reset();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(10.0);
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        if (g_messages.messages == nullptr) g_messages.messages = new CList; // after an earlier cleanup
        g_menu->current = nullptr;
        g_app.g_gameState = STATE_STARTUP;
        g_app.windowed = 1;
        g_app.Create(GetModuleHandleA(nullptr), false);
        ASSERT_NE(nullptr, g_app.g_device);
        Win32Test_CaptureMessageBoxes(true);
        CFont::splashFrameHook = FastSplashFrame;
        ASSERT_TRUE(g_app.Init());
    }
    void TearDown() override {
        CFont::splashFrameHook = nullptr;
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        g_app.Cleanup();
        if (g_messages.messages == nullptr) g_messages.messages = new CList;
        g_app.g_gameState = STATE_STARTUP;
        g_gameOver = 0;
        g_introPreset = 0;
        g_endDelay = 0.0f;
        g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
        DInputTest_Reset();
        Win32Test_Reset();
        Win32Test_UseRealClock();
        std::filesystem::current_path(previous_);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", errors) << "the shipped game folder said this";
    }
    void Frame() {
        Win32Test_AdvanceVirtualClock(STEP);
        g_app.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

private:
    std::filesystem::path previous_;
};
} // namespace play

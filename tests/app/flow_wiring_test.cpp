// The game flow and the falling bonuses in the start-up and the frame: the
// help page's showcase, the updates of play and the heads-up display drawn
// around the bonuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app_test_support.h"
#include "app/game_texts.h"
#include "game/game_flow.h"
#include "platform/dinput_testing.h"
#include "platform/win32_temp_dir.h"
#include "scene/camera.h"

namespace {
std::vector<Bonus*> Bonuses(const CBonusManager& manager) {
    std::vector<Bonus*> out;
    for (CListNode* n = manager.bonuses->head; n; n = n->next)
        out.push_back(static_cast<Bonus*>(n->data));
    return out;
}

class FlowWiring : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(50.0);
        Win32Test_CaptureMessageBoxes(true);
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        if (g_messages.messages == nullptr) g_messages.messages = new CList; // after an earlier cleanup
    }
    void TearDown() override {
        g_app.Cleanup();
        g_app.g_gameState = STATE_STARTUP;
        g_endDelay = 0.0f;
        g_introPreset = 0;
        if (g_messages.messages == nullptr) g_messages.messages = new CList;
        DInputTest_Reset();
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        Win32Test_UseRealClock();
    }
};
} // namespace

TEST_F(FlowWiring, StartUpFillsTheShowcaseInTwoColumns) {
    Win32TempDir dir;
    ASSERT_TRUE(g_app.Init());
    const int left[10] = {0, 1, 2, 3, 6, 10, 4, 5, 7, 12};
    const int right[10] = {9, 16, 14, 11, 13, 15, 8, 18, 17, 19};
    const std::vector<Bonus*> b = Bonuses(g_bonusShowcase);
    ASSERT_EQ(20u, b.size());
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        const float y = 47.2f - 10.8f * static_cast<float>(r);
        EXPECT_EQ(left[r], b[static_cast<size_t>(r)]->kind);
        EXPECT_FLOAT_EQ(-65.0f, b[static_cast<size_t>(r)]->position.x);
        EXPECT_FLOAT_EQ(y, b[static_cast<size_t>(r)]->position.y);
        EXPECT_EQ(right[r], b[static_cast<size_t>(10 + r)]->kind);
        EXPECT_FLOAT_EQ(20.0f, b[static_cast<size_t>(10 + r)]->position.x);
        EXPECT_FLOAT_EQ(10.0f, b[static_cast<size_t>(10 + r)]->fallSpeed) << "showcase bonuses stand still";
    }
    EXPECT_EQ(nullptr, g_bonuses.bonuses->head) << "nothing falls in the game";
}

// The help page may show a paused game with few blocks left and a rolling
// ball: the game's own drops stay out of the showcase.
TEST_F(FlowWiring, TheShowcaseDropsNothingOfItsOwn) {
    Win32TempDir dir;
    ASSERT_TRUE(g_app.Init());
    g_blockField.blocksLeft = 2;
    g_balls.AddBall({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0);
    for (int frame = 0; frame < 300; ++frame) {
        Win32Test_AdvanceVirtualClock(0.1);
        g_bonusShowcase.Update(g_app.g_device, 0.1f);
    }
    EXPECT_EQ(20u, Bonuses(g_bonusShowcase).size()) << "30 s: no Next, Machine Gun or Dot Con. drop";
    EXPECT_EQ(nullptr, g_explosions.systems->head);
    g_blockField.blocksLeft = 0;
    g_balls.Clear();
}

TEST_F(FlowWiring, PlayUpdatesTheFlowAndTheBonusesAndDrawsTheHeadsUpAroundThem) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KORVANEL_GAME_DIR);
    g_font.CreateDevice();
    g_bonuses.CreateDevice();
    std::filesystem::current_path(previous);
    const IDirect3DBaseTexture9* panel = g_font.hudPanel;
    const IDirect3DBaseTexture9* font = g_font.fontEnglish;
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, font);
    std::strcpy(g_hudLevelText, "L 1");
    std::strcpy(g_hudLivesText, "B 3");
    std::strcpy(g_hudScoreText, "S 0");
    g_app.g_uiScaleX = g_app.g_uiScaleY = 1.0f;
    g_viewYaw = g_viewPitch = g_viewRoll = 0.0f; // world y is then the bonus's y
    g_app.active = 1;
    g_app.lastTime = 50.0f;
    g_app.g_gameState = STATE_PLAYING;
    g_gameOver = 0;
    g_bonuses.Spawn(g_app.g_device, 0.0f, 30.0f, 0.0f, BONUS_LIFE, false);
    const float fallSpeed = Bonuses(g_bonuses)[0]->fallSpeed;

    g_app.frameTime = 0.1f;
    g_app.Frame();
    EXPECT_NEAR(30.0f - 0.1f * fallSpeed, Bonuses(g_bonuses)[0]->position.y, 1e-4f)
        << "the bonuses fall in play";

    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(g_app.g_device);
    std::vector<char> order; // P panel, B bonus, T text
    for (const D3D9DrawRecord& r : log) {
        if (r.textures[0] == panel)
            order.push_back('P');
        else if (r.textures[0] == font)
            order.push_back('T');
        else if (r.world._42 == Bonuses(g_bonuses)[0]->position.y &&
                 r.world._43 == Bonuses(g_bonuses)[0]->position.z)
            order.push_back('B');
    }
    const std::vector<char> expected = {'P', 'P', 'P', 'B', 'B', 'T'};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(expected, std::vector<char>(order.begin(), order.begin() + static_cast<long>(expected.size())))
        << "three panels, the bonus body and frame, then the texts";

    // A countdown that ends in this frame starts the next level: with no level
    // file the episode ends in the menus.
    g_score = 0;
    g_endDelay = 0.05f;
    g_app.Frame();
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_EQ(1, g_freshGame);
}

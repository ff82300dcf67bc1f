// The main road of a game on the null device, frame by frame: a level cleared
// counts down into the next one, a game saved while paused loads again, and a
// device lost or recreated in play brings every device object back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/game_texts.h"
#include "app/globals.h"
#include "frontend/menu_pages.h"
#include "game/game_files.h"
#include "game/game_flow.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"
#include "play/whole_game_fixture.h"

namespace {
using namespace play;

class MainRoad : public WholeGameTest {
protected:
    void Press(BYTE dik) {
        DInputTest_SetKey(dik, true);
        Frames(2);
        DInputTest_SetKey(dik, false);
        Frames(2);
    }
    // A new game of the first episode, past its intro flight, ball on the paddle.
    void StartFirstLevel() {
        g_app.g_gameState = STATE_MENU;
        g_freshGame = 1;
        StartLevel();
        ASSERT_EQ(STATE_PLAYING, g_app.g_gameState);
        for (int i = 0; i < 2000 && g_introPreset != 0; ++i)
            Frame();
        ASSERT_EQ(0, g_introPreset);
    }
    // Chooses save slot 7 as the save page's slot item does; true when it was written.
    bool SaveToSlotSeven() {
        const std::filesystem::path slot = "saves/s_7.dat";
        std::filesystem::remove(slot);
        CMenuItem item{};
        std::snprintf(item.text, sizeof item.text, "7");
        CMenuItem* page = g_menu->current;
        g_menu->current = &item;
        SaveSelectedSlot();
        g_menu->current = page;
        const bool written = std::filesystem::exists(slot);
        std::filesystem::remove(slot);
        return written;
    }
    // The editor, then Esc: its pause holds no game to go back to or to
    // save, and Esc goes back to the editor.
    void ExpectTheEditorsPauseHoldsNoGame() {
        OpenEditor();
        ASSERT_EQ(STATE_EDITOR, g_app.g_gameState);
        Press(DIK_ESCAPE);
        ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
        EXPECT_EQ(0, g_menu->ContinueItem()->visible) << "no game to go back to";
        EXPECT_FALSE(SaveToSlotSeven());
        Press(DIK_ESCAPE);
        EXPECT_EQ(STATE_EDITOR, g_app.g_gameState);
    }
};
} // namespace

TEST_F(MainRoad, ClearedLevelCountsDownIntoTheNext) {
    StartFirstLevel();
    ASSERT_EQ(1, g_level);
    Press(DIK_SPACE);
    g_paddle.ApplyBonus(17); // the next-level bonus ends the level as a cleared field does
    ASSERT_GT(g_endDelay, 0.0f);
    for (int i = 0; i < 3000 && g_level == 1; ++i)
        Frame();
    EXPECT_EQ(2, g_level);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_GT(CountList(*g_blockField.blocks), 0);
    EXPECT_EQ(std::string(g_panelTexts[0]) + "2", g_hudLevelText);
    for (int i = 0; i < 2000 && g_introPreset != 0; ++i)
        Frame();
    ASSERT_EQ(1, CountList(g_balls.balls));
    EXPECT_EQ(1, static_cast<Ball*>(g_balls.balls.head->data)->held) << "level 2 starts with the ball held";
}

TEST_F(MainRoad, GameSavedWhilePausedLoadsAgain) {
    StartFirstLevel();
    g_lives = 2;
    g_levelStartScore = 1234; // a slot keeps the score the level began with
    Press(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    const std::filesystem::path slot = "saves/s_8.dat";
    std::filesystem::remove(slot);
    ASSERT_TRUE(WriteSaveSlot(8));

    g_lives = 0;
    g_score = 0;
    CMenuItem item{};
    std::snprintf(item.text, sizeof item.text, "8");
    CMenuItem* page = g_menu->current;
    g_menu->current = &item; // as the load page's eighth slot item
    LoadSelectedSlot();
    g_menu->current = page;
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(1, g_level);
    EXPECT_EQ(2, g_lives);
    EXPECT_EQ(1234, g_score);
    EXPECT_EQ(std::string(g_panelTexts[1]) + "2", g_hudLivesText);
    Frames(50);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_GT(CountList(*g_blockField.blocks), 0);
    std::filesystem::remove(slot);
}

TEST_F(MainRoad, DeviceLostInPlayComesBack) {
    StartFirstLevel();
    Press(DIK_SPACE);
    Frames(20);
    const int blocks = CountList(*g_blockField.blocks);
    D3D9Test_ForceDeviceLoss(g_app.g_device);
    Frames(5);
    D3D9Test_SetWindowFocus(g_app.g_device, true);
    Frames(5);
    ASSERT_NE(nullptr, g_app.g_device);
    EXPECT_EQ(D3D_OK, g_app.g_device->TestCooperativeLevel());
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(blocks, CountList(*g_blockField.blocks));
    EXPECT_NE(nullptr, g_font.panel);
    EXPECT_NE(nullptr, g_font.hudPanel);
    Frames(200);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    const auto& log = D3D9Test_GetDrawLog(g_app.g_device);
    EXPECT_GT(log.size(), 10u) << "the level is drawn again";
}

TEST_F(MainRoad, GraphicsOptionsRecreateTheDevice) {
    StartFirstLevel();
    Press(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    ApplyGraphicsOptions();
    ASSERT_NE(nullptr, g_app.g_device);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_NE(nullptr, g_font.panel);
    Frames(20);
    const auto& log = D3D9Test_GetDrawLog(g_app.g_device);
    EXPECT_GT(log.size(), 5u) << "the menus are drawn on the new device";
    StartFirstLevel();
    EXPECT_EQ(1, g_level);
    Frames(50);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
}

TEST_F(MainRoad, LostGameEntersTheTypedNameInTheTable) {
    const std::filesystem::path table = "HighScores.dat";
    const bool hadTable = std::filesystem::exists(table);
    const std::filesystem::path kept = "HighScores.dat.kept-by-test";
    if (hadTable) std::filesystem::rename(table, kept);

    // The key or click that ends the game-over display only opens the entry,
    // however it is held: Enter too, the key a player reaches for.
    struct Case {
        const char* name;
        int key; // -1: a click of the left button
        int heldFrames;
    };
    const Case cases[] = {
        {"a letter", DIK_Q, 2},
        {"Enter", DIK_RETURN, 2},
        {"Enter held past its repeat", DIK_RETURN, 100},
        {"a click", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(table);
        StartFirstLevel();
        g_score = g_levelStartScore = 900000; // enters any table
        g_lives = 0;
        LoseLife();
        ASSERT_EQ(1, g_gameOver);
        for (int i = 0; i < 3000 && g_blockField.blocks->head != nullptr; ++i)
            Frame();
        if (c.key >= 0)
            DInputTest_SetKey(static_cast<BYTE>(c.key), true);
        else
            DInputTest_SetButton(0, true);
        Frames(c.heldFrames);
        ASSERT_EQ(STATE_NAME_ENTRY, g_app.g_gameState);
        if (c.key >= 0)
            DInputTest_SetKey(static_cast<BYTE>(c.key), false);
        else
            DInputTest_SetButton(0, false);
        Frames(2);
        ASSERT_EQ(STATE_NAME_ENTRY, g_app.g_gameState) << "the opening press confirmed nothing";
        EXPECT_FALSE(std::filesystem::exists(table));
        const int row = g_files.insertIndex;
        ASSERT_EQ(0, row);
        Press(DIK_A);
        Press(DIK_B);
        EXPECT_STREQ("AB", g_files.names[row]) << "typed after the key that opened the entry";
        Press(DIK_RETURN);
        EXPECT_EQ(STATE_MENU, g_app.g_gameState);
        ASSERT_TRUE(std::filesystem::exists(table));

        ASSERT_TRUE(g_files.ReadHighScores("HighScores.dat", 0));
        EXPECT_STREQ(g_files.names[row], "AB");
        EXPECT_STREQ(g_files.scores[row], "900000");
    }

    std::filesystem::remove(table);
    if (hadTable) std::filesystem::rename(kept, table);
}

TEST_F(MainRoad, BeforeAnyGameTheEditorsPauseOffersNoContinueAndSavesNothing) {
    Frame();
    Press(DIK_SPACE); // past the intro picture
    ASSERT_EQ(STATE_MENU, g_app.g_gameState) << "the game has just started";
    ASSERT_NE(nullptr, g_menu->ContinueItem());
    ExpectTheEditorsPauseHoldsNoGame();

    // A game paused in play is saved; paused again from the editor it is not.
    StartFirstLevel();
    Press(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(1, g_menu->ContinueItem()->visible);
    EXPECT_TRUE(SaveToSlotSeven());
    OpenEditor();
    Press(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_FALSE(SaveToSlotSeven()) << "the editor's pause is not a game's";
}

TEST_F(MainRoad, AFinishedGameCannotBeContinuedFromTheEditorsPause) {
    StartFirstLevel();
    g_score = 0; // enters no table: the menus follow at once
    g_lives = 0;
    LoseLife();
    ASSERT_EQ(1, g_gameOver);
    Press(DIK_Q);
    ASSERT_EQ(STATE_MENU, g_app.g_gameState);
    CMenuItem* resume = g_menu->ContinueItem();
    ASSERT_NE(nullptr, resume);
    ExpectTheEditorsPauseHoldsNoGame(); // the lost game is over

    StartFirstLevel(); // a new game can be paused and continued again
    Press(DIK_ESCAPE);
    ASSERT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(1, resume->visible);
}

TEST_F(MainRoad, CaughtGunBonusFiresFromThePaddle) {
    StartFirstLevel();
    Press(DIK_SPACE); // the ball leaves the paddle
    Frames(10);
    const int score = g_score;
    g_bonuses.Spawn(g_app.g_device, g_paddle.position.x, g_paddle.position.y + 15.0f, 0.0f, BONUS_MACHINE_GUN,
                    false);
    for (int i = 0; i < 500 && g_paddle.weapon == WEAPON_NONE; ++i)
        Frame();
    ASSERT_NE(WEAPON_NONE, g_paddle.weapon) << "the falling bonus is caught";
    EXPECT_GT(g_score, score);
    const int ammo = g_paddle.ammo;
    ASSERT_GT(ammo, 0);
    DInputTest_SetKey(DIK_SPACE, true);
    Frames(3);
    DInputTest_SetKey(DIK_SPACE, false);
    EXPECT_LT(g_paddle.ammo, ammo);
    EXPECT_NE(nullptr, g_paddle.projectiles->head);
    Frames(300);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
}

TEST_F(MainRoad, MissedBallIsShotByTheTowersAndCostsALife) {
    StartFirstLevel();
    Press(DIK_SPACE);
    Frames(5);
    ASSERT_EQ(1, CountList(g_balls.balls));
    Ball* ball = static_cast<Ball*>(g_balls.balls.head->data);
    ASSERT_EQ(0, ball->held);
    // Far to one side of the paddle, heading for the bottom wall.
    const float side = g_paddle.position.x > 0.0f ? -0.7f : 0.7f;
    ball->position = D3DXVECTOR3(side * g_plane.halfWidth, g_paddle.position.y - 3.0f, ball->position.z);
    ball->direction = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    bool shot = false;
    for (int i = 0; i < 1500 && g_lives == 3; ++i) {
        Frame();
        shot = shot || g_lasers.count > 0;
    }
    EXPECT_TRUE(shot) << "the towers fire at the lost ball";
    EXPECT_EQ(2, g_lives);
    EXPECT_EQ(std::string(g_panelTexts[1]) + "2", g_hudLivesText);
    ASSERT_EQ(1, CountList(g_balls.balls));
    EXPECT_EQ(1, static_cast<Ball*>(g_balls.balls.head->data)->held) << "a new ball waits on the paddle";
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
}

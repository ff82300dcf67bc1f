#include <filesystem>

#include "app/game_texts.h"
#include "game/block_codes.h"
#include "game/paddle_fixture.h"
#include "platform/crt_rand.h"

namespace {
using paddle_test::PaddleTest;

constexpr D3DCOLOR GOOD = 0xFF22FF00;
constexpr D3DCOLOR BAD = 0xFFFF1100;

std::vector<CMessageManager::Message*> Messages() {
    std::vector<CMessageManager::Message*> out;
    for (CListNode* n = g_messages.messages->head; n; n = n->next)
        out.push_back(static_cast<CMessageManager::Message*>(n->data));
    return out;
}

int SystemsOfKind(int kind) {
    int n = 0;
    for (CListNode* node = g_explosions.systems->head; node; node = node->next)
        if (static_cast<CExplosion*>(node->data)->kind == kind) ++n;
    return n;
}

class BonusEffects : public PaddleTest {
protected:
    void SetUp() override {
        PaddleTest::SetUp();
        dir_.Write("data/messages.ini",
                   "[bonus_messages]\nbonus_0=Bonus:\nbonus_1=Wider\nbonus_16=Score\n"
                   "[game_messages]\nmessage_0=Level\nmessage_4=complete\nmessage_5=Episode\n");
        // An episode of two levels.
        dir_.Write("levels/ep/level_1.bbl", "x");
        dir_.Write("levels/ep/level_2.bbl", "x");
        std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "levels\\ep\\");
        g_level = 1;
        g_lives = 3;
        g_delayAfterLevel = 1.5f;
        g_delayAfterGame = 3.0f;
        g_app.g_english = 1;
        std::snprintf(g_panelTexts[1], GAME_TEXT_SIZE, "Lives: ");
        paddle = &MakePaddle();
    }
    void TearDown() override {
        g_endDelay = 0.0f;
        g_level = 0;
        PaddleTest::TearDown();
    }
    void AddBallInPlay() { g_balls.AddBall(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), 0); }
    // A falling bonus right on the paddle.
    void DropOnPaddle(int kind) {
        g_bonuses.Spawn(g_app.g_device, paddle->position.x, paddle->position.y, 0.0f, kind, false);
    }
    CPaddle* paddle = nullptr;
};

TEST_F(BonusEffects, EachKindScoresAndReturnsItsColour) {
    struct Case {
        int kind;
        int score;
        D3DCOLOR colour;
    };
    const Case cases[] = {
        {BONUS_INCREASE, 15, GOOD},   {BONUS_DECREASE, 25, BAD},     {BONUS_SPEED_UP, 25, GOOD},
        {BONUS_SPEED_DOWN, 15, BAD},  {BONUS_LARGE_BALL, 20, GOOD},  {BONUS_SMALL_BALL, 35, BAD},
        {BONUS_CHANGE_DIR, 50, BAD},  {BONUS_FIRE_BALL, 25, GOOD},   {BONUS_MAGNET, 30, GOOD},
        {BONUS_LIFE, 100, GOOD},      {BONUS_TRIPLE, 25, GOOD},      {BONUS_MISSILE, 50, GOOD},
        {BONUS_NORMAL_BALL, 35, BAD}, {BONUS_MACHINE_GUN, 30, GOOD}, {BONUS_GUN, 40, GOOD},
        {BONUS_SCORE, 100, GOOD},     {BONUS_DEATH, 0, BAD},         {BONUS_NEXT, 100, GOOD},
        {BONUS_DOT_CON, 75, GOOD},    {BONUS_RANDOM, 0, GOOD},       {200, 0, GOOD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClearGame();
        AddBallInPlay();
        g_score = 1000;
        g_endDelay = 0.0f;
        paddle->widthSteps = 3; // a refused step still scores
        paddle->halfWidth = 18.0f;
        EXPECT_EQ(c.colour, paddle->ApplyBonus(static_cast<BYTE>(c.kind)));
        EXPECT_EQ(1000 + c.score, g_score);
    }
}

TEST_F(BonusEffects, EachKindPlaysItsSound) {
    dir_.Write("data/audio.ini", "[general]\nsounds_directory=sounds\\\n");
    dir_.MakeDir("sounds");
    ASSERT_TRUE(g_audio.InitSounds(nullptr));
    struct Case {
        int kind;
        int sound; // -1: none
    };
    const Case cases[] = {
        {BONUS_INCREASE, SOUND_BONUS_WIDER},      {BONUS_DECREASE, SOUND_BONUS_NARROWER},
        {BONUS_SPEED_UP, SOUND_BONUS_FASTER},     {BONUS_SPEED_DOWN, SOUND_BONUS_SLOWER},
        {BONUS_LARGE_BALL, SOUND_BONUS_BALL_UP},  {BONUS_SMALL_BALL, SOUND_BONUS_BALL_DOWN},
        {BONUS_CHANGE_DIR, SOUND_BONUS_REVERSE},  {BONUS_FIRE_BALL, SOUND_BONUS_BALL_UP},
        {BONUS_MAGNET, SOUND_BONUS_WEAPON},       {BONUS_LIFE, SOUND_BONUS_LIFE},
        {BONUS_TRIPLE, SOUND_BONUS_TRIPLE},       {BONUS_MISSILE, SOUND_BONUS_WEAPON},
        {BONUS_NORMAL_BALL, SOUND_BONUS_BALL_DOWN}, {BONUS_MACHINE_GUN, SOUND_BONUS_WEAPON},
        {BONUS_GUN, SOUND_BONUS_WEAPON},          {BONUS_SCORE, SOUND_BONUS_SCORE},
        {BONUS_DEATH, SOUND_BONUS_DEATH},         {BONUS_NEXT, SOUND_BONUS_NEXT},
        {BONUS_DOT_CON, SOUND_BONUS_TOWERS},      {BONUS_RANDOM, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClearGame();
        AddBallInPlay();
        g_endDelay = 0.0f;
        g_audio.lastSoundId = -1;
        g_audio.lastSoundTime = 0.0;
        paddle->ApplyBonus(static_cast<BYTE>(c.kind));
        EXPECT_EQ(c.sound, g_audio.lastSoundId);
    }
    // Death with no ball in play does nothing at all, not even its sound.
    ClearGame();
    g_audio.lastSoundId = -1;
    paddle->ApplyBonus(BONUS_DEATH);
    EXPECT_EQ(-1, g_audio.lastSoundId);
    g_audio.Shutdown();
}

TEST_F(BonusEffects, SpeedBonusesMoveTheBallsSpeedTheirWay) {
    const float inc = g_balls.incSpeed, dec = g_balls.decSpeed, speed = g_balls.speed;
    g_balls.speed = 100.0f;
    g_balls.incSpeed = 15.0f; // unequal steps tell the two apart
    g_balls.decSpeed = 20.0f;
    AddBallInPlay();
    paddle->ApplyBonus(BONUS_SPEED_UP);
    EXPECT_FLOAT_EQ(115.0f, g_balls.speed);
    paddle->ApplyBonus(BONUS_SPEED_DOWN);
    EXPECT_FLOAT_EQ(95.0f, g_balls.speed);
    EXPECT_FLOAT_EQ(95.0f, static_cast<Ball*>(g_balls.balls.head->data)->speed);
    g_balls.incSpeed = inc;
    g_balls.decSpeed = dec;
    g_balls.speed = speed;
}

TEST_F(BonusEffects, WeaponsMagnetAndReversedControlsReplaceEachOther) {
    struct Case {
        int kind;
        int weapon, ammo;
        BYTE magnetOn;
    };
    const Case cases[] = {
        {BONUS_MISSILE, WEAPON_LAUNCHER, 3, 0},
        {BONUS_GUN, WEAPON_MORTAR, 10, 0},
        {BONUS_MACHINE_GUN, WEAPON_GUNS, 20, 0},
        {BONUS_MAGNET, WEAPON_MAGNET, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        paddle->weapon = WEAPON_GUNS;
        paddle->ammo = 7;
        paddle->magnetOn = 1;
        paddle->recoil = -0.5f;
        paddle->recoilDir = 1;
        paddle->ApplyBonus(static_cast<BYTE>(c.kind));
        EXPECT_EQ(c.weapon, paddle->weapon);
        EXPECT_EQ(c.ammo, paddle->ammo);
        EXPECT_EQ(c.magnetOn, paddle->magnetOn);
        EXPECT_FLOAT_EQ(c.kind == BONUS_GUN || c.kind == BONUS_MACHINE_GUN ? 0.0f : -0.5f, paddle->recoil);
    }
    EXPECT_FLOAT_EQ(15.0f, paddle->magnetTime);
    paddle->reverseTime = 3.0f;
    paddle->ApplyBonus(BONUS_CHANGE_DIR);
    EXPECT_FLOAT_EQ(10.0f, paddle->reverseTime) << "set again, not added";
}

TEST_F(BonusEffects, LifeAndDeath) {
    paddle->ApplyBonus(BONUS_LIFE);
    EXPECT_EQ(4, g_lives);
    EXPECT_STREQ("Lives: 4", g_hudLivesText);

    paddle->ApplyBonus(BONUS_DEATH); // no ball: nothing at all
    AddBallInPlay();
    AddBallInPlay();
    EXPECT_EQ(BAD, paddle->ApplyBonus(BONUS_DEATH));
    EXPECT_EQ(nullptr, g_balls.balls.head) << "every ball is removed";
    EXPECT_EQ(2, SystemsOfKind(EXPLOSION_SPARK)) << "each with its spark";
}

TEST_F(BonusEffects, LivesStopAt255AndDeathFindsEvenThe256thBall) {
    g_lives = 254;
    for (int catches = 0; catches < 3; ++catches)
        paddle->ApplyBonus(BONUS_LIFE);
    EXPECT_EQ(255, g_lives) << "a life more would wrap to none";
    EXPECT_STREQ("Lives: 255", g_hudLivesText);

    for (int i = 0; i < 256; ++i)
        AddBallInPlay();
    EXPECT_EQ(256, g_balls.ballCount);
    EXPECT_EQ(BAD, paddle->ApplyBonus(BONUS_DEATH));
    EXPECT_EQ(nullptr, g_balls.balls.head);
    EXPECT_EQ(0, g_balls.ballCount);
}

TEST_F(BonusEffects, DotConSetsTheTowerTimeAndDrawsAColour) {
    g_editor.columns = 12;
    g_editor.rows = 10;
    paddle->ApplyBonus(BONUS_DOT_CON);
    EXPECT_EQ(1, g_island.blockShotReady) << "idle towers get a shot ready";
    EXPECT_FLOAT_EQ(10.0f, g_island.towerTime);
    srand(timeGetTime());
    EXPECT_EQ(rand() % 3, g_lasers.colourVariant);
    std::vector<CExplosion*> towers;
    for (CListNode* n = g_explosions.systems->head; n; n = n->next)
        if (static_cast<CExplosion*>(n->data)->kind == EXPLOSION_TOWER)
            towers.push_back(static_cast<CExplosion*>(n->data));
    ASSERT_EQ(2u, towers.size());
    EXPECT_FLOAT_EQ(63.0f + 13.5f + 0.88f, towers[0]->position.x);
    EXPECT_FLOAT_EQ(25.0f, towers[0]->position.y);
    EXPECT_FLOAT_EQ(-25.0f, towers[0]->position.z) << "the right burst stands at -25";
    EXPECT_FLOAT_EQ(-18.5f, towers[1]->position.z);

    // While they run: the time is set back, the shot flag left alone.
    g_island.towerTime = 4.0f;
    g_island.blockShotReady = 0;
    paddle->ApplyBonus(BONUS_DOT_CON);
    EXPECT_FLOAT_EQ(10.0f, g_island.towerTime);
    EXPECT_EQ(0, g_island.blockShotReady);
}

TEST_F(BonusEffects, CompleteLevelTellsALevelFromTheEpisodesEnd) {
    struct Case {
        int level;
        int firstText;
        const char* first;
        float firstFrom, secondFrom, delay;
    };
    const Case cases[] = {
        {1, 0, "Level", 140.0f, 770.0f, 1.5f},
        {2, 5, "Episode", 110.0f, 780.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ClearGame();
        g_level = static_cast<unsigned char>(c.level);
        g_island.towerTime = 5.0f;
        g_island.blockShotReady = 1;
        AddBallInPlay();
        paddle->CompleteLevel();
        const std::vector<CMessageManager::Message*> shown = Messages();
        ASSERT_EQ(2u, shown.size());
        EXPECT_STREQ(c.first, shown[0]->text);
        EXPECT_STREQ("complete", shown[1]->text);
        EXPECT_FLOAT_EQ(c.firstFrom, shown[0]->position.x);
        EXPECT_FLOAT_EQ(c.secondFrom, shown[1]->position.x);
        EXPECT_FLOAT_EQ(220.0f, shown[1]->stopPoint.x);
        EXPECT_FLOAT_EQ(380.0f, shown[1]->position.y);
        EXPECT_EQ(MESSAGE_GAME_1, shown[0]->type);
        EXPECT_FLOAT_EQ(c.delay, g_endDelay);
        EXPECT_FLOAT_EQ(0.0f, g_island.towerTime);
        EXPECT_EQ(0, g_island.blockShotReady);
        EXPECT_EQ(nullptr, g_balls.balls.head);
        EXPECT_EQ(1, SystemsOfKind(EXPLOSION_SPARK));
    }
}

TEST_F(BonusEffects, ABonusCaughtWithoutABallInPlayJustVanishes) {
    DropOnPaddle(BONUS_SCORE);
    Frame(0.0f);
    EXPECT_EQ(0, BonusCount());
    EXPECT_EQ(0, g_score);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, SystemsOfKind(EXPLOSION_BONUS));
}

// The paddle's box and the bonus's catch box overlap with their bounds
// included: a bonus whose box just touches the paddle's edge is caught.
TEST_F(BonusEffects, TheCatchBoxesIncludeTheirEdges) {
    const float px = paddle->position.x, py = paddle->position.y;
    const float hw = paddle->halfWidth, hh = paddle->halfHeight;
    const float cw = 6.0f, ch = 2.5f; // the bonus's catch half sizes, set below
    struct Case {
        const char* name;
        float x, y;
        bool caught;
    };
    const Case cases[] = {
        {"touching the right edge", px + hw + cw, py, true},
        {"just past the right edge", px + hw + cw + 0.25f, py, false},
        {"touching the left edge", px - hw - cw, py, true},
        {"just past the left edge", px - hw - cw - 0.25f, py, false},
        {"touching the top", px, py + hh + ch, true},
        {"just above the top", px, py + hh + ch + 0.25f, false},
        {"touching the bottom", px, py - hh - ch, true},
        {"just below the bottom", px, py - hh - ch - 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGame();
        g_bonuses.Spawn(g_app.g_device, c.x, c.y, 0.0f, BONUS_SCORE, false);
        Bonus* b = static_cast<Bonus*>(g_bonuses.bonuses->head->data);
        b->position.x = c.x; // exactly where the case puts it
        b->position.y = c.y;
        b->catchHalfWidth = cw;
        b->catchHalfHeight = ch;
        Frame(0.0f);
        ASSERT_FLOAT_EQ(px, paddle->position.x) << "the paddle stood still";
        EXPECT_EQ(c.caught ? 0 : 1, BonusCount());
    }
}

TEST_F(BonusEffects, ACaughtBonusScoresWithTwoMessagesAndABurst) {
    AddBallInPlay();
    DropOnPaddle(BONUS_SCORE);
    g_bonuses.Spawn(g_app.g_device, 50.0f, 50.0f, 0.0f, BONUS_LIFE, false); // far away
    Frame(0.0f);
    EXPECT_EQ(100, g_score);
    EXPECT_EQ(1, BonusCount()) << "the caught one is removed";
    const std::vector<CMessageManager::Message*> shown = Messages();
    ASSERT_EQ(2u, shown.size());
    EXPECT_STREQ("Bonus:", shown[0]->text);
    EXPECT_STREQ("Score", shown[1]->text);
    EXPECT_EQ(GOOD & 0x00FFFFFF, shown[1]->colour & 0x00FFFFFF);
    EXPECT_FLOAT_EQ(750.0f, shown[1]->position.x);
    EXPECT_FLOAT_EQ(675.0f, shown[1]->position.y);
    EXPECT_EQ(1, SystemsOfKind(EXPLOSION_BONUS));
}

TEST_F(BonusEffects, AfterACaughtDeathTheNextCatchOfTheFrameDoesNothing) {
    AddBallInPlay();
    DropOnPaddle(BONUS_DEATH);
    DropOnPaddle(BONUS_SCORE);
    Frame(0.0f);
    EXPECT_EQ(nullptr, g_balls.balls.head);
    EXPECT_EQ(0, g_score) << "no ball was left in play for the score bonus";
    EXPECT_EQ(0, BonusCount()) << "both are removed";
    EXPECT_EQ(1, SystemsOfKind(EXPLOSION_BONUS));
}

TEST_F(BonusEffects, TheRandomBonusNeverBecomesDeathNextOrRandom) {
    // A clock whose roll is 16, 17 or 19: the catch turns it into a wider paddle.
    for (double seconds = START;; seconds += 0.001) {
        Win32Test_SetVirtualClock(seconds);
        srand(timeGetTime());
        const int r = rand() % 20;
        if (r == 16 || r == 17 || r == 19) break;
    }
    AddBallInPlay();
    DropOnPaddle(BONUS_RANDOM);
    Frame(0.0f);
    EXPECT_EQ(1, paddle->widthSteps);
    EXPECT_EQ(15, g_score);
    ASSERT_EQ(2u, Messages().size());
    EXPECT_STREQ("Wider", Messages()[1]->text) << "the message shows the rolled kind";
    EXPECT_FLOAT_EQ(0.0f, g_endDelay);
}

TEST_F(BonusEffects, CatchingNextEndsTheLevelAndTheUpdate) {
    AddBallInPlay();
    DropOnPaddle(BONUS_NEXT);
    paddle->Fire(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), PROJECTILE_SHELL);
    paddle->bounceDir = -1;
    Frame(0.1f);
    EXPECT_EQ(100, g_score);
    EXPECT_FLOAT_EQ(1.5f, g_endDelay);
    EXPECT_EQ(nullptr, g_balls.balls.head);
    EXPECT_FLOAT_EQ(0.0f, Flying(*paddle)[0]->position.y) << "the projectiles wait for the next frame";
    EXPECT_FLOAT_EQ(0.0f, paddle->bounce);
    const std::vector<CMessageManager::Message*> shown = Messages();
    ASSERT_EQ(4u, shown.size()) << "the level's two and the bonus's two";
    EXPECT_EQ(1, SystemsOfKind(EXPLOSION_BONUS));
}

TEST_F(BonusEffects, AClearedFieldCompletesTheLevelOnce) {
    CBlock* b = AddBlockAt(3, 3, 0, 50);
    b->mesh = MESH_INDESTRUCTIBLE;
    AddBallInPlay();
    g_app.g_gameState = STATE_PLAYING;
    for (int frame = 0; frame < 3; ++frame) {
        g_app.g_device->BeginScene();
        g_blockField.Render(0.01f);
        g_app.g_device->EndScene();
    }
    g_app.g_gameState = STATE_STARTUP;
    EXPECT_EQ(0, g_score) << "no points, unlike the Next bonus";
    EXPECT_FLOAT_EQ(1.5f, g_endDelay);
    EXPECT_EQ(2u, Messages().size()) << "once";
    EXPECT_EQ(nullptr, g_balls.balls.head);
}

} // namespace

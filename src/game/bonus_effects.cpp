// What a caught bonus does to the paddle, the balls and the game, and the end
// of a won level.
#include "app/game_texts.h"
#include "app/globals.h"
#include "game/game_flow.h"
#include "game/paddle.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"

namespace {
constexpr D3DCOLOR GOOD_BONUS = 0xFF22FF00;
constexpr D3DCOLOR BAD_BONUS = 0xFFFF1100;
constexpr float MAGNET_SECONDS = 15.0f;
constexpr unsigned char MAX_LIVES = 255; // the lives are a byte: one more would wrap to none
constexpr float TOWER_SECONDS = 10.0f;
constexpr D3DCOLOR TOWER_BURST[3] = {0xFF88FF00, 0xFFFF8800, 0xFF0088FF};

struct BonusRule {
    int score;
    int sound; // -1 none
    bool good;
};
constexpr BonusRule RULES[BONUS_KIND_COUNT] = {
    {15, SOUND_BONUS_WIDER, true},      {25, SOUND_BONUS_NARROWER, false},
    {25, SOUND_BONUS_FASTER, true},     {15, SOUND_BONUS_SLOWER, false},
    {20, SOUND_BONUS_BALL_UP, true},    {35, SOUND_BONUS_BALL_DOWN, false},
    {50, SOUND_BONUS_REVERSE, false},   {25, SOUND_BONUS_BALL_UP, true},
    {30, SOUND_BONUS_WEAPON, true},     {100, SOUND_BONUS_LIFE, true},
    {25, SOUND_BONUS_TRIPLE, true},     {50, SOUND_BONUS_WEAPON, true},
    {35, SOUND_BONUS_BALL_DOWN, false}, {30, SOUND_BONUS_WEAPON, true},
    {40, SOUND_BONUS_WEAPON, true},     {100, SOUND_BONUS_SCORE, true},
    {0, SOUND_BONUS_DEATH, false},      {100, SOUND_BONUS_NEXT, true},
    {75, SOUND_BONUS_TOWERS, true},     {0, -1, true},
};
} // namespace

D3DCOLOR CPaddle::ApplyBonus(BYTE kind) {
    if (kind >= BONUS_RANDOM) return GOOD_BONUS; // the catch has re-rolled it already
    const BonusRule& rule = RULES[kind];
    auto arm = [this](int mode, int shots) {
        weapon = mode;
        ammo = shots;
        magnetOn = 0;
        g_balls.SetHeldAll(BALLS_RELEASE);
    };
    switch (kind) {
    case BONUS_INCREASE:
        StepWidth(true);
        break;
    case BONUS_DECREASE:
        StepWidth(false);
        break;
    case BONUS_SPEED_UP:
        g_balls.ChangeSpeed(true);
        break;
    case BONUS_SPEED_DOWN:
        g_balls.ChangeSpeed(false);
        break;
    case BONUS_LARGE_BALL:
        g_balls.ChangeKind(BALL_MAKE_BIG);
        break;
    case BONUS_SMALL_BALL:
        g_balls.ChangeKind(BALL_MAKE_SMALL);
        break;
    case BONUS_CHANGE_DIR:
        reverseTime = reverseDuration;
        break;
    case BONUS_FIRE_BALL:
        g_balls.ChangeKind(BALL_MAKE_RED);
        break;
    case BONUS_MAGNET:
        magnetOn = 1;
        weapon = WEAPON_MAGNET;
        ammo = 0;
        magnetTime = MAGNET_SECONDS;
        break;
    case BONUS_LIFE:
        if (g_lives < MAX_LIVES) g_lives += 1;
        SetHudText(g_hudLivesText, g_panelTexts[1], g_lives);
        break;
    case BONUS_TRIPLE:
        g_balls.SplitBall();
        break;
    case BONUS_MISSILE:
        arm(WEAPON_LAUNCHER, 3);
        break;
    case BONUS_NORMAL_BALL:
        g_balls.ChangeKind(BALL_MAKE_BLUE);
        break;
    case BONUS_MACHINE_GUN:
        arm(WEAPON_GUNS, 20);
        recoilDir = 0;
        recoil = 0.0f;
        break;
    case BONUS_GUN:
        arm(WEAPON_MORTAR, 10);
        recoilDir = 0;
        recoil = 0.0f;
        break;
    case BONUS_DEATH:
        if (g_balls.ballCount == 0) return GOOD_BONUS; // nothing to burst, not even a sound
        g_balls.SetHeldAll(BALLS_SPARK);
        g_balls.Clear();
        break;
    case BONUS_NEXT:
        g_score += rule.score;
        CompleteLevel();
        break;
    case BONUS_DOT_CON:
        g_score += rule.score;
        StartTowers();
        break;
    default:
        break;
    }
    if (kind != BONUS_NEXT && kind != BONUS_DOT_CON) g_score += rule.score;
    if (rule.sound >= 0) g_audio.Play(rule.sound, false);
    return rule.good ? GOOD_BONUS : BAD_BONUS;
}

// Ten seconds of tower fire, set rather than added; a new shot is armed only
// when the towers were idle. The bursts mark the two turrets.
void CPaddle::StartTowers() {
    if (g_island.towerTime == 0.0f) g_island.blockShotReady = 1;
    g_island.towerTime = TOWER_SECONDS;
    srand(timeGetTime());
    const int v = rand() % 3;
    g_lasers.colourVariant = v;
    const float t = static_cast<float>(g_editor.columns - 10) * 0.44f;
    const float h = static_cast<float>(g_editor.rows - 10) * 1.56f + 25.0f;
    const float w = g_plane.halfWidth;
    g_explosions.Add(g_app.g_device, w + 13.5f + t, h, -25.0f, TOWER_BURST[v], EXPLOSION_TOWER, 0);
    g_explosions.Add(g_app.g_device, -(w + 13.5f + t), h, -18.5f, TOWER_BURST[v], EXPLOSION_TOWER, 0);
}

void CPaddle::CompleteLevel() {
    const bool last = g_files.IsLastLevel(g_app.g_levelDirectory, g_level);
    const float size = g_app.g_uiScaleX * 0.5f;
    auto say = [size](int index, float fromX) {
        g_messages.AddMessage(MESSAGE_GAME_1, index, "default", 0xFFFFFFFF, size,
                              D3DXVECTOR3(fromX, 380.0f, 0.0f), D3DXVECTOR3(220.0f, 380.0f, 0.0f),
                              D3DXVECTOR3(fromX, 380.0f, 0.0f), 0.0f);
    };
    if (!last) {
        say(0, 140.0f);
        say(4, 770.0f);
        g_endDelay = g_delayAfterLevel;
    } else {
        say(5, 110.0f);
        say(4, 780.0f);
        g_endDelay = g_delayAfterGame;
    }
    g_island.towerTime = 0.0f;
    g_island.blockShotReady = 0;
    g_balls.SetHeldAll(BALLS_SPARK);
    g_balls.Clear();
}

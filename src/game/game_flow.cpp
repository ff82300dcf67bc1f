#include "game/game_flow.h"

#include <cstdio>

#include "app/game_texts.h"
#include "app/globals.h"
#include "frontend/message_manager.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "scene/camera.h"
#include "scene/explosion.h"

unsigned char g_level = 0;
unsigned char g_lives = 0;
int g_score = 0;
int g_levelStartScore = 0;
float g_shownScore = 0.0f;
char g_hudLevelText[HUD_TEXT_SIZE] = "";
char g_hudLivesText[HUD_TEXT_SIZE] = "";
char g_hudScoreText[HUD_TEXT_SIZE] = "";
unsigned char g_freshGame = 1; // no game has begun yet: there is none to continue or save
unsigned char g_gameOver = 0;
float g_delayAfterLevel = 0.0f, g_delayAfterGame = 0.0f;
float g_endDelay = 0.0f;
float g_burstTimer = 0.0f;
int g_introPreset = 0;
unsigned char g_countdownMessageArmed = 1;

namespace {
constexpr unsigned char NEW_GAME_LIVES = 3;
constexpr float NEXT_COOLDOWN_AT_START = 3.5f;
constexpr float BURST_INTERVAL = 0.1f;
constexpr int BURST_SPRITE = 2;
constexpr float COUNTDOWN_SHOWN_FROM = 2.0f, COUNTDOWN_SHOWN_UNTIL = 2.5f;

// The heads-up prefixes of the text file's [panel] section.
const char* LevelPrefix() {
    return g_panelTexts[0];
}
const char* LivesPrefix() {
    return g_panelTexts[1];
}
const char* ScorePrefix() {
    return g_panelTexts[2];
}

constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR RED = 0xFFFF0000;

// A message that starts and leaves at one point and stops at another, in the
// 1024 x 768 layout.
void Say(int type, int index, const char* text, D3DCOLOR colour, float size, float startX, float startY,
         float stopX, float stopY, float blink) {
    const D3DXVECTOR3 start(startX, startY, 0.0f), stop(stopX, stopY, 0.0f);
    g_messages.AddMessage(type, index, text, colour, size, start, stop, start, blink);
}

void SayLevelStart() {
    const float size = 0.5f * g_app.g_uiScaleX;
    Say(MESSAGE_GAME, 0, "", WHITE, size, 200.0f, 350.0f, 300.0f, 350.0f, 0.0f);
    char number[16];
    std::snprintf(number, sizeof number, "%i", g_level);
    Say(MESSAGE_TEXT, 0, number, WHITE, size, 850.0f, 350.0f, 300.0f, 350.0f, 0.0f);
}

void SayGameOver() {
    const float size = g_app.g_uiScaleX;
    Say(MESSAGE_GAME_3, 1, "", RED, size, 80.0f, 150.0f, 220.0f, 150.0f, 0.0f);
    Say(MESSAGE_GAME_3, 2, "", RED, size, 800.0f, 150.0f, 220.0f, 150.0f, 0.0f);
    Say(MESSAGE_GAME_3, 6, "", WHITE, 0.5f * size, 410.0f, 10.0f, 410.0f, 10.0f, 200.0f);
}

void SayCountdown() {
    const float x = g_app.g_english ? 325.0f : 385.0f;
    Say(MESSAGE_GAME_2, 3, "", WHITE, 0.75f * g_app.g_uiScaleX, x, -70.0f, x, 200.0f, 0.0f);
}

// A new ball held on the middle of the paddle, resting on its top.
void PlaceBall() {
    const D3DXVECTOR3 direction(0.25f, -1.0f, 0.0f);
    const D3DXVECTOR3 position(g_paddle.position.x,
                               g_paddle.position.y + g_paddle.halfHeight + g_balls.radius1,
                               g_paddle.position.z);
    g_balls.AddBall(direction, position, 1);
}

// The towers stop firing and forget what they aimed at.
void StopTowers() {
    g_island.towerTime = 0.0f;
    g_island.blockShotReady = 0;
    g_island.ballShotReady = 0;
    g_island.targets[TOWER_RIGHT] = nullptr;
    g_island.targets[TOWER_LEFT] = nullptr;
}

// The episode has no level g_level: the score goes to the high-score table,
// and the next episode chosen begins a new game.
void EndEpisode() {
    if (g_menu) g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 6));
    g_files.ReadHighScores("HighScores.dat", static_cast<uint32_t>(g_score));
    g_freshGame = 1;
    g_app.g_gameState = g_files.insertIndex >= 0 ? STATE_NAME_ENTRY : STATE_MENU;
}

// The first block of the field bursts without score, whatever it is made of.
void BurstFirstBlock() {
    CListNode* node = g_blockField.blocks->head;
    if (node == nullptr) {
        g_burstTimer = 0.0f;
        return;
    }
    auto* block = static_cast<CBlock*>(node->data);
    block->hits = 0;
    block->dyingTime = 0.0f;
    g_explosions.Add(g_app.g_device, block->position.x, block->position.y, block->position.z, block->colour,
                     EXPLOSION_BLOCK, BURST_SPRITE);
    g_blockField.RemoveDestroyedBlock();
    g_burstTimer = BURST_INTERVAL;
}
} // namespace

void SetHudText(char (&text)[HUD_TEXT_SIZE], const char* prefix, int value) {
    char whole[GAME_TEXT_SIZE + 16];
    std::snprintf(whole, sizeof whole, "%s%i", prefix, value);
    std::snprintf(text, sizeof text, "%.99s", whole);
}

void StartLevel() {
    const int state = g_app.g_gameState;
    if (state == STATE_MENU || state == STATE_PAUSED || g_freshGame) {
        g_level = 1;
        g_lives = NEW_GAME_LIVES;
        g_score = 0;
        g_levelStartScore = 0;
        g_shownScore = 0.0f;
        g_freshGame = 0;
    } else {
        ++g_level;
        g_levelStartScore = g_score;
    }
    SetHudText(g_hudLevelText, LevelPrefix(), g_level);
    SetHudText(g_hudLivesText, LivesPrefix(), g_lives);
    SetHudText(g_hudScoreText, ScorePrefix(), g_score);
    g_app.g_gameState = STATE_PLAYING;

    g_balls.Clear();
    g_balls.speed = g_balls.startSpeed;
    g_balls.kind = BALL_SMALL_BLUE;
    g_balls.ballPlaced = 1; // the paddle waits for the ball's arrival effect
    g_blockField.Clear();
    g_explosions.Clear();
    g_bonuses.Clear();

    g_paddle.widthScale = 1.0f;
    g_paddle.halfWidth = g_paddle.baseHalfWidth;
    g_paddle.widthSteps = 0;
    g_paddle.reverseTime = 0.0f;
    g_paddle.magnetOn = 0;
    g_paddle.bounce = 0.0f;
    g_paddle.bounceDir = 0;
    g_paddle.recoil = 0.0f;
    g_paddle.recoilDir = 0;
    g_paddle.weapon = WEAPON_NONE;
    g_paddle.ammo = 0;
    g_paddle.effects.Clear();
    g_paddle.Reset();

    g_island.rightAim = g_island.leftAim = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    StopTowers();

    g_blockField.blocksLeft = 0;
    g_bonuses.nextCooldown = NEXT_COOLDOWN_AT_START;
    g_bonuses.noBonusTime = 0.0f;
    g_messages.Clear();
    g_lasers.Clear();

    if (!g_files.LoadLevel(g_app.g_levelDirectory, static_cast<int>(g_level) - 1)) {
        EndEpisode();
        return;
    }
    srand(timeGetTime());
    SetIntroCamera(rand() % 3 + 1);
    g_endDelay = 0.0f;
    g_gameOver = 0;
    SayLevelStart();
}

void LoseLife() {
    g_paddle.halfWidth = g_paddle.baseHalfWidth;
    g_balls.speed = g_balls.startSpeed;
    g_balls.kind = BALL_SMALL_BLUE;
    g_paddle.widthScale = 1.0f;
    g_paddle.widthSteps = 0;
    g_paddle.reverseTime = 0.0f;
    g_paddle.magnetOn = 0;
    g_paddle.weapon = WEAPON_NONE;
    g_paddle.ammo = 0;
    g_messages.DismissBonusMessages();
    g_balls.ballPlaced = 1;
    StopTowers();
    g_bonuses.noBonusTime = 0.0f;
    if (g_lives > 0) {
        --g_lives;
        SetHudText(g_hudLivesText, LivesPrefix(), g_lives);
        if (!g_gameOver) PlaceBall(); // the intro flight is not repeated
        return;
    }
    SayGameOver();
    g_gameOver = 1;
    g_burstTimer = BURST_INTERVAL;
}

void EnterEditor() {
    g_introPreset = 0;
    g_cameraDistance = g_cameraTargetDistance = CAMERA_FARTHEST_TARGET;
    g_app.g_gameState = STATE_EDITOR;
    g_plane.textureIndex = 0;
    g_balls.Clear();
    g_blockField.Clear();
    g_editor.Reset(false);
    g_viewYaw = 0.0f;
    g_viewPitch = D3DX_PI / 4.0f;
    g_viewRoll = 0.0f;
}

void UpdateGameFlow(float dt, int preset) {
    if (g_gameOver) {
        if (g_burstTimer > 0.0f)
            g_burstTimer -= dt;
        else
            BurstFirstBlock();
    }
    if (g_endDelay > 0.0f) {
        g_endDelay -= dt;
        if (g_endDelay <= 0.0f) {
            g_countdownMessageArmed = 1;
            StartLevel();
        }
        // Once per countdown, in the first frame that leaves 2.0 to 2.5 s.
        if (g_countdownMessageArmed && g_endDelay > COUNTDOWN_SHOWN_FROM &&
            g_endDelay < COUNTDOWN_SHOWN_UNTIL) {
            g_countdownMessageArmed = 0;
            SayCountdown();
        }
    }
    if (preset >= 1 && preset <= 3 && StepIntroFlight(dt)) {
        PlaceBall();
        g_introPreset = 0;
    }
}

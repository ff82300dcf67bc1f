#pragma once
// The running game: level, lives and score, and the four steps that move it
// along: a level starts, a life is lost, a cleared level counts down to the
// next, and a lost game bursts its remaining blocks.

constexpr int HUD_TEXT_SIZE = 100; // 99 characters and the terminator

extern unsigned char g_level; // current level from 1: level_<g_level>.bbl is loaded
extern unsigned char g_lives; // lives left beside the ball in play
extern int g_score;           // score
extern int g_levelStartScore; // score when the current level began
extern float g_shownScore;    // the score shown in the heads-up display
extern char g_hudLevelText[HUD_TEXT_SIZE];
extern char g_hudLivesText[HUD_TEXT_SIZE];
extern char g_hudScoreText[HUD_TEXT_SIZE];
extern unsigned char g_freshGame;                 // the next StartLevel begins a new game; 0 while one runs
extern unsigned char g_gameOver;                  // the last life is lost
extern float g_delayAfterLevel, g_delayAfterGame; // seconds, from levels.ini
extern float g_endDelay;                          // countdown after a cleared level, above 0 while it runs
extern float g_burstTimer;                        // seconds to the next block burst after game over
extern int g_introPreset;                         // running intro camera flight 1..3, or 0
extern unsigned char g_countdownMessageArmed;     // the countdown message may still show

// A heads-up text: the prefix followed by the value in decimal, both cut to
// the 99 characters the text holds.
void SetHudText(char (&text)[HUD_TEXT_SIZE], const char* prefix, int value);

// Begins a new game (from the menus, or after the end of an episode), or the
// next level (in play: the countdown's end or a loaded slot); with no further
// level file it opens the high-score entry.
void StartLevel();
// The last ball is lost: a new ball on the paddle while lives remain, else
// game over.
void LoseLife();
// Leaves for the level editor.
void EnterEditor();
// Every frame of play: the game-over bursts, the countdown after a cleared
// level and the intro flight with the ball that follows it.
void UpdateGameFlow(float dt, int preset);

// The eight save slots: saves\s_<n>.dat, their captions, loading and saving.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "frontend/menu_pages.h"
#include "game/file_replace.h"
#include "game/game_flow.h"

namespace {
constexpr int EPISODE_LIMIT = 5;                 // the episode menu offers five
constexpr int32_t PADDLE_STYLES[3] = {0, 5, 10}; // style number times five
constexpr uint32_t BYTE_LIMIT = 255;             // the level and the lives are bytes
constexpr uint32_t SCORE_LIMIT = INT32_MAX;      // play only adds points to a score from 0

void SlotFileName(int slot, char (&name)[32]) {
    std::snprintf(name, sizeof name, "saves\\s_%i.dat", slot);
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t index) {
    const uint8_t* p = bytes.data() + index * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutWord(uint8_t* bytes, size_t index, uint32_t word) {
    for (int b = 0; b < 4; ++b)
        bytes[index * 4 + b] = static_cast<uint8_t>(word >> (8 * b));
}

// Reads the slot file; false when it is missing or shorter than `needed`.
bool ReadSlot(int slot, size_t needed, std::vector<uint8_t>& bytes) {
    char name[32];
    SlotFileName(slot, name);
    return ReadFileBytes(name, bytes) && bytes.size() >= needed;
}

bool IsPaddleStyle(int32_t style) {
    for (int32_t known : PADDLE_STYLES)
        if (style == known) return true;
    return false;
}

// The start speed the game saves is its truncated start speed, which lies
// within the speeds its balls take: between the lowest and the highest speed
// of the ball manager, or the start speed itself where balls.ini sets it
// outside them. A speed of 0xFFFFFFFF would send the ball off the field at once.
bool IsBallSpeed(uint32_t word) {
    const double lowest = std::trunc(std::min(g_balls.minSpeed, g_balls.startSpeed));
    const double highest = std::trunc(std::max(g_balls.maxSpeed, g_balls.startSpeed));
    return static_cast<double>(word) >= lowest && static_cast<double>(word) <= highest;
}

// Whether the six words are ones the game writes: an episode it offers, the
// level and the lives as bytes, a score that is not negative, a speed its balls
// take and one of its paddles.
bool IsWrittenByTheGame(const std::vector<uint8_t>& bytes) {
    const int32_t episode = static_cast<int32_t>(WordAt(bytes, 0));
    return episode >= 0 && episode < EPISODE_LIMIT && WordAt(bytes, 1) <= BYTE_LIMIT &&
           WordAt(bytes, 2) <= BYTE_LIMIT && WordAt(bytes, 3) <= SCORE_LIMIT &&
           IsBallSpeed(WordAt(bytes, 4)) && IsPaddleStyle(static_cast<int32_t>(WordAt(bytes, 5)));
}

// Truncated toward zero, held within the word.
int32_t SpeedWord(float speed) {
    if (!(speed > -2147483648.0f)) return INT32_MIN;
    if (!(speed < 2147483648.0f)) return INT32_MAX;
    return static_cast<int32_t>(speed);
}

int SelectedSlot() {
    return g_menu->current ? SlotNumber(g_menu->current->text) : 0;
}
} // namespace

int SlotNumber(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX || value < INT32_MIN) return 0;
    return static_cast<int>(value);
}

void UpdateSaveSlotCaptions() {
    for (int n = 1; n <= SAVE_SLOT_COUNT; ++n) {
        char* caption = g_app.g_slotCaptions[n - 1];
        const size_t size = sizeof g_app.g_slotCaptions[0];
        std::vector<uint8_t> bytes;
        if (!ReadSlot(n, SAVE_CAPTION_BYTES, bytes)) {
            std::snprintf(caption, size, "[...]");
            continue;
        }
        // A caption longer than its 254 characters is cut.
        char full[4 * GAME_TEXT_SIZE + 80];
        std::snprintf(full, sizeof full, "[ %s %i . %s %i. %s %i. %s %d ]", g_saveTexts[0],
                      static_cast<int32_t>(WordAt(bytes, 0) + 1u), g_saveTexts[1],
                      static_cast<int32_t>(WordAt(bytes, 1)), g_saveTexts[2],
                      static_cast<int32_t>(WordAt(bytes, 2)), g_saveTexts[3],
                      static_cast<int32_t>(WordAt(bytes, 3)));
        std::snprintf(caption, size, "%.254s", full);
    }
}

bool LoadSaveSlot(int slot) {
    std::vector<uint8_t> bytes;
    if (!ReadSlot(slot, SAVE_SLOT_BYTES, bytes)) return false;
    // A slot the game could not have written would pick a missing episode or
    // paddle, a ball that leaves the field at once, or a negative score that
    // the high-score table would take for one of its markers: it is refused
    // like a missing one.
    if (!IsWrittenByTheGame(bytes)) return false;
    g_app.g_episode = static_cast<int32_t>(WordAt(bytes, 0));
    g_level = static_cast<unsigned char>(WordAt(bytes, 1));
    g_lives = static_cast<unsigned char>(WordAt(bytes, 2));
    const uint32_t score = WordAt(bytes, 3);
    g_score = static_cast<int32_t>(score);
    g_shownScore = static_cast<float>(score); // the shown score does not roll
    g_balls.startSpeed = static_cast<float>(WordAt(bytes, 4));
    g_app.g_paddleStyle = static_cast<int32_t>(WordAt(bytes, 5));
    std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "%s%s", g_app.g_levelsRoot,
                  g_app.g_episodeNames[g_app.g_episode]);
    return true;
}

bool WriteSaveSlot(int slot) {
    g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 3)); // the save page stays shown
    uint8_t bytes[SAVE_SLOT_BYTES];
    PutWord(bytes, 0, static_cast<uint32_t>(g_app.g_episode));
    PutWord(bytes, 1, g_level);
    PutWord(bytes, 2, g_lives);
    PutWord(bytes, 3, static_cast<uint32_t>(g_levelStartScore));
    PutWord(bytes, 4, static_cast<uint32_t>(SpeedWord(g_balls.startSpeed)));
    PutWord(bytes, 5, static_cast<uint32_t>(g_app.g_paddleStyle));
    char name[32];
    SlotFileName(slot, name);
    CreateDirectoryA("saves", nullptr); // a game folder without its saves folder gets one
    return ReplaceFileBytes(name, bytes, sizeof bytes);
}

void LoadSelectedSlot() {
    if (!LoadSaveSlot(SelectedSlot())) return;
    g_app.g_gameState = STATE_PLAYING;
    g_level = static_cast<unsigned char>(g_level - 1); // the level start goes on to the saved level
    g_freshGame = 0; // the loaded game goes on, whatever game came before it
    StartLevel();
}

// Only a paused game is saved: not the editor's pause, and not a game that
// is lost or over, which could otherwise be loaded and played on.
void SaveSelectedSlot() {
    if (g_app.g_gameState != STATE_PAUSED) return;
    if (g_pausedFromState != STATE_PLAYING || g_freshGame || g_gameOver) return;
    const bool saved = WriteSaveSlot(SelectedSlot());
    UpdateSaveSlotCaptions();
    if (!saved) ShowWriteFailure(WRITE_FAILED_SLOT);
}

void ShowWriteFailure(WriteFailure failure) {
    // The English text stands in for a text file without it.
    const char* english = failure == WRITE_FAILED_SLOT ? "Could not save the game" : "Could not save the high scores";
    char key[16], text[GAME_TEXT_SIZE];
    std::snprintf(key, sizeof key, "item_%i", static_cast<int>(failure));
    ReadSettingText(DataIniPath(TextFileName()).c_str(), "errors", key, english, text, sizeof text);
    MessageBoxA(g_app.g_window, text, "Korvanel", MB_ICONERROR);
}

// A save slot file: the captions of the load and save pages, then loading
// the slot as the load page does before the level starts.
#include <algorithm>
#include <cstring>

#include "app/globals.h"
#include "frontend/menu_pages.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "game/game_flow.h"

// Writes the input as the file of slot 1, builds the menu captions from it, then loads the slot
// and checks the globals it fills. Those globals are copied before the calls and put back at the
// end, so one input cannot change the starting state of the next. A slot that LoadSaveSlot refuses
// is an accepted outcome: the range checks run only after a successful load.
int FuzzSaveSlot(const uint8_t* data, size_t size) {
    FuzzGameFolder folder;
    folder.Write("saves/s_1.dat", data, size);
    char savedCaptions[sizeof g_app.g_slotCaptions], savedDirectory[sizeof g_app.g_levelDirectory];
    std::memcpy(savedCaptions, g_app.g_slotCaptions, sizeof savedCaptions);
    std::memcpy(savedDirectory, g_app.g_levelDirectory, sizeof savedDirectory);
    const int savedEpisode = g_app.g_episode, savedStyle = g_app.g_paddleStyle;
    const unsigned char savedLevel = g_level, savedLives = g_lives;
    const int savedScore = g_score;
    const float savedShownScore = g_shownScore, savedSpeed = g_balls.startSpeed;

    UpdateSaveSlotCaptions();
    for (const char* caption : g_app.g_slotCaptions)
        FuzzExpect(std::memchr(caption, '\0', sizeof g_app.g_slotCaptions[0]) != nullptr,
                   "a caption has no end");
    // Both bounds are taken before the load, which may replace startSpeed. The lower one is
    // exclusive and the upper inclusive: with minSpeed 40, maxSpeed 90 and a start speed of 50, a
    // loaded 39.5 or 90 passes and 39 fails.
    const float lowestSpeed = std::min(g_balls.minSpeed, savedSpeed) - 1.0f;
    const float highestSpeed = std::max(g_balls.maxSpeed, savedSpeed);
    if (LoadSaveSlot(1)) {
        FuzzExpect(g_app.g_episode >= 0 && g_app.g_episode < 5, "a slot picked a missing episode");
        FuzzExpect(g_app.g_paddleStyle == 0 || g_app.g_paddleStyle == 5 || g_app.g_paddleStyle == 10,
                   "a slot picked a missing paddle");
        FuzzExpect(g_score >= 0, "a slot gave a negative score");
        FuzzExpect(g_balls.startSpeed > lowestSpeed && g_balls.startSpeed <= highestSpeed,
                   "a slot gave a speed the balls never take");
    }

    std::memcpy(g_app.g_slotCaptions, savedCaptions, sizeof savedCaptions);
    std::memcpy(g_app.g_levelDirectory, savedDirectory, sizeof savedDirectory);
    g_app.g_episode = savedEpisode;
    g_app.g_paddleStyle = savedStyle;
    g_level = savedLevel;
    g_lives = savedLives;
    g_score = savedScore;
    g_shownScore = savedShownScore;
    g_balls.startSpeed = savedSpeed;
    return 0;
}

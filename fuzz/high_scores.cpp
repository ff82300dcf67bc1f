// HighScores.dat read with a new score, written and read again without one:
// the table the game showed must come back as it was. The first four bytes
// of an input are the new score (little-endian), the rest is the file.
#include <cstring>

#include "app/game_texts.h"
#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr size_t SCORE_BYTES = 4;
// A score of -1 or -2 would be written as the word that starts a row or ends
// a name; it is written as -3 and comes back so. Play only ever adds points
// to a score that starts at 0, and the rows of a file never hold either value.
const char* ScoreReadBack(const char* score) {
    return std::strcmp(score, "-1") == 0 || std::strcmp(score, "-2") == 0 ? "-3" : score;
}
} // namespace

int FuzzHighScores(const uint8_t* data, size_t size) {
    if (size < SCORE_BYTES) return 0;
    const uint32_t newScore =
        uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
    FuzzGameFolder folder;
    folder.Write("HighScores.dat", data + SCORE_BYTES, size - SCORE_BYTES);
    char savedEmptyName[sizeof g_emptyName];
    std::memcpy(savedEmptyName, g_emptyName, sizeof g_emptyName);
    std::strcpy(g_emptyName, "EMPTY");

    CGameFiles files;
    FuzzExpect(files.ReadHighScores("HighScores.dat", newScore), "HighScores.dat could not be read");
    FuzzExpect(files.insertIndex >= -1 && files.insertIndex < CGameFiles::ROWS,
               "the new score's row lies outside the table");
    for (int row = 0; row < CGameFiles::ROWS; ++row) {
        FuzzExpect(std::memchr(files.names[row], '\0', CGameFiles::TEXT_SIZE) != nullptr,
                   "a name has no end");
        FuzzExpect(std::memchr(files.scores[row], '\0', CGameFiles::TEXT_SIZE) != nullptr,
                   "a score has no end");
    }
    FuzzExpect(files.WriteHighScores("HighScores.dat"), "HighScores.dat could not be written");
    CGameFiles again;
    FuzzExpect(again.ReadHighScores("HighScores.dat", 0), "HighScores.dat could not be read back");
    for (int row = 0; row < CGameFiles::ROWS; ++row) {
        FuzzExpect(std::strcmp(files.names[row], again.names[row]) == 0,
                   "a name changed on its way through HighScores.dat");
        FuzzExpect(std::strcmp(ScoreReadBack(files.scores[row]), again.scores[row]) == 0,
                   "a score changed on its way through HighScores.dat");
    }
    std::memcpy(g_emptyName, savedEmptyName, sizeof g_emptyName);
    return 0;
}

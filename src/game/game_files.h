#pragma once
// The game's own files: the level files of the episodes (read here into the
// game's block field), the high-score table and the configuration.
#include <cstdint>
#include <vector>

class CGameFiles {
public:
    // Loads level_<index + 1>.bbl from the episode directory (text ending with
    // a backslash) into g_blockField, which the caller has cleared. False when
    // the directory holds no more than index level files, or the file cannot be
    // opened or is too short for its block count: the episode has no further level.
    bool LoadLevel(const char* directory, int index);
    // True when the directory holds at most `level` level files (level from
    // 1); always false for level 0.
    bool IsLastLevel(const char* directory, int level);

    // Fills the table from the file (defaults for every row it lacks) and,
    // with a new score (0 = none), opens the row that score takes: below an
    // equal score, compared as unsigned. Always true.
    bool ReadHighScores(const char* file, uint32_t newScore);
    // Writes the ten rows; false when the file could not be replaced (the
    // table stays in memory and the old file stays as it was).
    bool WriteHighScores(const char* file);
    // The player's settings: false, with nothing changed, when the file
    // cannot be opened.
    bool ReadConfig(const char* file);
    // False after its message when the file cannot be written.
    bool WriteConfig(const char* file);

    static constexpr int ROWS = 10;
    static constexpr int TEXT_SIZE = 100; // 99 characters and the terminator

    int insertIndex = 0;               // row opened for a new score by the last read, -1 none
    char names[ROWS][TEXT_SIZE] = {};  // names of rows 0..9, Windows-1251 bytes
    char scores[ROWS][TEXT_SIZE] = {}; // scores of rows 0..9 as signed decimal text
};

// The number of files matching "*.bbl" in the directory: a gap in the
// numbering makes the later files unreachable.
int CountLevelFiles(const char* directory);

// A level file as 32-bit little-endian words, checked for size before use.
struct LevelWords {
    std::vector<uint32_t> words;
    int32_t blockCount = 0; // N; 0 for an empty level
    bool hasMoves = false;  // the move array is there in full
};
// False when the file is shorter than its five header words or than
// 5 + 6N words (sizes are computed in 64 bits), when N is negative or more
// than the grid's 8000 cells, or when a block's column, row or layer lies
// outside 0..19: such a level could never be played to its end.
bool CheckLevelWords(const std::vector<uint8_t>& bytes, LevelWords& level);
// The same check: what is wrong with the level, or null when nothing is.
const char* LevelWordsFault(const std::vector<uint8_t>& bytes, LevelWords& level);

// The high-score table and HighScores.dat: ten rows of little-endian 32-bit
// words, each row -1, one word per name byte, -2 and the signed score.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/game_texts.h"
#include "game/file_replace.h"
#include "game/game_files.h"

namespace {
constexpr uint32_t ROW_START = 0xFFFFFFFF; // -1
constexpr uint32_t NAME_END = 0xFFFFFFFE;  // -2
constexpr size_t NAME_LIMIT = CGameFiles::TEXT_SIZE - 1;

using RowText = char[CGameFiles::TEXT_SIZE];

void SetScoreText(RowText& text, int32_t score) {
    std::snprintf(text, sizeof text, "%i", score);
}

void SetDefaultRow(CGameFiles& files, int row) {
    // The empty name holds up to 254 characters; a row keeps 99 of them.
    std::snprintf(files.names[row], sizeof files.names[row], "%.99s", g_emptyName);
    SetScoreText(files.scores[row], 0);
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t index) {
    const uint8_t* p = bytes.data() + index * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

// The signed value of a score's decimal text; text that is no number is 0.
int32_t ScoreValue(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The word a row's score is written as. The two highest words are the row
// start and the name end, so a score of -1 or -2 would come back as an empty
// row and cost a real one; it is written as -3, the highest word a score can
// be, which no new score beats (scores compare as unsigned), as none beat it
// before.
uint32_t ScoreWord(const char* text) {
    constexpr int32_t HIGHEST_SCORE = -3;
    const uint32_t word = static_cast<uint32_t>(ScoreValue(text));
    return word == ROW_START || word == NAME_END ? static_cast<uint32_t>(HIGHEST_SCORE) : word;
}
} // namespace

bool CGameFiles::ReadHighScores(const char* file, uint32_t newScore) {
    insertIndex = -1;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        for (int row = 0; row < ROWS; ++row)
            SetDefaultRow(*this, row);
        if (newScore != 0) {
            insertIndex = 0;
            names[0][0] = '\0';
            SetScoreText(scores[0], static_cast<int32_t>(newScore));
        }
        return true;
    }

    // A partial last word is left out; words before the first row start and
    // rows beyond the tenth are ignored. A row whose score is missing scores 0.
    int row = -1;
    bool nameMode = true, placed = false;
    size_t length = 0;
    const size_t count = bytes.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = WordAt(bytes, i);
        if (word == ROW_START) {
            if (++row >= ROWS) break;
            names[row][0] = '\0';
            length = 0;
            SetScoreText(scores[row], 0);
            nameMode = true;
        } else if (row < 0) {
            continue;
        } else if (word == NAME_END) {
            SetScoreText(scores[row], 0);
            nameMode = false;
        } else if (nameMode) {
            const char c = static_cast<char>(word & 0xFF);
            if (c != '\0' && length < NAME_LIMIT) {
                names[row][length++] = c;
                names[row][length] = '\0';
            }
        } else {
            SetScoreText(scores[row], static_cast<int32_t>(word));
            if (newScore != 0 && !placed && newScore > word) {
                insertIndex = row;
                placed = true;
            }
        }
    }
    for (int r = row + 1; r < ROWS; ++r)
        SetDefaultRow(*this, r);

    if (newScore != 0 && insertIndex != -1) {
        for (int r = ROWS - 1; r > insertIndex; --r) {
            std::memcpy(names[r], names[r - 1], TEXT_SIZE);
            std::memcpy(scores[r], scores[r - 1], TEXT_SIZE);
        }
        names[insertIndex][0] = '\0';
        SetScoreText(scores[insertIndex], static_cast<int32_t>(newScore));
    }
    return true;
}

bool CGameFiles::WriteHighScores(const char* file) {
    std::vector<uint8_t> bytes;
    for (int row = 0; row < ROWS; ++row) {
        PutWord(bytes, ROW_START);
        for (size_t i = 0; i < NAME_LIMIT && names[row][i] != '\0'; ++i)
            PutWord(bytes, static_cast<unsigned char>(names[row][i]));
        PutWord(bytes, NAME_END);
        PutWord(bytes, ScoreWord(scores[row]));
    }
    return ReplaceFileBytes(file, bytes.data(), bytes.size());
}

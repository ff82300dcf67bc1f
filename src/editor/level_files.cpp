// The level editor's files: counting, reading and writing the level files of
// the episode directory, and the bonus counters with their distribution.
#include "editor/level_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "game/file_replace.h"
#include "game/game_files.h"

namespace {
constexpr size_t HEADER_WORDS = 5;
constexpr size_t BLOCK_ARRAYS = 7; // column, row, layer, code word, colour, extra, move
enum HeaderWord { WORD_COLUMNS, WORD_ROWS, WORD_LAYERS, WORD_BLOCKS, WORD_PLANE };
enum BlockArray { ARRAY_COLUMN, ARRAY_ROW, ARRAY_LAYER, ARRAY_CODE, ARRAY_COLOUR, ARRAY_EXTRA, ARRAY_MOVE };
constexpr float MOVE_STILL = 10.0f;  // the stored move value is the direction plus this
constexpr uint32_t TAG_STEP = 65536; // the bonus tag + 1 sits in the code word's high half
constexpr D3DCOLOR SHOWN_INVISIBLE = 64;

int HitsOfCode(int code) {
    if (code == 6 || code == 29) return 2;
    if (code == 59 || code == 60) return 3;
    return 1;
}

// A float truncated to a 32-bit word the way the file keeps it: whole values
// of any sign, never outside the word.
uint32_t TruncatedWord(float value) {
    if (!(value == value)) return 0; // NaN
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    if (value <= -2147483648.0f) return 0x80000000u;
    if (value >= 2147483648.0f) return static_cast<uint32_t>(static_cast<int64_t>(value));
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

template <typename Visit> void ForEachBlock(Visit visit) {
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next)
        visit(static_cast<CBlock*>(node->data));
}

bool IsEligible(const CBlock* b) {
    return b->code != CODE_NO_BONUS_1 && b->code != CODE_NO_BONUS_2;
}

// The n-th match of the directory's "*.bbl" search (0 = the first); false
// when there are fewer matches.
bool FindNthLevelFile(const char* directory, int n, WIN32_FIND_DATAA& found) {
    if (n < 0) return false;
    const std::string pattern = std::string(directory) + "*.bbl";
    if (!IsInGameFolder(pattern.c_str())) return false;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool have = true;
    for (int i = 0; have && i < n; ++i)
        have = FindNextFileA(search, &found) != FALSE;
    FindClose(search);
    return have;
}

bool FileExists(const std::string& path) {
    if (!IsInGameFolder(path.c_str())) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}
} // namespace

int CLevelEditor::CountLevelFiles(const char* directory) {
    return ::CountLevelFiles(directory);
}

bool CLevelEditor::LoadLevel(const char* directory) {
    g_editorField.Clear();
    blockCount = 0;
    if (!FindNthLevelFile(directory, fileIndex, findData)) {
        SetCurrentName(g_emptyName);
        return false;
    }
    const std::string path = std::string(directory) + findData.cFileName;
    std::vector<uint8_t> bytes;
    LevelWords level;
    // A file shorter than its header and arrays claim is refused whole, and
    // the empty field is a new level: F8 must not write it over the refused file.
    const char* fault = ReadFileBytes(path.c_str(), bytes) ? LevelWordsFault(bytes, level) : "missing or unreadable";
    if (fault) {
        ReportDataFault(ShownPath(path.c_str()).c_str(), "level", fault);
        SetCurrentName(g_emptyName);
        return false;
    }
    const std::vector<uint32_t>& w = level.words;
    columns = static_cast<int32_t>(w[WORD_COLUMNS]);
    rows = static_cast<int32_t>(w[WORD_ROWS]);
    layers = static_cast<int32_t>(w[WORD_LAYERS]);
    blockCount = level.blockCount;
    g_plane.textureIndex = static_cast<int32_t>(w[WORD_PLANE]);

    const size_t n = static_cast<size_t>(level.blockCount);
    auto word = [&](int array, size_t j) { return w[HEADER_WORDS + array * n + j]; };
    for (size_t j = 0; j < n; ++j) {
        CBlock* b = g_editorField.AddBlock(0.0f, 0.0f, 0.0f);
        if (b == nullptr) break;
        b->cell =
            D3DXVECTOR3(static_cast<float>(word(ARRAY_COLUMN, j)), static_cast<float>(word(ARRAY_ROW, j)),
                        static_cast<float>(word(ARRAY_LAYER, j)));
        const uint32_t codeWord = word(ARRAY_CODE, j);
        b->code = static_cast<int>(codeWord & 0xFFFFu);
        b->bonus = static_cast<int>(codeWord >> 16) - 1;
        const D3DCOLOR argb = word(ARRAY_COLOUR, j);
        b->SetColour(argb);
        b->editorColour = argb;
        b->extra = static_cast<int32_t>(word(ARRAY_EXTRA, j));
        if (level.hasMoves) {
            // The offset comes off in whole numbers first: a word beyond a
            // float's whole numbers would otherwise round differently at each
            // open, and opening and saving a level must keep it.
            const float dir = static_cast<float>(static_cast<int64_t>(word(ARRAY_MOVE, j)) -
                                                 static_cast<int64_t>(MOVE_STILL));
            b->moveDir = D3DXVECTOR3(dir, 0.0f, 0.0f);
            b->moving = (dir <= -1.0f || dir >= 1.0f) ? 1 : 0;
        }
        b->hits = HitsOfCode(b->code);
        if (AlphaOf(argb) == 0) {
            // Invisible blocks show faintly in the editor.
            b->editorColour = WithAlpha(argb, SHOWN_INVISIBLE);
            b->SetColour(b->editorColour);
            b->hits = 2;
        }
    }
    LayoutField();
    std::memset(bonusCount, 0, sizeof bonusCount);
    CountBonuses();
    return true;
}

bool CLevelEditor::SaveLevel(const char* directory) {
    // Sized by the blocks the list really holds, so every block is written
    // once whatever the counter says.
    size_t n = 0;
    ForEachBlock([&](CBlock*) { ++n; });

    if (std::strcmp(findData.cFileName, g_emptyName) == 0) {
        char name[32];
        for (int i = 1;; ++i) {
            std::snprintf(name, sizeof name, "level_%i.bbl", i);
            if (!FileExists(std::string(directory) + name)) break;
        }
        SetCurrentName(name);
    }
    const std::string path = std::string(directory) + findData.cFileName;

    // The tags as they were, for a save that fails.
    std::vector<int> tags;
    ForEachBlock([&](CBlock* b) { tags.push_back(b->bonus); });
    DistributeBonuses();

    std::vector<uint32_t> w(HEADER_WORDS + BLOCK_ARRAYS * n);
    w[WORD_COLUMNS] = static_cast<uint32_t>(columns);
    w[WORD_ROWS] = static_cast<uint32_t>(rows);
    w[WORD_LAYERS] = static_cast<uint32_t>(layers);
    w[WORD_BLOCKS] = static_cast<uint32_t>(n);
    w[WORD_PLANE] = static_cast<uint32_t>(g_plane.textureIndex);
    size_t j = 0;
    auto put = [&](const CBlock* b) {
        auto at = [&](int array) -> uint32_t& { return w[HEADER_WORDS + array * n + j]; };
        at(ARRAY_COLUMN) = TruncatedWord(b->cell.x);
        at(ARRAY_ROW) = TruncatedWord(b->cell.y);
        at(ARRAY_LAYER) = TruncatedWord(b->cell.z);
        at(ARRAY_CODE) = static_cast<uint32_t>(b->code) + static_cast<uint32_t>(b->bonus + 1) * TAG_STEP;
        const bool invisible = !IsSolidColour(b->colour) && AlphaOf(b->colour) <= INVISIBLE_SHOWN_ALPHA;
        at(ARRAY_COLOUR) = invisible ? WithAlpha(b->colour, 0) : b->colour;
        at(ARRAY_EXTRA) = static_cast<uint32_t>(b->extra);
        at(ARRAY_MOVE) = TruncatedWord(b->moveDir.x) + static_cast<uint32_t>(MOVE_STILL);
        ++j;
    };
    ForEachBlock([&](CBlock* b) {
        if (IsSolidColour(b->colour)) put(b);
    });
    ForEachBlock([&](CBlock* b) {
        if (!IsSolidColour(b->colour)) put(b);
    });

    std::vector<uint8_t> bytes(w.size() * 4);
    for (size_t i = 0; i < w.size(); ++i)
        for (int k = 0; k < 4; ++k)
            bytes[4 * i + k] = static_cast<uint8_t>(w[i] >> (8 * k));
    // Levels are written into the game folder only, wherever levels.ini points.
    if (!IsInGameFolder(path.c_str()) || !ReplaceFileBytes(path.c_str(), bytes.data(), bytes.size())) {
        size_t t = 0;
        ForEachBlock([&](CBlock* b) { b->bonus = tags[t++]; });
        MessageBoxA(nullptr, "Could't load the level", "Korvanel", MB_ICONERROR);
        return false;
    }
    fileCount = CountLevelFiles(directory);
    std::memset(bonusCount, 0, sizeof bonusCount);
    CountBonuses();
    return true;
}

int CLevelEditor::CountBonuses() {
    ForEachBlock([&](CBlock* b) {
        const int kind = BonusKindOfTag(b->bonus);
        if (kind >= 0) ++bonusCount[kind];
    });
    bonusTotal = 0;
    for (int k = 0; k < EDITOR_BONUS_KINDS; ++k)
        bonusTotal += bonusCount[k];
    return bonusTotal;
}

void CLevelEditor::DistributeBonuses() {
    int left[EDITOR_BONUS_KINDS];
    int sum = 0;
    for (int k = 0; k < EDITOR_BONUS_KINDS; ++k) {
        left[k] = bonusCount[k];
        sum += bonusCount[k];
    }
    // Distributed bonuses are dealt anew; hand-placed ones stay and use up
    // their kind's count. A block outside the deal keeps whatever bonus it
    // carries, and that bonus uses up its kind's count too: the counters hold
    // it, so without it each save would deal one more of its kind.
    int eligible = 0;
    ForEachBlock([&](CBlock* b) {
        if (IsEligible(b) && b->bonus < HAND_PLACED_TAG) {
            b->bonus = -1;
            ++eligible;
            return;
        }
        const int kind = BonusKindOfTag(b->bonus);
        if (kind >= 0 && left[kind] > 0) --left[kind];
    });
    if (bonusTotal == 0 || sum <= 0) return;
    // With fewer eligible blocks than bonuses every eligible block takes one
    // while the counts last.
    const int step = eligible / sum > 0 ? eligible / sum : 1;
    int i = 0, next = 0;
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node && sum > 0;
         node = node->next) {
        CBlock* b = static_cast<CBlock*>(node->data);
        if (!IsEligible(b) || b->bonus != -1) continue;
        if (i % step == 0) {
            int kind = -1;
            for (int k = next; k < EDITOR_BONUS_KINDS && kind < 0; ++k)
                if (left[k] > 0) kind = k;
            for (int k = 0; k < next && kind < 0; ++k)
                if (left[k] > 0) kind = k;
            if (kind >= 0) {
                --left[kind];
                --sum;
                b->bonus = kind;
                next = kind + 1 < EDITOR_BONUS_KINDS ? kind + 1 : 0;
            }
        }
        ++i;
    }
}

void CLevelEditor::RemoveAllBonuses() {
    std::memset(bonusCount, 0, sizeof bonusCount);
    bonusTotal = 0;
    ForEachBlock([](CBlock* b) { b->bonus = -1; });
}

void CLevelEditor::RemoveHandPlacedBonuses() {
    ForEachBlock([&](CBlock* b) {
        if (b->bonus < HAND_PLACED_TAG || b->bonus >= HAND_PLACED_TAG + EDITOR_BONUS_KINDS) return;
        --bonusCount[b->bonus - HAND_PLACED_TAG];
        --bonusTotal;
        b->bonus = -1;
    });
}

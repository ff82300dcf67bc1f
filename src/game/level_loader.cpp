// The game's level loader: level files of an episode into g_blockField.
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "game/block_codes.h"
#include "game/game_files.h"
#include "game/safe_math.h"
#include "platform/crt_rand.h"
#include "scene/camera.h"

namespace {
constexpr uint64_t HEADER_WORDS = 5;
constexpr uint64_t BASIC_ARRAYS = 6; // column, row, layer, code word, colour, extra
constexpr uint64_t ALL_ARRAYS = 7;   // and the move value
enum HeaderWord { WORD_COLUMNS, WORD_ROWS, WORD_LAYERS, WORD_BLOCKS, WORD_PLANE };
enum BlockArray { ARRAY_COLUMN, ARRAY_ROW, ARRAY_LAYER, ARRAY_CODE, ARRAY_COLOUR, ARRAY_EXTRA, ARRAY_MOVE };

constexpr uint32_t MOVE_STILL = 10; // the stored move value is the direction plus this
constexpr float MOVE_DIR_LIMIT = 100.0f;
constexpr uint32_t BONUS_TAG_MAX = 40; // 1..20 dealt out by the editor, 21..40 placed by hand
constexpr int BONUS_KIND_MAX = 19;
constexpr int BONUS_KINDS = 20;
constexpr int INDESTRUCTIBLE_HITS = 50;
constexpr D3DCOLOR VISIBLE_ALPHA = 0x01000000; // below it the block is invisible and takes two hits
constexpr int32_t MAX_BLOCKS = GRID_CELLS;     // one block a cell of the grid

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = Win32_fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int BonusOfTag(uint32_t tag) {
    if (tag == 0 || tag > BONUS_TAG_MAX) return -1;
    int kind = static_cast<int>(tag) - 1;
    if (kind > BONUS_KIND_MAX) kind -= BONUS_KINDS;
    return kind;
}

int HitsOfCode(int code, int hits) {
    switch (code) {
    case 6:
    case 29:
        return 2;
    case 59:
    case 60:
    case CODE_FIRE_BIG:
        return 3;
    default:
        return hits;
    }
}
} // namespace

bool CheckLevelWords(const std::vector<uint8_t>& bytes, LevelWords& level) {
    return LevelWordsFault(bytes, level) == nullptr;
}

const char* LevelWordsFault(const std::vector<uint8_t>& bytes, LevelWords& level) {
    const uint64_t count = static_cast<uint64_t>(bytes.size()) / 4;
    if (count < HEADER_WORDS) return "cut short: no whole header";
    level.words.resize(count);
    for (uint64_t i = 0; i < count; ++i)
        level.words[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                         uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
    const int32_t n = static_cast<int32_t>(level.words[WORD_BLOCKS]);
    if (n < 0 || n > MAX_BLOCKS) return "damaged: its block count is no number of cells of the grid";
    level.blockCount = n;
    const uint64_t blocks = static_cast<uint64_t>(level.blockCount);
    if (count < HEADER_WORDS + BASIC_ARRAYS * blocks) return "cut short: it holds less than its blocks";
    // The column, row and layer arrays stand one after another.
    const uint64_t cellsEnd = HEADER_WORDS + (ARRAY_LAYER + 1) * blocks;
    for (uint64_t i = HEADER_WORDS; i < cellsEnd; ++i)
        if (level.words[i] >= static_cast<uint32_t>(GRID_SIZE)) return "damaged: a block lies outside the grid";
    level.hasMoves = blocks > 0 && count >= HEADER_WORDS + ALL_ARRAYS * blocks;
    return nullptr;
}

int CountLevelFiles(const char* directory) {
    const std::string pattern = std::string(directory) + "*.bbl";
    if (!IsInGameFolder(pattern.c_str())) return 0; // an episode outside the game folder holds no levels
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

bool CGameFiles::IsLastLevel(const char* directory, int level) {
    if (level == 0) return false;
    return CountLevelFiles(directory) <= level;
}

bool CGameFiles::LoadLevel(const char* directory, int index) {
    if (index < 0 || index >= CountLevelFiles(directory)) return false;
    const std::string path = std::string(directory) + "level_" + std::to_string(index + 1) + ".bbl";
    std::vector<uint8_t> bytes;
    LevelWords level;
    // A level that cannot be played ends the episode; the line tells a damaged
    // file from a finished episode.
    if (!ReadWholeFile(path, bytes)) {
        ReportDataFault(ShownPath(path.c_str()).c_str(), "level", "missing or unreadable");
        return false;
    }
    if (const char* fault = LevelWordsFault(bytes, level)) {
        ReportDataFault(ShownPath(path.c_str()).c_str(), "level", fault);
        return false;
    }
    const std::vector<uint32_t>& w = level.words;
    const uint32_t columns = w[WORD_COLUMNS], rows = w[WORD_ROWS];

    const float widthFactor = static_cast<float>(g_app.mode.Width) / 1024.0f;
    g_levelCameraDistance =
        (widthFactor + static_cast<float>(columns > rows ? columns : rows)) * 8.0f + 88.0f;
    g_editor.columns = static_cast<int>(columns);
    g_editor.rows = static_cast<int>(rows);
    g_editor.layers = static_cast<int32_t>(w[WORD_LAYERS]);
    g_plane.FitToField(static_cast<int>(columns), static_cast<int>(rows));
    g_plane.textureIndex = static_cast<int32_t>(w[WORD_PLANE]);

    const size_t n = static_cast<size_t>(level.blockCount);
    for (size_t j = 0; j < n; ++j)
        g_blockField.AddBlock(0.0f, 0.0f, 0.0f);

    srand(timeGetTime());
    g_blockField.g_hasIndestructible = 0;
    auto word = [&](int array, size_t j) { return w[HEADER_WORDS + array * n + j]; };
    size_t j = 0;
    for (bool more = g_blockField.blocks->First(); more && j < n; more = g_blockField.blocks->Next(), ++j) {
        CBlock* b = static_cast<CBlock*>(g_blockField.blocks->Current());
        const uint32_t column = word(ARRAY_COLUMN, j), row = word(ARRAY_ROW, j), layer = word(ARRAY_LAYER, j);
        b->cell = D3DXVECTOR3(static_cast<float>(column), static_cast<float>(row), static_cast<float>(layer));
        const uint32_t colour = word(ARRAY_COLOUR, j);
        const uint32_t codeWord = word(ARRAY_CODE, j);
        b->colour = colour;
        b->extra = static_cast<int32_t>(word(ARRAY_EXTRA, j));
        b->code = static_cast<int>(codeWord & 0xFFFFu);
        b->bonus = BonusOfTag(codeWord >> 16);
        if (level.hasMoves) {
            float dir = static_cast<float>(word(ARRAY_MOVE, j)) - static_cast<float>(MOVE_STILL);
            if (dir > MOVE_DIR_LIMIT) dir = 0.0f;
            b->moveDir = D3DXVECTOR3(dir, 0.0f, 0.0f);
            const int steps = static_cast<int>(dir);
            if (steps == -1 || steps == 1) {
                b->moving = 1;
                b->moveDir = SafeNormalize(b->moveDir);
            }
        }
        b->SetColour(colour);
        b->position = CellCentre(b->cell.x, b->cell.y, b->cell.z, g_plane.halfWidth, g_plane.halfHeight,
                                 g_plane.margin);
        AddBlockFire(g_explosions, g_app.g_device, *b);
        b->hits = HitsOfCode(b->code, b->hits);
        ApplyBlockCode(b);
        if (b->mesh == MESH_INDESTRUCTIBLE) {
            b->hits = INDESTRUCTIBLE_HITS;
            g_blockField.g_hasIndestructible = 1;
        }
        if (colour < VISIBLE_ALPHA) b->hits = 2;
        if (column < GRID_SIZE && row < GRID_SIZE && layer < GRID_SIZE)
            g_blockField.SetCell(static_cast<int>(column), static_cast<int>(row), static_cast<int>(layer),
                                 CELL_BLOCK_VALUE);
    }
    g_paddle.SetPosition(0.0f, g_paddle.halfHeight - g_plane.halfHeight + 12.5f, 0.0f);
    g_audio.Play(SOUND_LEVEL_START, false);
    return true;
}

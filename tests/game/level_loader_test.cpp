#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "game/block_codes.h"
#include "game/level_file_builder.h"
#include "platform/win32_temp_dir.h"
#include "scene/camera.h"

namespace {
constexpr float PI = D3DX_PI;
constexpr float HALF_PI = D3DX_PI / 2.0f;
const char* const EPISODE = "levels\\test\\";

// A scratch game folder with one episode directory; the game's field and
// plane start empty and the mode is 1024 wide.
class LevelLoader : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth_ = g_app.mode.Width;
        g_app.mode.Width = 1024;
        g_blockField.Clear();
        dir_.MakeDir("levels/test");
    }
    void TearDown() override {
        g_blockField.Clear();
        g_plane.FitToField(10, 10);
        g_app.mode.Width = savedWidth_;
    }
    void WriteLevel(int number, const std::vector<uint8_t>& bytes) {
        WriteBytes(dir_.root() / "levels/test" / ("level_" + std::to_string(number) + ".bbl"), bytes);
    }
    bool Load(const std::vector<uint32_t>& words, size_t extraBytes = 0) {
        std::vector<uint8_t> bytes = LittleEndianBytes(words);
        bytes.resize(bytes.size() + extraBytes, 0xEE);
        WriteLevel(1, bytes);
        g_blockField.Clear();
        return g_files.LoadLevel(EPISODE, 0);
    }
    std::vector<CBlock*> Blocks() {
        std::vector<CBlock*> out;
        for (CListNode* n = g_blockField.blocks->head; n; n = n->next)
            out.push_back(static_cast<CBlock*>(n->data));
        return out;
    }
    CBlock* LoadOne(const TestBlock& block) {
        EXPECT_TRUE(Load(LevelFileWords(10, 10, {block})));
        const std::vector<CBlock*> blocks = Blocks();
        return blocks.size() == 1 ? blocks[0] : nullptr;
    }

    Win32TempDir dir_;
    UINT savedWidth_ = 0;
};
} // namespace

TEST_F(LevelLoader, FileSizesAreCheckedBeforeAnythingIsCreated) {
    const TestBlock right{.move = 11};
    const std::vector<uint32_t> two = LevelFileWords(10, 10, {right, right}, true);      // 5 + 7N words
    const std::vector<uint32_t> noMoves = LevelFileWords(10, 10, {right, right}, false); // 5 + 6N
    auto cut = [](std::vector<uint32_t> w, size_t size) {
        w.resize(size);
        return w;
    };
    auto header = [](uint32_t n) { return std::vector<uint32_t>{10, 10, 10, n, 0}; };
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        size_t extraBytes;
        bool loads;
        size_t blocks;
        bool moving;
    };
    const Case cases[] = {
        {"empty file", {}, 0, false, 0, false},
        {"four words", cut(header(0), 4), 0, false, 0, false},
        {"four words and three bytes", cut(header(0), 4), 3, false, 0, false},
        {"header of an empty level", header(0), 0, true, 0, false},
        {"negative block count", header(0xFFFFFFFF), 0, false, 0, false},
        {"one word short of 5 + 6N", cut(noMoves, noMoves.size() - 1), 0, false, 0, false},
        {"5 + 6N: nothing moves", noMoves, 0, true, 2, false},
        {"part of the move array: nothing moves", cut(two, two.size() - 1), 0, true, 2, false},
        {"5 + 7N: the move array is read", two, 0, true, 2, true},
        {"trailing bytes are ignored", two, 3, true, 2, true},
        {"huge block count", header(0x7FFFFFFF), 0, false, 0, false},
        {"count whose 6N wraps 32 bits", header(0x2AAAAAAB), 0, false, 0, false},
        {"the whole grid", LevelFileWords(20, 20, std::vector<TestBlock>(GRID_CELLS)), 0, true, GRID_CELLS,
         false},
        {"more blocks than the grid holds", LevelFileWords(20, 20, std::vector<TestBlock>(GRID_CELLS + 1)), 0,
         false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.loads, Load(c.words, c.extraBytes));
        const std::vector<CBlock*> blocks = Blocks();
        EXPECT_EQ(c.blocks, blocks.size());
        for (CBlock* b : blocks)
            EXPECT_EQ(c.moving, b->moving == 1);
    }
}

TEST_F(LevelLoader, CodesGiveMeshRotationHitsAndParts) {
    struct Case {
        uint32_t code;
        int mesh;
        D3DXVECTOR3 rotation;
        int hits, parts;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}, 1, 1},        {5, 5, {0, 0, 0}, 1, 1},          {6, 6, {0, 0, 0}, 2, 2},
        {29, 6, {0, HALF_PI, 0}, 2, 2}, {14, 14, {0, 0, 0}, 1, 1},        {15, 15, {0, 0, 0}, 1, 2},
        {16, 1, {PI, 0, 0}, 1, 1},      {18, 1, {PI, 0, PI}, 1, 1},       {38, 1, {0, -HALF_PI, PI}, 1, 1},
        {32, 11, {0, PI, 0}, 1, 1},     {47, 16, {0, PI, PI}, 1, 1},      {56, 17, {0, 0, 0}, 1, 1},
        {58, 13, {0, 0, 0}, 1, 1},      {59, 19, {0, 0, 0}, 3, 3},        {60, 19, {0, HALF_PI, 0}, 3, 3},
        {61, 20, {0, 0, 0}, 1, 1},      {62, 21, {0, 0, 0}, 1, 1},        {63, 22, {0, 0, 0}, 50, 1},
        {65, 23, {0, 0, PI}, 1, 1},     {66, 24, {0, -HALF_PI, 0}, 3, 3}, {70, 25, {0, -HALF_PI, 0}, 1, 1},
        {71, 0, {0, 0, 0}, 1, 1},       {0xFFFF, 0, {0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CBlock* b = LoadOne({.code = c.code});
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(static_cast<int>(c.code), b->code) << "the code is kept as stored";
        EXPECT_EQ(c.mesh, b->mesh);
        EXPECT_EQ(c.rotation.x, b->rotation.x);
        EXPECT_EQ(c.rotation.y, b->rotation.y);
        EXPECT_EQ(c.rotation.z, b->rotation.z);
        EXPECT_EQ(c.hits, b->hits);
        EXPECT_EQ(c.parts, b->partCount);
        EXPECT_EQ(c.code == 63 ? 1 : 0, g_blockField.g_hasIndestructible);
    }
}

TEST_F(LevelLoader, ColourAlphaDecidesVisibilityAndHits) {
    CBlock* hidden = LoadOne({.colour = 0x00FFFFFF});
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(2, hidden->hits);
    EXPECT_EQ(1, hidden->partCount) << "parts are set before the hidden block's second hit";
    EXPECT_EQ(0x00FFFFFFu, hidden->colour);

    CBlock* faint = LoadOne({.colour = 0x01FFFFFF});
    ASSERT_NE(nullptr, faint);
    EXPECT_EQ(1, faint->hits);
    EXPECT_FLOAT_EQ(1.0f / 255.0f, faint->material.Diffuse.a);

    CBlock* hiddenTwoHit = LoadOne({.code = 6, .colour = 0x00123456});
    ASSERT_NE(nullptr, hiddenTwoHit);
    EXPECT_EQ(2, hiddenTwoHit->hits);
    EXPECT_EQ(2, hiddenTwoHit->partCount);
    EXPECT_FLOAT_EQ(0x12 / 255.0f, hiddenTwoHit->material.Diffuse.r);
    EXPECT_FLOAT_EQ(0x12 / 255.0f, hiddenTwoHit->material.Ambient.r);
}

TEST_F(LevelLoader, BonusTags) {
    const struct {
        uint32_t tag;
        int bonus;
    } cases[] = {{0, -1}, {1, 0}, {20, 19}, {21, 0}, {40, 19}, {41, -1}, {0xFFFF, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        CBlock* b = LoadOne({.code = 5, .tag = c.tag});
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.bonus, b->bonus);
        EXPECT_EQ(5, b->code);
    }
}

TEST_F(LevelLoader, MoveValues) {
    const struct {
        uint32_t move;
        float direction;
        bool moving;
    } cases[] = {{9, -1, true},     {10, 0, false},  {11, 1, true},   {12, 2, false},
                 {110, 100, false}, {111, 0, false}, {0, -10, false}, {0xFFFFFFFF, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        CBlock* b = LoadOne({.move = c.move});
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.direction, b->moveDir.x);
        EXPECT_EQ(0.0f, b->moveDir.y);
        EXPECT_EQ(c.moving, b->moving == 1);
    }
}

TEST_F(LevelLoader, BlocksKeepFileOrderPositionsAndCells) {
    const std::vector<TestBlock> file = {
        {.column = 9, .row = 9, .layer = 2, .extra = -7},
        {.column = 0, .row = 0, .layer = 0},
        {.column = 3, .row = 4, .layer = 0},
        {.column = 3, .row = 4, .layer = 0}, // a second block in one cell leaves it at 10
    };
    ASSERT_TRUE(Load(LevelFileWords(10, 10, file, true, 13)));
    const std::vector<CBlock*> b = Blocks();
    ASSERT_EQ(4u, b.size());
    // A 10 x 10 field: half sizes 62 and 56, margin 2.
    EXPECT_EQ(D3DXVECTOR3(54, -3, -12), b[0]->position);
    EXPECT_EQ(D3DXVECTOR3(9, 9, 2), b[0]->cell);
    EXPECT_EQ(-7, b[0]->extra);
    EXPECT_EQ(D3DXVECTOR3(-54, 51, 0), b[1]->position);
    EXPECT_EQ(D3DXVECTOR3(-18, 27, 0), b[2]->position);
    EXPECT_EQ(10, g_blockField.GetCell(9, 9, 2));
    EXPECT_EQ(10, g_blockField.GetCell(0, 0, 0));
    EXPECT_EQ(10, g_blockField.GetCell(3, 4, 0));
    EXPECT_EQ(0, g_blockField.GetCell(9, 9, 1));
    EXPECT_EQ(13, g_plane.textureIndex) << "an index outside the bank is kept as stored";
    EXPECT_FLOAT_EQ(176.0f, g_levelCameraDistance);
}

// A block outside the 20 x 20 x 20 grid could never be cleared, and a huge
// cell word would not even make a position.
TEST_F(LevelLoader, ABlockOutsideTheGridRefusesTheFile) {
    struct Case {
        const char* name;
        TestBlock block;
        bool loads;
    };
    const Case cases[] = {
        {"the far corner", {.column = 19, .row = 19, .layer = 19}, true},
        {"column 20", {.column = 20}, false},
        {"row 25", {.row = 25, .layer = 3}, false},
        {"layer 10^9", {.layer = 1000000000}, false},
        {"column 2^31", {.column = 0x80000000}, false},
        {"column -1", {.column = 0xFFFFFFFF, .layer = 19}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.loads, Load(LevelFileWords(10, 10, {TestBlock{}, c.block})));
        EXPECT_EQ(c.loads ? 2u : 0u, Blocks().size()) << "nothing of a refused file is kept";
    }
}

// A level that cannot be played ends the episode as a missing one does; a
// line names the damaged file so that it is not taken for the episode's end.
TEST_F(LevelLoader, ARefusedLevelIsNamedOnStandardError) {
    const std::vector<uint32_t> two = LevelFileWords(10, 10, {TestBlock{}, TestBlock{}});
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        const char* expectLine; // after "levels/test/level_1.bbl: ", "" for silence
    };
    const Case cases[] = {
        {"a sound level", two, ""},
        {"cut in the header", {10, 10, 10}, "cut short: no whole header"},
        {"cut in the blocks", std::vector<uint32_t>(two.begin(), two.begin() + 12),
         "cut short: it holds less than its blocks"},
        {"a count of no grid", {10, 10, 10, 9000, 0}, "damaged: its block count is no number of cells of the grid"},
        {"a block off the grid", LevelFileWords(10, 10, {TestBlock{.row = 30}}),
         "damaged: a block lies outside the grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetDataFaults();
        testing::internal::CaptureStderr();
        EXPECT_EQ(*c.expectLine == '\0', Load(c.words));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(*c.expectLine ? std::string("levels/test/level_1.bbl: ") + c.expectLine + "\n" : "", errors);
    }
    // Counted among the files, but not there by its number.
    ForgetDataFaults();
    std::filesystem::remove(dir_.root() / "levels/test/level_1.bbl");
    WriteLevel(2, LittleEndianBytes(two));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_files.LoadLevel(EPISODE, 0));
    EXPECT_EQ("levels/test/level_1.bbl: missing or unreadable\n", testing::internal::GetCapturedStderr());
    ForgetDataFaults();
}

TEST_F(LevelLoader, FieldSizeFitsPlaneAndCamera) {
    g_app.mode.Width = 1280;
    ASSERT_TRUE(Load(LevelFileWords(20, 20, {})));
    EXPECT_FLOAT_EQ(258.0f, g_levelCameraDistance);
    EXPECT_FLOAT_EQ(122.0f, g_plane.halfWidth);
    EXPECT_FLOAT_EQ(86.0f, g_plane.halfHeight);
    EXPECT_TRUE(g_blockField.IsCleared());

    g_app.mode.Width = 1024;
    ASSERT_TRUE(Load(LevelFileWords(12, 17, {})));
    EXPECT_FLOAT_EQ((1.0f + 17.0f) * 8.0f + 88.0f, g_levelCameraDistance) << "the larger of columns and rows";

    ASSERT_TRUE(Load(LevelFileWords(10, 0x7FFFFFFF, {})));
    EXPECT_GT(g_plane.halfHeight, 6e9f) << "a damaged row count does not wrap around";
}

TEST_F(LevelLoader, CountsLevelFilesWithGapsAndOtherFiles) {
    const std::vector<uint8_t> empty = LittleEndianBytes(LevelFileWords(10, 10, {}));
    WriteLevel(1, empty);
    WriteLevel(3, empty);
    dir_.Write("levels/test/notes.txt", "not a level");
    dir_.Write("levels/test/level_1.bbl.bak", "not a level either");
    EXPECT_EQ(2, CountLevelFiles(EPISODE));
    EXPECT_TRUE(g_files.LoadLevel(EPISODE, 0));
    EXPECT_FALSE(g_files.LoadLevel(EPISODE, 1)) << "level_2.bbl is missing";
    EXPECT_FALSE(g_files.LoadLevel(EPISODE, 2)) << "refused by the count although level_3.bbl exists";
    EXPECT_FALSE(g_files.LoadLevel(EPISODE, -1));
    EXPECT_FALSE(g_files.IsLastLevel(EPISODE, 1));
    EXPECT_TRUE(g_files.IsLastLevel(EPISODE, 2));

    WriteLevel(2, empty);
    dir_.Write("levels/test/EXTRA.BBL", "counted, never loaded");
    EXPECT_EQ(4, CountLevelFiles(EPISODE));
    EXPECT_TRUE(g_files.LoadLevel(EPISODE, 2));
    EXPECT_FALSE(g_files.LoadLevel(EPISODE, 3)) << "level_4.bbl does not exist";
    EXPECT_FALSE(g_files.IsLastLevel(EPISODE, 0));
    EXPECT_FALSE(g_files.IsLastLevel(EPISODE, 3));
    EXPECT_TRUE(g_files.IsLastLevel(EPISODE, 4));
}

TEST_F(LevelLoader, MissingDirectoryHasNoLevels) {
    EXPECT_EQ(0, CountLevelFiles("levels\\none\\"));
    EXPECT_FALSE(g_files.LoadLevel("levels\\none\\", 0));
    EXPECT_TRUE(g_files.IsLastLevel("levels\\none\\", 1));
    EXPECT_FALSE(g_files.IsLastLevel("levels\\none\\", 0));
}

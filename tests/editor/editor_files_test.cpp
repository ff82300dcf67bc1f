#include <filesystem>
#include <vector>

#include "editor/editor_fixture.h"
#include "engine/data_faults.h"
#include "frontend/menu_pages.h"
#include "game/game_flow.h"
#include "scene/camera.h"

namespace {
// The j-th element of a block array in a file of n blocks.
uint32_t Element(const std::vector<uint32_t>& w, uint32_t n, int array, uint32_t j) {
    return w[5 + array * n + j];
}
enum { COLUMN, ROW, LAYER, CODE, COLOUR, EXTRA, MOVE };

std::vector<uint32_t> OneBlockLevel(uint32_t columns, int32_t extra) {
    return LevelFileWords(columns, 10, {TestBlock{.colour = 0xFF00FF00, .extra = extra}});
}
} // namespace

TEST_F(EditorTest, SaveThenLoadKeepsEveryBlockSolidOnesFirst) {
    Press(DIK_U, 2); // 12 columns
    g_plane.textureIndex = 5;
    CBlock* glass = Add(0, 0, 1, 0x78FF0000, 3, 23); // hand-placed kind 3
    glass->extra = 5;
    glass->moving = 1;
    glass->moveDir = D3DXVECTOR3(-1, 0, 0);
    Add(1, 2, 0, 0xFF00FF00, 6);
    Add(2, 0, 0, 0x40FFFFFF);  // shown invisible
    Add(3, 0, 0, 0x88FFFFFF);  // exactly solid
    Add(11, 9, 0, 0x41FFFFFF); // transparent, above the invisible alpha
    g_editor.CountBonuses();
    Press(DIK_F8);

    EXPECT_STREQ("level_1.bbl", g_editor.findData.cFileName) << "the first free number";
    EXPECT_EQ(1, g_editor.fileCount);
    EXPECT_EQ(20 + 28 * 5u, std::filesystem::file_size(Episode() / "level_1.bbl"));
    const std::vector<uint32_t> w = ReadWords("level_1.bbl");
    ASSERT_EQ(5 + 7 * 5u, w.size());
    EXPECT_EQ((std::vector<uint32_t>{12, 10, 10, 5, 5}), std::vector<uint32_t>(w.begin(), w.begin() + 5));
    struct Written {
        uint32_t column, row, layer, codeWord, colour, extra, move;
    };
    const Written expected[] = {
        {1, 2, 0, 6, 0xFF00FF00, 0, 10},
        {3, 0, 0, 0, 0x88FFFFFF, 0, 10},
        {0, 0, 1, 3 + 24 * 65536, 0x78FF0000, 5, 9},
        {2, 0, 0, 0, 0x00FFFFFF, 0, 10},
        {11, 9, 0, 0, 0x41FFFFFF, 0, 10},
    };
    for (uint32_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(expected[j].column, Element(w, 5, COLUMN, j));
        EXPECT_EQ(expected[j].row, Element(w, 5, ROW, j));
        EXPECT_EQ(expected[j].layer, Element(w, 5, LAYER, j));
        EXPECT_EQ(expected[j].codeWord, Element(w, 5, CODE, j));
        EXPECT_EQ(expected[j].colour, Element(w, 5, COLOUR, j));
        EXPECT_EQ(expected[j].extra, Element(w, 5, EXTRA, j));
        EXPECT_EQ(expected[j].move, Element(w, 5, MOVE, j));
    }
    EXPECT_EQ(0x40FFFFFFu, Blocks()[2]->colour) << "colours in memory stay";

    g_plane.textureIndex = 0;
    ASSERT_TRUE(g_editor.LoadLevel(g_app.g_levelDirectory));
    EXPECT_EQ(12, g_editor.columns);
    EXPECT_EQ(5, g_plane.textureIndex);
    EXPECT_EQ(5, g_editor.blockCount);
    const std::vector<CBlock*> loaded = Blocks();
    ASSERT_EQ(5u, loaded.size());
    EXPECT_EQ(6, loaded[0]->code);
    EXPECT_EQ(2, loaded[0]->hits);
    EXPECT_EQ(23, loaded[2]->bonus) << "hand-placed tags stay hand-placed";
    EXPECT_EQ(5, loaded[2]->extra);
    EXPECT_EQ(1, loaded[2]->moving);
    EXPECT_EQ(-1.0f, loaded[2]->moveDir.x);
    EXPECT_EQ(0, loaded[1]->moving);
    EXPECT_EQ(0x40FFFFFFu, loaded[3]->colour) << "invisible shows at 64";
    EXPECT_EQ(0x40FFFFFFu, loaded[3]->editorColour);
    EXPECT_EQ(2, loaded[3]->hits);
    EXPECT_EQ(0x41FFFFFFu, loaded[4]->colour);
    for (const CBlock* b : loaded)
        EXPECT_EQ(CellCentre(b->cell.x, b->cell.y, b->cell.z, g_plane.halfWidth, g_plane.halfHeight,
                             g_plane.margin),
                  b->position);
    EXPECT_EQ(1, g_editor.bonusCount[3]);
    EXPECT_EQ(1, g_editor.bonusTotal);

    Press(DIK_F8);
    EXPECT_STREQ("level_1.bbl", g_editor.findData.cFileName) << "a loaded level is overwritten";
    EXPECT_EQ(1, g_editor.fileCount);
    EXPECT_FALSE(std::filesystem::exists(Episode() / "level_1.bbl.tmp"));
}

TEST_F(EditorTest, ANewLevelTakesTheFirstFreeNumber) {
    WriteLevel("level_1.bbl", OneBlockLevel(10, 1));
    WriteLevel("level_3.bbl", OneBlockLevel(10, 3));
    g_editor.Reset(true);
    Add(0, 0, 0);
    ASSERT_TRUE(g_editor.SaveLevel(g_app.g_levelDirectory));
    EXPECT_STREQ("level_2.bbl", g_editor.findData.cFileName);
    EXPECT_EQ(3, g_editor.fileCount);
    EXPECT_EQ(20 + 28u, std::filesystem::file_size(Episode() / "level_2.bbl"));
}

TEST_F(EditorTest, LevelKeysWalkTheMatchesInSearchOrder) {
    WriteLevel("level_1.bbl", OneBlockLevel(11, 1));
    WriteLevel("level_2.bbl", OneBlockLevel(12, 2));
    WriteLevel("level_10.bbl", OneBlockLevel(13, 10));
    g_editor.Reset(false);
    EXPECT_EQ(3, g_editor.fileCount);
    struct Step {
        BYTE key;
        int fileIndex;
        const char* name;
        int extra; // of the loaded block, 0 for an empty field
    };
    const Step steps[] = {
        {0, 0, "level_1.bbl", 1},        {DIK_F6, 1, "level_10.bbl", 10}, {DIK_F6, 2, "level_2.bbl", 2},
        {DIK_F6, 3, "EMPTY", 0},         {DIK_F6, 3, "EMPTY", 0},         {DIK_F5, 2, "level_2.bbl", 2},
        {DIK_F5, 1, "level_10.bbl", 10}, {DIK_F5, 0, "level_1.bbl", 1},   {DIK_F5, 0, "level_1.bbl", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.key) Press(s.key);
        EXPECT_EQ(s.fileIndex, g_editor.fileIndex);
        EXPECT_STREQ(s.name, g_editor.findData.cFileName);
        const std::vector<CBlock*> blocks = Blocks();
        ASSERT_EQ(s.extra ? 1u : 0u, blocks.size());
        EXPECT_EQ(static_cast<int>(blocks.size()), g_editor.blockCount);
        if (s.extra) {
            EXPECT_EQ(s.extra, blocks[0]->extra);
        } else {
            EXPECT_EQ(10, g_editor.columns) << "a new level starts at 10 x 10 x 10";
        }
    }
}

TEST_F(EditorTest, F7TakesTheNextEpisodeAndItsFirstFile) {
    std::snprintf(g_app.g_episodeNames[1], sizeof g_app.g_episodeNames[1], "two\\");
    g_app.g_episodeCount = 2;
    dir_.MakeDir("levels/two");
    WriteBytes(dir_.root() / "levels/two/level_1.bbl", LittleEndianBytes(OneBlockLevel(14, 7)));
    g_editor.fileIndex = 2;
    Press(DIK_F7);
    EXPECT_EQ(1, g_app.g_episode);
    EXPECT_STREQ("levels\\two\\", g_app.g_levelDirectory);
    EXPECT_EQ(1, g_editor.fileCount);
    EXPECT_EQ(0, g_editor.fileIndex);
    ASSERT_EQ(1u, Blocks().size());
    EXPECT_EQ(7, Blocks()[0]->extra);
    Press(DIK_F7);
    EXPECT_EQ(0, g_app.g_episode) << "after the last episode the first";
    EXPECT_STREQ("levels\\ep\\", g_app.g_levelDirectory);
    EXPECT_EQ(0, g_editor.fileCount);
    EXPECT_TRUE(Blocks().empty());
}

TEST_F(EditorTest, F7WithoutEpisodeDirectoriesDoesNothing) {
    g_app.g_episodeCount = 0;
    std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "levels\\");
    Add(2, 3, 0);
    g_editor.fileCount = 4;
    g_editor.fileIndex = 2;
    Press(DIK_F7);
    EXPECT_EQ(0, g_app.g_episode);
    EXPECT_STREQ("levels\\", g_app.g_levelDirectory);
    EXPECT_EQ(1u, Blocks().size()) << "the edited field stays";
    EXPECT_EQ(4, g_editor.fileCount);
    EXPECT_EQ(2, g_editor.fileIndex);
}

TEST_F(EditorTest, F8AfterARefusedFileSavesANewLevelAndKeepsTheDamagedOne) {
    const std::vector<uint32_t> damaged = {10, 10, 10, 3, 0, 1, 2};
    WriteLevel("level_1.bbl", damaged);
    g_editor.fileIndex = 0;
    EXPECT_FALSE(g_editor.LoadLevel(g_app.g_levelDirectory));
    Add(0, 0, 0);
    Press(DIK_F8);
    EXPECT_EQ(damaged, ReadWords("level_1.bbl"));
    EXPECT_EQ(5u + 7u, ReadWords("level_2.bbl").size());
    EXPECT_STREQ("level_2.bbl", g_editor.findData.cFileName);
}

TEST_F(EditorTest, FilesTooShortForTheirBlocksAreRefused) {
    const std::vector<uint32_t> full = LevelFileWords(10, 10, {TestBlock{.move = 11}, TestBlock{.move = 9}});
    auto cut = [&](size_t words) { return std::vector<uint32_t>(full.begin(), full.begin() + words); };
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        bool loads;
        bool moving;
    };
    const Case cases[] = {
        {"whole file", full, true, true},
        {"without the move array", cut(5 + 12), true, false},
        {"half a move array", cut(5 + 13), true, false},
        {"one word short of the arrays", cut(5 + 11), false, false},
        {"header only", cut(5), false, false},
        {"four words", cut(4), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel("level_1.bbl", c.words);
        Add(5, 5, 5); // whatever was in the field goes first
        g_editor.fileIndex = 0;
        ForgetDataFaults();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.loads, g_editor.LoadLevel(g_app.g_levelDirectory));
        // the refused file is named, so that it is not taken for a new level
        EXPECT_EQ(!c.loads, testing::internal::GetCapturedStderr().find("level_1.bbl: cut short") !=
                                std::string::npos);
        EXPECT_EQ(c.loads ? 2u : 0u, Blocks().size());
        EXPECT_EQ(static_cast<int>(Blocks().size()), g_editor.blockCount);
        EXPECT_STREQ(c.loads ? "level_1.bbl" : "EMPTY", g_editor.findData.cFileName)
            << "a refused file is not the level being edited";
        if (c.loads) {
            EXPECT_EQ(c.moving, Blocks()[0]->moving == 1);
        }
    }
    g_editor.fileIndex = 1;
    EXPECT_FALSE(g_editor.LoadLevel(g_app.g_levelDirectory)) << "no second match";
    EXPECT_STREQ("EMPTY", g_editor.findData.cFileName);
}

TEST_F(EditorTest, ASaveThatCannotBeWrittenSaysSoAndChangesNothing) {
    std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "levels\\missing\\");
    CBlock* dealt = Add(0, 0, 0, 0xFFFF0000, 0, 4);
    Add(1, 0, 0);
    g_editor.bonusCount[1] = 1;
    g_editor.bonusTotal = 1;
    Win32Test_TakeMessageBoxes();
    Press(DIK_F8);
    const std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Could't load the level", boxes[0].text);
    EXPECT_EQ("Korvanel", boxes[0].caption);
    EXPECT_EQ(UINT(MB_ICONERROR), boxes[0].type);
    EXPECT_EQ(4, dealt->bonus) << "the tags stay as they were";
    EXPECT_EQ(-1, Blocks()[1]->bonus);
    EXPECT_EQ(1, g_editor.bonusCount[1]);
    EXPECT_STREQ("level_1.bbl", g_editor.findData.cFileName) << "the new name stays";
    EXPECT_FALSE(std::filesystem::exists(dir_.root() / "levels/missing"));
}

// An episode directory from levels.ini that leads out of the game folder
// holds no levels for the game or the editor, and F8 writes nothing there.
TEST_F(EditorTest, EpisodesOutsideTheGameFolderAreNeitherReadNorWritten) {
    const std::filesystem::path game = dir_.root() / "game", outside = dir_.root() / "outside";
    std::filesystem::create_directories(game / "levels");
    std::filesystem::create_directories(outside);
    WriteBytes(outside / "level_1.bbl", LittleEndianBytes(OneBlockLevel(10, 0)));
    std::filesystem::current_path(game);
    struct Case {
        const char* name;
        std::string directory;
    };
    const Case cases[] = {
        {"climbing out with ..", "levels\\..\\..\\outside\\"},
        {"an absolute path", outside.string() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "%s", c.directory.c_str());
        EXPECT_EQ(0, CountLevelFiles(g_app.g_levelDirectory));
        EXPECT_FALSE(g_files.LoadLevel(g_app.g_levelDirectory, 0));
        g_editor.fileIndex = 0;
        EXPECT_FALSE(g_editor.LoadLevel(g_app.g_levelDirectory));
        EXPECT_STREQ("EMPTY", g_editor.findData.cFileName);

        Add(0, 0, 0);
        Win32Test_TakeMessageBoxes();
        Press(DIK_F8);
        const std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Could't load the level", boxes[0].text);
        EXPECT_EQ(std::vector<uint32_t>(OneBlockLevel(10, 0)), ReadWords("../../outside/level_1.bbl"));
        EXPECT_FALSE(std::filesystem::exists(outside / "level_2.bbl"));
        g_editorField.Clear();
        g_editor.blockCount = 0;
        std::snprintf(g_editor.findData.cFileName, sizeof g_editor.findData.cFileName, "%s", g_emptyName);
    }
    g_blockField.Clear();
    std::filesystem::current_path(dir_.root());
}

// The editor reads a level file by the game's rules: what the game refuses,
// the editor refuses too.
TEST_F(EditorTest, FilesTheGameRefusesAreRefused) {
    const std::vector<uint32_t> negative = {10, 10, 10, 0xFFFFFFFF, 0};
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"a negative block count", negative},
        {"more blocks than the grid holds", LevelFileWords(20, 20, std::vector<TestBlock>(GRID_CELLS + 1))},
        {"a row outside the grid", LevelFileWords(10, 10, {TestBlock{}, TestBlock{.row = 20}})},
        {"a layer word beyond an int", LevelFileWords(10, 10, {TestBlock{.layer = 0x80000000}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel("level_1.bbl", c.words);
        g_editor.fileIndex = 0;
        EXPECT_FALSE(g_editor.LoadLevel(g_app.g_levelDirectory));
        EXPECT_EQ(0u, Blocks().size());
        EXPECT_EQ(0, g_editor.blockCount);
    }
}

TEST_F(EditorTest, BonusDistribution) {
    struct Case {
        const char* name;
        int blocks;
        std::vector<std::pair<int, int>> presetTags; // block index, tag before
        std::vector<int> codes63;                    // blocks of the indestructible code
        std::vector<std::pair<int, int>> counts;     // kind, bonusCount
        std::vector<std::pair<int, int>> expectTags; // block index, tag after; every other block -1
    };
    const Case cases[] = {
        {"every tenth of 40, kinds in turn",
         40,
         {},
         {},
         {{0, 2}, {5, 2}},
         {{0, 0}, {10, 5}, {20, 0}, {30, 5}}},
        {"a hand-placed bonus uses up its kind", 11, {{0, 23}}, {}, {{3, 2}}, {{0, 23}, {1, 3}}},
        {"old distributed bonuses are dealt anew", 4, {{3, 9}}, {}, {{1, 1}}, {{0, 1}}},
        {"indestructible blocks take none and keep their tag",
         4,
         {{0, 2}},
         {0},
         {{1, 3}},
         {{0, 2}, {1, 1}, {2, 1}, {3, 1}}},
        {"a hand-placed bonus on an indestructible block uses up its kind",
         4,
         {{0, 23}},
         {0},
         {{3, 1}},
         {{0, 23}}},
        {"so does a distributed one it carries", 4, {{0, 3}}, {0}, {{3, 2}}, {{0, 3}, {1, 3}}},
        {"fewer blocks than bonuses: each block one while they last",
         2,
         {},
         {},
         {{0, 1}, {1, 1}, {2, 1}},
         {{0, 0}, {1, 1}}},
        {"no bonuses: distributed ones go, hand-placed stay", 3, {{0, 7}, {1, 27}}, {}, {}, {{1, 27}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_editor.RemoveAllBonuses();
        g_editorField.Clear();
        g_editor.blockCount = 0;
        std::vector<CBlock*> blocks;
        for (int i = 0; i < c.blocks; ++i)
            blocks.push_back(Add(i % 10, i / 10, 0));
        for (auto [index, tag] : c.presetTags)
            blocks[index]->bonus = tag;
        for (int index : c.codes63)
            blocks[index]->code = 63;
        for (auto [kind, count] : c.counts) {
            g_editor.bonusCount[kind] = count;
            g_editor.bonusTotal += count;
        }
        g_editor.DistributeBonuses();
        std::vector<int> expected(c.blocks, -1);
        for (auto [index, tag] : c.expectTags)
            expected[index] = tag;
        std::vector<int> tags;
        for (const CBlock* b : blocks)
            tags.push_back(b->bonus);
        EXPECT_EQ(expected, tags);
    }
}

TEST_F(EditorTest, SavingDealsTheBonusesAndCountsWhatItPlaced) {
    for (int i = 0; i < 11; ++i)
        Add(i % 10, i / 10, 0);
    Blocks()[0]->bonus = 23;
    g_editor.bonusCount[3] = 2;
    g_editor.bonusTotal = 2;
    ASSERT_TRUE(g_editor.SaveLevel(g_app.g_levelDirectory));
    EXPECT_EQ(3, Blocks()[1]->bonus);
    EXPECT_EQ(2, g_editor.bonusCount[3]) << "the hand-placed bonus and the one dealt";
    EXPECT_EQ(2, g_editor.bonusTotal);
    const std::vector<uint32_t> w = ReadWords("level_1.bbl");
    ASSERT_EQ(5 + 7 * 11u, w.size());
    EXPECT_EQ(24u << 16, Element(w, 11, CODE, 0));
    EXPECT_EQ(4u << 16, Element(w, 11, CODE, 1));
    EXPECT_EQ(0u, Element(w, 11, CODE, 2));
}

// Opening a level and saving it without an edit gives the same file, also
// when an indestructible block carries a hand-placed bonus.
TEST_F(EditorTest, OpeningAndSavingALevelKeepsIt) {
    const std::vector<uint32_t> level = LevelFileWords(
        10, 10,
        {TestBlock{.code = 63, .tag = 21 + 4}, TestBlock{.column = 1, .tag = 4 + 1}, TestBlock{.column = 2},
         TestBlock{.column = 3}, TestBlock{.column = 4, .code = 164, .tag = 21 + 7}, TestBlock{.column = 5}});
    WriteLevel("level_1.bbl", level);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        g_editor.fileIndex = 0;
        ASSERT_TRUE(g_editor.LoadLevel(g_app.g_levelDirectory));
        EXPECT_EQ(2, g_editor.bonusCount[4]) << "the hand-placed one and the one dealt";
        EXPECT_EQ(1, g_editor.bonusCount[7]);
        EXPECT_EQ(3, g_editor.bonusTotal);
        Press(DIK_F8);
        EXPECT_EQ(level, ReadWords("level_1.bbl"));
    }
}

TEST_F(EditorTest, TheGameLoaderGivesTheEditorTheFieldSize) {
    WriteLevel("level_1.bbl", LevelFileWords(14, 12, {TestBlock{}}));
    g_blockField.Clear();
    ASSERT_TRUE(g_files.LoadLevel(g_app.g_levelDirectory, 0));
    g_blockField.Clear();
    EXPECT_EQ(14, g_editor.columns);
    EXPECT_EQ(12, g_editor.rows);
    EXPECT_EQ(10, g_editor.layers);
}

// The main menu's editor item.
TEST_F(EditorTest, TheEditorItemOpensTheFileTheEditorLeftOff) {
    WriteLevel("level_1.bbl", OneBlockLevel(11, 1));
    WriteLevel("level_2.bbl",
               LevelFileWords(12, 10, {TestBlock{.extra = 2}, TestBlock{.column = 1}}, true, 6));
    g_editor.fileIndex = 1;
    g_blockField.AddBlock(0, 0, 0);
    const float distance = g_cameraDistance, target = g_cameraTargetDistance;
    OpenEditor();
    EXPECT_EQ(STATE_EDITOR, g_app.g_gameState);
    EXPECT_EQ(nullptr, g_blockField.blocks->head) << "the game's field is cleared";
    EXPECT_EQ(1, g_editor.fileIndex);
    EXPECT_STREQ("level_2.bbl", g_editor.findData.cFileName);
    ASSERT_EQ(2u, Blocks().size());
    EXPECT_EQ(2, Blocks()[0]->extra);
    EXPECT_EQ(12, g_editor.columns);
    EXPECT_EQ(6, g_plane.textureIndex);
    EXPECT_FLOAT_EQ(D3DX_PI / 4.0f, g_viewPitch);
    g_app.g_gameState = STATE_STARTUP;
    g_viewPitch = 0.0f;
    g_cameraDistance = distance;
    g_cameraTargetDistance = target;
}

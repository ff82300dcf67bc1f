// The pages behind the menu items: save slots, the high-score entry and
// table, the paddle and episode choice, continue, the graphics options and
// the exit.
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/game_app.h"
#include "app/game_texts.h"
#include "frontend/menu_fixture.h"
#include "scene/camera.h"

namespace {
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Words(std::initializer_list<uint32_t> words, size_t size = 0) {
    std::string bytes;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(w >> (8 * b)));
    if (size) bytes.resize(size);
    return bytes;
}

class SlotTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        LoadMenu();
        dir.MakeDir("saves");
        const char* words[4] = {"Ep", "Lv", "Li", "Sc"};
        for (int i = 0; i < 4; ++i)
            std::snprintf(g_saveTexts[i], GAME_TEXT_SIZE, "%s", words[i]);
        std::snprintf(g_app.g_levelsRoot, sizeof g_app.g_levelsRoot, "levels\\");
        for (int e = 0; e < 5; ++e) {
            std::snprintf(g_app.g_episodeNames[e], sizeof g_app.g_episodeNames[e], "episode_%i\\", e + 1);
            // empty 10 x 10 x 10 levels, so that a loaded slot's level start finds its level
            const std::string empty = Words({10, 10, 10, 0, 0});
            for (int level = 1; level <= 8; ++level)
                dir.Write("levels/episode_" + std::to_string(e + 1) + "/level_" + std::to_string(level) + ".bbl",
                          empty);
        }
    }
    void TearDown() override {
        g_balls.startSpeed = 80.0f;
        g_app.g_paddleStyle = 0;
        g_app.g_episode = 0;
        g_level = g_lives = 0;
        g_score = g_levelStartScore = 0;
        g_shownScore = 0.0f;
        g_freshGame = 0;
        MenuTest::TearDown();
    }
    // Esc has paused a game in play.
    void PauseAGame() {
        g_app.g_gameState = STATE_PAUSED;
        g_pausedFromState = STATE_PLAYING;
        g_freshGame = 0;
    }
    // Activates the slot item with this text on the page of main item_k.
    void ChooseSlot(int mainItem, const char* text) {
        g_menu->current = Item(SECTION_MAIN, mainItem);
        for (CMenuItem* item : MenuItems(g_menu->current))
            item->highlighted = std::strcmp(item->text, text) == 0 && item->kind != MENU_ITEM_HEADER;
        Press(DIK_RETURN);
    }
};
} // namespace

TEST(SaveSlots, SlotNumberIsTheNumberTheTextStartsWith) {
    struct Case {
        const char* text;
        int slot;
    };
    const Case cases[] = {{"1", 1}, {"8", 8}, {" 2 free", 2}, {"-3", -3}, {"slot", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, SlotNumber(c.text)) << c.text;
}

TEST_F(SlotTest, SaveThenLoadRoundTripStartsTheSavedLevelWithItsScoreLivesSpeedAndPaddle) {
    PauseAGame();
    g_app.g_episode = 2;
    g_level = 7;
    g_lives = 2;
    g_levelStartScore = 1500;
    g_score = 2300; // the level's own points are not kept
    g_balls.startSpeed = 80.5f;
    g_app.g_paddleStyle = 10;
    ChooseSlot(3, "3");
    EXPECT_EQ(Item(SECTION_MAIN, 3), g_menu->current) << "the save page stays shown";
    const std::vector<uint8_t> saved = Bytes(dir.root() / "saves" / "s_3.dat");
    EXPECT_EQ(Words({2, 7, 2, 1500, 80, 10}), std::string(saved.begin(), saved.end()));
    EXPECT_STREQ("[ Ep 3 . Lv 7. Li 2. Sc 1500 ]", g_app.g_slotCaptions[2])
        << "captions rebuilt after the save";
    EXPECT_STREQ("[...]", g_app.g_slotCaptions[0]);
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "saves" / "s_3.dat.tmp"));

    g_app.g_episode = 0;
    g_level = 1;
    g_lives = 3;
    g_score = 99;
    g_balls.startSpeed = 120.0f;
    g_app.g_paddleStyle = 0;
    ChooseSlot(2, "3");
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(2, g_app.g_episode);
    EXPECT_EQ(7, g_level) << "the level start goes on to the saved level";
    EXPECT_EQ(2, g_lives);
    EXPECT_EQ(1500, g_score) << "the saved level-start score";
    EXPECT_FLOAT_EQ(1500.0f, g_shownScore) << "the shown score does not roll";
    EXPECT_FLOAT_EQ(80.0f, g_balls.startSpeed) << "80.5 was saved truncated";
    EXPECT_EQ(10, g_app.g_paddleStyle);
    EXPECT_STREQ("levels\\episode_3\\", g_app.g_levelDirectory);
    EXPECT_EQ(Item(SECTION_MAIN, 2), g_menu->current);
}

// After an episode's end or the graphics options the next level start would
// begin a new game; a loaded slot is a game of its own all the same.
TEST_F(SlotTest, ALoadedSlotGoesOnWithItsGameAfterAFinishedOne) {
    dir.Write("saves/s_5.dat", Words({1, 4, 6, 2500, 95, 5}));
    g_app.g_gameState = STATE_MENU;
    g_freshGame = 1;
    ChooseSlot(2, "5");
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(4, g_level);
    EXPECT_EQ(6, g_lives);
    EXPECT_EQ(2500, g_score);
    EXPECT_EQ(2500, g_levelStartScore);
    EXPECT_EQ(0, g_freshGame);
}

// A slot saved past the episode's last level (the editor's pause can save
// one) goes straight to the high-score table, which stays shown.
TEST_F(SlotTest, ASlotPastTheLastLevelOpensTheHighScoreTable) {
    struct Case {
        const char* name;
        uint32_t score;
        int expectState;
    };
    const Case cases[] = {
        {"a score that enters the table", 5000, STATE_NAME_ENTRY},
        {"no score", 0, STATE_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("saves/s_7.dat", Words({1, 9, 2, c.score, 80, 0})); // levels 1..8 exist
        g_app.g_gameState = STATE_MENU;
        ChooseSlot(2, "7");
        EXPECT_EQ(c.expectState, g_app.g_gameState);
        EXPECT_EQ(Item(SECTION_MAIN, 6), g_menu->current) << "the table, not the load page";
    }
}

TEST_F(SlotTest, OnlyAPausedGameIsSaved) {
    struct Case {
        const char* name;
        int state;
        int pausedFrom;
        unsigned char freshGame;
        unsigned char gameOver;
    };
    const Case cases[] = {
        {"the menus", STATE_MENU, 0, 0, 0},
        {"the editor's pause", STATE_PAUSED, STATE_EDITOR, 0, 0},
        {"the editor's pause, no game begun", STATE_PAUSED, STATE_EDITOR, 1, 0},
        {"a finished game's pause", STATE_PAUSED, STATE_PLAYING, 1, 0},
        {"a lost game's pause", STATE_PAUSED, STATE_PLAYING, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.g_gameState = c.state;
        g_pausedFromState = c.pausedFrom;
        g_freshGame = c.freshGame;
        g_gameOver = c.gameOver;
        std::snprintf(g_app.g_slotCaptions[0], 255, "kept");
        // The menus take no Enter while a game is lost: the slot operation is
        // called here as they call it, with the slot item made current.
        g_menu->current = Item(SECTION_MAIN, 3);
        for (CMenuItem* item : MenuItems(g_menu->current))
            if (std::strcmp(item->text, "1") == 0) g_menu->current = item;
        SaveSelectedSlot();
        g_menu->current = Item(SECTION_MAIN, 3);
        EXPECT_FALSE(std::filesystem::exists(dir.root() / "saves" / "s_1.dat"));
        EXPECT_STREQ("kept", g_app.g_slotCaptions[0]) << "the captions are not rebuilt";
    }
    g_gameOver = 0;
    g_app.g_gameState = STATE_MENU;
    ChooseSlot(3, "1");
    EXPECT_EQ(Item(SECTION_MAIN, 3), g_menu->current) << "the save page stays";
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "saves" / "s_1.dat"));
}

TEST_F(SlotTest, ASlotTextWithoutANumberIsSlotZero) {
    PauseAGame();
    ChooseSlot(3, "slot");
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "saves" / "s_0.dat"));
}

TEST_F(SlotTest, AMissingSavesFolderIsMadeByTheSave) {
    std::filesystem::remove_all(dir.root() / "saves");
    PauseAGame();
    g_level = 4;
    ChooseSlot(3, "4");
    const std::vector<uint8_t> saved = Bytes(dir.root() / "saves" / "s_4.dat");
    EXPECT_EQ(24u, saved.size());
    EXPECT_STREQ("[ Ep 1 . Lv 4. Li 0. Sc 0 ]", g_app.g_slotCaptions[3]);
}

TEST_F(SlotTest, AFailedWriteKeepsTheOldSlotAndReportsNothing) {
    std::filesystem::remove_all(dir.root() / "saves");
    dir.Write("saves", "not a folder");
    EXPECT_FALSE(WriteSaveSlot(4));
    EXPECT_EQ(Item(SECTION_MAIN, 3), g_menu->current);
    EXPECT_EQ(std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}),
              Bytes(dir.root() / "saves"));
}

// A save or a new high-score row that cannot be written (here a folder
// stands where the temporary file goes) is told in a box, in the language of
// the texts; the old file stays whole.
TEST_F(SlotTest, AFailedSaveOrHighScoreRowIsToldInTheLanguageOfTheTexts) {
    struct Case {
        const char* name;
        BYTE english;
        const char* file;     // the text file written, nullptr for none
        const char* expectSlot, *expectScores;
    };
    const Case cases[] = {
        {"English", 1, "text.ini", "Game not saved", "Scores not saved"},
        {"Russian", 0, "text_rus.ini", "\xCE\xF8\xE8\xE1\xEA\xE0 1", "\xCE\xF8\xE8\xE1\xEA\xE0 2"},
        {"a text file without them", 1, nullptr, "Could not save the game", "Could not save the high scores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.root() / "data" / "text.ini");
        std::filesystem::remove(dir.root() / "data" / "text_rus.ini");
        if (c.file)
            dir.Write(std::string("data/") + c.file,
                      std::string("[errors]\nitem_1=") + c.expectSlot + "\nitem_2=" + c.expectScores + "\n");
        g_app.g_english = c.english;
        Win32Test_TakeMessageBoxes();

        dir.Write("saves/s_4.dat", Words({1, 2, 3, 4, 80, 0}));
        dir.MakeDir("saves/s_4.dat.tmp");
        PauseAGame();
        g_level = 7;
        ChooseSlot(3, "4");
        std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.expectSlot, boxes[0].text);
        EXPECT_EQ("Korvanel", boxes[0].caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), boxes[0].type);
        const std::vector<uint8_t> kept = Bytes(dir.root() / "saves" / "s_4.dat");
        EXPECT_EQ(Words({1, 2, 3, 4, 80, 0}), std::string(kept.begin(), kept.end()));
        EXPECT_EQ(Item(SECTION_MAIN, 3), g_menu->current) << "the save page stays";

        std::filesystem::remove(dir.root() / "HighScores.dat");
        g_files.ReadHighScores("HighScores.dat", 0);
        ASSERT_TRUE(g_files.WriteHighScores("HighScores.dat")); // a table of empty rows
        const std::vector<uint8_t> oldTable = Bytes(dir.root() / "HighScores.dat");
        dir.MakeDir("HighScores.dat.tmp");
        g_score = 1500;
        OpenHighScoreEntry();
        ASSERT_EQ(STATE_NAME_ENTRY, g_app.g_gameState);
        Press(DIK_RETURN);
        EXPECT_EQ(STATE_MENU, g_app.g_gameState);
        boxes = Win32Test_TakeMessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.expectScores, boxes[0].text);
        EXPECT_EQ("Korvanel", boxes[0].caption);
        EXPECT_EQ(oldTable, Bytes(dir.root() / "HighScores.dat"));

        // Written, nothing is told.
        std::filesystem::remove(dir.root() / "saves" / "s_4.dat.tmp");
        std::filesystem::remove(dir.root() / "HighScores.dat.tmp");
        PauseAGame();
        ChooseSlot(3, "4");
        OpenHighScoreEntry();
        Press(DIK_RETURN);
        EXPECT_TRUE(Win32Test_TakeMessageBoxes().empty());
        EXPECT_EQ(7u, Bytes(dir.root() / "saves" / "s_4.dat")[4]);
    }
    g_app.g_english = 1;
    g_score = 0;
}

TEST_F(SlotTest, SlotsTheGameCouldNotHaveWrittenAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"a whole slot", Words({4, 2, 1, 10, 90, 5}), true},
        {"every word at its lower limit", Words({4, 2, 0, 0, 30, 5}), true},
        {"every word at its upper limit", Words({4, 2, 255, 0x7FFFFFFF, 200, 5}), true},
        {"one byte short", Words({4, 2, 1, 10, 90, 5}, 23), false},
        {"empty", "", false},
        {"episode 5", Words({5, 2, 1, 10, 90, 5}), false},
        {"episode -1", Words({0xFFFFFFFF, 2, 1, 10, 90, 5}), false},
        {"level 256", Words({4, 0x102, 1, 10, 90, 5}), false},
        {"lives 256", Words({4, 2, 0x101, 10, 90, 5}), false},
        {"score -1, the row-start marker", Words({4, 2, 1, 0xFFFFFFFF, 90, 5}), false},
        {"score -2, the name-end marker", Words({4, 2, 1, 0xFFFFFFFE, 90, 5}), false},
        {"score 2^31", Words({4, 2, 1, 0x80000000, 90, 5}), false},
        {"speed 0xFFFFFFFF", Words({4, 2, 1, 10, 0xFFFFFFFF, 5}), false},
        {"speed 0", Words({4, 2, 1, 10, 0, 5}), false},
        {"speed below the lowest", Words({4, 2, 1, 10, 29, 5}), false},
        {"speed above the highest", Words({4, 2, 1, 10, 201, 5}), false},
        {"paddle style 3", Words({1, 2, 1, 10, 90, 3}), false},
    };
    g_balls.minSpeed = 30.0f;
    g_balls.maxSpeed = 200.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("saves/s_5.dat", c.bytes);
        g_app.g_gameState = STATE_MENU;
        g_level = 9;
        g_app.g_episode = 0;
        ChooseSlot(2, "5");
        EXPECT_EQ(c.loads ? STATE_PLAYING : STATE_MENU, g_app.g_gameState);
        EXPECT_EQ(c.loads ? 2 : 9, g_level);
        EXPECT_EQ(c.loads ? 4 : 0, g_app.g_episode);
        EXPECT_EQ(Item(SECTION_MAIN, 2), g_menu->current) << "the load page stays";
    }
    std::filesystem::remove(dir.root() / "saves" / "s_5.dat");
    EXPECT_FALSE(LoadSaveSlot(5)) << "a missing slot";
}

// The speeds a slot may carry are those of the balls, and the start speed
// itself where balls.ini sets it beyond them; the score at the top of its range
// shows as the float it rounds to.
TEST_F(SlotTest, SlotsKeepTheStartSpeedOfTheirBallsAndTheirScore) {
    g_balls.minSpeed = 30.0f;
    g_balls.maxSpeed = 200.0f;
    g_balls.startSpeed = 250.5f;
    dir.Write("saves/s_6.dat", Words({0, 1, 1, 0x7FFFFFFF, 250, 0}));
    ASSERT_TRUE(LoadSaveSlot(6));
    EXPECT_EQ(INT32_MAX, g_score);
    EXPECT_FLOAT_EQ(2147483648.0f, g_shownScore);
    EXPECT_FLOAT_EQ(250.0f, g_balls.startSpeed);
    dir.Write("saves/s_6.dat", Words({0, 1, 1, 0, 251, 0}));
    EXPECT_FALSE(LoadSaveSlot(6)) << "beyond the start speed";
}

TEST_F(SlotTest, CaptionsShowTheFirstFiveWordsOrDotsForAMissingOrShortFile) {
    dir.Write("saves/s_1.dat", Words({0, 3, 2, 1500}, 20));
    dir.Write("saves/s_2.dat", Words({0, 3, 2, 1500}, 19));
    dir.Write("saves/s_8.dat", Words({4, 10, 0, 0xFFFFFF9C, 80, 0}));
    std::snprintf(g_saveTexts[3], GAME_TEXT_SIZE, "%s", std::string(254, 'S').c_str());
    OpenLoadMenu();
    EXPECT_EQ(Item(SECTION_MAIN, 2), g_menu->current);
    EXPECT_STREQ("[ Ep 1 . Lv 3. Li 2. ", std::string(g_app.g_slotCaptions[0]).substr(0, 21).c_str());
    EXPECT_EQ(254u, std::strlen(g_app.g_slotCaptions[0])) << "a long caption is cut to its 254 characters";
    EXPECT_STREQ("[...]", g_app.g_slotCaptions[1]);
    EXPECT_STREQ("[...]", g_app.g_slotCaptions[2]);
    std::snprintf(g_saveTexts[3], GAME_TEXT_SIZE, "Sc");
    OpenSaveMenu();
    EXPECT_EQ(Item(SECTION_MAIN, 3), g_menu->current);
    EXPECT_STREQ("[ Ep 5 . Lv 10. Li 0. Sc -100 ]", g_app.g_slotCaptions[7]);
}

TEST_F(MenuTest, PaddleAndEpisodeItemsSetTheStyleTheEpisodeAndItsDirectory) {
    LoadMenu();
    std::snprintf(g_app.g_levelsRoot, sizeof g_app.g_levelsRoot, "levels\\");
    std::snprintf(g_app.g_episodeNames[3], sizeof g_app.g_episodeNames[3], "episode_4\\");
    g_menu->current = Item(SECTION_MAIN, 1);
    Item(SECTION_PADS, 2)->highlighted = 1;
    Press(DIK_RETURN);
    EXPECT_EQ(5, g_app.g_paddleStyle);
    EXPECT_EQ(Item(SECTION_PADS, 1), g_menu->current) << "every paddle leads to the episode page";
    Item(SECTION_EPISODES, 4)->highlighted = 1;
    Press(DIK_RETURN);
    EXPECT_EQ(3, g_app.g_episode);
    EXPECT_STREQ("levels\\episode_4\\", g_app.g_levelDirectory);
    g_app.g_episode = 0;
    g_app.g_paddleStyle = 0;
}

TEST_F(MenuTest, ContinueResumesOnlyAPausedGame) {
    LoadMenu();
    for (auto [from, to] : {std::pair{STATE_PAUSED, STATE_PLAYING}, std::pair{STATE_MENU, STATE_MENU}}) {
        g_app.g_gameState = from;
        ContinueGame();
        EXPECT_EQ(to, g_app.g_gameState);
    }
}

// The help and paddle pages turn the view while the game is paused.
TEST_F(MenuTest, ContinuePutsBackTheViewThePauseKept) {
    LoadMenu();
    g_pausedView = {0.25f, -0.5f, 0.125f};
    g_pausedCameraDistance = -210.0f;
    g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
    g_cameraDistance = -193.0f;
    g_app.g_gameState = STATE_PAUSED;
    ContinueGame();
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(0.25f, g_viewYaw);
    EXPECT_EQ(-0.5f, g_viewPitch);
    EXPECT_EQ(0.125f, g_viewRoll);
    EXPECT_EQ(-210.0f, g_cameraDistance);
    // Nothing was paused: the menus' own view stays.
    g_app.g_gameState = STATE_MENU;
    g_viewYaw = 0.0f;
    ContinueGame();
    EXPECT_EQ(0.0f, g_viewYaw);
    g_pausedView = {0.0f, 0.0f, 0.0f};
    g_pausedCameraDistance = 0.0f;
    g_viewPitch = g_viewRoll = 0.0f;
}

TEST_F(MenuTest, HighScoreEntryOpensANameRowOnlyForAScoreThatEntersTheTable) {
    LoadMenu();
    std::snprintf(g_emptyName, GAME_TEXT_SIZE, "Nobody");
    struct Case {
        int score;
        int state;
        int row;
    };
    for (const Case& c : {Case{1500, STATE_NAME_ENTRY, 0}, Case{0, STATE_MENU, -1}}) {
        SCOPED_TRACE(c.score);
        g_menu->SetContinueVisible(true);
        g_menu->current = nullptr;
        g_gameOver = 1;
        g_score = c.score;
        OpenHighScoreEntry();
        EXPECT_EQ(0, g_gameOver);
        EXPECT_EQ(c.state, g_app.g_gameState);
        EXPECT_EQ(c.row, g_files.insertIndex);
        EXPECT_EQ(Item(SECTION_MAIN, 6), g_menu->current);
        EXPECT_EQ(0, g_menu->ContinueItem()->visible);
        if (c.row == 0) {
            EXPECT_STREQ("", g_files.names[0]);
        }
        EXPECT_STREQ("Nobody", g_files.names[c.row + 1]);
    }
    // A typed name is confirmed with Enter and the table written.
    g_score = 1500;
    OpenHighScoreEntry();
    std::snprintf(g_files.names[0], sizeof g_files.names[0], "Ann");
    Press(DIK_RETURN);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "HighScores.dat"));
    // From the main menu the page reads the table again, without a new row.
    std::snprintf(g_files.names[0], sizeof g_files.names[0], "changed");
    g_menu->current = nullptr;
    Item(SECTION_MAIN, 6)->highlighted = 1;
    Press(DIK_RETURN);
    EXPECT_EQ(Item(SECTION_MAIN, 6), g_menu->current);
    EXPECT_EQ(-1, g_files.insertIndex);
    EXPECT_STREQ("Ann", g_files.names[0]);
    g_score = 0;
}

TEST_F(MenuTest, HighScoreRowsFadeBlueHideEmptyScoresAndPulseRowZeroWithAScore) {
    LoadMenu();
    g_font.textAlpha = 200.0f; // the pulse's alpha tells its texts apart
    g_font.textOffsetX = g_font.textOffsetY = 0.0f;
    g_font.textScale = 1.0f;
    const float nameX = 1024.0f * 0.46f - 185.0f, scoreX = 1024.0f * 0.46f + 167.0f;
    // Row 0's pulsing texts stand higher than the row's plain ones; each row
    // is told by its height band.
    auto rowDraws = [&](int row, float x) {
        std::vector<D3DCOLOR> colours;
        const float top = (80.0f * row + 551.5f - 40.0f) * 0.46f, bottom = (80.0f * row + 570.0f) * 0.46f;
        for (const auto& call : recorder.calls)
            if (call.texture == g_font.fontEnglish && call.y > top && call.y < bottom + 0.5f && call.x >= x &&
                call.x < x + 200.0f)
                colours.push_back(call.colour);
        return colours;
    };
    struct Case {
        const char* name;
        const char* rowZeroScore;
        D3DCOLOR nameColour;
    };
    for (const Case& c :
         {Case{"row 0 with a score", "500", 0xC8FFFFFF}, Case{"row 0 without", "0", 0xFFFFFFFF}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 10; ++i) {
            std::snprintf(g_files.names[i], sizeof g_files.names[i], "AB");
            std::snprintf(g_files.scores[i], sizeof g_files.scores[i], "7");
        }
        std::snprintf(g_files.scores[0], sizeof g_files.scores[0], "%s", c.rowZeroScore);
        std::snprintf(g_files.names[4], sizeof g_files.names[4], "EMPTY");
        recorder.calls.clear();
        DrawHighScores(0.0f);
        ASSERT_EQ(2u, rowDraws(0, nameX).size());
        EXPECT_EQ(c.nameColour, rowDraws(0, nameX)[0]);
        EXPECT_EQ(0xFFFFFF00u + 255 - 90, rowDraws(9, nameX)[0]) << "blue falls by 10 a row";
        EXPECT_EQ(0xFFFFFF00u + 255 - 30, rowDraws(3, scoreX).at(0));
        EXPECT_TRUE(rowDraws(4, scoreX).empty()) << "EMPTY shows no score";
        EXPECT_EQ(5u, rowDraws(4, nameX).size()) << "but its name";
    }
}

// Row 0's pulse grows past its panel: no later panel may cover it.
TEST_F(MenuTest, HighScorePanelsAreAllDrawnBeforeAnyRowText) {
    LoadMenu();
    for (int i = 0; i < 10; ++i) {
        std::snprintf(g_files.names[i], sizeof g_files.names[i], "AB");
        std::snprintf(g_files.scores[i], sizeof g_files.scores[i], "%d", 1000 - i);
    }
    recorder.calls.clear();
    DrawHighScores(0.0f);
    std::vector<float> panelYs;
    size_t lastPanel = 0, firstText = recorder.calls.size();
    for (size_t k = 0; k < recorder.calls.size(); ++k) {
        if (recorder.calls[k].texture == g_font.panelBack) {
            lastPanel = k;
            panelYs.push_back(recorder.calls[k].y);
        } else if (recorder.calls[k].texture == g_font.fontEnglish) {
            firstText = std::min(firstText, k);
        }
    }
    ASSERT_EQ(10u, panelYs.size());
    for (int i = 0; i < 10; ++i) EXPECT_NEAR((80.0f * i + 551.5f) * 0.46f, panelYs[size_t(i)], 0.01f) << i;
    EXPECT_LT(lastPanel, firstText);
}

// However far the pulse has grown and bobbed, row 0's name and score end
// above the second row's panel, at every display mode; at rest their
// capitals stand on their own panel.
TEST_F(MenuTest, RowZerosPulseStaysOffTheSecondRow) {
    LoadMenu();
    const UINT savedWidth = g_app.mode.Width, savedHeight = g_app.mode.Height;
    constexpr float kInkBottom = 57.0f; // a glyph cell's last row is clear
    constexpr float kCapitalTop = 10.0f; // capitals rise 33 rows above the baseline at row 43
    for (int i = 0; i < 10; ++i) {
        std::snprintf(g_files.names[i], sizeof g_files.names[i], "Agy");
        std::snprintf(g_files.scores[i], sizeof g_files.scores[i], "%d", 98765 - i);
    }
    g_font.textAlpha = 200.0f; // row 0's pulse draws in this alpha
    struct Pulse {
        float scale, offsetY;
    };
    const std::pair<UINT, UINT> modes[] = {{640, 480}, {1024, 768}, {1280, 720}, {1920, 1200}};
    for (auto [w, h] : modes) {
        g_app.mode.Width = w;
        g_app.mode.Height = h;
        UpdateScreenLayout();
        for (Pulse p : {Pulse{1.0f, 0.0f}, Pulse{1.2f, 8.0f}, Pulse{1.2f, 0.0f}, Pulse{1.0f, 8.0f}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", pulse " << p.scale << ", bob " << p.offsetY);
            g_font.textScale = p.scale;
            g_font.textOffsetY = p.offsetY;
            recorder.calls.clear();
            DrawHighScores(0.0f);
            std::vector<float> panels;
            int rowZeroGlyphs = 0;
            for (const auto& call : recorder.calls)
                if (call.texture == g_font.panelBack) panels.push_back(call.y);
            ASSERT_EQ(10u, panels.size());
            for (const auto& call : recorder.calls) {
                if (call.texture != g_font.fontEnglish || (call.colour >> 24) != 200) continue;
                ++rowZeroGlyphs;
                EXPECT_LE(call.y + kInkBottom * call.scaleY, panels[1] + 0.01f);
                if (p.scale == 1.0f && p.offsetY == 0.0f && w == 1024) {
                    EXPECT_GE(call.y + kCapitalTop * call.scaleY, panels[0]);
                }
            }
            EXPECT_EQ(3 + 5, rowZeroGlyphs) << "the name and the score of row 0 pulse";
        }
    }
    g_app.mode.Width = savedWidth;
    g_app.mode.Height = savedHeight;
    UpdateScreenLayout();
    g_font.textScale = 1.0f;
    g_font.textOffsetY = 4.0f;
    g_font.textAlpha = 256.0f;
}

TEST_F(MenuTest, TheTypedRowBlinksAnUnderscoreUntilTheFirstCharacter) {
    LoadMenu();
    g_app.g_gameState = STATE_NAME_ENTRY;
    g_files.insertIndex = 3;
    g_files.names[3][0] = '\0';
    g_nameCursorAlpha = 0.0f;
    g_nameCursorDir = 1.0f;
    const float cursorY = (80.0f * 3 + 565.0f) * 0.46f;
    auto cursorAlpha = [&]() -> int {
        for (const auto& call : recorder.calls)
            if (call.texture == g_font.fontEnglish && std::abs(call.y - cursorY) < 0.5f)
                return static_cast<int>(call.colour >> 24);
        return -1;
    };
    struct Step {
        float dt;
        int alpha;
    };
    for (const Step& s : {Step{0.2f, 120}, Step{0.3f, 255}, Step{0.1f, 195}, Step{0.5f, 0}, Step{0.1f, 60}}) {
        recorder.calls.clear();
        DrawHighScores(s.dt);
        EXPECT_EQ(s.alpha, cursorAlpha()) << s.dt;
    }
    std::snprintf(g_files.names[3], sizeof g_files.names[3], "A");
    recorder.calls.clear();
    DrawHighScores(0.1f);
    EXPECT_EQ(-1, cursorAlpha()) << "no cursor once a character is typed";
}

TEST_F(MenuTest, ApplyingTheGraphicsOptionsSetsTheModeAndAbandonsTheGame) {
    LoadMenu();
    g_app.g_gameState = STATE_PAUSED;
    g_menu->SetContinueVisible(true);
    g_freshGame = 0;
    CMenuItem* screen = Item(SECTION_GRAPHICS, 1);
    CMenuItem* resolution = Item(SECTION_GRAPHICS, 2);
    CMenuItem* colours = Item(SECTION_GRAPHICS, 3);
    EXPECT_STREQ("1024x768", resolution->valueText);
    EXPECT_STREQ("16", colours->valueText);
    g_menu->NextOptionValue(screen, screen->valueText);
    g_menu->NextOptionValue(colours, colours->valueText);
    std::snprintf(resolution->valueText, sizeof resolution->valueText, "640x480");
    ApplyGraphicsOptions();
    EXPECT_EQ(1, g_app.windowed);
    EXPECT_EQ(1, g_app.want32Bit);
    EXPECT_EQ(g_app.mode16Count, g_app.modeIndex) << "the first 32-bit entry is 640x480";
    EXPECT_EQ(640u, g_app.mode.Width);
    EXPECT_EQ(D3DFMT_X8R8G8B8, g_app.backBufferFormat);
    EXPECT_FLOAT_EQ(0.625f, g_menu->scaleX);
    EXPECT_FLOAT_EQ(0.625f, g_app.g_uiScaleX);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_EQ(1, g_freshGame);
    EXPECT_EQ(0, g_menu->ContinueItem()->visible);
    EXPECT_STREQ("Window", screen->valueText) << "the layout shows what is in use";

    // A name not among the chosen depth's modes keeps the mode.
    std::snprintf(resolution->valueText, sizeof resolution->valueText, "800x600");
    ApplyGraphicsOptions();
    EXPECT_EQ(g_app.mode16Count, g_app.modeIndex);
    EXPECT_STREQ("640x480", resolution->valueText);

    g_app.windowed = 0;
    g_app.want32Bit = 0;
    g_freshGame = 0;
}

TEST_F(MenuTest, QuitGameWritesTheSettingsAndSetsTheQuitFlag) {
    LoadMenu();
    QuitGame();
    EXPECT_EQ(1, g_app.quit);
    EXPECT_EQ(8u, std::filesystem::file_size(dir.root() / "config.cfg"));
}

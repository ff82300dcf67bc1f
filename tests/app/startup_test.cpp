#include <gtest/gtest.h>

#include <string>

#include "app/app_test_support.h"
#include "app/game_texts.h"
#include "engine/test_picture.h"
#include "game/game_flow.h"
#include "platform/win32_temp_dir.h"

namespace {
// Init in a scratch game folder on the null backend.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
    }
    void TearDown() override {
        g_app.Cleanup();
        g_app.configLoaded = 0;
    }
    // The game starts once a run: a second Init follows the quit's cleanup.
    void StartAgain() {
        g_app.Cleanup();
        SetUp();
    }
    Win32TempDir dir;
};
} // namespace

TEST_F(StartUp, MissingFilesGiveTheDefaults) {
    ASSERT_TRUE(g_app.Init());
    EXPECT_EQ(1, g_app.g_english);
    EXPECT_STREQ("levels\\", g_app.g_levelsRoot);
    EXPECT_STREQ("levels\\", g_app.g_levelDirectory) << "no episode directories: the root alone";
    EXPECT_EQ(0, g_app.g_episodeCount);
    EXPECT_FLOAT_EQ(1.5f, g_delayAfterLevel);
    EXPECT_FLOAT_EQ(3.0f, g_delayAfterGame);
    for (const char* text : {g_emptyName, g_loadTexts[0], g_loadTexts[1], g_creditsTexts[11], g_infoTexts[13],
                             g_bonusTexts[20], g_versionTexts[7], g_panelTexts[6], g_saveTexts[3]})
        EXPECT_STREQ("xxx", text);
    EXPECT_EQ(90, g_audio.musicVolume) << "no config.cfg";
    EXPECT_EQ(90, g_audio.soundVolume);
    EXPECT_FLOAT_EQ(200.0f, g_paddle.keySpeed) << "the paddle keeps its own values";
    EXPECT_FLOAT_EQ(0.5f, g_paddle.mouseFactor);
    EXPECT_EQ(1, g_app.active);
}

TEST_F(StartUp, LevelsIniSettings) {
    dir.Write("data/levels.ini", "[general]\n"
                                 "main_levels_directory=eps\\\n"
                                 "delay_after_level=250\n"
                                 "delay_after_game=-1\n"
                                 "directory_1=one\\\n"
                                 "directory_2=two\\\n"
                                 "directory_3=three\\\n");
    ASSERT_TRUE(g_app.Init());
    EXPECT_STREQ("eps\\", g_app.g_levelsRoot);
    EXPECT_STREQ("eps\\one\\", g_app.g_levelDirectory);
    EXPECT_EQ(3, g_app.g_episodeCount);
    EXPECT_STREQ("three\\", g_app.g_episodeNames[2]);
    EXPECT_FLOAT_EQ(2.5f, g_delayAfterLevel);
    EXPECT_FLOAT_EQ(4294967295.0f * 0.01f, g_delayAfterGame) << "taken as unsigned";
}

TEST_F(StartUp, EpisodeDirectoryKeys) {
    struct Case {
        const char* name;
        std::string keys;
        int expectCount;
    };
    std::string eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += "directory_" + std::to_string(i) + "=e" + std::to_string(i) + "\n";
    const Case cases[] = {
        {"eleven keys: ten are read", eleven, 10},
        {"a gap ends the list", "directory_1=a\ndirectory_2=b\ndirectory_4=d\n", 2},
        {"an explicit xxx ends the list", "directory_1=a\ndirectory_2=xxx\ndirectory_3=c\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("data/levels.ini", "[general]\n" + c.keys);
        StartAgain();
        ASSERT_TRUE(g_app.Init());
        EXPECT_EQ(c.expectCount, g_app.g_episodeCount);
    }
}

TEST_F(StartUp, EnglishZeroReadsTheRussianTextFile) {
    dir.Write("data/levels.ini", "[language]\nenglish=0\n");
    dir.Write("data/text.ini", "[load]\nitem_1=Loading\n");
    dir.Write("data/text_rus.ini", "[load]\nitem_1=\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0\n[credits]\nitem_1=only\n"
                                   "[panel]\nitem_3=\xD1\xF7\xB8\xF2:\n");
    ASSERT_TRUE(g_app.Init());
    EXPECT_EQ(0, g_app.g_english);
    EXPECT_STREQ("\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0", g_loadTexts[0]) << "kept as Windows-1251 bytes";
    EXPECT_STREQ("xxx", g_loadTexts[1]);
    EXPECT_STREQ("only", g_creditsTexts[0]);
    for (int i = 1; i < 12; ++i)
        EXPECT_STREQ("xxx", g_creditsTexts[i]) << i;
    EXPECT_STREQ("\xD1\xF7\xB8\xF2:", g_panelTexts[2]);
}

TEST_F(StartUp, StoredSlidersSetTheControls) {
    g_app.configLoaded = 1;
    g_paddle.keySlider = 30;
    g_paddle.mouseSlider = 50;
    g_audio.musicVolume = 40;
    g_audio.soundVolume = 70;
    g_audio.currentTrack = 3;
    ASSERT_TRUE(g_app.Init());
    EXPECT_FLOAT_EQ(160.0f, g_paddle.keySpeed);
    EXPECT_FLOAT_EQ(0.6f, g_paddle.mouseFactor);
    EXPECT_EQ(40, g_audio.musicVolume) << "the stored volumes stay";
    EXPECT_EQ(70, g_audio.soundVolume);
    EXPECT_EQ(0, g_audio.currentTrack);
}

TEST_F(StartUp, SplashPicturesThatLoadFillTheirSlots) {
    dir.MakeDir("fsdata");
    WritePng(dir.root() / "fsdata" / "splash2.jpg");
    ASSERT_TRUE(g_app.Init());
    EXPECT_EQ(nullptr, g_font.splash[0]) << "splash1.jpg is missing";
    ASSERT_NE(nullptr, g_font.splash[1]);
    g_font.splash[1]->Release();
    g_font.splash[1] = nullptr;
}

// The game folder: INI files found however long its path is, and paths from
// the data that would lead out of it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/game_folder.h"
#include "game/laser_manager.h"
#include "platform/d3d9_testing.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"
#include "scene/explosion.h"
#include "scene/trace.h"

// The verdict follows how deep each step leaves the path, counted from the game folder.
// "levels\..\" goes to 1 and back to 0, which is still inside, while "levels\..\..\" reaches -1
// and is outside. Both kinds of slash count alike, and dots within a longer name, as in
// "levels..", do not climb. A leading slash or a drive letter is refused outright, even in
// "c:music", which has no slash at all.
TEST(GameFolder, PathsFromTheDataStayInside) {
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"", true},
        {"levels\\", true},
        {"levels\\episode_1\\level_1.bbl", true},
        {"graphics//textures/ball.png", true},
        {".\\music\\", true},
        {"levels\\..\\levels\\ep\\", true},
        {"levels\\..\\", true},
        {"..\\", false},
        {"..", false},
        {"levels\\..\\..\\", false},
        {"levels/../../x/level_1.bbl", false},
        {"a\\.\\..\\..\\b", false},
        {"../../x.png", false},
        {"\\tmp\\", false},
        {"/tmp/", false},
        {"C:\\Windows\\", false},
        {"c:music", false},
        {"...\\", true},
        {"levels..\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.inside, IsInGameFolder(c.path));
    }
    // Null is refused, unlike the empty string, which passes as the folder itself.
    EXPECT_FALSE(IsInGameFolder(nullptr));
}

namespace {
// A game folder whose path is well over 300 characters, made current.
class LongGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Three names of 100 letters rather than one of 300, because common file systems limit a
        // single name to 255 bytes.
        folder_ =
            dir_.root() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c') / "game";
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        // Measures the path the system reports, so the tests cannot pass by accident in a short
        // folder.
        ASSERT_GT(std::filesystem::current_path().string().size(), 300u);
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        // The globals outlive a test, so the menu and the message list are made only when no
        // earlier test has left them.
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        if (g_messages.messages == nullptr) g_messages.messages = new CList;
        Win32Test_CaptureMessageBoxes(true);
    }
    void TearDown() override {
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        g_messages.Clear();
        g_app.Cleanup();
        // Cleanup may leave the list null; tests that run later in the same process need one.
        if (g_messages.messages == nullptr) g_messages.messages = new CList;
        std::memset(g_app.g_episodeNames, 0, sizeof g_app.g_episodeNames); // the next start-up reads its own
    }
    void Write(const std::string& file, const std::string& text) const {
        // The temporary folder's Write takes a path relative to its root, so the full path is cut
        // back to "aaa.../bbb.../ccc.../game/data/" and the file name.
        dir_.Write((folder_ / "data" / file).lexically_relative(dir_.root()).string(), text);
    }
    std::string Current() const { return std::filesystem::current_path().string(); }

    Win32TempDir dir_;
    std::filesystem::path folder_;
};
} // namespace

TEST_F(LongGameFolder, EveryIniFileIsReadAndTheFolderStaysCurrent) {
    Write("levels.ini", "[general]\nmain_levels_directory=eps\\\ndirectory_1=one\\\n");
    Write("text.ini", "[high_scores]\nitem_1=NOBODY\n");
    Write("menu.ini", "[main]\nitem_1=Play on\n");
    Write("messages.ini", "[bonus_messages]\nbonus_1=Wider!\n");
    Write("audio.ini", "[general]\nmusics_directory=tunes\\\n");
    Write("balls.ini", "[ball]\nstart_speed_1=555\n[trace]\nnumber=7\n");
    Write("rockets.ini", "[config]\nheight=33\n");
    Write("bonuses.ini", "[options]\nh_1=77\n");
    Write("explosions.ini", "[explosion]\nnumber=9\n");
    Write("laser.ini", "[config]\nnumber=11\n");
    // Taken before Init, as the value that the current folder must still have after every read
    // below.
    const std::string folder = Current();

    ASSERT_TRUE(g_app.Init());
    EXPECT_EQ(folder, Current());
    EXPECT_STREQ("eps\\", g_app.g_levelsRoot);
    // The root and the first episode directory joined: "eps\" and "one\".
    EXPECT_STREQ("eps\\one\\", g_app.g_levelDirectory);
    EXPECT_STREQ("NOBODY", g_emptyName);
    EXPECT_STREQ("Play on", g_menu->Text(SECTION_MAIN, 1));
    EXPECT_STREQ("tunes\\", g_audio.musicsDirectory);

    ASSERT_TRUE(
        g_messages.AddMessage(MESSAGE_BONUS, 1, "", 0xFFFFFFFF, 1.0f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0f));
    // The bonus text was passed as "", so the words must come from messages.ini. The new message
    // is looked for at the tail of the list, and the assert above ends the test before this walk
    // if nothing was added.
    CListNode* last = g_messages.messages->head;
    while (last->next)
        last = last->next;
    EXPECT_STREQ("Wider!", static_cast<CMessageManager::Message*>(last->data)->text);

    struct Reader {
        const char* name;
        float (*read)();
        float expect;
    };
    // Each lambda builds its object when called, after the INI files are written, so the global
    // objects made earlier do not matter. Speeds and sizes come out as a tenth of the number in
    // the file (555 gives 55.5, 33 gives 3.3), whereas the counts 7, 9 and 11 are taken as they
    // are.
    const Reader readers[] = {
        {"balls.ini", [] { return CBallManager().startSpeed; }, 55.5f},
        {"balls.ini trail", [] { return static_cast<float>(CTrace().count); }, 7.0f},
        {"rockets.ini", [] { return CPaddle().halfHeight; }, 3.3f},
        {"bonuses.ini", [] { return CBonusManager().h1; }, 7.7f},
        {"explosions.ini",
         [] {
             CExplosion burst;
             // Here and for the laser the count is read after the init call, not straight after
             // construction.
             burst.InitBurst(g_app.g_device, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 0);
             return static_cast<float>(burst.count);
         },
         9.0f},
        {"laser.ini",
         [] {
             CLaser shot;
             shot.Init(g_app.g_device, {0, 0, 0}, {0, 10, 0}, nullptr, 0);
             return static_cast<float>(shot.count);
         },
         11.0f},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(r.expect, r.read());
        // Checked after each reader, so the trace names the one that left the current folder
        // changed.
        EXPECT_EQ(folder, Current()) << "the reader puts the game folder back";
    }
}

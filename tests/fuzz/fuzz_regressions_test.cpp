// Every input a fuzz target ever failed on, and every seed it starts from,
// goes through the same entry the fuzzer calls; an entry stops the program
// when a reader crashes or a round trip loses data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FuzzEntry EntryOf(const std::string& name) {
    for (const FuzzTarget& target : FUZZ_TARGETS)
        if (name == target.name) return target.entry;
    return nullptr;
}

int Replay(FuzzEntry entry, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = Bytes(file);
        EXPECT_EQ(0, entry(bytes.data(), bytes.size()));
    }
    return static_cast<int>(files.size());
}
} // namespace

TEST(FuzzRegressions, EveryKeptInputPassesItsTarget) {
    const fs::path root = fs::path(KORVANEL_SOURCE_DIR) / "fuzz" / "regressions";
    std::error_code ignored;
    for (const fs::directory_entry& folder : fs::directory_iterator(root, ignored)) {
        const std::string name = folder.path().filename().string();
        SCOPED_TRACE(name);
        const FuzzEntry entry = EntryOf(name);
        ASSERT_NE(nullptr, entry) << "a regression folder names no fuzz target";
        Replay(entry, FilesIn(folder.path()));
    }
}

TEST(FuzzRegressions, EverySeedPassesItsTarget) {
    const fs::path root = fs::path(KORVANEL_SOURCE_DIR) / "fuzz" / "seeds";
    for (const FuzzTarget& target : FUZZ_TARGETS) {
        SCOPED_TRACE(target.name);
        Replay(target.entry, FilesIn(root / target.name));
    }
}

// The shipped levels survive the game's loader and the editor's round trip,
// the shipped models, pictures and music load, and the shipped levels.ini
// and text files go through the start-up.
TEST(FuzzRegressions, TheShippedFilesPassTheirTargets) {
    const fs::path game(KORVANEL_GAME_DIR);
    std::vector<fs::path> levels, meshes, pictures, music;
    for (const fs::path& file : FilesIn(game)) {
        const std::string ext = file.extension().string();
        if (ext == ".bbl") levels.push_back(file);
        if (ext == ".x" && fs::file_size(file) < 20000) meshes.push_back(file);
        if ((ext == ".png" || ext == ".jpg") && fs::file_size(file) < 10000) pictures.push_back(file);
        if (ext == ".mid") music.push_back(file);
    }
    EXPECT_EQ(50, Replay(FuzzLevelLoader, levels));
    EXPECT_EQ(50, Replay(FuzzEditorLevel, levels));
    EXPECT_LT(0, Replay(FuzzXMesh, meshes));
    EXPECT_LT(0, Replay(FuzzTexture, pictures));
    EXPECT_LT(0, Replay(FuzzMusic, music));
    // The start-up target's first byte picks the file: levels.ini, text.ini, text_rus.ini.
    const char* const startupFiles[] = {"levels.ini", "text.ini", "text_rus.ini"};
    for (uint8_t pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE(startupFiles[pick]);
        std::vector<uint8_t> input = Bytes(game / "data" / startupFiles[pick]);
        ASSERT_FALSE(input.empty());
        input.insert(input.begin(), pick);
        EXPECT_EQ(0, FuzzStartupIni(input.data(), input.size()));
    }
}

// Inputs share one scratch game folder: whatever an input and its readers
// left there, the next input finds only the game's folders, empty.
TEST(FuzzGameFolder, EveryInputStartsFromTheEmptyGameFolders) {
    struct Case {
        const char* name;
        void (*leave)(const FuzzGameFolder& folder);
    };
    const Case cases[] = {
        {"written files", [](const FuzzGameFolder& folder) {
             const uint8_t bytes[] = {1, 2, 3};
             folder.Write("config.cfg", bytes, sizeof bytes);
             folder.Write("data/levels.ini", bytes, sizeof bytes);
             folder.Write("levels/ep/level_1.bbl", bytes, sizeof bytes);
         }},
        {"a file renamed into place", [](const FuzzGameFolder&) {
             std::ofstream("saves/s_1.dat.tmp") << "slot";
             fs::rename("saves/s_1.dat.tmp", "saves/s_1.dat");
         }},
        {"a folder of a reader's own", [](const FuzzGameFolder&) {
             fs::create_directories("levels/other/deeper");
             std::ofstream("levels/other/deeper/level_1.bbl") << "level";
         }},
        {"a game folder removed", [](const FuzzGameFolder&) {
             std::ofstream("graphics/picture.png") << "picture";
             fs::remove_all("levels");
             std::ofstream("levels") << "not a folder";
         }},
    };
    const std::vector<std::string> empty = {"data", "graphics", "levels", "levels/ep", "saves"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path root;
        {
            FuzzGameFolder folder;
            root = fs::current_path();
            c.leave(folder);
        }
        FuzzGameFolder next;
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            found.push_back(fs::relative(entry.path(), root).generic_string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(empty, found);
    }
}

// A game file a target keeps beside its inputs is there as the game ships it
// for every input, whatever the one before did to it, and only for the
// targets that ask for it.
TEST(FuzzGameFolder, KeptGameFilesComeBackAsShipped) {
    const char* const kept = "data/explosions.ini";
    const std::vector<uint8_t> shipped = Bytes(fs::path(KORVANEL_GAME_DIR) / kept);
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char* name;
        void (*spoil)(const FuzzGameFolder& folder);
    };
    const Case cases[] = {
        {"left alone", [](const FuzzGameFolder&) {}},
        {"written over by the input", [](const FuzzGameFolder& folder) {
             const uint8_t bytes[] = {'[', 'x', ']'};
             folder.Write("data/explosions.ini", bytes, sizeof bytes);
         }},
        {"replaced by a reader", [](const FuzzGameFolder&) {
             std::ofstream("data/explosions.tmp") << "[emitter]\nnumber=1\n";
             fs::rename("data/explosions.tmp", "data/explosions.ini");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FuzzGameFolder folder({kept});
            c.spoil(folder);
        }
        {
            FuzzGameFolder next({kept});
            EXPECT_EQ(shipped, Bytes(kept));
        }
    }
    FuzzGameFolder other;
    EXPECT_FALSE(fs::exists(kept));
}

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/win32/game_folder.h"
#include "platform/win32/path_map.h"
#include "platform/win32_temp_dir.h"

namespace {
void MakeGameFolder(const Win32TempDir& dir) {
    dir.Write("graphics/textures/LPanel.png", "panel");
    dir.Write("graphics/textures/logo publisher.png", "logo");
    for (const char* name :
         {"level_1.bbl", "level_2.bbl", "level_10.bbl", "LEVEL_3.BBL", "notes.txt", "x.bbl1"})
        dir.Write(std::string("Levels/Episode1/") + name, name);
    dir.MakeDir("Levels/Episode1/sub.bbl");
    dir.MakeDir("saves");
}

std::vector<std::string> FindAll(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    EXPECT_FALSE(FindNextFileA(search, &data)) << "the search ended";
    EXPECT_TRUE(FindClose(search));
    return names;
}
} // namespace

TEST(Win32Paths, MapPath) {
    Win32TempDir dir;
    MakeGameFolder(dir);
    const std::string root = dir.root().string();
    struct Case {
        const char* name;
        std::string windowsPath;
        std::string expect;
    };
    const Case cases[] = {
        {"backslashes", "graphics\\textures\\LPanel.png", "graphics/textures/LPanel.png"},
        {"doubled slashes", "graphics//textures//LPanel.png", "graphics/textures/LPanel.png"},
        {"mixed and repeated separators", "graphics\\/textures\\\\LPanel.png",
         "graphics/textures/LPanel.png"},
        {"wrong case in every component", "GRAPHICS\\Textures\\lpanel.PNG", "graphics/textures/LPanel.png"},
        {"space in the name", "graphics\\textures\\Logo Publisher.png",
         "graphics/textures/logo publisher.png"},
        {"new file keeps its name", "SAVES\\s_1.dat", "saves/s_1.dat"},
        {"missing folders kept as written", "Missing\\Dir\\File.txt", "Missing/Dir/File.txt"},
        {"trailing separator dropped", "levels\\episode1\\", "Levels/Episode1"},
        {"absolute path, wrong case below it", root + "\\GRAPHICS\\textures", root + "/graphics/textures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expect, MapPath(c.windowsPath.c_str()));
    }
}

TEST(Win32Paths, FilesOpenThroughTheMapping) {
    Win32TempDir dir;
    MakeGameFolder(dir);
    FILE* f = Win32_fopen("graphics\\textures\\lpanel.png", "rb");
    ASSERT_NE(nullptr, f);
    char text[8] = {};
    EXPECT_EQ(5u, std::fread(text, 1, sizeof text, f));
    std::fclose(f);
    EXPECT_STREQ("panel", text);

    // A rewrite goes to a temporary name, then replaces the file whole.
    f = Win32_fopen("Saves\\s_1.tmp", "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("slot", f);
    std::fclose(f);
    dir.Write("saves/s_1.dat", "old");
    EXPECT_FALSE(MoveFileExA("saves\\s_1.tmp", "SAVES\\S_1.DAT", 0)) << "no replace without the flag";
    EXPECT_TRUE(MoveFileExA("saves\\s_1.tmp", "SAVES\\S_1.DAT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "saves/s_1.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "saves/s_1.tmp"));
    EXPECT_EQ(4u, std::filesystem::file_size(dir.root() / "saves/s_1.dat"));
    EXPECT_TRUE(DeleteFileA("saves\\S_1.dat"));
    EXPECT_FALSE(DeleteFileA("saves\\S_1.dat"));
    EXPECT_EQ(nullptr, Win32_fopen("nowhere\\file.dat", "wb")) << "folders are not created";
}

TEST(Win32Paths, DirectorySearch) {
    Win32TempDir dir;
    MakeGameFolder(dir);
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* pattern;
        Names expect;
    };
    const Case cases[] = {
        {"extension in any case, upper-cased order, folders too",
         "levels\\episode1\\*.bbl",
         {"level_1.bbl", "level_10.bbl", "level_2.bbl", "LEVEL_3.BBL", "sub.bbl"}},
        {"question mark is one character",
         "Levels/Episode1/level_?.bbl",
         {"level_1.bbl", "level_2.bbl", "LEVEL_3.BBL"}},
        {"exact name as an existence test", "levels\\episode1\\LEVEL_2.BBL", {"level_2.bbl"}},
        {"gap in the numbering", "levels\\episode1\\level_4.bbl", {}},
        {"missing folder", "missing\\*.bbl", {}},
        {"star-dot-star is every name",
         "levels\\episode1\\*.*",
         {".", "..", "level_1.bbl", "level_10.bbl", "level_2.bbl", "LEVEL_3.BBL", "notes.txt", "sub.bbl",
          "x.bbl1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expect, FindAll(c.pattern));
    }

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("levels\\episode1\\sub.*", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    search = FindFirstFileA("levels\\episode1\\level_10.bbl", &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    EXPECT_EQ(12u, data.nFileSizeLow);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    EXPECT_FALSE(FindClose(search)) << "closed twice";
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE)) << "after a failed search";
}

TEST(Win32Paths, CurrentDirectory) {
    Win32TempDir dir;
    MakeGameFolder(dir);
    const std::string root = std::filesystem::current_path().string();

    char small[4];
    EXPECT_EQ(root.size() + 1, GetCurrentDirectoryA(sizeof small, small)) << "too small: the size it needs";
    char cwd[MAX_PATH];
    ASSERT_EQ(root.size(), GetCurrentDirectoryA(sizeof cwd, cwd));
    EXPECT_EQ(root, cwd);

    // Switched to a folder for a read, then back, as the game does.
    ASSERT_TRUE(SetCurrentDirectoryA("levels\\EPISODE1\\"));
    EXPECT_EQ(root + "/Levels/Episode1", std::filesystem::current_path().string());
    EXPECT_EQ(3u, FindAll("level_?.bbl").size());
    EXPECT_FALSE(SetCurrentDirectoryA("no such folder"));
    ASSERT_TRUE(SetCurrentDirectoryA(cwd));
    EXPECT_EQ(root, std::filesystem::current_path().string());
}

TEST(Win32Paths, TheProgramsOwnFolderBecomesCurrentFromAnywhere) {
    Win32TempDir elsewhere;
    const std::filesystem::path programFolder = std::filesystem::canonical(KORVANEL_BINARY_DIR "/tests");
    EXPECT_EQ(programFolder.string(), Win32_ModuleDirectory());
    ASSERT_TRUE(Win32_EnterModuleDirectory());
    EXPECT_EQ(programFolder, std::filesystem::current_path());
}

TEST(Win32Paths, CreateDirectoryMakesOneFolder) {
    Win32TempDir dir;
    dir.MakeDir("Levels");
    EXPECT_TRUE(CreateDirectoryA("saves", nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dir.root() / "saves"));
    EXPECT_FALSE(CreateDirectoryA("saves", nullptr)) << "already there";
    EXPECT_TRUE(CreateDirectoryA("levels\\new\\", nullptr)) << "through the mapping";
    EXPECT_TRUE(std::filesystem::is_directory(dir.root() / "Levels/new"));
    EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr)) << "the parent is missing";
    EXPECT_FALSE(CreateDirectoryA("", nullptr));
}

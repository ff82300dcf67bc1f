// The write of a file the game replaces: the temporary file holds every new
// byte on the disk before it is renamed over the old file, and the rename is
// put on the disk too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/file_replace.h"
#include "platform/win32.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"

TEST(FileReplace, NewBytesReachTheDiskBeforeTheRename) {
    struct Case {
        const char* file;
        const char* name; // as it lies in its folder
    };
    const Case cases[] = {{"HighScores.dat", "HighScores.dat"}, {"saves\\s_3.dat", "s_3.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Win32TempDir dir;
        dir.MakeDir("saves");
        ASSERT_TRUE(ReplaceFileBytes(c.file, "old", 3));
        const std::vector<uint8_t> bytes(400, 0x5A);
        Win32Test_RecordFileCommits(true);
        ASSERT_TRUE(ReplaceFileBytes(c.file, bytes.data(), bytes.size()));
        const std::string name = c.name, temporary = name + ".tmp";
        EXPECT_EQ((std::vector<std::string>{"commit " + temporary + " 400", "move " + temporary + " " + name,
                                            "commit folder"}),
                  Win32Test_TakeFileCommits());
        Win32Test_RecordFileCommits(false);
        std::vector<uint8_t> read;
        ASSERT_TRUE(ReadFileBytes(c.file, read));
        EXPECT_EQ(bytes, read);
    }
}

// A commit is the bytes on the disk, not only out of the program's buffer: a
// stream that has no disk under it (a pipe) cannot be committed.
TEST(FileReplace, ACommitPutsTheBytesOnTheDisk) {
    Win32TempDir dir;
    FILE* file = std::fopen("plain.dat", "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("bytes", file);
    EXPECT_TRUE(Win32_CommitFile(file));
    std::fclose(file);

    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    FILE* pipeEnd = fdopen(ends[1], "wb");
    ASSERT_NE(nullptr, pipeEnd);
    std::fputs("bytes", pipeEnd);
    EXPECT_FALSE(Win32_CommitFile(pipeEnd)) << "the bytes were only handed on";
    std::fclose(pipeEnd);
    close(ends[0]);
}

// A kill during a save leaves "<file>.tmp"; the start clears those of the
// game's own files, and the next write of a file clears its own.
TEST(FileReplace, LeftoverTemporariesGoAtStartAndAtTheNextWrite) {
    Win32TempDir dir;
    const std::vector<std::string> leftovers = {"config.cfg.tmp", "HighScores.dat.tmp", "saves/s_3.dat.tmp",
                                                "saves/s_12.dat.tmp"};
    const std::vector<std::string> kept = {"config.cfg", "saves/s_3.dat", "saves/notes.tmp", "s_1.dat.tmp"};
    for (const std::string& f : leftovers)
        dir.Write(f, "half");
    for (const std::string& f : kept)
        dir.Write(f, "mine");
    dir.MakeDir("saves/s_5.dat.tmp"); // a folder is nothing a save leaves
    RemoveLeftoverTemporaries();
    for (const std::string& f : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir.root() / f)) << f;
    for (const std::string& f : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.root() / f)) << f;
    EXPECT_TRUE(std::filesystem::is_directory(dir.root() / "saves/s_5.dat.tmp"));

    // A leftover that is no plain file is not written through.
    dir.Write("elsewhere.dat", "other");
    std::filesystem::create_symlink(dir.root() / "elsewhere.dat", dir.root() / "HighScores.dat.tmp");
    ASSERT_TRUE(ReplaceFileBytes("HighScores.dat", "new", 3));
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadFileBytes("elsewhere.dat", read));
    EXPECT_EQ(std::string("other"), std::string(read.begin(), read.end()));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.root() / "HighScores.dat"));
    ASSERT_TRUE(ReadFileBytes("HighScores.dat", read));
    EXPECT_EQ(std::string("new"), std::string(read.begin(), read.end()));
}

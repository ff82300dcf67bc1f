// The write of a file the game replaces: the temporary file holds every new
// byte on the disk before it is renamed over the old file, and the rename is
// put on the disk too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"

namespace {
const char kIni[] = "; settings written by hand\n"
                    "[General]\r\n"
                    "  spaced   =   value with spaces   \r\n"
                    "quoted=\"  keep inner  \"\n"
                    "single='x'\n"
                    "mismatched=\"abc'\n"
                    "empty=\n"
                    "Dup=first\n"
                    "dup=second\n"
                    "letters=55zz\n"
                    "negative=-256\n"
                    "packed=4294967040\n"
                    "hex=0xFF\n"
                    "hexcase=0XfF\n"
                    "octal=0o17\n"
                    "binary=0b101\n"
                    "plus=+12\n"
                    "garbage=zz\n"
                    "wrapped=4294967297\n"
                    "toolong=000000000000000000000000000000123\n"
                    "quotednumber=\"42\"\n"
                    "cyrillic=\xcf\xf0\xe8\xe2\xe5\xf2\n"
                    "[general]\n"
                    "later=never read\n";

// The game names INI files by the current directory plus "\data\" and the name.
std::string GamePath(const char* name) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    return std::string(cwd) + "\\data\\" + name;
}
} // namespace

TEST(Win32Ini, ProfileStrings) {
    Win32TempDir dir;
    dir.Write("data/test.ini", kIni);
    const std::string file = GamePath("TEST.INI");
    const std::string missing = GamePath("missing.ini");

    struct Case {
        const char* name;
        const std::string* path;
        const char* section;
        const char* key;
        const char* defaultValue;
        DWORD size;
        const char* expect;
    };
    const Case cases[] = {
        {"missing file gives the default", &missing, "general", "spaced", "xxx", 255, "xxx"},
        {"missing section gives the default", &file, "nowhere", "spaced", "xxx", 255, "xxx"},
        {"missing key gives the default", &file, "general", "absent", "xxx", 255, "xxx"},
        {"names match in any case, blanks trimmed", &file, "GENERAL", "SPACED", "", 255, "value with spaces"},
        {"surrounding quotes removed", &file, "general", "quoted", "", 255, "  keep inner  "},
        {"single quotes removed", &file, "general", "single", "", 255, "x"},
        {"unmatched quotes kept", &file, "general", "mismatched", "", 255, "\"abc'"},
        {"empty value is not the default", &file, "general", "empty", "xxx", 255, ""},
        {"first of duplicate keys wins", &file, "general", "dup", "", 255, "first"},
        {"second section of a name is not read", &file, "general", "later", "xxx", 255, "xxx"},
        {"value cut to the buffer", &file, "general", "spaced", "", 6, "value"},
        {"one-byte buffer holds the terminator", &file, "general", "spaced", "", 1, ""},
        {"default cut to the buffer", &missing, "general", "spaced", "xxxx", 3, "xx"},
        {"default loses trailing blanks", &missing, "general", "spaced", "abc  ", 255, "abc"},
        {"null default is empty", &missing, "general", "spaced", nullptr, 255, ""},
        {"bytes pass unchanged", &file, "general", "cyrillic", "", 255, "\xcf\xf0\xe8\xe2\xe5\xf2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[256];
        std::memset(buffer, '#', sizeof buffer);
        DWORD copied =
            GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer, c.size, c.path->c_str());
        EXPECT_STREQ(c.expect, buffer);
        EXPECT_EQ(std::strlen(c.expect), copied);
        EXPECT_EQ('#', buffer[c.size]) << "wrote past the buffer";
    }
}

TEST(Win32Ini, ProfileIntegers) {
    Win32TempDir dir;
    dir.Write("data/test.ini", kIni);
    const std::string file = GamePath("test.ini");

    struct Case {
        const char* name;
        const char* path;
        const char* key;
        INT defaultValue;
        UINT expect;
    };
    const Case cases[] = {
        {"missing file gives the default's bits", "nothing.ini", "negative", -256, 0xFFFFFF00u},
        {"missing key gives the default", file.c_str(), "absent", 7, 7u},
        {"empty value gives the default", file.c_str(), "empty", 7, 7u},
        {"reading stops at the first non-digit", file.c_str(), "letters", 0, 55u},
        {"negative wraps to unsigned", file.c_str(), "negative", 0, 0xFFFFFF00u},
        {"decimal above 2^31 keeps its bits", file.c_str(), "packed", 0, 4294967040u},
        {"decimal above 2^32 wraps", file.c_str(), "wrapped", 0, 1u},
        {"0x prefix is hexadecimal", file.c_str(), "hex", 0, 255u},
        {"hex prefix and digits in any case", file.c_str(), "hexcase", 0, 255u},
        {"0o prefix is octal", file.c_str(), "octal", 0, 15u},
        {"0b prefix is binary", file.c_str(), "binary", 0, 5u},
        {"leading plus", file.c_str(), "plus", 0, 12u},
        {"no digits reads 0, not the default", file.c_str(), "garbage", 9, 0u},
        {"text reads 0", file.c_str(), "spaced", 9, 0u},
        {"only the first 29 characters count", file.c_str(), "toolong", 9, 0u},
        {"quotes removed before reading", file.c_str(), "quotednumber", 0, 42u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expect, GetPrivateProfileIntA("General", c.key, c.defaultValue, c.path));
    }
}

// The one-look read gives what the two profile calls give, and tells a key the
// file lacks from an empty one and a file it could not read from one it read.
TEST(Win32Ini, OneLookGivesWhatBothProfileCallsGive) {
    Win32TempDir dir;
    dir.Write("data/test.ini", kIni);
    const std::string file = GamePath("test.ini");
    const std::string missing = GamePath("missing.ini");
    struct Case {
        const std::string* path;
        const char* key;
        DWORD size;
        BOOL expectFileRead;
        BOOL expectFound;
    };
    const Case cases[] = {
        {&missing, "negative", 255, FALSE, FALSE}, {&file, "absent", 255, TRUE, FALSE},
        {&file, "empty", 255, TRUE, TRUE},         {&file, "negative", 255, TRUE, TRUE},
        {&file, "letters", 255, TRUE, TRUE},       {&file, "hexcase", 255, TRUE, TRUE},
        {&file, "toolong", 255, TRUE, TRUE},       {&file, "quotednumber", 255, TRUE, TRUE},
        {&file, "spaced", 6, TRUE, TRUE},          {&file, "garbage", 1, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of " + *c.path + ", buffer " + std::to_string(c.size));
        char expectText[256], text[256];
        std::memset(text, '#', sizeof text);
        const DWORD expectLength =
            GetPrivateProfileStringA("General", c.key, "", expectText, c.size, c.path->c_str());
        Win32_ProfileValue read = {2, 2, 12345};
        EXPECT_EQ(expectLength,
                  Win32_GetPrivateProfileValue("General", c.key, -9, text, c.size, &read, c.path->c_str()));
        EXPECT_STREQ(expectText, text);
        EXPECT_EQ('#', text[c.size]) << "wrote past the buffer";
        EXPECT_EQ(GetPrivateProfileIntA("General", c.key, -9, c.path->c_str()), read.number);
        EXPECT_EQ(c.expectFileRead, read.fileRead);
        EXPECT_EQ(c.expectFound, read.found);
    }
}

TEST(Win32Ini, ChangedFileIsReadAgain) {
    Win32TempDir dir;
    dir.Write("data/balls.ini", "[ball]\nradius_1=25\n");
    const std::string file = GamePath("balls.ini");
    EXPECT_EQ(25u, GetPrivateProfileIntA("ball", "radius_1", 0, file.c_str()));

    // Same size, new modification time.
    dir.Write("data/balls.ini", "[ball]\nradius_1=35\n");
    timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, "data/balls.ini", times, 0));
    EXPECT_EQ(35u, GetPrivateProfileIntA("ball", "radius_1", 0, file.c_str()));

    std::filesystem::remove(dir.root() / "data/balls.ini");
    EXPECT_EQ(4u, GetPrivateProfileIntA("ball", "radius_1", 4, file.c_str()));
}

// Files that change without a new size or second: each must be read anew.
TEST(Win32Ini, FileOfSameSizeAndSecondIsReadAgain) {
    struct Case {
        const char* name;
        bool replaced;   // another file renamed over the first, else written in place
        long secondNs;   // the nanoseconds of the second write's time
    };
    const Case cases[] = {
        {"written again later in the same second", false, 500000000},
        {"replaced by a file of the same size and time", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TempDir dir;
        const timespec first[2] = {{0, UTIME_OMIT}, {1000000, 0}};
        const timespec second[2] = {{0, UTIME_OMIT}, {1000000, c.secondNs}};
        dir.Write("data/laser.ini", "[laser]\nspeed=10\n");
        ASSERT_EQ(0, utimensat(AT_FDCWD, "data/laser.ini", first, 0));
        const std::string file = GamePath("laser.ini");
        EXPECT_EQ(10u, GetPrivateProfileIntA("laser", "speed", 0, file.c_str()));

        const char* written = c.replaced ? "data/laser.new" : "data/laser.ini";
        dir.Write(written, "[laser]\nspeed=20\n");
        ASSERT_EQ(0, utimensat(AT_FDCWD, written, second, 0));
        if (c.replaced) std::filesystem::rename(dir.root() / written, dir.root() / "data/laser.ini");
        EXPECT_EQ(20u, GetPrivateProfileIntA("laser", "speed", 0, file.c_str()));
    }
}

// Two scratch folders written within one tick of the file clock can leave
// files of the same relative name, size and time; a test reset forgets what
// the earlier one parsed.
TEST(Win32Ini, ResetForgetsParsedFiles) {
    const timespec sameTime[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    {
        Win32TempDir first;
        first.Write("data/menu.ini", "[main]\neditor=1\n");
        ASSERT_EQ(0, utimensat(AT_FDCWD, "data/menu.ini", sameTime, 0));
        EXPECT_EQ(1u, GetPrivateProfileIntA("main", "editor", 7, ".\\data\\menu.ini"));
    }
    Win32Test_Reset();
    Win32TempDir second;
    second.Write("data/menu.ini", "[main]\neditor=0\n");
    ASSERT_EQ(0, utimensat(AT_FDCWD, "data/menu.ini", sameTime, 0));
    EXPECT_EQ(0u, GetPrivateProfileIntA("main", "editor", 7, ".\\data\\menu.ini"));
}

// A file written again in place with its size and time put back looks
// unchanged from outside; once the reader forgot what it parsed, it reads
// the new text.
TEST(Win32Ini, ForgettingParsedFilesReadsThemAgain) {
    Win32TempDir dir;
    const timespec sameTime[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    dir.Write("data/audio.ini", "[sound]\nvolume=3\n");
    ASSERT_EQ(0, utimensat(AT_FDCWD, "data/audio.ini", sameTime, 0));
    EXPECT_EQ(3u, GetPrivateProfileIntA("sound", "volume", 0, ".\\data\\audio.ini"));
    dir.Write("data/audio.ini", "[sound]\nvolume=8\n");
    ASSERT_EQ(0, utimensat(AT_FDCWD, "data/audio.ini", sameTime, 0));
    Win32Test_ForgetIniFiles();
    EXPECT_EQ(8u, GetPrivateProfileIntA("sound", "volume", 0, ".\\data\\audio.ini"));
}

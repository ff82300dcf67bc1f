// Damaged settings files: each read gives what the profile call gives and
// says once, on standard error, which file is damaged and how.
#include <gtest/gtest.h>

#include <string>

#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "platform/win32.h"
#include "platform/win32_temp_dir.h"

namespace {
struct Read {
    UINT number;
    std::string errors;
};

Read ReadNumber(const char* key) {
    testing::internal::CaptureStderr();
    const UINT number = ReadSetting(DataIniPath("tuning.ini").c_str(), "s", key, 7);
    return {number, testing::internal::GetCapturedStderr()};
}
} // namespace

TEST(DataFaults, EachDamageOfASettingsFileIsSaidOnceInALineNamingTheFile) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
        const char* key;
        UINT expectNumber;
        const char* expectLine; // "" for silence
    };
    const Case cases[] = {
        {"a sound value", "[s]\nk=-256\n", "k", static_cast<UINT>(-256), ""},
        {"hexadecimal", "[s]\nk=0x1F\n", "k", 31u, ""},
        {"no file", nullptr, "k", 7u, "data/tuning.ini: missing; the defaults are used\n"},
        {"cut short", "[s]\nother=1\n", "k", 7u,
         "data/tuning.ini: cut short or damaged: [s] k is missing; the defaults are used\n"},
        {"no section", "[t]\nk=1\n", "k", 7u,
         "data/tuning.ini: cut short or damaged: [s] k is missing; the defaults are used\n"},
        {"empty value", "[s]\nk=\n", "k", 7u,
         "data/tuning.ini: cut short or damaged: [s] k has no value; the defaults are used\n"},
        {"text", "[s]\nk=abc\n", "k", 0u, "data/tuning.ini: [s] k=\"abc\" is no number; read as 0\n"},
        {"number and more", "[s]\nk=12z\n", "k", 12u, "data/tuning.ini: [s] k=\"12z\" is no number; read as 12\n"},
        {"random bytes", "[s]\nk=\x93\x01z\n", "k", 0u,
         "data/tuning.ini: [s] k=\"\\x93\\x01z\" is no number; read as 0\n"},
        {"bytes no reader would write", "[s]\nk=\x01\x02 absent \x02\x01\n", "k", 0u,
         "data/tuning.ini: [s] k=\"\\x01\\x02 absent \\x02\\x01\" is no number; read as 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetDataFaults();
        Win32TempDir dir;
        if (c.text) dir.Write("data/tuning.ini", c.text);
        const Read first = ReadNumber(c.key);
        EXPECT_EQ(c.expectNumber, first.number);
        EXPECT_EQ(c.expectLine, first.errors);
        const Read again = ReadNumber(c.key); // the effects read their files at every burst
        EXPECT_EQ(c.expectNumber, again.number);
        EXPECT_EQ("", again.errors);
    }
    ForgetDataFaults();
}

// Read together, the keys give what each gives read alone, and say the same
// lines in the same order.
TEST(DataFaults, KeysReadTogetherGiveAndSayWhatEachGivesAlone) {
    struct Case {
        const char* name;
        const char* text; // nullptr: no file
    };
    const Case cases[] = {
        {"a sound file", "[s]\na=1\nb=0x10\nc=-3\nd=4\n"},
        {"every damage", "[s]\na=12z\nb=\nd=q\n"},
        {"no section", "[t]\na=1\n"},
        {"no file", nullptr},
    };
    const char* names[] = {"a", "b", "c", "d"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TempDir dir;
        if (c.text) dir.Write("data/tuning.ini", c.text);
        const std::string path = DataIniPath("tuning.ini");
        ForgetDataFaults();
        testing::internal::CaptureStderr();
        UINT alone[4];
        for (int i = 0; i < 4; ++i)
            alone[i] = ReadSetting(path.c_str(), "s", names[i], 10 + i);
        const std::string aloneSaid = testing::internal::GetCapturedStderr();
        ForgetDataFaults();
        testing::internal::CaptureStderr();
        SettingKey keys[4];
        for (int i = 0; i < 4; ++i)
            keys[i] = {names[i], 10 + i, 99};
        ReadSettingGroup(path.c_str(), "s", keys, 4);
        EXPECT_EQ(aloneSaid, testing::internal::GetCapturedStderr());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(alone[i], keys[i].value) << names[i];
    }
    ForgetDataFaults();
}

TEST(DataFaults, TextsAndListsSayAMissingFileOrKeyAndKeepTheProfileResult) {
    ForgetDataFaults();
    Win32TempDir dir;
    dir.Write("data/texts.ini", "[s]\nk=Hello\n");
    const std::string path = DataIniPath("texts.ini");
    char text[16];
    testing::internal::CaptureStderr();
    ReadSettingText(path.c_str(), "s", "k", "xxx", text, sizeof text);
    EXPECT_STREQ("Hello", text);
    ReadSettingText(path.c_str(), "s", "gone", "xxx", text, sizeof text);
    EXPECT_STREQ("xxx", text);
    EXPECT_TRUE(CheckSettingsFile(path.c_str()));
    EXPECT_FALSE(CheckSettingsFile(DataIniPath("lists.ini").c_str()));
    EXPECT_EQ("data/texts.ini: cut short or damaged: [s] gone is missing; the defaults are used\n"
              "data/lists.ini: missing; the defaults are used\n",
              testing::internal::GetCapturedStderr());
    ForgetDataFaults();
}

TEST(DataFaults, ACountOutsideItsRangeGivesTheFallbackAndSaysSo) {
    struct Case {
        const char* value;
        int expect;
        const char* expectLine;
    };
    const Case cases[] = {
        {"0", 0, ""},
        {"1000", 1000, ""},
        {"1001", 20, "data/counts.ini: [s] number=1001 lies outside 0..1000; 20 is used\n"},
        {"43111", 20, "data/counts.ini: [s] number=43111 lies outside 0..1000; 20 is used\n"},
        {"-5", 20, "data/counts.ini: [s] number=-5 lies outside 0..1000; 20 is used\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ForgetDataFaults();
        Win32TempDir dir;
        dir.Write("data/counts.ini", std::string("[s]\nnumber=") + c.value + "\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expect, ReadSettingCount(DataIniPath("counts.ini").c_str(), "s", "number", 20, 1000));
        EXPECT_EQ(c.expectLine, testing::internal::GetCapturedStderr());
    }
    ForgetDataFaults();
}

TEST(DataFaults, ShownPathsUseSlashes) {
    EXPECT_EQ("graphics/models/blocks/block_1.x", ShownPath("graphics\\models\\\\blocks//block_1.x"));
    EXPECT_EQ("levels/episode_1/level_2.bbl", ShownPath("levels\\episode_1\\level_2.bbl"));
}

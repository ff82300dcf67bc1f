#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/game_texts.h"
#include "game/game_files.h"
#include "platform/win32_temp_dir.h"

namespace {
constexpr uint32_t ROW = 0xFFFFFFFF, END = 0xFFFFFFFE;
using Row = std::pair<std::string, std::string>; // name, score text

std::vector<uint32_t> RowWords(const std::string& name, int32_t score) {
    std::vector<uint32_t> w{ROW};
    for (unsigned char c : name)
        w.push_back(c);
    w.push_back(END);
    w.push_back(static_cast<uint32_t>(score));
    return w;
}

std::string Bytes(const std::vector<uint32_t>& words) {
    std::string s;
    for (uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            s.push_back(static_cast<char>(w >> shift));
    return s;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch folder and a table whose memory holds junk from an earlier read,
// so that a row the file does not set shows up.
class HighScores : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedEmptyName_, g_emptyName, sizeof savedEmptyName_);
        std::snprintf(g_emptyName, sizeof g_emptyName, "EMPTY");
        for (int r = 0; r < CGameFiles::ROWS; ++r) {
            std::snprintf(files.names[r], sizeof files.names[r], "stale%i", r);
            std::snprintf(files.scores[r], sizeof files.scores[r], "777");
        }
    }
    void TearDown() override { std::memcpy(g_emptyName, savedEmptyName_, sizeof savedEmptyName_); }

    void WriteTable(const std::vector<std::pair<std::string, int32_t>>& rows) {
        std::vector<uint32_t> words;
        for (const auto& [name, score] : rows) {
            const std::vector<uint32_t> w = RowWords(name, score);
            words.insert(words.end(), w.begin(), w.end());
        }
        dir.Write("HighScores.dat", Bytes(words));
    }
    std::vector<Row> Table() const {
        std::vector<Row> rows;
        for (int r = 0; r < CGameFiles::ROWS; ++r)
            rows.emplace_back(files.names[r], files.scores[r]);
        return rows;
    }

    Win32TempDir dir;
    CGameFiles files;

private:
    char savedEmptyName_[GAME_TEXT_SIZE];
};

// Ten rows named a..j scoring 900, 800, ... 0.
std::vector<std::pair<std::string, int32_t>> Descending() {
    std::vector<std::pair<std::string, int32_t>> rows;
    for (int r = 0; r < 10; ++r)
        rows.emplace_back(std::string(1, static_cast<char>('a' + r)), 900 - 100 * r);
    return rows;
}

std::vector<Row> Defaults(std::vector<Row> first) {
    while (first.size() < 10)
        first.emplace_back("EMPTY", "0");
    return first;
}
} // namespace

TEST_F(HighScores, ANewScoreTakesTheFirstLowerRow) {
    const auto descending = Descending();
    struct Case {
        const char* name;
        bool file;
        std::vector<std::pair<std::string, int32_t>> rows;
        uint32_t score;
        int expectIndex;
        std::vector<Row> expect;
    };
    const Case cases[] = {
        {"no file: any score becomes row 0", false, {}, 1500, 0, Defaults({{"", "1500"}})},
        {"no file and no score: the defaults", false, {}, 0, -1, Defaults({})},
        {"an equal score goes below",
         true,
         descending,
         800,
         2,
         {{"a", "900"},
          {"b", "800"},
          {"", "800"},
          {"c", "700"},
          {"d", "600"},
          {"e", "500"},
          {"f", "400"},
          {"g", "300"},
          {"h", "200"},
          {"i", "100"}}},
        {"beating only the last row",
         true,
         descending,
         1,
         9,
         {{"a", "900"},
          {"b", "800"},
          {"c", "700"},
          {"d", "600"},
          {"e", "500"},
          {"f", "400"},
          {"g", "300"},
          {"h", "200"},
          {"i", "100"},
          {"", "1"}}},
        {"a full table of equal scores keeps them", true,
         std::vector<std::pair<std::string, int32_t>>(10, {"x", 100}), 100, -1,
         std::vector<Row>(10, {"x", "100"})},
        {"0 never enters", true, {{"a", 5}}, 0, -1, Defaults({{"a", "5"}})},
        {"a negative score is never beaten (unsigned)",
         true,
         {{"neg", -5}, {"b", 100}},
         1000,
         1,
         Defaults({{"neg", "-5"}, {"", "1000"}, {"b", "100"}})},
        {"the missing rows are no target",
         true,
         {{"a", 500}, {"b", 400}},
         300,
         -1,
         Defaults({{"a", "500"}, {"b", "400"}})},
        {"a short table takes a score that beats a read row",
         true,
         {{"a", 500}, {"b", 400}},
         450,
         1,
         Defaults({{"a", "500"}, {"", "450"}, {"b", "400"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.root() / "HighScores.dat");
        if (c.file) WriteTable(c.rows);
        EXPECT_TRUE(files.ReadHighScores("HighScores.dat", c.score));
        EXPECT_EQ(c.expectIndex, files.insertIndex);
        EXPECT_EQ(c.expect, Table());
    }
}

TEST_F(HighScores, NamesAreWindows1251BytesBothWays) {
    const std::string russian = "\xC8\xE3\xF0\xEE\xEA\xFF"; // ends in byte 0xFF
    WriteTable({{russian, 42}});
    ASSERT_TRUE(files.ReadHighScores("HighScores.dat", 0));
    EXPECT_STREQ(russian.c_str(), files.names[0]);
    ASSERT_TRUE(files.WriteHighScores("HighScores.dat"));
    const std::string bytes = ReadAll(dir.root() / "HighScores.dat");
    EXPECT_EQ(Bytes(RowWords(russian, 42)), bytes.substr(0, 4 * 9)) << "0xFF is the word 255";

    // Name words with high bits set read as their low byte; a zero byte adds nothing.
    dir.Write("HighScores.dat", Bytes({ROW, 0xFFFFFF41, 0x80000042, 0x100, 0x43, END, 7}));
    ASSERT_TRUE(files.ReadHighScores("HighScores.dat", 0));
    EXPECT_STREQ("ABC", files.names[0]);
    EXPECT_STREQ("7", files.scores[0]);
}

TEST_F(HighScores, BrokenFilesStayWithinTheTable) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t score;
        int expectIndex;
        std::vector<Row> expect;
    };
    std::vector<uint32_t> eleven;
    for (int r = 0; r < 11; ++r) {
        const auto w = RowWords(std::string(1, static_cast<char>('a' + r)), 100 - r);
        eleven.insert(eleven.end(), w.begin(), w.end());
    }
    std::vector<Row> firstTen;
    for (int r = 0; r < 10; ++r)
        firstTen.emplace_back(std::string(1, static_cast<char>('a' + r)), std::to_string(100 - r));
    std::vector<uint32_t> longName{ROW};
    for (int i = 0; i < 150; ++i)
        longName.push_back('n');
    longName.insert(longName.end(), {END, 9});

    const Case cases[] = {
        {"empty file: the defaults, no row for a score", "", 50, -1, Defaults({})},
        {"cut inside a name: the row scores 0", Bytes({ROW, 'a', END, 5, ROW, 'b', 'c'}), 0, -1,
         Defaults({{"a", "5"}, {"bc", "0"}})},
        {"cut after the name's end", Bytes({ROW, 'a', END}), 0, -1, Defaults({{"a", "0"}})},
        {"a partial last word is left out", Bytes({ROW, 'a', END, 5}) + "\x01\x02", 0, -1,
         Defaults({{"a", "5"}})},
        {"words before the first row are ignored", Bytes({'z', END, 99, ROW, 'a', END, 5}), 0, -1,
         Defaults({{"a", "5"}})},
        {"an eleventh row is ignored", Bytes(eleven), 0, -1, firstTen},
        {"a long name keeps 99 characters", Bytes(longName), 0, -1, Defaults({{std::string(99, 'n'), "9"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("HighScores.dat", c.bytes);
        EXPECT_TRUE(files.ReadHighScores("HighScores.dat", c.score));
        EXPECT_EQ(c.expectIndex, files.insertIndex);
        EXPECT_EQ(c.expect, Table());
    }
}

TEST_F(HighScores, WritingReplacesTheFileWhole) {
    ASSERT_TRUE(files.ReadHighScores("HighScores.dat", 1500)); // no file yet
    std::snprintf(files.names[0], sizeof files.names[0], "ANNA");
    ASSERT_TRUE(files.WriteHighScores("HighScores.dat"));

    std::vector<uint32_t> expect = RowWords("ANNA", 1500);
    for (int r = 1; r < 10; ++r) {
        const auto w = RowWords("EMPTY", 0);
        expect.insert(expect.end(), w.begin(), w.end());
    }
    const std::string bytes = ReadAll(dir.root() / "HighScores.dat");
    EXPECT_EQ(Bytes(expect), bytes);
    EXPECT_EQ(4u * (30 + 4 + 9 * 5), bytes.size());
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "HighScores.dat.tmp"));

    CGameFiles again;
    ASSERT_TRUE(again.ReadHighScores("HighScores.dat", 0));
    EXPECT_STREQ("ANNA", again.names[0]);
    EXPECT_STREQ("1500", again.scores[0]);
}

// A score of -1 or -2 in the table would be written as a row start or a name
// end: it goes out as -3, and every row comes back.
TEST_F(HighScores, MarkerScoresAreWrittenAsTheHighestScoreTheFileHolds) {
    WriteTable(Descending());
    ASSERT_TRUE(files.ReadHighScores("HighScores.dat", 0xFFFFFFFF)); // a score of -1
    std::snprintf(files.names[0], sizeof files.names[0], "ANNA");
    std::snprintf(files.scores[4], sizeof files.scores[4], "-2");
    std::vector<Row> expect = Table();
    expect[0].second = expect[4].second = "-3";
    ASSERT_TRUE(files.WriteHighScores("HighScores.dat"));
    CGameFiles again;
    ASSERT_TRUE(again.ReadHighScores("HighScores.dat", 0));
    std::vector<Row> back;
    for (int r = 0; r < CGameFiles::ROWS; ++r)
        back.emplace_back(again.names[r], again.scores[r]);
    EXPECT_EQ(expect, back);
    EXPECT_EQ("i", back[9].first) << "no row was lost";
}

TEST_F(HighScores, AFailedWriteKeepsTheOldFile) {
    WriteTable({{"old", 10}});
    const std::string before = ReadAll(dir.root() / "HighScores.dat");
    dir.MakeDir("HighScores.dat.tmp"); // the temporary file cannot be made
    files.ReadHighScores("HighScores.dat", 20);
    EXPECT_FALSE(files.WriteHighScores("HighScores.dat"));
    EXPECT_EQ(before, ReadAll(dir.root() / "HighScores.dat"));
    EXPECT_STREQ("20", files.scores[0]) << "the table stays in memory";
}

// The INI files of the game folder: every key the game reads is there, in
// range, and the texts obey the rules the menus, pages and font rely on.

#include "data/game_data.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/font.h"

using gamedata::IniFile;
using gamedata::LoadIni;

namespace {

const char* const kAllFiles[] = {"levels.ini", "text.ini", "text_rus.ini", "menu.ini", "menu_rus.ini",
                                 "messages.ini", "messages_rus.ini", "audio.ini", "balls.ini",
                                 "bonuses.ini", "explosions.ini", "laser.ini", "rockets.ini"};

bool IsRussian(const std::string& file) { return file.find("_rus") != std::string::npos; }

std::string Item(int i) { return "item_" + std::to_string(i); }

// Counts item_1, item_2 ... up to the first one missing.
int CountItems(const IniFile& ini, const std::string& section)
{
    int n = 0;
    while (ini.Get(section, Item(n + 1))) ++n;
    return n;
}

} // namespace

TEST(IniFiles, WellFormedBytes)
{
    for (const char* name : kAllFiles) {
        SCOPED_TRACE(name);
        const std::string bytes = gamedata::ReadBytes(gamedata::GameDir() / "data" / name);
        ASSERT_FALSE(bytes.empty());
        const IniFile ini = gamedata::ParseIni(bytes);
        for (const std::string& p : ini.problems) ADD_FAILURE() << p;

        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
                ADD_FAILURE() << "bare LF at byte " << i;
                break;
            }
        ASSERT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "byte-order mark";

        // Windows-1251 only: ASCII, the Cyrillic block, Ё, ё and ©. A UTF-8
        // sequence would show up as bytes 0x80..0xBF.
        bool cyrillic = false;
        for (unsigned char c : bytes) {
            const bool ok = c < 0x80 || c >= 0xC0 || c == 0xA8 || c == 0xB8 || c == 0xA9;
            if (!ok) { ADD_FAILURE() << "byte 0x" << std::hex << int(c); break; }
            if (c >= 0xC0 || c == 0xA8 || c == 0xB8) cyrillic = true;
        }
        EXPECT_EQ(cyrillic, IsRussian(name));

        // "xxx" ends the game's numbered lists; a value must never be it.
        for (const auto& s : ini.sections)
            for (const auto& [k, v] : s.keys) EXPECT_NE(gamedata::Lower(v), "xxx") << s.name << "." << k;
    }
}

TEST(IniFiles, RussianTextsAreWindows1251)
{
    // "Загрузка..." and "Миномёт" as Windows-1251 bytes
    const std::string text = gamedata::ReadBytes(gamedata::GameDir() / "data" / "text_rus.ini");
    EXPECT_NE(text.find("item_1=\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0..."), std::string::npos);
    EXPECT_NE(text.find("\xCC\xE8\xED\xEE\xEC\xB8\xF2"), std::string::npos);
    EXPECT_NE(text.find("\xA9 2026"), std::string::npos);
    EXPECT_NE(gamedata::ReadBytes(gamedata::GameDir() / "data" / "text.ini").find("\xA9 2026"),
              std::string::npos);
}

TEST(IniFiles, NumbersPresentAndInRange)
{
    struct Case { const char* file; const char* section; const char* key; long long min, max; };
    // Ranges hold the couplings too: ball radii match the ball meshes, the
    // paddle matches its mesh, explosion values are never negative.
    const Case cases[] = {
        {"levels.ini", "language", "english", 0, 1},
        {"levels.ini", "general", "delay_after_level", 210, 1000},  // the countdown needs > 2 s
        {"levels.ini", "general", "delay_after_game", 100, 1000},
        {"balls.ini", "ball", "start_speed_1", 400, 1500},
        {"balls.ini", "ball", "inc_speed", 50, 400},
        {"balls.ini", "ball", "dec_speed", 50, 400},
        {"balls.ini", "ball", "max_speed", 1000, 3000},
        {"balls.ini", "ball", "min_speed", 100, 600},
        {"balls.ini", "ball", "radius_1", 25, 25},
        {"balls.ini", "ball", "radius_2", 35, 35},
        {"bonuses.ini", "options", "h_1", 30, 60},
        {"bonuses.ini", "options", "h_2", 15, 40},
        {"bonuses.ini", "options", "w_1", 30, 60},
        {"bonuses.ini", "options", "w_2", 40, 80},
        {"rockets.ini", "config", "height", 14, 14},
        {"rockets.ini", "config", "base_width", 120, 120},
        {"rockets.ini", "config", "delta_width", 10, 40},
        {"rockets.ini", "config", "max_width", 120, 300},
        {"rockets.ini", "config", "min_width", 20, 120},
        {"rockets.ini", "config", "change_speed", 1, 200},
        {"rockets.ini", "config", "delta_time", 100, 100},       // the help page says 10 s
        {"menu.ini", "main", "editor", 0, 1},
        {"menu_rus.ini", "main", "editor", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key);
        const auto v = LoadIni(c.file).Int(c.section, c.key);
        ASSERT_TRUE(v.has_value());
        EXPECT_GE(*v, c.min);
        EXPECT_LE(*v, c.max);
    }
}

TEST(IniFiles, BallAndPaddleLimitsAreOrdered)
{
    const IniFile balls = LoadIni("balls.ini"), rockets = LoadIni("rockets.ini");
    EXPECT_LE(*balls.Int("ball", "min_speed"), *balls.Int("ball", "start_speed_1"));
    EXPECT_LE(*balls.Int("ball", "start_speed_1"), *balls.Int("ball", "max_speed"));
    EXPECT_LE(*rockets.Int("config", "min_width"), *rockets.Int("config", "base_width"));
    EXPECT_LE(*rockets.Int("config", "base_width"), *rockets.Int("config", "max_width"));
}

TEST(IniFiles, TrailStyles)
{
    const IniFile balls = LoadIni("balls.ini");
    for (const char* s : {"trace", "trace_1", "trace_2", "trace_3"}) {
        SCOPED_TRACE(s);
        for (const char* k : {"number", "distance", "start_size", "end_size"}) {
            const auto v = balls.Int(s, k);
            ASSERT_TRUE(v) << k;
            EXPECT_GE(*v, 1) << k;
            EXPECT_LE(*v, 40) << k;
        }
        for (const char* k : {"start_color", "end_color"}) {
            const auto v = balls.Int(s, k);
            ASSERT_TRUE(v) << k;
            EXPECT_GE(*v, INT32_MIN) << k;
            EXPECT_LE(*v, INT32_MAX) << k;
        }
        // drawn additively: the head must be bright and opaque
        EXPECT_EQ(uint32_t(*balls.Int(s, "start_color")) >> 24, 0xFFu);
    }
}

TEST(IniFiles, ExplosionsNeverNegative)
{
    const IniFile ini = LoadIni("explosions.ini");
    const char* const bursts[] = {"explosion", "explosion_1", "explosion_2", "explosion_3", "explosion_4"};
    const char* const emitters[] = {"emitter", "emitter_1", "emitter_2", "emitter_3"};
    auto check = [&](const char* section, std::vector<const char*> keys) {
        SCOPED_TRACE(section);
        for (const char* k : keys) {
            const auto v = ini.Int(section, k);
            ASSERT_TRUE(v) << k;
            EXPECT_GE(*v, 0) << k;
            EXPECT_LE(*v, 1000) << k;
        }
        EXPECT_GE(*ini.Int(section, "number"), 1);
        EXPECT_LE(*ini.Int(section, "number"), 255);  // an emitter keeps the low 8 bits
        EXPECT_GE(*ini.Int(section, "time_live"), 1);
    };
    for (const char* s : bursts)
        check(s, {"number", "speed_1", "speed_2", "start_size", "end_size", "time_live", "gravity", "scale", "k_1", "k_2"});
    for (const char* s : emitters)
        check(s, {"number", "speed_1", "speed_2", "start_size", "end_size", "time_live", "time_generate",
                  "gravity", "k_1", "k_2"});
    // the paddle stays frozen for the ball's arrival effect less 0.3 s
    EXPECT_GT(*ini.Int("explosion_1", "time_live"), 3);
    for (const char* s : emitters) EXPECT_GE(*ini.Int(s, "time_generate"), 1) << s;
}

TEST(IniFiles, LaserShotsArriveInTime)
{
    const IniFile ini = LoadIni("laser.ini");
    // Targets lie up to about 260 units from a muzzle; a block shot has to
    // arrive before it expires or the towers stop firing.
    constexpr double kFarthestTarget = 260.0;
    for (const char* s : {"config", "config_1"}) {
        SCOPED_TRACE(s);
        for (const char* k : {"number", "speed", "distance", "start_size", "end_size", "time_live"}) {
            const auto v = ini.Int(s, k);
            ASSERT_TRUE(v) << k;
            EXPECT_GE(*v, 1) << k;
        }
        const double speed = *ini.Int(s, "speed") * 0.1;
        const double arrival = (kFarthestTarget + (*ini.Int(s, "number") - 1) * *ini.Int(s, "distance")) / speed;
        EXPECT_LT(arrival, *ini.Int(s, "time_live") * 0.1);
    }
    for (const char* k : {"start_color", "end_color"}) EXPECT_TRUE(ini.Int("config", k)) << k;
    for (const char* k : {"start_color", "end_color", "start_color_1", "end_color_1", "start_color_2", "end_color_2"})
        EXPECT_TRUE(ini.Int("config_1", k)) << k;
}

TEST(IniFiles, LevelFolders)
{
    const IniFile ini = LoadIni("levels.ini");
    EXPECT_EQ(ini.Get("general", "main_levels_directory"), "levels\\");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ini.Get("general", "directory_" + std::to_string(i)), "episode_" + std::to_string(i) + "\\");
    EXPECT_FALSE(ini.Get("general", "directory_6")) << "the episode menu has five items";
}

TEST(IniFiles, AudioLists)
{
    const IniFile ini = LoadIni("audio.ini");
    EXPECT_EQ(ini.Get("general", "musics_directory"), "music\\");
    EXPECT_EQ(ini.Get("general", "sounds_directory"), "sounds\\");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ini.Get("musics", "music_" + std::to_string(i)), "music_" + std::to_string(i) + ".mid");
    EXPECT_FALSE(ini.Get("musics", "music_6"));
    const char* const sounds[] = {
        "break", "paddle", "wall", "block_hit", "bonus_wider", "bonus_narrower", "bonus_faster",
        "bonus_slower", "bonus_ball_up", "bonus_ball_down", "bonus_reverse", "bonus_weapon", "bonus_life",
        "bonus_triple", "bonus_score", "bonus_death", "bonus_next", "bonus_towers", "missile", "shell",
        "bullet", "projectile_out", "laser", "block_land", "menu_select", "menu_move", "ball_ready",
        "level_start"};
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(ini.Get("sounds", "sound_" + std::to_string(i + 1)), std::string(sounds[i]) + ".wav");
    EXPECT_FALSE(ini.Get("sounds", "sound_29"));
}

// ---------------------------------------------------------------- texts

namespace {

// The bitmap font draws digits, letters, the blank, these signs and © only;
// Cyrillic letters come from the Russian picture.
bool FontHasGlyph(unsigned char c)
{
    if (std::isalnum(c) || c == ' ' || c == 0xA9) return true;
    if (c >= 0xC0 || c == 0xA8 || c == 0xB8) return true;
    return std::string("~`!@\"#$;%^:&?*()-_=+/\\[]{},.<>").find(char(c)) != std::string::npos;
}

void ExpectDrawable(const std::string& text, const std::string& where)
{
    for (unsigned char c : text)
        EXPECT_TRUE(FontHasGlyph(c)) << where << ": '" << char(c) << "' has no glyph in \"" << text << "\"";
}

size_t Length(const std::string& text) { return text.size(); } // one byte a character in Windows-1251

} // namespace

TEST(TextFiles, SectionsAndItems)
{
    const std::pair<const char*, int> sections[] = {{"load", 2}, {"high_scores", 1}, {"credits", 12}, {"info", 14},
                                                    {"bonuses", 21}, {"version", 8}, {"panel", 7}, {"save", 4},
                                                    {"errors", 2}};
    for (const char* file : {"text.ini", "text_rus.ini"}) {
        SCOPED_TRACE(file);
        const IniFile ini = LoadIni(file);
        EXPECT_EQ(ini.sections.size(), std::size(sections));
        for (const auto& [name, count] : sections) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(ini.Section(name));
            EXPECT_EQ(CountItems(ini, name), count);
            EXPECT_EQ(ini.Section(name)->keys.size(), size_t(count));
            for (int i = 1; i <= count; ++i) {
                const std::string v = *ini.Get(name, Item(i));
                EXPECT_FALSE(v.empty()) << Item(i);
                EXPECT_LE(Length(v), 254u) << Item(i);
                // the loading texts and the message boxes use the system's fonts
                if (std::string(name) != "load" && std::string(name) != "errors") ExpectDrawable(v, std::string(name) + "." + Item(i));
            }
        }
        // empty high-score rows are recognised by this exact word
        EXPECT_EQ(ini.Get("high_scores", "item_1"), "EMPTY");
        // prefixes joined directly to a number keep their trailing blank
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(ini.Get("panel", Item(i))->back(), ' ') << "panel." << Item(i);
        EXPECT_EQ(ini.Get("bonuses", "item_1")->back(), ' ');
        // room on screen: the corner text, the four control names before the
        // action column, the two help columns
        EXPECT_LE(Length(*ini.Get("version", "item_5")), 20u);
        for (int i = 4; i <= 7; ++i) EXPECT_LE(Length(*ini.Get("info", Item(i))), 22u) << "info." << Item(i);
        for (int i : {2, 3, 13, 14}) EXPECT_LE(Length(*ini.Get("info", Item(i))), 60u) << "info." << Item(i);
        for (int i = 2; i <= 11; ++i) EXPECT_LE(Length(*ini.Get("bonuses", Item(i))), 33u) << "bonuses." << Item(i);
        for (int i = 12; i <= 21; ++i) EXPECT_LE(Length(*ini.Get("bonuses", Item(i))), 35u) << "bonuses." << Item(i);
        for (int i : {3, 5, 7, 8}) EXPECT_LE(Length(*ini.Get("credits", Item(i))), 30u) << "credits." << Item(i);
        // the score bonus description carries no number: its value is the game's
        EXPECT_EQ(ini.Get("bonuses", "item_17")->find_first_of("0123456789"), std::string::npos);
    }
}

// ---------------------------------------------------------------- menus

namespace {

struct MenuText { std::string section, key; };

// The items in the order the menu tree creates them.
std::vector<MenuText> CreationOrder()
{
    std::vector<MenuText> order;
    auto add = [&](const char* section, int items) {
        order.push_back({section, "header"});
        for (int i = 1; i <= items; ++i) order.push_back({section, Item(i)});
    };
    add("main", 10);
    add("pads", 4);
    add("episodes", 6);
    add("load_game", 9);
    add("save_game", 9);
    add("options", 4);
    add("help", 2);
    add("high_scores", 1);
    add("credits", 1);
    add("info", 1);
    add("graphics", 5);
    add("audio", 3);
    add("controls", 3);
    add("exit", 2);
    return order;
}

} // namespace

TEST(MenuFiles, SectionsAndItems)
{
    const std::pair<const char*, int> sections[] = {
        {"main", 10}, {"pads", 4}, {"episodes", 6}, {"load_game", 9}, {"save_game", 9},
        {"options", 4}, {"help", 2}, {"high_scores", 1}, {"credits", 1}, {"info", 1},
        {"graphics", 5}, {"fullscreen", 2}, {"audio", 3}, {"controls", 3}, {"exit", 2}};
    for (const char* file : {"menu.ini", "menu_rus.ini"}) {
        SCOPED_TRACE(file);
        const IniFile ini = LoadIni(file);
        EXPECT_EQ(ini.sections.size(), std::size(sections));
        for (const auto& [name, count] : sections) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(ini.Section(name));
            EXPECT_EQ(CountItems(ini, name), count);
            EXPECT_LE(count, 12);
            const bool header = std::string(name) != "fullscreen";
            EXPECT_EQ(ini.Get(name, "header").has_value(), header);
            for (const auto& [k, v] : ini.Section(name)->keys) {
                if (k == "editor") continue;
                EXPECT_FALSE(v.empty()) << k;
                ExpectDrawable(v, std::string(name) + "." + k);
            }
        }
    }
}

TEST(MenuFiles, TextsLinkTheTree)
{
    for (const char* file : {"menu.ini", "menu_rus.ini"}) {
        SCOPED_TRACE(file);
        const IniFile ini = LoadIni(file);
        auto text = [&](const std::string& s, const std::string& k) { return ini.Get(s, k).value_or(""); };

        // An item that opens a menu is found again by its text: no item made
        // before it may carry the same text.
        const std::vector<MenuText> order = CreationOrder();
        const std::set<std::string> openers = {"main.item_1", "main.item_2", "main.item_3", "main.item_4",
                                               "main.item_5", "main.item_6", "main.item_7", "main.item_8",
                                               "pads.item_1", "options.item_1", "options.item_2",
                                               "options.item_3", "help.item_1"};
        for (size_t i = 0; i < order.size(); ++i) {
            if (!openers.count(order[i].section + "." + order[i].key)) continue;
            const std::string t = text(order[i].section, order[i].key);
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(text(order[j].section, order[j].key), t)
                    << order[i].section << "." << order[i].key << " repeats " << order[j].section << "."
                    << order[j].key;
        }

        // choices picked by their text must differ from each other
        auto distinct = [&](std::vector<MenuText> items) {
            std::set<std::string> seen;
            for (const MenuText& m : items)
                EXPECT_TRUE(seen.insert(text(m.section, m.key)).second) << m.section << "." << m.key;
        };
        distinct({{"pads", "item_1"}, {"pads", "item_2"}, {"pads", "item_3"}});
        distinct({{"episodes", "item_1"}, {"episodes", "item_2"}, {"episodes", "item_3"},
                  {"episodes", "item_4"}, {"episodes", "item_5"}});
        distinct({{"audio", "item_1"}, {"audio", "item_2"}, {"controls", "item_1"}, {"controls", "item_2"}});
        distinct({{"fullscreen", "item_1"}, {"fullscreen", "item_2"}});

        // slot items begin with their number; the save page finds its caption
        // row by the first load slot's text
        for (const char* page : {"load_game", "save_game"})
            for (int i = 1; i <= 8; ++i) {
                const std::string t = text(page, Item(i));
                EXPECT_EQ(std::atoi(t.c_str()), i) << page << "." << Item(i);
            }
        EXPECT_EQ(text("save_game", "item_1"), text("load_game", "item_1"));

        // room on the buttons and under the episode pictures
        for (const MenuText& m : order)
            if (m.key != "header" && m.section != "episodes") {
                EXPECT_LE(Length(text(m.section, m.key)), 14u) << m.section << "." << m.key;
            }
        for (int i = 1; i <= 5; ++i) EXPECT_LE(Length(text("episodes", Item(i))), 16u) << Item(i);
        for (int i = 1; i <= 3; ++i) EXPECT_LE(Length(text("pads", Item(i))), 12u) << Item(i);
    }
}

// A menu's title stands on a header plate as wide as the plate picture
// (200 pixels at 1024 x 768, scaled with the mode as the text is); the title
// keeps clear of the plate's rim on both sides.
TEST(MenuFiles, TitlesLeaveRoomOnTheirPlates)
{
    constexpr float kTitleScale = 0.46f; // every menu item's scale
    constexpr float kPlateWidth = 200.0f;
    constexpr float kRoomEachSide = 12.0f;
    for (const char* file : {"menu.ini", "menu_rus.ini"}) {
        SCOPED_TRACE(file);
        const IniFile ini = LoadIni(file);
        for (const auto& [name, section] : ini.sections) {
            const std::optional<std::string> title = ini.Get(name, "header");
            if (!title) continue;
            const float width = CFont::TextWidth(title->c_str(), !IsRussian(file)) * kTitleScale;
            EXPECT_LE(width, kPlateWidth - 2 * kRoomEachSide) << name << ": " << *title;
        }
    }
}

// ---------------------------------------------------------------- messages

TEST(MessageFiles, TextsAndTimings)
{
    for (const char* file : {"messages.ini", "messages_rus.ini"}) {
        SCOPED_TRACE(file);
        const IniFile ini = LoadIni(file);
        EXPECT_EQ(ini.sections.size(), 7u);
        for (const char* s : {"bonus_messages_config", "game_messages_config", "game_messages_config_1",
                              "game_messages_config_2", "game_messages_config_3"}) {
            SCOPED_TRACE(s);
            ASSERT_TRUE(ini.Section(s));
            EXPECT_EQ(ini.Section(s)->keys.size(), 3u);
            for (const char* k : {"time_live", "speed_create", "speed_destroy"}) {
                const auto v = ini.Int(s, k);
                ASSERT_TRUE(v) << k;
                EXPECT_GE(*v, 50) << k;
                EXPECT_LE(*v, 10000) << k;
            }
        }
        // the blinking "press a key" after game over must outlast the wait
        EXPECT_GE(*ini.Int("game_messages_config_3", "time_live"), 3000);

        ASSERT_TRUE(ini.Section("bonus_messages"));
        EXPECT_EQ(ini.Section("bonus_messages")->keys.size(), 21u);
        for (int i = 0; i <= 20; ++i) {
            const auto v = ini.Get("bonus_messages", "bonus_" + std::to_string(i));
            ASSERT_TRUE(v && !v->empty()) << "bonus_" << i;
            ExpectDrawable(*v, "bonus_" + std::to_string(i));
            EXPECT_LE(Length(*v), i == 0 ? 9u : 30u) << "bonus_" << i;
        }
        ASSERT_TRUE(ini.Section("game_messages"));
        EXPECT_EQ(ini.Section("game_messages")->keys.size(), 7u);
        const size_t limits[] = {9, 7, 14, 30, 14, 9, 30};
        for (int i = 0; i <= 6; ++i) {
            const auto v = ini.Get("game_messages", "message_" + std::to_string(i));
            ASSERT_TRUE(v && !v->empty()) << "message_" << i;
            ExpectDrawable(*v, "message_" + std::to_string(i));
            EXPECT_LE(Length(*v), limits[i]) << "message_" << i;
        }
    }
}

TEST(LanguageFiles, RussianMirrorsEnglish)
{
    for (const auto& [en, ru] : {std::pair{"text.ini", "text_rus.ini"}, std::pair{"menu.ini", "menu_rus.ini"},
                                 std::pair{"messages.ini", "messages_rus.ini"}}) {
        SCOPED_TRACE(en);
        const IniFile a = LoadIni(en), b = LoadIni(ru);
        ASSERT_EQ(a.sections.size(), b.sections.size());
        for (size_t i = 0; i < a.sections.size(); ++i) {
            EXPECT_EQ(a.sections[i].name, b.sections[i].name);
            ASSERT_EQ(a.sections[i].keys.size(), b.sections[i].keys.size()) << a.sections[i].name;
            for (size_t k = 0; k < a.sections[i].keys.size(); ++k)
                EXPECT_EQ(a.sections[i].keys[k].first, b.sections[i].keys[k].first) << a.sections[i].name;
        }
    }
}

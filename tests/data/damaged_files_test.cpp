// Every settings file of the shipped game folder, missing, cut in half or
// filled with random bytes, is named on standard error by the readers the
// game runs on it: a damaged install can be told from a fault of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/app_test_support.h"
#include "data/game_data.h"
#include "engine/data_faults.h"
#include "fuzz/fuzz_entries.h"
#include "platform/win32_temp_dir.h"

namespace {
enum Damage { MISSING, CUT_IN_HALF, RANDOM_BYTES };

std::string Damaged(const std::string& whole, Damage damage) {
    if (damage == CUT_IN_HALF) return whole.substr(0, whole.size() / 2);
    std::mt19937 random(7);
    std::string bytes(whole.size(), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The start-up's readers: levels.ini and the text file of its language.
std::string StartUpSays(const char* file, Damage damage) {
    Win32TempDir dir;
    const std::string levels = gamedata::ReadBytes(gamedata::GameDir() / "data" / "levels.ini");
    const bool russian = std::string(file) == "text_rus.ini";
    dir.Write("data/levels.ini", russian ? "[language]\nenglish=0\n" : levels);
    dir.Write(std::string("data/") + (russian ? "text_rus.ini" : "text.ini"),
              gamedata::ReadBytes(gamedata::GameDir() / "data" / (russian ? "text_rus.ini" : "text.ini")));
    std::filesystem::remove(dir.root() / "data" / file);
    if (damage != MISSING) dir.Write(std::string("data/") + file, Damaged(gamedata::ReadBytes(gamedata::GameDir() / "data" / file), damage));
    D3D9Test_SetBackend(D3D9_BACKEND_NULL);
    D3D9Test_ResetAdapter();
    Win32Test_CaptureMessageBoxes(true);
    testing::internal::CaptureStderr();
    if (g_app.EnumerateDisplayModes() == 0 && g_app.CreateDevice(nullptr) == 0) g_app.Init();
    const std::string said = testing::internal::GetCapturedStderr();
    g_app.Cleanup();
    if (g_messages.messages == nullptr) g_messages.messages = new CList; // as a new run has it
    Win32Test_TakeMessageBoxes();
    return said;
}

// The other files through the fuzz target's readers, which run each the way
// the game does (its first byte picks the file, in this order).
std::string ReadersSay(int selector, const char* file, Damage damage) {
    std::string input(1, static_cast<char>(selector));
    input += Damaged(gamedata::ReadBytes(gamedata::GameDir() / "data" / file), damage);
    Win32Test_CaptureMessageBoxes(true);
    testing::internal::CaptureStderr();
    FuzzIniSettings(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    const std::string said = testing::internal::GetCapturedStderr();
    Win32Test_TakeMessageBoxes();
    return said;
}
} // namespace

TEST(DamagedFiles, EverySettingsFileMissingCutOrRandomIsNamed) {
    const char* const startUp[] = {"levels.ini", "text.ini", "text_rus.ini"};
    const char* const others[] = {"rockets.ini",      "balls.ini", "bonuses.ini", "explosions.ini", "laser.ini",
                                  "messages.ini",     "messages_rus.ini", "menu.ini", "menu_rus.ini", "audio.ini"};
    const char* const damages[] = {"missing", "cut in half", "random bytes"};
    for (int d = MISSING; d <= RANDOM_BYTES; ++d) {
        const Damage damage = static_cast<Damage>(d);
        for (const char* file : startUp) {
            SCOPED_TRACE(std::string(file) + " " + damages[d]);
            ForgetDataFaults();
            const std::string said = StartUpSays(file, damage);
            EXPECT_NE(std::string::npos, said.find(std::string("data/") + file + ": ")) << said;
        }
        // The fuzz target always writes its file: a missing one is the
        // start-up's case above, through the same check.
        for (int i = 0; damage != MISSING && i < static_cast<int>(std::size(others)); ++i) {
            SCOPED_TRACE(std::string(others[i]) + " " + damages[d]);
            ForgetDataFaults();
            const std::string said = ReadersSay(i, others[i], damage);
            EXPECT_NE(std::string::npos, said.find(std::string("data/") + others[i] + ": ")) << said;
        }
    }
    ForgetDataFaults();
}

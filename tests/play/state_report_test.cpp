// The state log an outside driver reads: one line each time the game state,
// the menu page or the number of launched balls changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/state_report.h"
#include "game/game_flow.h"
#include "platform/dinput_testing.h"
#include "play/whole_game_fixture.h"

namespace {
using namespace play;

class StateReport : public WholeGameTest {
protected:
    void SetUp() override {
        WholeGameTest::SetUp();
        log_ =
            std::filesystem::temp_directory_path() / ("korvanel_state_" + std::to_string(getpid()) + ".log");
        std::filesystem::remove(log_);
    }
    void TearDown() override {
        unsetenv("KORVANEL_STATE_LOG");
        std::filesystem::remove(log_);
        WholeGameTest::TearDown();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::filesystem::path log_;
};
} // namespace

TEST_F(StateReport, ToldOncePerChangeOfStatePageAndLaunchedBalls) {
    setenv("KORVANEL_STATE_LOG", log_.c_str(), 1);
    g_app.g_gameState = STATE_MENU;
    Frames(3);
    g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 8)); // the Exit page
    Frames(3);
    g_menu->current = nullptr;
    g_freshGame = 1;
    StartLevel();
    for (int i = 0; i < 2000 && g_introPreset != 0; ++i)
        Frame();
    DInputTest_SetKey(DIK_SPACE, true);
    Frames(2);
    DInputTest_SetKey(DIK_SPACE, false);
    Frames(2);
    const std::vector<std::string> expected = {
        "state 2 page 0 balls 0",
        "state 2 page 14 balls 0",
        "state 1 page 0 balls 0",
        "state 1 page 0 balls 1",
    };
    EXPECT_EQ(expected, Lines());
}

// Test entry: every test runs headless unless the caller chose otherwise, and
// every test starts from a fresh process's view of the game.
#include <cstdlib>
#include <gtest/gtest.h>

#include "fresh_process.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KORVANEL_HEADLESS", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(NewFreshProcessListener());
    return RUN_ALL_TESTS();
}

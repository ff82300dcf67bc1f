// Test entry: every test runs headless unless the caller chose otherwise, and
// every test starts from a fresh process's view of the game.
#include <cstdlib>
#include <gtest/gtest.h>

#include "fresh_process.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("KORVANEL_HEADLESS", "1", 0);
    // Mesa's software renderer draws a frame's tiles on worker threads, and
    // on a busy machine a tile now and then comes back without some of its
    // draws, so two draws of one still scene differ. Drawn on the calling
    // thread, the same frame gives the same pixels every time.
    setenv("LP_NUM_THREADS", "0", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(NewFreshProcessListener());
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks here, while the threads of the GL driver and of SDL wait
    // idle, rather than at exit, when they end while the leak checker stops
    // every thread to scan it (the checker can give up on a thread that ends
    // under it). Whatever the globals still hold counts as reachable.
    __lsan_do_leak_check();
#endif
    return result;
}

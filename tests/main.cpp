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
    // Mesa's software renderer (llvmpipe, 22.3 here) draws a frame's 64 x 64
    // tiles on worker threads, and a read of the back buffer after Present
    // may not wait for them: the driver asks only the first queued frame it
    // finds using the back buffer, which can be the present's copy out of it,
    // and a copy only reads it. The read then returns tiles still black or half
    // drawn, more often on a busy machine. What the window shows is whole;
    // only the tests' read-back is hit. Drawn on the calling thread, each
    // frame is finished before anything reads it.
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

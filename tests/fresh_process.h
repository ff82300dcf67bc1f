#pragma once
// Every test sees the game and the platform as a freshly started test program
// does: after each test the global subsystems are torn down the way the game
// quits and built again, the program-wide values get their start values back
// and the platform's test hooks, clock, windows, input and current directory
// are put back. So no test leans on what an earlier one left behind, and the
// whole binary passes as one process in any order.
#include <gtest/gtest.h>

// Owned by gtest's listener list once appended.
testing::TestEventListener* NewFreshProcessListener();

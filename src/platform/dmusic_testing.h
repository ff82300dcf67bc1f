#pragma once
// Test hooks of the DirectMusic layer. Only tests include this.
#include <cstdint>

#include "platform/dmusic.h"

// How far a piece of music has played is counted in the sound the mixer has
// sent to the audio device. With this on it is counted on the timer instead
// (QueryPerformanceCounter), so a test on the virtual clock decides when a
// piece has ended. Off by default.
void DMusicTest_UseTimerForMusicClock(bool on);
// The time on the music clock that this many bytes of mixed sound make, for
// the audio device as it is open (0 while it is closed).
double DMusicTest_SecondsOfSound(uint64_t bytes);

// How many MIDI segments hold a synthesiser stream (each with its own copy of
// the sound font): at most the one playing or last played.
int DMusicTest_OpenMusicStreams();

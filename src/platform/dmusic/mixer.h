#pragma once
// Inside the platform only: the one SDL_mixer device every performance and
// segment shares, and the blocks of mixing channels the performances own.
#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/windef.h"

// Opens the mixer on first use (a MIDI sound font chosen first) and counts
// the users; the last release closes it. False when no audio device opens.
bool DMusic_AcquireMixer();
void DMusic_ReleaseMixer();

// Whether MIDI can sound at all: a sound font or Timidity's patches.
bool DMusic_MidiAvailable();

// A block of `count` channels for one performance, tagged with `tag` (a
// positive number); the first channel, or -1.
int DMusic_ReserveChannels(int count, int tag);
void DMusic_FreeChannels(int first, int count);

// The mixer volume (0..128) for a master volume in hundredths of a decibel.
// The curve is DirectMusic's (gain 10^(mB/2000)); 886 mB, the loudest the
// game asks for, is full volume, since the mixer cannot amplify.
int DMusic_MixerVolume(LONG mB);

// Seconds of sound the mixer has sent to the audio device since it opened:
// the clock music plays by. Tests may put it on the timer instead.
double DMusic_MusicClock();

// The performance whose segment owns the one music stream, or null.
void* DMusic_MusicOwner();
void DMusic_SetMusicOwner(void* performance, void* segment);
void* DMusic_MusicSegment();

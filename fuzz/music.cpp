// A piece of music the way the game's audio loads every track at start-up:
// the loader tells a standard MIDI file or an RMI file (its RIFF wrapper
// unwrapped) from the bytes and reads the MIDI file's length through its
// tracks and tempo changes. Bytes that are neither would go to the sound
// library's own decoders (WAV and the like), which are not the game's code:
// such inputs are left out.
#include <cstring>

#include "engine/music_manager.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr DWORD PERFORMANCE_CHANNELS = 64;

bool IsMusicFile(const uint8_t* data, size_t size) {
    return (size >= 4 && std::memcmp(data, "MThd", 4) == 0) ||
           (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0);
}
} // namespace

int FuzzMusic(const uint8_t* data, size_t size) {
    if (!IsMusicFile(data, size)) return 0;
    FuzzGameFolder folder;
    folder.Write("track.mid", data, size);
    CDXMusicManager manager;
    FuzzExpect(SUCCEEDED(manager.Initialize(nullptr, PERFORMANCE_CHANNELS, DMUS_APATH_DYNAMIC_STEREO)),
               "no audio on the dummy driver");
    CDXMusicSegment* segment = nullptr;
    if (SUCCEEDED(manager.CreateSegmentFromFile(&segment, "track.mid", TRUE, TRUE)))
        FuzzExpect(segment != nullptr, "a segment loaded as nothing");
    delete segment;
    return 0;
}

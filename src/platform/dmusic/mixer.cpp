#include "platform/dmusic/mixer.h"

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/dmusic_testing.h"
#include "platform/win32.h"

namespace {
struct Mixer {
    int users = 0;
    bool midi = false;
    std::vector<int> channelTag; // 0 = free
    void* musicOwner = nullptr;
    void* musicSegment = nullptr;
    int bytesPerSecond = 0;
    std::atomic<uint64_t> bytesMixed{0}; // counted on the audio thread
    bool timerClock = false;
};

// Never destroyed: a global object of the game may still free its channels
// while the process ends, after every static of ours would have gone.
Mixer& TheMixer() {
    static Mixer* const mixer = new Mixer;
    return *mixer;
}

bool FileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// General MIDI instruments, smallest and quickest to load first.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};
const char* const kTimidityConfig = "/etc/timidity/freepats.cfg";

// SDL_mixer plays MIDI through FluidSynth when it has a sound font and falls
// back on its own Timidity, which needs a patch set: offer both.
bool ChooseMidiInstruments() {
    bool found = false;
    for (const char* font : kSoundFonts) {
        if (FileExists(font)) {
            Mix_SetSoundFonts(font);
            found = true;
            break;
        }
    }
    if (FileExists(kTimidityConfig)) {
        Mix_SetTimidityCfg(kTimidityConfig);
        found = true;
    }
    return found;
}

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;

// Runs on the audio thread after each buffer is mixed.
void CountMixed(void*, Uint8*, int length) {
    TheMixer().bytesMixed.fetch_add(static_cast<uint64_t>(length), std::memory_order_relaxed);
}

int BytesPerSecond() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return 0;
    return frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

// Mixed bytes as time: every channel of every sample frame is in the count.
double SecondsOfSound(uint64_t bytes) {
    const int perSecond = TheMixer().bytesPerSecond;
    return perSecond > 0 ? static_cast<double>(bytes) / perSecond : 0.0;
}
} // namespace

bool DMusic_AcquireMixer() {
    Mixer& m = TheMixer();
    if (m.users > 0) {
        ++m.users;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Audio: %s\n", SDL_GetError());
        return false;
    }
    bool instruments = ChooseMidiInstruments();
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        std::fprintf(stderr, "Audio: %s\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m.midi = instruments && Mix_HasMusicDecoder("MIDI");
    if (!m.midi) std::fprintf(stderr, "Audio: no MIDI instruments installed, the music is silent\n");
    Mix_AllocateChannels(0);
    m.channelTag.clear();
    m.bytesPerSecond = BytesPerSecond();
    m.bytesMixed = 0;
    Mix_SetPostMix(CountMixed, nullptr);
    m.users = 1;
    return true;
}

void DMusic_ReleaseMixer() {
    Mixer& m = TheMixer();
    if (m.users == 0 || --m.users > 0) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.channelTag.clear();
    m.musicOwner = m.musicSegment = nullptr;
}

bool DMusic_MidiAvailable() {
    return TheMixer().midi;
}

int DMusic_ReserveChannels(int count, int tag) {
    Mixer& m = TheMixer();
    if (m.users == 0 || count <= 0 || tag <= 0) return -1;
    int size = static_cast<int>(m.channelTag.size());
    int first = -1;
    for (int start = 0, run = 0; start + run < size;) {
        if (m.channelTag[start + run] == 0) {
            if (++run == count) {
                first = start;
                break;
            }
        } else {
            start += run + 1;
            run = 0;
        }
    }
    if (first < 0) {
        first = size;
        m.channelTag.resize(size + count, 0);
        Mix_AllocateChannels(size + count);
    }
    for (int c = first; c < first + count; ++c)
        m.channelTag[c] = tag;
    Mix_GroupChannels(first, first + count - 1, tag);
    return first;
}

void DMusic_FreeChannels(int first, int count) {
    Mixer& m = TheMixer();
    if (first < 0 || first + count > static_cast<int>(m.channelTag.size())) return;
    for (int c = first; c < first + count; ++c) {
        Mix_HaltChannel(c);
        Mix_GroupChannel(c, -1);
        m.channelTag[c] = 0;
    }
}

int DMusic_MixerVolume(LONG mB) {
    constexpr double kLoudest = 886.0; // mB that maps to full volume
    double gain = std::pow(10.0, (static_cast<double>(mB) - kLoudest) / 2000.0);
    long volume = std::lround(MIX_MAX_VOLUME * gain);
    return volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : static_cast<int>(volume);
}

double DMusic_MusicClock() {
    const Mixer& m = TheMixer();
    if (m.timerClock) {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
    }
    return SecondsOfSound(m.bytesMixed.load(std::memory_order_relaxed));
}

double DMusicTest_SecondsOfSound(uint64_t bytes) {
    return SecondsOfSound(bytes);
}

void DMusicTest_UseTimerForMusicClock(bool on) {
    TheMixer().timerClock = on;
}

void* DMusic_MusicOwner() {
    return TheMixer().musicOwner;
}
void* DMusic_MusicSegment() {
    return TheMixer().musicSegment;
}

void DMusic_SetMusicOwner(void* performance, void* segment) {
    TheMixer().musicOwner = performance;
    TheMixer().musicSegment = segment;
}

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dmusic/mixer.h"
#include "platform/dmusic/objects.h"
#include "platform/dmusic_testing.h"

namespace {
int openStreams = 0;
// The segment whose synthesiser stream is open: the one playing or last played.
CDMusicSegment* streamHolder = nullptr;

bool HasTag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// A standard MIDI file starts with its 14-byte header chunk.
bool IsMidi(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 14 && HasTag(bytes, 0, "MThd");
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           uint32_t{bytes[at + 3]};
}

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// A file cut short still plays what it holds, but it is a damaged install:
// the player hears a sound or a song stop halfway, so it is said.
void SayIfCutShort(const std::string& name, bool cut) {
    if (cut) std::fprintf(stderr, "Audio: %s is cut short\n", name.c_str());
}

// Every chunk lies whole in the file and the tracks the header counts are there.
bool MidiCutShort(const std::vector<uint8_t>& smf) {
    const unsigned tracks = unsigned{smf[10]} << 8 | smf[11];
    unsigned found = 0;
    uint64_t at = 0;
    while (at + 8 <= smf.size()) {
        const uint64_t end = at + 8 + BigEndian32(smf, static_cast<size_t>(at + 4));
        if (end > smf.size()) return true;
        if (HasTag(smf, static_cast<size_t>(at), "MTrk")) ++found;
        at = end;
    }
    return found < tracks;
}

// A RIFF file counts its own bytes after the first eight.
bool WaveCutShort(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE") &&
           uint64_t{LittleEndian32(bytes, 4)} + 8 > bytes.size();
}
} // namespace

CDMusicSegment::CDMusicSegment() {
    DMusic_AcquireMixer();
}

CDMusicSegment::~CDMusicSegment() {
    if (DMusic_MusicSegment() == this) {
        Mix_HaltMusic();
        DMusic_SetMusicOwner(nullptr, nullptr);
    }
    if (chunk_) Mix_FreeChunk(chunk_); // halts the channels playing it
    CloseMusic();
    DMusic_ReleaseMixer();
}

CDMusicSegment* CDMusicSegment::FromFile(const std::vector<uint8_t>& bytes, const std::string& name) {
    CDMusicSegment* segment = new CDMusicSegment;
    std::vector<uint8_t> smf;
    if (DMusic_UnwrapRmi(bytes, smf) || IsMidi(bytes)) {
        segment->isMusic_ = true;
        segment->midi_ = smf.empty() ? bytes : std::move(smf);
        if (!IsMidi(segment->midi_)) {
            std::fprintf(stderr, "Audio: %s holds no standard MIDI file\n", name.c_str());
            segment->Release();
            return nullptr;
        }
        SayIfCutShort(name, MidiCutShort(segment->midi_));
        segment->length_ = DMusic_MidiLength(segment->midi_);
        segment->name_ = name;
        return segment;
    }
    SayIfCutShort(name, WaveCutShort(bytes));
    // The chunk is decoded whole, so the reader is ours to close: SDL_mixer
    // leaves it open when it does not recognise the data, even when asked to
    // close it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    segment->chunk_ = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!segment->chunk_) {
        std::fprintf(stderr, "Audio: %s: %s\n", name.c_str(), Mix_GetError());
        segment->Release();
        return nullptr;
    }
    return segment;
}

Mix_Music* CDMusicSegment::OpenMusic() {
    if (music_ || musicFailed_ || !isMusic_ || !DMusic_MidiAvailable()) return music_;
    if (streamHolder && streamHolder != this) streamHolder->CloseMusic();
    SDL_RWops* rw = SDL_RWFromConstMem(midi_.data(), static_cast<int>(midi_.size()));
    music_ = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (music_) {
        ++openStreams;
        streamHolder = this;
    }
    if (!music_) {
        musicFailed_ = true;
        std::fprintf(stderr, "Audio: %s: %s (silent)\n", name_.c_str(), Mix_GetError());
    }
    return music_;
}

void CDMusicSegment::CloseMusic() {
    if (!music_) return;
    if (DMusic_MusicSegment() == this) {
        Mix_HaltMusic();
        DMusic_SetMusicOwner(nullptr, nullptr);
    }
    Mix_FreeMusic(music_);
    music_ = nullptr;
    --openStreams;
    if (streamHolder == this) streamHolder = nullptr;
}

int DMusicTest_OpenMusicStreams() {
    return openStreams;
}

// The only parameter the game sets marks a file as standard MIDI, which the
// loader has already told from its contents.
HRESULT CDMusicSegment::SetParam(REFGUID type, DWORD, DWORD, MUSIC_TIME, void*) {
    return type == GUID_StandardMIDIFile ? S_OK : E_NOTIMPL;
}

HRESULT CDMusicSegment::SetRepeats(DWORD repeats) {
    repeats_ = repeats;
    return S_OK;
}

// The instruments are the sound font's, loaded with the mixer.
HRESULT CDMusicSegment::Download(IUnknown* target) {
    return target ? S_OK : E_POINTER;
}
HRESULT CDMusicSegment::Unload(IUnknown* target) {
    return target ? S_OK : E_POINTER;
}

int CDMusicSegment::MixLoops(bool forMusic) const {
    if (repeats_ == DMUS_SEG_REPEAT_INFINITE) return -1;
    int repeats = repeats_ > 1000000 ? 1000000 : static_cast<int>(repeats_);
    // Chunks take the number of extra plays, music the number of plays.
    return forMusic ? repeats + 1 : repeats;
}

// The game folder's sounds and music: every file the sound and music lists
// name is there, is well formed and is pleasant to play back.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

uint32_t Le32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t Be32(const Bytes& b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
uint16_t Be16(const Bytes& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
bool Tag(const Bytes& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

// ---------------------------------------------------------------------------
// WAV

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Parses a RIFF/WAVE file, walking every chunk; returns an error text or
// nothing on success.
std::optional<std::string> ParseWav(const Bytes& b, Wav& wav) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return "not a RIFF/WAVE file";
    if (Le32(b, 4) != b.size() - 8) return "RIFF size " + std::to_string(Le32(b, 4)) + " for " + std::to_string(b.size()) + " bytes";
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at < b.size()) {
        if (at + 8 > b.size()) return "truncated chunk header";
        uint32_t size = Le32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size()) return "chunk runs past the end of the file";
        if (Tag(b, at, "fmt ")) {
            if (size < 16) return "fmt chunk too small";
            if (Le16(b, body) != 1) return "not PCM";
            wav.channels = Le16(b, body + 2);
            wav.rate = static_cast<int>(Le32(b, body + 4));
            wav.bits = Le16(b, body + 14);
            if (Le32(b, body + 8) != static_cast<uint32_t>(wav.rate * wav.channels * wav.bits / 8)) return "byte rate";
            if (Le16(b, body + 12) != wav.channels * wav.bits / 8) return "block align";
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) return "data before fmt";
            if (size % 2 != 0) return "odd data size";
            for (size_t i = 0; i < size; i += 2) wav.samples.push_back(static_cast<int16_t>(Le16(b, body + i)));
            haveData = true;
        }
        at = body + size + (size & 1);   // chunks are padded to even sizes
    }
    if (at != b.size()) return "trailing bytes";
    if (!haveFormat || !haveData) return "missing fmt or data chunk";
    return std::nullopt;
}

struct SoundCase {
    const char* file;
    double shortest, longest;            // seconds
};

// The sound list in id order (sound_1 is id 0, the block-break sound, heard
// all the time, so it must stay short).
const SoundCase kSounds[] = {
    {"break.wav", 0.05, 0.3},          {"paddle.wav", 0.05, 1.5},         {"wall.wav", 0.05, 1.5},
    {"block_hit.wav", 0.05, 1.5},      {"bonus_wider.wav", 0.05, 1.5},    {"bonus_narrower.wav", 0.05, 1.5},
    {"bonus_faster.wav", 0.05, 1.5},   {"bonus_slower.wav", 0.05, 1.5},   {"bonus_ball_up.wav", 0.05, 1.5},
    {"bonus_ball_down.wav", 0.05, 1.5}, {"bonus_reverse.wav", 0.05, 1.5}, {"bonus_weapon.wav", 0.05, 1.5},
    {"bonus_life.wav", 0.05, 1.5},     {"bonus_triple.wav", 0.05, 1.5},   {"bonus_score.wav", 0.05, 1.5},
    {"bonus_death.wav", 0.05, 1.5},    {"bonus_next.wav", 0.05, 1.5},     {"bonus_towers.wav", 0.05, 1.5},
    {"missile.wav", 0.05, 1.5},        {"shell.wav", 0.05, 1.5},          {"bullet.wav", 0.05, 1.5},
    {"projectile_out.wav", 0.05, 1.5}, {"laser.wav", 0.05, 1.5},          {"block_land.wav", 0.05, 1.5},
    {"menu_select.wav", 0.05, 1.5},    {"menu_move.wav", 0.05, 1.5},      {"ball_ready.wav", 0.05, 1.5},
    {"level_start.wav", 1.0, 2.0},
};

const fs::path kGame = KORVANEL_GAME_DIR;

TEST(GameSounds, EveryListedSoundIsCleanMonoPcm) {
    ASSERT_EQ(28u, std::size(kSounds));
    // The game's master gain lifts sounds by about 2.3 dB at the default
    // volume: peaks must leave room for it, and nothing may start or stop
    // on a jump (a click).
    const int kCeiling = static_cast<int>(32767 * std::pow(10.0, -3.0 / 20.0));
    const int kFloor = static_cast<int>(32767 * std::pow(10.0, -24.0 / 20.0));
    constexpr int kNearZero = 64;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        Wav wav;
        auto error = ParseWav(ReadBytes(kGame / "sounds" / c.file), wav);
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(1, wav.channels);
        EXPECT_EQ(16, wav.bits);
        EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
        ASSERT_GT(wav.rate, 0);
        double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GE(seconds, c.shortest);
        EXPECT_LE(seconds, c.longest);
        ASSERT_FALSE(wav.samples.empty());
        int peak = 0;
        for (int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak, kCeiling);
        EXPECT_GE(peak, kFloor) << "too quiet to hear";
        EXPECT_LE(std::abs(wav.samples.front()), kNearZero);
        EXPECT_LE(std::abs(wav.samples.back()), kNearZero);
        // The fade: the first and last millisecond stay well below the peak.
        size_t ms = static_cast<size_t>(wav.rate / 1000);
        for (size_t i = 0; i < ms / 4; ++i) {
            EXPECT_LE(std::abs(wav.samples[i]), peak / 4) << "sample " << i;
            EXPECT_LE(std::abs(wav.samples[wav.samples.size() - 1 - i]), peak / 4) << "sample from end " << i;
        }
    }
}

TEST(GameSounds, EverySoundIsDifferent) {
    std::map<std::string, std::string> seen;
    for (const SoundCase& c : kSounds) {
        Bytes bytes = ReadBytes(kGame / "sounds" / c.file);
        auto [it, fresh] = seen.emplace(std::string(bytes.begin(), bytes.end()), c.file);
        EXPECT_TRUE(fresh) << c.file << " is the same as " << it->second;
    }
}

TEST(WavReader, RejectsBrokenFiles) {
    // A well-formed file of two samples, then damaged copies of it.
    Bytes good = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                  1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,
                  'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
    Wav wav;
    ASSERT_FALSE(ParseWav(good, wav));
    EXPECT_EQ(2u, wav.samples.size());
    struct Case { const char* name; size_t at; uint8_t value; };
    const Case cases[] = {
        {"RIFF size off by two", 4, 38},
        {"data longer than the file", 40, 8},
        {"byte rate not twice the sample rate", 30, 0x02},
        {"not PCM", 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        bad[c.at] = c.value;
        Wav w;
        EXPECT_TRUE(ParseWav(bad, w));
    }
    Bytes truncated(good.begin(), good.end() - 2);
    Wav w;
    EXPECT_TRUE(ParseWav(truncated, w)) << "truncated";
}

// ---------------------------------------------------------------------------
// MIDI

struct MidiSummary {
    int format = 0, tracks = 0, division = 0;
    double seconds = 0.0;
    std::set<int> channelsWithNotes, channelsWithProgram;
    int notes = 0;
    bool tempoAtStart = false;
};

std::optional<std::string> ParseMidi(const Bytes& b, MidiSummary& out) {
    if (b.size() < 14 || !Tag(b, 0, "MThd") || Be32(b, 4) != 6) return "no MThd header of length 6";
    out.format = Be16(b, 8);
    out.tracks = Be16(b, 10);
    out.division = Be16(b, 12);
    if (out.division & 0x8000) return "SMPTE division";
    if (out.division == 0) return "zero division";
    std::map<uint32_t, uint32_t> tempi;  // tick -> microseconds per quarter
    uint32_t lastTick = 0;
    size_t at = 14;
    for (int t = 0; t < out.tracks; ++t) {
        if (!Tag(b, at, "MTrk") || at + 8 > b.size()) return "track " + std::to_string(t) + ": no MTrk";
        size_t end = at + 8 + Be32(b, at + 4);
        if (end > b.size()) return "track " + std::to_string(t) + ": chunk runs past the end";
        size_t p = at + 8;
        auto varLen = [&](uint32_t& v) {
            v = 0;
            for (int n = 0; n < 4; ++n) {
                if (p >= end) return false;
                uint8_t c = b[p++];
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80)) return true;
            }
            return false;
        };
        std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> open note-ons
        uint32_t tick = 0;
        uint8_t running = 0;
        bool ended = false;
        while (p < end) {
            if (ended) return "events after End of Track";
            uint32_t delta;
            if (!varLen(delta)) return "bad delta time";
            tick += delta;
            if (p >= end) return "event missing";
            uint8_t status = b[p];
            if (status == 0xFF) {
                if (p + 2 > end) return "truncated meta event";
                uint8_t type = b[p + 1];
                p += 2;
                uint32_t length;
                if (!varLen(length) || p + length > end) return "bad meta length";
                if (type == 0x51) {
                    if (length != 3) return "tempo of wrong length";
                    tempi[tick] = (b[p] << 16) | (b[p + 1] << 8) | b[p + 2];
                    if (tick == 0) out.tempoAtStart = true;
                }
                if (type == 0x2F) ended = true;
                p += length;
                running = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                ++p;
                uint32_t length;
                if (!varLen(length) || p + length > end) return "bad sysex length";
                p += length;
                running = 0;
                continue;
            }
            if (status & 0x80) {
                running = status;
                ++p;
            } else if (running == 0) {
                return "data byte without running status";
            }
            int kind = running & 0xF0, channel = running & 0x0F;
            int size = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (p + size > end) return "truncated channel event";
            for (int i = 0; i < size; ++i)
                if (b[p + i] & 0x80) return "status byte inside a channel event";
            int key = b[p], velocity = size > 1 ? b[p + 1] : 0;
            p += size;
            if (kind == 0x90 && velocity > 0) {
                ++sounding[{channel, key}];
                out.channelsWithNotes.insert(channel);
                ++out.notes;
            } else if (kind == 0x80 || kind == 0x90) {
                if (sounding[{channel, key}] == 0) return "note-off without a note-on";
                --sounding[{channel, key}];
            } else if (kind == 0xC0) {
                out.channelsWithProgram.insert(channel);
            }
        }
        if (!ended) return "track " + std::to_string(t) + " has no End of Track";
        for (const auto& [note, open] : sounding)
            if (open != 0) return "note " + std::to_string(note.second) + " on channel " + std::to_string(note.first) + " still sounds at End of Track";
        lastTick = std::max(lastTick, tick);
        at = end;
    }
    if (at != b.size()) return "bytes after the last track";
    // Playing time through the tempo map (120 per minute until the first tempo).
    double seconds = 0.0;
    uint32_t from = 0, micros = 500000;
    for (const auto& [tempoTick, tempo] : tempi) {
        if (tempoTick > lastTick) break;
        seconds += static_cast<double>(tempoTick - from) * micros / out.division / 1e6;
        from = tempoTick;
        micros = tempo;
    }
    seconds += static_cast<double>(lastTick - from) * micros / out.division / 1e6;
    out.seconds = seconds;
    return std::nullopt;
}

TEST(GameMusic, EveryTrackIsAWholeGeneralMidiSong) {
    constexpr int kDrumChannel = 9;      // channel 10 counted from one
    for (int n = 1; n <= 5; ++n) {
        const std::string file = "music_" + std::to_string(n) + ".mid";
        SCOPED_TRACE(file);
        MidiSummary song;
        auto error = ParseMidi(ReadBytes(kGame / "music" / file), song);
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(1, song.format);
        EXPECT_GE(song.tracks, 4) << "melody, harmony, bass and drums";
        EXPECT_TRUE(song.tempoAtStart);
        EXPECT_GE(song.seconds, 60.0);
        EXPECT_LE(song.seconds, 180.0);
        EXPECT_GE(song.notes, 500);
        EXPECT_TRUE(song.channelsWithNotes.count(kDrumChannel)) << "no drums";
        EXPECT_GE(song.channelsWithNotes.size(), 4u);
        for (int channel : song.channelsWithNotes)
            if (channel != kDrumChannel) {
                EXPECT_TRUE(song.channelsWithProgram.count(channel)) << "channel " << channel << " has no instrument";
            }
    }
}

TEST(MidiReader, FollowsRunningStatusAndCatchesHangingNotes) {
    // Format 0, 96 ticks a quarter, tempo 1 s a quarter; two notes written
    // with running status, the second ended by a note-on of velocity 0.
    auto song = [](const Bytes& events) {
        Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                   static_cast<uint8_t>(events.size())};
        for (uint8_t e : events) b.push_back(e);
        return b;
    };
    const Bytes whole = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,
                         0x00, 0x90, 60, 100, 0x00, 64, 90, 0x60, 60, 0, 0x00, 0x80, 64, 0, 0x81, 0x40, 0xFF, 0x2F, 0x00};
    MidiSummary summary;
    auto error = ParseMidi(song(whole), summary);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(2, summary.notes);
    EXPECT_DOUBLE_EQ(3.0, summary.seconds);   // 96 + 192 ticks at one second a quarter

    struct Case { const char* name; Bytes events; };
    const Case cases[] = {
        {"note never ended", {0x00, 0x90, 60, 100, 0x60, 0xFF, 0x2F, 0x00}},
        {"ended twice", {0x00, 0x90, 60, 100, 0x10, 60, 0, 0x10, 60, 0, 0x00, 0xFF, 0x2F, 0x00}},
        {"no End of Track", {0x00, 0x90, 60, 100, 0x10, 60, 0}},
        {"data before any status", {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiSummary s;
        EXPECT_TRUE(ParseMidi(song(c.events), s));
    }
}

// ---------------------------------------------------------------------------
// The generators give the same bytes on every run.

TEST(AudioGenerators, RunTwiceGiveTheSameFiles) {
    struct Case { const char* tool; const char* folder; size_t files; };
    const Case cases[] = {{"korvanel_make_sounds", "sounds", 28}, {"korvanel_make_music", "music", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // The temporary folder is shared with every other run on the machine.
        const fs::path out = fs::path(testing::TempDir()) /
                             ("korvanel_again_" + std::string(c.folder) + "_" + std::to_string(getpid()));
        fs::remove_all(out);
        const fs::path tool = fs::path(KORVANEL_BINARY_DIR) / "tools" / c.tool;
        std::string command;
        for (const std::string& word : {tool.string(), out.string()}) {
            command += command.empty() ? "'" : " '";
            command += word;
            command += "'";
        }
        ASSERT_EQ(0, std::system(command.c_str()));
        size_t compared = 0;
        for (const auto& entry : fs::directory_iterator(out)) {
            const fs::path built = kGame / c.folder / entry.path().filename();
            ASSERT_TRUE(fs::exists(built)) << built;
            EXPECT_EQ(ReadBytes(built), ReadBytes(entry.path())) << entry.path().filename();
            ++compared;
        }
        EXPECT_EQ(c.files, compared);
        fs::remove_all(out);
    }
}
}  // namespace

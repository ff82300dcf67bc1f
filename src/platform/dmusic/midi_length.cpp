// How long a standard MIDI file plays: the time of the last event of its
// longest track, through every tempo change of the file.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/dmusic/objects.h"

namespace {
constexpr uint32_t kDefaultTempo = 500000; // microseconds a quarter note: 120 bpm
constexpr size_t kMostTracks = 65535;

uint32_t ReadBE(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Reads the events of one track body: its length in ticks and its tempo
// changes (tick -> microseconds a quarter). False when the track is damaged.
class TrackReader {
public:
    TrackReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool Read(uint64_t& ticks, std::multimap<uint64_t, uint32_t>& tempos) {
        uint64_t now = 0;
        uint8_t running = 0;
        while (p_ < end_) {
            uint32_t delta = 0;
            if (!Number(delta)) return false;
            now += delta;
            if (p_ >= end_) return false;
            uint8_t status = *p_;
            if (status & 0x80) {
                ++p_;
            } else if (running) {
                status = running; // running status: the data byte is the first of the event
            } else {
                return false;
            }
            if (status == 0xFF) {
                if (p_ >= end_) return false;
                uint8_t type = *p_++;
                uint32_t length = 0;
                if (!Number(length) || length > size_t(end_ - p_)) return false;
                if (type == 0x51 && length == 3) tempos.emplace(now, ReadBE(p_, 3));
                p_ += length;
                if (type == 0x2F) break; // end of track
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t length = 0;
                if (!Number(length) || length > size_t(end_ - p_)) return false;
                p_ += length;
                running = 0;
            } else if (status >= 0xF0) {
                return false; // no other system message belongs in a file
            } else {
                running = status;
                size_t data = (status & 0xE0) == 0xC0 ? 1 : 2; // program and pressure take one byte
                if (data > size_t(end_ - p_)) return false;
                p_ += data;
            }
        }
        ticks = now;
        return true;
    }

private:
    // A variable-length quantity: at most four bytes, seven bits each.
    bool Number(uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ >= end_) return false;
            uint8_t b = *p_++;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    const uint8_t* p_;
    const uint8_t* end_;
};
} // namespace

double DMusic_MidiLength(const std::vector<uint8_t>& smf) {
    if (smf.size() < 14 || std::memcmp(smf.data(), "MThd", 4) != 0) return -1;
    const uint32_t headerSize = ReadBE(smf.data() + 4, 4);
    if (headerSize < 6 || headerSize > smf.size() - 8) return -1;
    const uint32_t tracks = ReadBE(smf.data() + 10, 2);
    const uint32_t division = ReadBE(smf.data() + 12, 2);
    if (division == 0) return -1;

    uint64_t longest = 0;
    std::multimap<uint64_t, uint32_t> tempos;
    size_t at = 8 + size_t(headerSize);
    for (uint32_t read = 0; read < tracks && read < kMostTracks && at + 8 <= smf.size();) {
        const uint32_t size = ReadBE(smf.data() + at + 4, 4);
        if (size > smf.size() - at - 8) return -1;
        if (std::memcmp(smf.data() + at, "MTrk", 4) == 0) { // other chunks are skipped
            uint64_t ticks = 0;
            if (!TrackReader(smf.data() + at + 8, size).Read(ticks, tempos)) return -1;
            longest = std::max(longest, ticks);
            ++read;
        }
        at += 8 + size_t(size);
    }

    // Time code division: frames a second times ticks a frame, no tempo.
    if (division & 0x8000) {
        const int frames = -static_cast<int8_t>(division >> 8);
        const int perFrame = static_cast<int>(division & 0xFF);
        const double rate = (frames == 29 ? 29.97 : frames) * perFrame;
        return rate > 0 ? static_cast<double>(longest) / rate : -1;
    }
    double seconds = 0;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    for (const auto& [changeAt, next] : tempos) {
        if (changeAt >= longest) break;
        seconds += static_cast<double>(changeAt - tick) * tempo / (1e6 * division);
        tick = changeAt;
        tempo = next;
    }
    return seconds + static_cast<double>(longest - tick) * tempo / (1e6 * division);
}

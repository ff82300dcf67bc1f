#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/music_manager.h"
#include "platform/dmusic.h"
#include "platform/dmusic/mixer.h"
#include "platform/dmusic/objects.h"
#include "platform/dmusic_testing.h"
#include "platform/win32_testing.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}
void PutBE32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// One second of a 16-bit mono tone: long enough to still play when asked.
Bytes MakeWav() {
    const uint32_t rate = 22050, samples = rate;
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 36 + samples * 2);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        Put16(b, uint16_t((i % 50) < 25 ? 8000 : -8000));
    return b;
}

// Format 0, one track: a note held for eight beats (four seconds at 120 bpm).
Bytes MakeMidi() {
    const uint8_t track[] = {0x00, 0x90, 60, 100, 0x86, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes b;
    PutTag(b, "MThd");
    PutBE32(b, 6);
    b.insert(b.end(), {0, 0, 0, 1, 0, 96});
    PutTag(b, "MTrk");
    PutBE32(b, sizeof track);
    b.insert(b.end(), track, track + sizeof track);
    return b;
}

// A MIDI file from its division and track bodies (events with their delta
// times, end of track included).
Bytes MakeSmf(uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes b;
    PutTag(b, "MThd");
    PutBE32(b, 6);
    b.insert(b.end(), {0, uint8_t(tracks.size() > 1 ? 1 : 0), 0, uint8_t(tracks.size())});
    b.insert(b.end(), {uint8_t(division >> 8), uint8_t(division)});
    for (const Bytes& t : tracks) {
        PutTag(b, "MTrk");
        PutBE32(b, uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

// The MIDI file inside a RIFF "RMID" form, after an unrelated odd-sized chunk.
Bytes MakeRmi(const Bytes& smf) {
    Bytes body;
    PutTag(body, "RMID");
    PutTag(body, "INFO");
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0}); // padded to even
    PutTag(body, "data");
    Put32(body, uint32_t(smf.size()));
    body.insert(body.end(), smf.begin(), smf.end());
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A music manager set up as the game's, over a folder of fixture files.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvanel_music_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Sounds");
        Write(dir_ / "Sounds" / "Hit.wav", MakeWav());
        Write(dir_ / "Sounds" / "tune.mid", MakeMidi());
        Write(dir_ / "Sounds" / "tune.rmi", MakeRmi(MakeMidi()));
        manager_ = new CDXMusicManager;
        ASSERT_EQ(S_OK, manager_->Initialize(nullptr, 64, DMUS_APATH_DYNAMIC_STEREO));
        ASSERT_EQ(S_OK, manager_->GetPerformance()->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, 64,
                                                                            TRUE, &path_));
        // The game's names use backslashes and another case than the files.
        ASSERT_EQ(S_OK, manager_->SetSearchDirectory((dir_.string() + "\\sounds").c_str()));
    }
    void TearDown() override {
        if (path_) path_->Release();
        delete manager_;
        fs::remove_all(dir_);
    }
    CDXMusicSegment* Load(const char* name, BOOL isMidi) {
        CDXMusicSegment* segment = nullptr;
        EXPECT_EQ(S_OK, manager_->CreateSegmentFromFile(&segment, name, TRUE, isMidi)) << name;
        return segment;
    }
    fs::path dir_;
    CDXMusicManager* manager_ = nullptr;
    IDirectMusicAudioPath8* path_ = nullptr;
};
} // namespace

TEST(MusicVolume, MasterVolumeKeepsTheDecibelCurveWithTheLoudestAtFull) {
    struct Case {
        int setting;
        int expectMixer;
    };
    const Case cases[] = {{0, 0}, {90, 60}, {100, MIX_MAX_VOLUME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(c.expectMixer, DMusic_MixerVolume(66 * c.setting - 5714));
    }
    EXPECT_EQ(MIX_MAX_VOLUME, DMusic_MixerVolume(DMUS_VOLUME_MAX)) << "louder than full is full";
    EXPECT_EQ(0, DMusic_MixerVolume(DMUS_VOLUME_MIN));
}

TEST_F(MusicTest, MasterVolumeReachesTheMixerChannels) {
    IDirectMusicPerformance8* performance = manager_->GetPerformance();
    LONG volume = 66 * 90 - 5714;
    ASSERT_EQ(S_OK, performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume));
    EXPECT_EQ(60, Mix_Volume(-1, -1)); // the average over every channel: all of them are this performance's
    LONG read = 0;
    ASSERT_EQ(S_OK, performance->GetGlobalParam(GUID_PerfMasterVolume, &read, sizeof read));
    EXPECT_EQ(226, read);
    EXPECT_EQ(E_INVALIDARG, performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, 2));
}

TEST_F(MusicTest, SoundsPlayOverlappingAndStop) {
    CDXMusicSegment* sound = Load("HIT.WAV", FALSE);
    ASSERT_NE(nullptr, sound);
    EXPECT_FALSE(sound->IsPlaying());
    ASSERT_EQ(S_OK, sound->Play(DMUS_SEGF_DEFAULT | DMUS_SEGF_SECONDARY, path_));
    ASSERT_EQ(S_OK, sound->Play(DMUS_SEGF_DEFAULT | DMUS_SEGF_SECONDARY, path_));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(2, Mix_Playing(-1)) << "the same sound twice plays twice";
    EXPECT_EQ(S_OK, sound->Stop(DMUS_SEGF_BEAT));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(S_OK, sound->Stop(DMUS_SEGF_BEAT)) << "stopping an ended segment is harmless";

    // With every channel busy the oldest sound gives way: the newest always plays.
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(S_OK, sound->Play(DMUS_SEGF_SECONDARY, path_)) << i;
    EXPECT_EQ(64, Mix_Playing(-1));
    EXPECT_EQ(S_OK, manager_->GetPerformance()->Stop(nullptr, nullptr, 0, 0));
    EXPECT_EQ(0, Mix_Playing(-1));
    delete sound;
}

TEST_F(MusicTest, MidiAndRmiMusicPlayAsPrimarySegments) {
    CDXMusicSegment* mid = Load("tune.mid", TRUE);
    CDXMusicSegment* rmi = Load("TUNE.rmi", TRUE);
    ASSERT_NE(nullptr, mid);
    ASSERT_NE(nullptr, rmi);
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    if (!DMusic_MidiAvailable()) {
        EXPECT_FALSE(mid->IsPlaying()) << "without instruments music is silent, and nothing fails";
    } else {
        EXPECT_TRUE(mid->IsPlaying());
        // A new primary segment takes the place of the one playing.
        ASSERT_EQ(S_OK, rmi->Play(DMUS_SEGF_DEFAULT, path_));
        EXPECT_TRUE(rmi->IsPlaying());
        EXPECT_FALSE(mid->IsPlaying());
        EXPECT_EQ(S_OK, rmi->Stop(DMUS_SEGF_BEAT));
        EXPECT_FALSE(rmi->IsPlaying());
        EXPECT_FALSE(Mix_PlayingMusic());
    }
    delete mid;
    delete rmi;
}

// Every synthesiser stream loads the whole sound font: the game's tracks are
// loaded at start, but only the one playing holds a stream.
TEST_F(MusicTest, OnlyThePlayingTrackHoldsASynthesiserStream) {
    if (!DMusic_MidiAvailable()) GTEST_SKIP() << "no MIDI instruments installed";
    CDXMusicSegment* mid = Load("tune.mid", TRUE);
    CDXMusicSegment* rmi = Load("TUNE.rmi", TRUE);
    ASSERT_NE(nullptr, mid);
    ASSERT_NE(nullptr, rmi);
    EXPECT_EQ(0, DMusicTest_OpenMusicStreams());
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_EQ(1, DMusicTest_OpenMusicStreams());
    ASSERT_EQ(S_OK, rmi->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_TRUE(rmi->IsPlaying());
    EXPECT_EQ(1, DMusicTest_OpenMusicStreams());
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_TRUE(mid->IsPlaying()) << "a track let go plays again";
    EXPECT_EQ(1, DMusicTest_OpenMusicStreams());
    delete mid;
    delete rmi;
    EXPECT_EQ(0, DMusicTest_OpenMusicStreams());
}

// A sound played as a primary segment gives way to the next primary one, as
// music does; a stopped primary segment is gone for good.
TEST_F(MusicTest, ANewPrimarySoundStopsThePrimaryOneBeforeIt) {
    Write(dir_ / "Sounds" / "Miss.wav", MakeWav());
    CDXMusicSegment* first = Load("hit.wav", FALSE);
    CDXMusicSegment* second = Load("miss.wav", FALSE);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(S_OK, first->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_TRUE(first->IsPlaying());
    ASSERT_EQ(S_OK, second->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    ASSERT_EQ(S_OK, first->Play(DMUS_SEGF_DEFAULT | DMUS_SEGF_SECONDARY, path_));
    EXPECT_TRUE(second->IsPlaying()) << "a secondary segment leaves the primary one alone";
    EXPECT_EQ(S_OK, second->Stop(DMUS_SEGF_BEAT));
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(first->IsPlaying());
    delete first;
    delete second;
}

// The master volume reaches the music stream too, while it plays and after.
TEST_F(MusicTest, MasterVolumeReachesThePlayingMusic) {
    if (!DMusic_MidiAvailable()) GTEST_SKIP() << "no MIDI instruments here";
    IDirectMusicPerformance8* performance = manager_->GetPerformance();
    CDXMusicSegment* mid = Load("tune.mid", TRUE);
    ASSERT_NE(nullptr, mid);
    LONG volume = 66 * 100 - 5714;
    ASSERT_EQ(S_OK, performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume));
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    ASSERT_TRUE(mid->IsPlaying());
    EXPECT_EQ(MIX_MAX_VOLUME, Mix_VolumeMusic(-1)) << "started at the volume set before";
    volume = 66 * 90 - 5714;
    ASSERT_EQ(S_OK, performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume));
    EXPECT_EQ(60, Mix_VolumeMusic(-1)) << "changed while it plays";
    volume = -5714;
    ASSERT_EQ(S_OK, performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume));
    EXPECT_EQ(0, Mix_VolumeMusic(-1)) << "volume 0 is silence";
    delete mid;
}

TEST(MusicFiles, RmiUnwrapsToItsMidiData) {
    Bytes smf = MakeMidi(), out;
    ASSERT_TRUE(DMusic_UnwrapRmi(MakeRmi(smf), out));
    EXPECT_EQ(smf, out);
    Bytes cut = MakeRmi(smf);
    cut.resize(cut.size() - 5);
    EXPECT_FALSE(DMusic_UnwrapRmi(cut, out)) << "a data chunk cut short";
    EXPECT_FALSE(DMusic_UnwrapRmi(smf, out)) << "a bare MIDI file is no RMI";
    EXPECT_FALSE(DMusic_UnwrapRmi(MakeWav(), out));
}

// The fixtures count 96 ticks a quarter note.
TEST(MusicFiles, MidiLengthRunsToTheLastEventThroughTheTempoChanges) {
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    auto join = [](std::vector<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Bytes note192 = {0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0};       // two beats
    const Bytes runningStatus = {0x00, 0x90, 64, 100, 0x81, 0x40, 64, 0};       // note-on, velocity 0
    const Bytes tempo60 = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};           // 1 s a beat
    const Bytes tempoAfterOneBeat = {0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}; // 0.5 s a beat
    const Bytes sysex = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes program = {0x00, 0xC0, 0x05, 0x00, 0xD0, 0x40}; // one data byte each
    struct Case {
        const char* name;
        Bytes file;
        double seconds; // -1: the file does not say
    };
    const Case cases[] = {
        {"two beats at the default 120 bpm", MakeSmf(96, {join({note192, end})}), 1.0},
        {"running status, sysex and one-byte events",
         MakeSmf(96, {join({sysex, program, runningStatus, end})}), 1.0},
        {"60 bpm from the start", MakeSmf(96, {join({tempo60, note192, end})}), 2.0},
        {"the tempo changes after one beat",
         MakeSmf(96, {join({tempo60, tempoAfterOneBeat, {0x60}, {0xFF, 0x2F, 0}})}), 1.5},
        {"format 1: the tempo track and a longer note track",
         MakeSmf(96, {join({tempo60, end}), join({note192, note192, end})}), 4.0},
        {"the end of track waits after the last note",
         MakeSmf(96, {join({note192, {0x30, 0xFF, 0x2F, 0x00}})}), 1.25},
        {"25 frames a second, 40 ticks a frame", MakeSmf(0xE728, {join({{0x87, 0x68, 0x90, 60, 100}, end})}),
         1.0},
        {"a track cut short",
         [&] {
             Bytes f = MakeSmf(96, {join({note192, end})});
             f.resize(f.size() - 6);
             return f;
         }(),
         -1},
        {"a note cut inside its event", MakeSmf(96, {Bytes{0x00, 0x90, 60}}), -1},
        {"no header", Bytes{'M', 'T', 'r', 'k'}, -1},
        {"division 0", MakeSmf(0, {end}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.seconds, DMusic_MidiLength(c.file), 1e-9);
    }
}

// The synthesiser reports a finished piece as playing while its last voices
// fade and for a grace time after them; the segment ends with its file. The
// music clock is put on the virtual timer, so the synthesiser itself is still
// running when the segment ends.
TEST_F(MusicTest, MidiMusicEndsWithItsFile) {
    if (!DMusic_MidiAvailable()) GTEST_SKIP() << "no MIDI instruments installed";
    CDXMusicSegment* mid = Load("tune.mid", TRUE); // eight beats at 120 bpm
    ASSERT_NE(nullptr, mid);
    Win32Test_SetVirtualClock(50.0);
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    Win32Test_SetVirtualClock(60.0);
    EXPECT_TRUE(mid->IsPlaying()) << "the music plays by the sound mixed, not by the timer";

    DMusicTest_UseTimerForMusicClock(true);
    Win32Test_SetVirtualClock(50.0);
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    struct Step {
        double at;
        bool playing;
    };
    for (Step step : {Step{0.0, true}, Step{3.99, true}, Step{4.0, false}, Step{9.0, false}}) {
        SCOPED_TRACE(step.at);
        Win32Test_SetVirtualClock(50.0 + step.at);
        EXPECT_EQ(step.playing, bool(mid->IsPlaying()));
    }
    EXPECT_TRUE(Mix_PlayingMusic()) << "the synthesiser has not got there";
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_));
    EXPECT_TRUE(mid->IsPlaying()) << "played again, it starts from its beginning";
    DMusicTest_UseTimerForMusicClock(false);
    Win32Test_UseRealClock();
    delete mid;
}

// The music clock counts the sound sent to the device, 44100 frames of two
// 16-bit channels a second: a clock that left out a channel would end every
// track half way through.
TEST_F(MusicTest, TheMusicClockCountsEveryChannelOfTheSoundSent) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(0, Mix_QuerySpec(&frequency, &format, &channels));
    ASSERT_EQ(44100, frequency);
    ASSERT_EQ(2, channels);
    ASSERT_EQ(AUDIO_S16SYS, format);
    EXPECT_DOUBLE_EQ(1.0, DMusicTest_SecondsOfSound(176400));
    EXPECT_DOUBLE_EQ(0.25, DMusicTest_SecondsOfSound(44100));
}

// The instruments are the TimGM6mb sound font's, played by FluidSynth; the
// Timidity patches are only there for a machine without the sound font.
TEST_F(MusicTest, MidiPlaysThroughFluidSynthWithTheSoundFont) {
    if (!DMusic_MidiAvailable()) GTEST_SKIP() << "no MIDI instruments installed";
    if (!fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no TimGM6mb sound font";
    EXPECT_STREQ("/usr/share/sounds/sf2/TimGM6mb.sf2", Mix_GetSoundFonts());
    static std::string log;
    log.clear();
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
    SDL_LogGetOutputFunction(&previous, &previousData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char* message) { log += message; },
                             nullptr);
    CDXMusicSegment* mid = Load("tune.mid", TRUE);
    ASSERT_NE(nullptr, mid);
    SDL_SetHint("SDL_MIXER_DEBUG_MUSIC_INTERFACES", "1"); // SDL_mixer names the decoder it loads with
    ASSERT_EQ(S_OK, mid->Play(DMUS_SEGF_DEFAULT, path_)); // the stream is made when it first plays
    SDL_SetHint("SDL_MIXER_DEBUG_MUSIC_INTERFACES", "0");
    SDL_LogSetOutputFunction(previous, previousData);
    EXPECT_NE(std::string::npos, log.find("FLUIDSYNTH")) << log;
    delete mid;
}

TEST_F(MusicTest, MissingAndBrokenFilesFail) {
    CDXMusicSegment* segment = reinterpret_cast<CDXMusicSegment*>(1);
    EXPECT_TRUE(FAILED(manager_->CreateSegmentFromFile(&segment, "absent.wav", TRUE, FALSE)));
    EXPECT_EQ(nullptr, segment);
    Write(dir_ / "Sounds" / "broken.mid", {'M', 'T', 'h', 'd'});
    Write(dir_ / "Sounds" / "noise.wav", {'j', 'u', 'n', 'k', 0, 1, 2, 3});
    EXPECT_TRUE(FAILED(manager_->CreateSegmentFromFile(&segment, "broken.mid", TRUE, TRUE)));
    EXPECT_TRUE(FAILED(manager_->CreateSegmentFromFile(&segment, "noise.wav", TRUE, FALSE)));
    EXPECT_TRUE(FAILED(manager_->SetSearchDirectory("no such directory")));
    EXPECT_EQ(S_OK, manager_->SetSearchDirectory("")) << "the current directory";
}

// A sound or a song cut short still loads and plays what it holds, and a
// line names it: the player hears it stop halfway.
TEST_F(MusicTest, FilesCutShortLoadAndAreNamed) {
    auto cut = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    const Bytes wav = MakeWav(), midi = MakeMidi();
    const Bytes twoTracks = MakeSmf(96, {Bytes{0x00, 0xFF, 0x2F, 0x00}, Bytes{0x00, 0xFF, 0x2F, 0x00}});
    struct Case {
        const char* name;
        const char* file;
        Bytes bytes;
        bool cutShort;
    };
    const Case cases[] = {
        {"whole sound", "whole.wav", wav, false},
        {"sound cut in half", "half.wav", cut(wav, wav.size() / 2), true},
        {"whole song", "whole.mid", midi, false},
        {"song cut in its track", "half.mid", cut(midi, midi.size() - 3), true},
        {"song without its second track", "one.mid", cut(twoTracks, twoTracks.size() - 12), true},
        {"whole song of two tracks", "two.mid", twoTracks, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir_ / "Sounds" / c.file, c.bytes);
        testing::internal::CaptureStderr();
        CDXMusicSegment* segment = Load(c.file, std::string(c.file).ends_with(".mid"));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(nullptr, segment);
        delete segment;
        EXPECT_EQ(c.cutShort, errors.find(std::string(c.file) + " is cut short") != std::string::npos) << errors;
    }
}

TEST_F(MusicTest, PrimaryBufferListenerAcceptsTheRolloff) {
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(S_OK,
              path_->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_PRIMARY_BUFFER, 0, GUID_All_Objects, 0,
                                     IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)));
    ASSERT_NE(nullptr, listener);
    EXPECT_EQ(S_OK, listener->SetRolloffFactor(0.25f, DS3D_IMMEDIATE));
    listener->Release();
}

TEST(MusicSetUp, TwoManagersGetTheirOwnChannelsAndComMustBeStarted) {
    void* object = nullptr;
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC,
                                                    IID_IDirectMusicLoader8, &object));
    {
        CDXMusicManager music, sounds;
        ASSERT_EQ(S_OK, music.Initialize(nullptr, 64, DMUS_APATH_DYNAMIC_STEREO));
        ASSERT_EQ(S_OK, sounds.Initialize(nullptr, 64, DMUS_APATH_DYNAMIC_STEREO));
        EXPECT_GE(Mix_AllocateChannels(-1), 128);
        LONG quiet = -5714, loud = 886;
        music.GetPerformance()->SetGlobalParam(GUID_PerfMasterVolume, &quiet, sizeof quiet);
        sounds.GetPerformance()->SetGlobalParam(GUID_PerfMasterVolume, &loud, sizeof loud);
        EXPECT_EQ(64, Mix_Volume(-1, -1)) << "half the channels silent, half at full";
        EXPECT_EQ(E_UNEXPECTED,
                  music.GetPerformance()->InitAudio(nullptr, nullptr, nullptr, 0, 64, 0, nullptr));
    }
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC,
                                                    IID_IDirectMusicLoader8, &object))
        << "each manager balances its CoInitialize";
}

// The jukebox and the sound effects on the dummy audio driver, with time from
// the virtual clock. Every fixture sound lasts seconds, so whatever was
// started is still playing when the test looks.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/kit_timer.h"
#include "engine/music_manager.h"
#include "platform/dmusic/mixer.h"
#include "platform/dmusic_testing.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"

namespace {
std::string MakeWav(uint32_t seconds) {
    const uint32_t rate = 11025, samples = rate * seconds;
    std::string b;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    auto put16 = [&](uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    b += "RIFF";
    put32(36 + samples * 2);
    b += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    b += "data";
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(uint16_t((i % 40) < 20 ? 3000 : -3000));
    return b;
}

// A standard MIDI file of one note held `beats` beats at 120 bpm.
std::string MakeMidi(uint8_t beats) {
    const uint32_t ticks = 96u * beats; // two bytes of delta time
    const std::string track = {
        0x00, char(0x90), 60,   100, char(0x80 | (ticks >> 7)), char(ticks & 0x7F), char(0x80), 60, 0,
        0x00, char(0xFF), 0x2F, 0x00};
    std::string b = "MThd";
    b += std::string{0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    b += "MTrk";
    b += std::string{0, 0, 0, char(track.size())};
    return b + track;
}

// "key=value" lines for a numbered list: prefix1=names[0], prefix2=names[1] ...
std::string List(const char* prefix, const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += prefix + std::to_string(i + 1) + "=" + names[i] + "\n";
    return text;
}

// A game folder with data\audio.ini and a few long tones, made current; the
// virtual clock stands at 100 s.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32Test_SetVirtualClock(100.0);
        const std::string tone = MakeWav(4);
        for (const char* name :
             {"music/one.wav", "music/two.wav", "music/three.wav", "sounds/a.wav", "sounds/b.wav"})
            dir_.Write(name, tone);
    }
    void TearDown() override {
        audio_.Shutdown();
        Win32Test_UseRealClock();
    }
    void WriteIni(const std::vector<std::string>& music, const std::vector<std::string>& sounds) {
        dir_.Write("data/audio.ini",
                   "[general]\nmusics_directory=music\\\nsounds_directory=Sounds\\\n[musics]\n" +
                       List("music_", music) + "[sounds]\n" + List("sound_", sounds));
    }
    // Which music slot is heard, or -1.
    int TrackPlaying() {
        for (int i = 0; i < AUDIO_MAX_MUSIC; ++i)
            if (audio_.musicSegments[i] && audio_.musicSegments[i]->IsPlaying()) return i;
        return -1;
    }
    Win32TempDir dir_;
    CAudio audio_;
};
} // namespace

TEST_F(AudioTest, TheSameSoundWithinATenthOfASecondPlaysOnce) {
    WriteIni({}, {"a.wav", "b.wav"});
    ASSERT_TRUE(audio_.InitSounds(nullptr));
    struct Request {
        int id;
        double at;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        int expectPlaying;
    };
    const Case cases[] = {
        {"same sound in the same frame", {{0, 0.0}, {0, 0.0}}, 1},
        {"same sound 0.1 s later", {{0, 0.0}, {0, 0.1}}, 1},
        {"two different sounds in one frame", {{0, 0.0}, {1, 0.0}}, 2},
        {"same sound 0.2 s apart", {{0, 0.0}, {0, 0.2}}, 2},
        {"another sound in between lets the first play again", {{0, 0.0}, {1, 0.05}, {0, 0.08}}, 3},
    };
    double start = 100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio_.StopAll();
        start += 10.0;
        for (const Request& r : c.requests) {
            Win32Test_SetVirtualClock(start + r.at);
            EXPECT_TRUE(audio_.Play(r.id, false));
        }
        EXPECT_EQ(c.expectPlaying, Mix_Playing(-1));
    }
}

TEST_F(AudioTest, TheJukeboxStartsWithTheSecondTrackAndWrapsToTheFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> music;
        std::vector<int> expectHeard;
    };
    const Case cases[] = {
        {"one track repeats", {"one.wav"}, {0, 0, 0, 0}},
        {"two tracks", {"one.wav", "two.wav"}, {1, 0, 1, 0}},
        {"three tracks", {"one.wav", "two.wav", "three.wav"}, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAudio audio;
        WriteIni(c.music, {});
        ASSERT_TRUE(audio.InitMusic(nullptr));
        audio.currentTrack = 0;
        double now = 100.0;
        std::vector<int> heard;
        for (size_t i = 0; i < c.expectHeard.size(); ++i) {
            now += 1.5;
            Win32Test_SetVirtualClock(now);
            if (!audio.UpdateMusic(audio.currentTrack, now)) audio.Play(audio.currentTrack, true);
            int playing = -1;
            for (int t = 0; t < AUDIO_MAX_MUSIC; ++t)
                if (audio.musicSegments[t] && audio.musicSegments[t]->IsPlaying()) playing = t;
            heard.push_back(playing);
            if (playing >= 0) audio.musicSegments[playing]->Stop(0); // the track ends
        }
        EXPECT_EQ(c.expectHeard, heard);
    }
}

TEST_F(AudioTest, AnEndedTrackIsFollowedAtTheNextCheckOnly) {
    WriteIni({"one.wav", "two.wav", "three.wav"}, {});
    ASSERT_TRUE(audio_.InitMusic(nullptr));
    ASSERT_FALSE(audio_.UpdateMusic(audio_.currentTrack, 101.5));
    audio_.Play(audio_.currentTrack, true);
    ASSERT_EQ(1, TrackPlaying());
    EXPECT_TRUE(audio_.UpdateMusic(audio_.currentTrack, 103.0)) << "a playing track is left alone";

    audio_.StopAll(); // as on Alt+Tab: the stopped track counts as ended
    EXPECT_TRUE(audio_.UpdateMusic(audio_.currentTrack, 103.9)) << "checked less than a second ago";
    EXPECT_TRUE(audio_.UpdateMusic(audio_.currentTrack, 104.0)) << "exactly a second is still too soon";
    EXPECT_FALSE(audio_.UpdateMusic(audio_.currentTrack, 104.1));
    EXPECT_EQ(2, audio_.currentTrack);
}

// The frame asks every frame and the jukebox looks once a second, so the next
// track follows within a second and a half of the end of the one before.
TEST_F(AudioTest, TheNextMidiTrackFollowsSoonAfterTheEndOfTheLast) {
    dir_.Write("music/four.mid", MakeMidi(8));  // 4 s
    dir_.Write("music/three.mid", MakeMidi(6)); // 3 s
    WriteIni({"four.mid", "three.mid"}, {});
    ASSERT_TRUE(audio_.InitMusic(nullptr));
    if (!DMusic_MidiAvailable()) GTEST_SKIP() << "no MIDI instruments installed";
    DMusicTest_UseTimerForMusicClock(true); // the music plays by the virtual clock
    audio_.currentTrack = 0;
    struct Start {
        int track;
        double at;
    };
    std::vector<Start> starts;
    const double frame = 1.0 / 60.0;
    for (int f = 0; f < 60 * 14; ++f) {
        const double now = 100.0 + f * frame;
        Win32Test_SetVirtualClock(now);
        if (!audio_.UpdateMusic(audio_.currentTrack, now)) {
            audio_.Play(audio_.currentTrack, true);
            starts.push_back({audio_.currentTrack, now});
        }
    }
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(1, starts[0].track) << "music_2 first";
    EXPECT_EQ(0, starts[1].track);
    EXPECT_EQ(1, starts[2].track);
    const double lengths[] = {4.0, 3.0};
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        SCOPED_TRACE(i);
        const double end = starts[i].at + lengths[starts[i].track];
        EXPECT_GE(starts[i + 1].at, end) << "a track is heard to its end";
        EXPECT_LE(starts[i + 1].at, end + 1.5);
    }
    DMusicTest_UseTimerForMusicClock(false);
}

TEST_F(AudioTest, ListsStopAtTheirSlotsAndIdsOutsideThemDoNothing) {
    std::vector<std::string> music(12, "one.wav"), sounds(32, "a.wav");
    music[10] = music[11] = "missing.wav"; // never looked for
    WriteIni(music, sounds);
    EXPECT_TRUE(audio_.InitMusic(nullptr));
    EXPECT_TRUE(audio_.InitSounds(nullptr));
    EXPECT_EQ(AUDIO_MAX_MUSIC, audio_.musicCount);
    EXPECT_EQ(AUDIO_MAX_SOUNDS, audio_.soundCount);

    for (int id : {-1, AUDIO_MAX_SOUNDS, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(audio_.Play(id, false));
        EXPECT_FALSE(audio_.Play(id, true));
        EXPECT_TRUE(audio_.UpdateMusic(id, 200.0 + id));
    }
    EXPECT_EQ(0, Mix_Playing(-1));
    EXPECT_EQ(0, audio_.currentTrack);
}

TEST_F(AudioTest, AShortSoundListLeavesHigherIdsSilent) {
    WriteIni({}, {"a.wav", "b.wav", "a.wav", "b.wav", "a.wav"});
    ASSERT_TRUE(audio_.InitSounds(nullptr));
    EXPECT_EQ(5, audio_.soundCount);
    for (int id = 5; id < AUDIO_MAX_SOUNDS; ++id) {
        Win32Test_AdvanceVirtualClock(1.0);
        EXPECT_TRUE(audio_.Play(id, false));
    }
    EXPECT_EQ(0, Mix_Playing(-1));
    EXPECT_TRUE(audio_.Play(SOUND_BONUS_WIDER, false));
    EXPECT_EQ(1, Mix_Playing(-1));
}

TEST_F(AudioTest, AFileThatFailsToLoadEndsTheListButKeepsTheEarlierOnes) {
    WriteIni({"one.wav", "missing.wav", "two.wav"}, {});
    EXPECT_FALSE(audio_.InitMusic(nullptr));
    EXPECT_EQ(3, audio_.musicCount);
    EXPECT_NE(nullptr, audio_.musicSegments[0]);
    EXPECT_EQ(nullptr, audio_.musicSegments[1]);
    EXPECT_EQ(nullptr, audio_.musicSegments[2]);
    EXPECT_TRUE(audio_.Play(1, true)) << "an empty slot plays nothing";
    EXPECT_EQ(-1, TrackPlaying());
}

// Music and sounds come from inside the game folder: a directory or a name
// from audio.ini that leads out of it is as good as missing.
TEST_F(AudioTest, NothingIsLoadedFromOutsideTheGameFolder) {
    const std::string tone = MakeWav(1);
    dir_.Write("game/music/one.wav", tone);
    dir_.Write("outside/one.wav", tone);
    const std::string outside = (dir_.root() / "outside").string();
    struct Case {
        const char* name;
        std::string directory, music;
        bool loads;
    };
    const Case cases[] = {
        {"inside: loads", "music\\", "one.wav", true},
        {"inside after a detour", "music\\..\\music\\", "one.wav", true},
        {"an absolute directory", outside + "\\", "one.wav", false},
        {"a directory above the folder", "..\\outside\\", "one.wav", false},
        {"a name climbing out", "music\\", "..\\..\\outside\\one.wav", false},
        {"an absolute name", "music\\", outside + "/one.wav", false},
    };
    std::filesystem::current_path(dir_.root() / "game");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("game/data/audio.ini",
                   "[general]\nmusics_directory=" + c.directory + "\n[musics]\nmusic_1=" + c.music + "\n");
        CAudio audio;
        EXPECT_EQ(c.loads, audio.InitMusic(nullptr));
        EXPECT_EQ(c.loads, audio.musicSegments[0] != nullptr);
    }
    std::filesystem::current_path(dir_.root());
}

TEST_F(AudioTest, WithoutAnIniFileNothingPlaysAndNothingFails) {
    EXPECT_TRUE(audio_.InitMusic(nullptr));
    EXPECT_TRUE(audio_.InitSounds(nullptr));
    EXPECT_EQ(0, audio_.musicCount);
    EXPECT_EQ(0, audio_.soundCount);
    EXPECT_FALSE(audio_.UpdateMusic(0, 150.0));
    EXPECT_TRUE(audio_.Play(audio_.currentTrack, true));
    EXPECT_TRUE(audio_.Play(SOUND_PADDLE_HIT, false));
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(AudioTest, StopAllSilencesMusicAndSounds) {
    WriteIni({"one.wav"}, {"a.wav", "b.wav"});
    ASSERT_TRUE(audio_.InitMusic(nullptr));
    ASSERT_TRUE(audio_.InitSounds(nullptr));
    audio_.Play(0, true);
    audio_.Play(0, false);
    audio_.Play(1, false);
    ASSERT_EQ(3, Mix_Playing(-1));
    EXPECT_TRUE(audio_.StopAll());
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(AudioTest, VolumesReachThePerformancesInHundredthsOfADecibel) {
    WriteIni({"one.wav"}, {"a.wav"});
    ASSERT_TRUE(audio_.InitMusic(nullptr));
    ASSERT_TRUE(audio_.InitSounds(nullptr));
    struct Case {
        int volume;
        LONG expect;
    };
    const Case cases[] = {{0, -5714}, {90, 226}, {100, 886}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_TRUE(audio_.SetMusicVolume(c.volume));
        ASSERT_TRUE(audio_.SetSoundVolume(100 - c.volume));
        LONG music = 0, sound = 0;
        audio_.musicManager->GetPerformance()->GetGlobalParam(GUID_PerfMasterVolume, &music, sizeof music);
        audio_.soundManager->GetPerformance()->GetGlobalParam(GUID_PerfMasterVolume, &sound, sizeof sound);
        EXPECT_EQ(c.expect, music);
        EXPECT_EQ(MasterVolumeFor(100 - c.volume), sound);
    }
    for (int v = 0; v <= 100; ++v)
        EXPECT_EQ(66 * v - 5714, MasterVolumeFor(v)) << v;

    CAudio silent;
    EXPECT_FALSE(silent.SetMusicVolume(90)) << "no manager";
    EXPECT_FALSE(silent.SetSoundVolume(90));
    EXPECT_FALSE(silent.Play(0, true));
    EXPECT_FALSE(silent.Play(0, false));
    EXPECT_FALSE(silent.UpdateMusic(0, 500.0));
}

TEST_F(AudioTest, ShutdownEmptiesEverySlotAndCanBeRepeated) {
    WriteIni({"one.wav", "two.wav"}, {"a.wav"});
    ASSERT_TRUE(audio_.InitMusic(nullptr));
    ASSERT_TRUE(audio_.InitSounds(nullptr));
    audio_.Play(0, true);
    EXPECT_TRUE(audio_.Shutdown()); // the last user closes the mixer
    EXPECT_EQ(nullptr, audio_.musicManager);
    EXPECT_EQ(nullptr, audio_.soundManager);
    EXPECT_EQ(nullptr, audio_.musicPath);
    EXPECT_EQ(nullptr, audio_.soundPath);
    for (CDXMusicSegment* segment : audio_.musicSegments)
        EXPECT_EQ(nullptr, segment);
    for (CDXMusicSegment* segment : audio_.soundSegments)
        EXPECT_EQ(nullptr, segment);
    EXPECT_TRUE(audio_.Shutdown());
}

TEST(AudioNames, MidiIsRecognisedByACaseSensitiveSubstring) {
    struct Case {
        const char* name;
        bool expect;
    };
    const Case cases[] = {{"music_1.mid", true}, {"theme.rmi", true},    {"tune.midi", true},
                          {"a.mid.wav", true},   {"music_1.MID", false}, {"theme.Rmi", false},
                          {"mid", false},        {"break.wav", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expect, IsMidiFileName(c.name)) << c.name;
}

TEST(AudioGameData, TheShippedListsLoadWhole) {
    Win32TempDir scratch; // restores the current directory afterwards
    std::filesystem::current_path(KORVANEL_GAME_DIR);
    CAudio audio;
    EXPECT_TRUE(audio.InitMusic(nullptr));
    EXPECT_TRUE(audio.InitSounds(nullptr));
    EXPECT_EQ(SOUND_LEVEL_START + 1, audio.soundCount);
    EXPECT_GE(audio.musicCount, 2);
    for (int i = 0; i < audio.soundCount; ++i)
        EXPECT_NE(nullptr, audio.soundSegments[i]) << i;
    for (int i = 0; i < audio.musicCount; ++i)
        EXPECT_NE(nullptr, audio.musicSegments[i]) << i;
    if (DMusic_MidiAvailable()) {
        ASSERT_FALSE(audio.UpdateMusic(audio.currentTrack, CKitTimer::GetAbsoluteTime() + 2.0));
        EXPECT_TRUE(audio.Play(audio.currentTrack, true));
        EXPECT_TRUE(audio.musicSegments[1]->IsPlaying()) << "the title theme sounds";
    }
    audio.Shutdown();
}

#pragma once
// Background music as a jukebox and sound effects played by id, each on its
// own DirectMusic performance, with the two volume settings of the options.
#include "platform/dmusic.h"

class CDXMusicManager;
class CDXMusicSegment;

// Sound ids: the position of the sound in [sounds] of audio.ini, minus 1.
enum {
    SOUND_BALL_LOST = 0, // also a removed block and a bullet leaving at the top
    SOUND_PADDLE_HIT = 1,
    SOUND_WALL_HIT = 2,
    SOUND_BLOCK_HIT = 3,
    SOUND_BONUS_WIDER = 4,
    SOUND_BONUS_NARROWER = 5,
    SOUND_BONUS_FASTER = 6,
    SOUND_BONUS_SLOWER = 7,
    SOUND_BONUS_BALL_UP = 8,
    SOUND_BONUS_BALL_DOWN = 9,
    SOUND_BONUS_REVERSE = 10,
    SOUND_BONUS_WEAPON = 11,
    SOUND_BONUS_LIFE = 12,
    SOUND_BONUS_TRIPLE = 13,
    SOUND_BONUS_SCORE = 14,
    SOUND_BONUS_DEATH = 15,
    SOUND_BONUS_NEXT = 16,
    SOUND_BONUS_TOWERS = 17,
    SOUND_MISSILE_FIRED = 18,
    SOUND_SHELL_FIRED = 19,
    SOUND_BULLET_FIRED = 20,
    SOUND_PROJECTILE_OUT = 21,
    SOUND_LASER = 22,
    SOUND_BLOCK_LANDED = 23,
    SOUND_MENU_SELECT = 24,
    SOUND_MENU_MOVE = 25,
    SOUND_BALL_READY = 26,
    SOUND_LEVEL_START = 27,
    SOUND_COUNT = 28, // the sounds the game plays: a shorter list leaves some silent
};

constexpr int AUDIO_MAX_MUSIC = 10;  // slots of the jukebox
constexpr int AUDIO_MAX_SOUNDS = 30; // slots of the sound list

// Whether a file is loaded as standard MIDI: the name holds ".mid" or ".rmi",
// in exactly that case.
bool IsMidiFileName(const char* name);

// The performance's master volume, in hundredths of a decibel, for a volume
// setting of 0 to 100.
LONG MasterVolumeFor(int volume);

class CAudio {
public:
    CAudio();
    ~CAudio(); // Shutdown

    // Build the music or the sound half from .\data\audio.ini; a failure
    // leaves that half silent or partly loaded.
    bool InitMusic(HWND window);
    bool InitSounds(HWND window);

    // Music track `id` replaces whatever the music performance plays; sound
    // `id` plays over everything, except that the same sound is not restarted
    // within 0.1 s.
    bool Play(int id, bool isMusic);
    // The jukebox: false when `track` has ended (and currentTrack has moved
    // on), so the caller starts currentTrack. Checks at most once a second.
    bool UpdateMusic(int track, double now);
    bool StopAll();
    bool SetMusicVolume(int volume);
    bool SetSoundVolume(int volume);
    bool Shutdown();

    char musicsDirectory[255] = {};
    char soundsDirectory[255] = {};
    int currentTrack = 0; // the jukebox's track
    int musicCount = 0;   // names read, at most AUDIO_MAX_MUSIC
    int soundCount = 0;   // names read, at most AUDIO_MAX_SOUNDS
    int musicVolume = 0;  // 0..100
    int soundVolume = 0;  // 0..100
    CDXMusicManager* musicManager = nullptr;
    CDXMusicSegment* musicSegments[AUDIO_MAX_MUSIC] = {}; // null where nothing loaded
    IDirectMusicAudioPath8* musicPath = nullptr;
    CDXMusicManager* soundManager = nullptr;
    CDXMusicSegment* soundSegments[AUDIO_MAX_SOUNDS] = {};
    IDirectMusicAudioPath8* soundPath = nullptr;

    // The throttle of Play and the pace of the jukebox, for the whole run.
    int lastSoundId = -1;
    double lastSoundTime = 0.0; // seconds of the absolute timer
    double lastMusicCheck = 0.0;

private:
    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;
};

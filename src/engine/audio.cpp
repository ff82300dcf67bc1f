#include "engine/audio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "engine/kit_timer.h"
#include "engine/music_manager.h"
#include "platform/win32.h"

namespace {
constexpr const char* kEndOfList = "xxx"; // what a missing numbered key reads as
constexpr int kNameLength = 100;          // 99 characters and the terminator
constexpr DWORD kPerformanceChannels = 64;
constexpr float kRolloff = 0.25f;
constexpr double kSoundRepeat = 0.1; // seconds before the same sound plays again
constexpr double kMusicCheck = 1.0;  // seconds between two jukebox checks

// What one half (music or sounds) is built from and into.
struct AudioHalf {
    const char* directoryKey;
    const char* section;
    const char* keyPrefix;
    const char* rolloffMessage;
    char* directory;
    int* count;
    CDXMusicManager** manager;
    CDXMusicSegment** segments;
    int slots;
    int needed; // names the game plays: a list cut shorter is a damaged file
    IDirectMusicAudioPath8** path;
};

bool InitHalf(HWND window, const AudioHalf& half) {
    *half.count = 0;
    *half.manager = new CDXMusicManager;
    if (FAILED((*half.manager)->Initialize(window, kPerformanceChannels, DMUS_APATH_DYNAMIC_STEREO))) {
        delete *half.manager;
        *half.manager = nullptr;
        return false;
    }
    IDirectMusicPerformance8* performance = (*half.manager)->GetPerformance();
    if (FAILED(performance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, kPerformanceChannels, TRUE,
                                                    half.path)))
        return false;

    const std::string ini = DataIniPath("audio.ini");
    ReadSettingText(ini.c_str(), "general", half.directoryKey, "", half.directory, 255);
    // Names past the last slot have nowhere to go and are not read.
    char names[AUDIO_MAX_SOUNDS][kNameLength] = {};
    for (int i = 0; i < half.slots; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%d", half.keyPrefix, i + 1);
        GetPrivateProfileStringA(half.section, key, kEndOfList, names[i], kNameLength, ini.c_str());
        if (std::memcmp(names[i], kEndOfList, 4) == 0) break;
        ++*half.count;
    }
    if (*half.count < half.needed && CheckSettingsFile(ini.c_str())) {
        char what[128];
        std::snprintf(what, sizeof what, "cut short or damaged: [%s] lists %d of the %d the game plays",
                      half.section, *half.count, half.needed);
        ReportDataFault(ShownPath("data\\audio.ini").c_str(), "cut", what);
    }

    // Music and sounds come from inside the game folder only: a directory or a
    // name that leads out of it is as good as missing.
    if (!IsInGameFolder(half.directory)) return false;
    if (FAILED((*half.manager)->SetSearchDirectory(half.directory))) return false;
    for (int i = 0; i < *half.count; ++i) {
        if (!IsInGameFolder(names[i])) return false;
        if (FAILED((*half.manager)
                       ->CreateSegmentFromFile(&half.segments[i], names[i], TRUE, IsMidiFileName(names[i]))))
            return false;
    }

    IDirectSound3DListener* listener = nullptr;
    if (FAILED((*half.path)
                   ->GetObjectInPath(0, DMUS_PATH_PRIMARY_BUFFER, 0, GUID_All_Objects, 0,
                                     IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener))))
        return false;
    HRESULT hr = listener->SetRolloffFactor(kRolloff, DS3D_IMMEDIATE);
    listener->Release();
    if (FAILED(hr)) {
        MessageBoxA(nullptr, half.rolloffMessage, "Korvanel", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool SetVolume(CDXMusicManager* manager, int volume) {
    if (!manager || !manager->GetPerformance()) return false;
    LONG mB = MasterVolumeFor(volume);
    return SUCCEEDED(manager->GetPerformance()->SetGlobalParam(GUID_PerfMasterVolume, &mB, sizeof mB));
}

template <typename T> void SafeRelease(T*& object) {
    if (object) object->Release();
    object = nullptr;
}
} // namespace

bool IsMidiFileName(const char* name) {
    return name && (std::strstr(name, ".mid") != nullptr || std::strstr(name, ".rmi") != nullptr);
}

LONG MasterVolumeFor(int volume) {
    // The slider maps 0..100 onto -57.14 dB .. +8.86 dB. The constants are
    // floats but the product is carried wider, as the FPU does, so that it
    // lands just above a whole 66 per step and truncates to it.
    const float scale = 0.003f;
    const float range = -22000.0f;
    double product = static_cast<double>(volume) * static_cast<double>(scale) * static_cast<double>(range);
    return -5714 - static_cast<LONG>(std::trunc(product));
}

CAudio::CAudio() = default;

CAudio::~CAudio() {
    Shutdown();
}

bool CAudio::InitMusic(HWND window) {
    return InitHalf(window,
                    {"musics_directory", "musics", "music_", "Music: SetRolloffFactor", musicsDirectory,
                     &musicCount, &musicManager, musicSegments, AUDIO_MAX_MUSIC, 1, &musicPath});
}

bool CAudio::InitSounds(HWND window) {
    return InitHalf(window,
                    {"sounds_directory", "sounds", "sound_", "Sound: SetRolloffFactor", soundsDirectory,
                     &soundCount, &soundManager, soundSegments, AUDIO_MAX_SOUNDS, SOUND_COUNT, &soundPath});
}

bool CAudio::Play(int id, bool isMusic) {
    double now = CKitTimer::GetAbsoluteTime();
    if (isMusic) {
        if (id < 0 || id >= AUDIO_MAX_MUSIC) return false;
        if (!musicManager) return false;
        musicManager->GetPerformance()->Stop(nullptr, nullptr, 0, 0);
        if (musicSegments[id]) musicSegments[id]->Play(DMUS_SEGF_DEFAULT, musicPath);
        return true;
    }
    if (id < 0 || id >= AUDIO_MAX_SOUNDS) return false;
    // Two bullets fired together sound as one.
    if (id == lastSoundId && now - lastSoundTime <= kSoundRepeat) return true;
    if (!soundManager) return false;
    if (soundSegments[id]) soundSegments[id]->Play(DMUS_SEGF_DEFAULT | DMUS_SEGF_SECONDARY, soundPath);
    lastSoundId = id;
    lastSoundTime = CKitTimer::GetAbsoluteTime();
    return true;
}

bool CAudio::UpdateMusic(int track, double now) {
    if (!musicManager) return false;
    if (track < 0 || track >= AUDIO_MAX_MUSIC) return true;
    if (now - lastMusicCheck <= kMusicCheck) return true;
    lastMusicCheck = now;
    CDXMusicSegment* segment = musicSegments[track];
    if (segment && segment->IsPlaying()) return true;
    if (segment) segment->Stop(DMUS_SEGF_BEAT);
    // The track that was never started counts as ended, so the first track
    // heard is the second of the list.
    currentTrack = currentTrack < musicCount - 1 ? currentTrack + 1 : 0;
    return false;
}

bool CAudio::StopAll() {
    if (musicManager) musicManager->GetPerformance()->Stop(nullptr, nullptr, 0, 0);
    if (soundManager) soundManager->GetPerformance()->Stop(nullptr, nullptr, 0, 0);
    return true;
}

bool CAudio::SetMusicVolume(int volume) {
    return SetVolume(musicManager, volume);
}

bool CAudio::SetSoundVolume(int volume) {
    return SetVolume(soundManager, volume);
}

bool CAudio::Shutdown() {
    SafeRelease(soundPath);
    SafeRelease(musicPath);
    for (CDXMusicSegment*& segment : musicSegments) {
        delete segment;
        segment = nullptr;
    }
    for (CDXMusicSegment*& segment : soundSegments) {
        delete segment;
        segment = nullptr;
    }
    delete musicManager;
    musicManager = nullptr;
    delete soundManager;
    soundManager = nullptr;
    return true;
}

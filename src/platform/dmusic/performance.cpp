#include "platform/dmusic/mixer.h"
#include "platform/dmusic/objects.h"

namespace {
class CDMusicPerformance;

// The primary buffer's listener: a stereo path has no 3D sound to shape.
class CDSound3DListener : public CComObject<IDirectSound3DListener> {
public:
    HRESULT SetRolloffFactor(FLOAT rolloff, DWORD apply) override {
        if (rolloff < 0.0f || rolloff > 10.0f) return E_INVALIDARG; // DirectSound's range
        if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return E_INVALIDARG;
        return S_OK;
    }

protected:
    const GUID& InterfaceId() const override { return IID_IDirectSound3DListener; }
};

class CDMusicAudioPath : public CComObject<IDirectMusicAudioPath8> {
public:
    explicit CDMusicAudioPath(IDirectMusicPerformance8* performance, bool active)
        : performance_(performance), active_(active) {
        performance_->AddRef();
    }
    HRESULT GetObjectInPath(DWORD, DWORD stage, DWORD, REFGUID, DWORD index, REFGUID iid,
                            void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (stage != DMUS_PATH_PRIMARY_BUFFER || index != 0 || iid != IID_IDirectSound3DListener)
            return E_NOINTERFACE;
        *out = static_cast<IDirectSound3DListener*>(new CDSound3DListener);
        return S_OK;
    }
    HRESULT Activate(BOOL activate) override {
        active_ = activate != FALSE;
        return S_OK;
    }
    IDirectMusicPerformance8* performance() const { return performance_; }

protected:
    const GUID& InterfaceId() const override { return IID_IDirectMusicAudioPath8; }

private:
    ~CDMusicAudioPath() override { performance_->Release(); }
    IDirectMusicPerformance8* performance_;
    bool active_;
};

bool IsStandardPath(DWORD type) {
    return type == DMUS_APATH_SHARED_STEREOPLUSREVERB || type == DMUS_APATH_DYNAMIC_3D ||
           type == DMUS_APATH_DYNAMIC_MONO || type == DMUS_APATH_DYNAMIC_STEREO;
}

constexpr int kMinChannels = 64;

// A performance owns a block of mixing channels for its sounds and may hold
// the one music stream. Its master volume applies to both.
class CDMusicPerformance : public CComObject<IDirectMusicPerformance8> {
public:
    HRESULT InitAudio(IDirectMusic** music, IDirectSound** sound, HWND, DWORD defaultPathType,
                      DWORD pchannelCount, DWORD, void*) override {
        if (music) *music = nullptr;
        if (sound) *sound = nullptr;
        if (initialised_) return E_UNEXPECTED;
        if (defaultPathType != 0 && !IsStandardPath(defaultPathType)) return E_INVALIDARG;
        if (!DMusic_AcquireMixer()) return E_FAIL;
        channelCount_ = pchannelCount > kMinChannels ? static_cast<int>(pchannelCount) : kMinChannels;
        tag_ = NextTag();
        firstChannel_ = DMusic_ReserveChannels(channelCount_, tag_);
        if (firstChannel_ < 0) {
            DMusic_ReleaseMixer();
            return E_OUTOFMEMORY;
        }
        initialised_ = true;
        ApplyVolume();
        return S_OK;
    }

    HRESULT CloseDown() override {
        if (!initialised_) return S_OK;
        StopAll();
        DMusic_FreeChannels(firstChannel_, channelCount_);
        DMusic_ReleaseMixer();
        initialised_ = false;
        return S_OK;
    }

    HRESULT PlaySegmentEx(IUnknown* source, WCHAR*, IUnknown*, DWORD flags, LONGLONG,
                          IDirectMusicSegmentState** state, IUnknown*, IUnknown* audioPath) override {
        if (state) *state = nullptr;
        if (!initialised_) return E_UNEXPECTED;
        auto* segment = dynamic_cast<CDMusicSegment*>(source);
        if (!segment) return E_POINTER;
        if (audioPath) {
            auto* path = dynamic_cast<CDMusicAudioPath*>(audioPath);
            if (!path || path->performance() != this) return E_INVALIDARG;
        }
        if (!(flags & DMUS_SEGF_SECONDARY)) {
            // A new primary segment takes the place of the one playing.
            if (primary_) StopSegment(primary_);
            SetPrimary(segment);
        }
        if (segment->isMusic()) return PlayMusic(segment);
        return PlayChunk(segment);
    }

    HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState*, MUSIC_TIME, DWORD) override {
        if (!segment) {
            StopAll();
            return S_OK;
        }
        auto* ours = dynamic_cast<CDMusicSegment*>(segment);
        if (!ours) return E_POINTER;
        StopSegment(ours);
        return S_OK;
    }

    HRESULT StopEx(IUnknown* object, LONGLONG, DWORD) override {
        if (!object) {
            StopAll();
            return S_OK;
        }
        auto* ours = dynamic_cast<CDMusicSegment*>(object);
        if (!ours) return E_INVALIDARG;
        StopSegment(ours);
        return S_OK;
    }

    HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState*) override {
        auto* ours = dynamic_cast<CDMusicSegment*>(segment);
        if (!ours) return E_POINTER;
        if (!initialised_) return S_FALSE;
        if (ours->isMusic())
            return (OwnsMusic() && DMusic_MusicSegment() == ours && Mix_PlayingMusic() && !PastItsEnd(ours))
                       ? S_OK
                       : S_FALSE;
        for (int c = firstChannel_; c < firstChannel_ + channelCount_; ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) == ours->chunk()) return S_OK;
        return S_FALSE;
    }

    HRESULT SetGlobalParam(REFGUID type, void* data, DWORD size) override {
        if (type != GUID_PerfMasterVolume) return E_NOTIMPL;
        if (!data || size != sizeof(LONG)) return E_INVALIDARG;
        std::memcpy(&masterVolume_, data, sizeof(LONG));
        ApplyVolume();
        return S_OK;
    }

    HRESULT GetGlobalParam(REFGUID type, void* data, DWORD size) override {
        if (type != GUID_PerfMasterVolume) return E_NOTIMPL;
        if (!data || size != sizeof(LONG)) return E_INVALIDARG;
        std::memcpy(data, &masterVolume_, sizeof(LONG));
        return S_OK;
    }

    HRESULT CreateStandardAudioPath(DWORD type, DWORD pchannelCount, BOOL activate,
                                    IDirectMusicAudioPath** path) override {
        if (!path) return E_POINTER;
        *path = nullptr;
        if (!initialised_) return E_UNEXPECTED;
        if (!IsStandardPath(type) || pchannelCount == 0) return E_INVALIDARG;
        *path = new CDMusicAudioPath(this, activate != FALSE);
        return S_OK;
    }

protected:
    const GUID& InterfaceId() const override { return IID_IDirectMusicPerformance8; }

private:
    ~CDMusicPerformance() override {
        CloseDown();
        SetPrimary(nullptr);
    }

    static int NextTag() {
        static int tag = 0;
        return ++tag;
    }

    bool OwnsMusic() const { return DMusic_MusicOwner() == this; }

    void SetPrimary(CDMusicSegment* segment) {
        if (segment) segment->AddRef();
        if (primary_) primary_->Release();
        primary_ = segment;
    }

    HRESULT PlayMusic(CDMusicSegment* segment) {
        Mix_HaltMusic(); // one music stream for the whole game
        DMusic_SetMusicOwner(nullptr, nullptr);
        Mix_Music* music = segment->OpenMusic();
        if (!music) return S_OK; // no MIDI instruments: silence
        Mix_VolumeMusic(DMusic_MixerVolume(masterVolume_));
        if (Mix_PlayMusic(music, segment->MixLoops(true)) != 0) return E_FAIL;
        DMusic_SetMusicOwner(this, segment);
        musicStarted_ = DMusic_MusicClock();
        return S_OK;
    }

    // A MIDI segment ends with its file, as DirectMusic's does. The
    // synthesiser would go on reporting it playing while the last voices fade
    // and then for a grace time after them, some seconds of silence in which
    // the next track could already have started.
    bool PastItsEnd(const CDMusicSegment* segment) const {
        const int plays = segment->MixLoops(true);
        if (segment->length() < 0 || plays < 0) return false; // no known end, or forever
        return DMusic_MusicClock() - musicStarted_ >= segment->length() * plays;
    }

    HRESULT PlayChunk(CDMusicSegment* segment) {
        int channel = Mix_GroupAvailable(tag_);
        if (channel < 0) channel = Mix_GroupOldest(tag_); // every channel busy: the oldest sound gives way
        if (channel < 0) return E_FAIL;
        Mix_HaltChannel(channel);
        Mix_Volume(channel, DMusic_MixerVolume(masterVolume_));
        return Mix_PlayChannel(channel, segment->chunk(), segment->MixLoops(false)) < 0 ? E_FAIL : S_OK;
    }

    void StopSegment(CDMusicSegment* segment) {
        if (!initialised_) return;
        if (segment->isMusic()) {
            if (OwnsMusic() && DMusic_MusicSegment() == segment) {
                Mix_HaltMusic();
                DMusic_SetMusicOwner(nullptr, nullptr);
            }
        } else {
            for (int c = firstChannel_; c < firstChannel_ + channelCount_; ++c)
                if (Mix_GetChunk(c) == segment->chunk()) Mix_HaltChannel(c);
        }
        if (primary_ == segment) SetPrimary(nullptr);
    }

    void StopAll() {
        if (!initialised_) return;
        Mix_HaltGroup(tag_);
        if (OwnsMusic()) {
            Mix_HaltMusic();
            DMusic_SetMusicOwner(nullptr, nullptr);
        }
        SetPrimary(nullptr);
    }

    void ApplyVolume() {
        if (!initialised_) return;
        int volume = DMusic_MixerVolume(masterVolume_);
        for (int c = firstChannel_; c < firstChannel_ + channelCount_; ++c)
            Mix_Volume(c, volume);
        if (OwnsMusic()) Mix_VolumeMusic(volume);
    }

    bool initialised_ = false;
    int tag_ = 0;
    int firstChannel_ = -1;
    int channelCount_ = 0;
    LONG masterVolume_ = 0;             // hundredths of a decibel
    double musicStarted_ = 0;           // the music clock when this performance's music began
    CDMusicSegment* primary_ = nullptr; // held while it is the primary segment
};
} // namespace

IDirectMusicPerformance8* DMusic_NewPerformance() {
    return new CDMusicPerformance;
}

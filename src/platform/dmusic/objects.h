#pragma once
// Inside the platform only: the DirectMusic objects and the helpers the loader
// and the performance share.
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dmusic.h"

// Reference counting shared by every object here.
template <typename Interface> class CComObject : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == InterfaceId()) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

protected:
    virtual const GUID& InterfaceId() const = 0;

private:
    ULONG refs_ = 1;
};

// A sound (a mixer chunk) or a piece of music (a MIDI stream). Music that
// cannot sound, because no MIDI instruments are installed, loads as a silent
// segment that never plays.
class CDMusicSegment : public CComObject<IDirectMusicSegment8> {
public:
    // Takes the bytes of a WAV, MIDI or RMI file; null and a message on
    // failure. The mixer must be open.
    static CDMusicSegment* FromFile(const std::vector<uint8_t>& bytes, const std::string& name);

    HRESULT SetParam(REFGUID type, DWORD group, DWORD index, MUSIC_TIME time, void* param) override;
    HRESULT SetRepeats(DWORD repeats) override;
    HRESULT Download(IUnknown* target) override;
    HRESULT Unload(IUnknown* target) override;

    Mix_Chunk* chunk() const { return chunk_; }
    // The synthesiser's stream of a MIDI segment, made when the segment is
    // first played and let go when another track takes the one music stream:
    // each stream holds a whole sound font, so only the playing one is kept.
    // Null when the music cannot sound.
    Mix_Music* OpenMusic();
    void CloseMusic();
    bool isMusic() const { return isMusic_; }
    // Seconds the music plays once through, or -1 when its file does not say.
    double length() const { return length_; }
    // SDL_mixer's loop count for the repeats set (-1 forever).
    int MixLoops(bool forMusic) const;

protected:
    const GUID& InterfaceId() const override { return IID_IDirectMusicSegment8; }

private:
    CDMusicSegment();
    ~CDMusicSegment() override;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
    bool isMusic_ = false;
    bool musicFailed_ = false; // told once that the file will not play
    std::string name_;
    std::vector<uint8_t> midi_; // the MIDI stream reads from these bytes
    DWORD repeats_ = 0;
    double length_ = -1;
};

// An RMI file's standard MIDI file: the "data" chunk of its RIFF "RMID" form.
// False when `bytes` is not an RMI file or its chunks are cut short.
bool DMusic_UnwrapRmi(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& smf);

// Seconds from the start of a standard MIDI file to its last event (its end of
// track), through its tempo changes; -1 when the file is damaged.
double DMusic_MidiLength(const std::vector<uint8_t>& smf);

// The game's path (backslashes, any case) as this machine spells it.
std::string DMusic_MapPath(const std::string& windowsPath);

// A wide file name as the byte string the file system uses (UTF-8).
std::string DMusic_Narrow(const WCHAR* text);

IDirectMusicLoader8* DMusic_NewLoader();
IDirectMusicPerformance8* DMusic_NewPerformance();

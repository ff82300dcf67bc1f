#pragma once
// What the fuzz entries share: a scratch game folder made current for one
// input, files written into it, and a device on the null backend.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/d3d9.h"

// The scratch game folder of this process (data\, levels\ep\, saves\ and
// graphics\ below it), made once and reused by every input; it is current
// while this object lives, and the previous current folder comes back
// afterwards. Whatever an earlier input left in it is removed on entry, so
// every input starts from the same empty folders.
//
// `gameFiles` (relative paths, slashes) are the game's own files that the
// target's readers look up beside its input, as a real game folder holds
// them: copied from the assembled game folder once and kept from input to
// input, put back as the game ships them after an input wrote over one.
class FuzzGameFolder {
public:
    explicit FuzzGameFolder(std::initializer_list<const char*> gameFiles = {});
    ~FuzzGameFolder();
    FuzzGameFolder(const FuzzGameFolder&) = delete;
    FuzzGameFolder& operator=(const FuzzGameFolder&) = delete;

    // Writes the bytes to a path relative to the folder (slashes). Every
    // write gets a modification time of its own, so readers that cache a
    // file by its time and size always see the new bytes.
    void Write(const std::string& relative, const uint8_t* data, size_t size) const;
    std::string Read(const std::string& relative) const; // empty when missing

private:
    std::string previous_;
};

// Keeps the audio device open for the rest of the process, so the readers
// that load sounds and music do not open and close it for every input. Only
// the fuzzer calls this, once, before the first input.
void FuzzKeepAudioOpen();

// A device that draws nothing, made once for the whole process.
IDirect3DDevice9* FuzzNullDevice();

// Stops the run with the reason when a round trip loses or changes data:
// the fuzzer keeps the input that led here.
void FuzzExpect(bool condition, const char* what);

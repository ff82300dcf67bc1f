#pragma once
// What the fuzz entries share: a scratch game folder made current for one
// input, files written into it, and a device on the null backend.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3d9.h"

// The scratch game folder of this process (data\, levels\ep\, saves\ and
// graphics\ below it), made current while it lives; the previous current
// folder comes back afterwards. Files written by an earlier input are removed
// on entry, so every input starts from the same empty folder.
class FuzzGameFolder {
public:
    FuzzGameFolder();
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

// A device that draws nothing, made once for the whole process.
IDirect3DDevice9* FuzzNullDevice();

// Stops the run with the reason when a round trip loses or changes data:
// the fuzzer keeps the input that led here.
void FuzzExpect(bool condition, const char* what);

#pragma once
// The fuzz targets: one entry for every reader of bytes from outside the
// game. libFuzzer calls them through LLVMFuzzerTestOneInput, and the test
// suite replays the inputs that once failed through the same functions.
#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

int FuzzLevelLoader(const uint8_t* data, size_t size); // level_N.bbl through CGameFiles
int FuzzEditorLevel(const uint8_t* data, size_t size); // the editor reads, writes and reads again
int FuzzXMesh(const uint8_t* data, size_t size);       // .x meshes through D3DXLoadMeshFromXA
int FuzzTexture(const uint8_t* data, size_t size);     // PNG and JPEG through the texture loader
int FuzzIniSettings(const uint8_t* data, size_t size); // one INI file of data\ and its readers
int FuzzConfigFile(const uint8_t* data, size_t size);  // config.cfg
int FuzzHighScores(const uint8_t* data, size_t size);  // HighScores.dat
int FuzzSaveSlot(const uint8_t* data, size_t size);    // saves\s_N.dat
int FuzzStartupIni(const uint8_t* data, size_t size);  // levels.ini and the text file through the start-up
int FuzzShortcut(const uint8_t* data, size_t size);    // .url shortcuts through ShellExecuteA
int FuzzMusic(const uint8_t* data, size_t size);       // MIDI and RMI files through the music loader

struct FuzzTarget {
    const char* name; // also the name of its folders of seeds and regressions
    FuzzEntry entry;
};
inline constexpr FuzzTarget FUZZ_TARGETS[] = {
    {"level_loader", FuzzLevelLoader}, {"editor_level", FuzzEditorLevel}, {"x_mesh", FuzzXMesh},
    {"texture", FuzzTexture},          {"ini_settings", FuzzIniSettings}, {"config_file", FuzzConfigFile},
    {"high_scores", FuzzHighScores},   {"save_slot", FuzzSaveSlot},       {"startup_ini", FuzzStartupIni},
    {"shortcut", FuzzShortcut},        {"music", FuzzMusic},
};

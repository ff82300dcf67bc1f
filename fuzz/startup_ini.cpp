// levels.ini and the text file through the game's own start-up, on a device
// that draws nothing, followed by the cleanup at quit. The first byte picks
// the file the rest of the input becomes: levels.ini, text.ini, or
// text_rus.ini with a levels.ini that asks for the Russian texts.
#include <cstring>

#include "app/game_texts.h"
#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "platform/d3d9_testing.h"

namespace {
struct StartupFile {
    const char* file;
    const char* levelsIni; // written beside it, or null
};
const StartupFile FILES[] = {
    {"data/levels.ini", nullptr},
    {"data/text.ini", nullptr},
    {"data/text_rus.ini", "[language]\nenglish=0\n"},
};

template <size_t N> bool AllEnded(const char (&texts)[N][GAME_TEXT_SIZE]) {
    for (const char* text : texts)
        if (std::memchr(text, '\0', GAME_TEXT_SIZE) == nullptr) return false;
    return true;
}

void ExpectTextsEnded() {
    FuzzExpect(std::memchr(g_emptyName, '\0', sizeof g_emptyName) != nullptr, "the empty name has no end");
    FuzzExpect(AllEnded(g_creditsTexts) && AllEnded(g_infoTexts) && AllEnded(g_bonusTexts) &&
                   AllEnded(g_versionTexts) && AllEnded(g_panelTexts) && AllEnded(g_loadTexts) &&
                   AllEnded(g_saveTexts),
               "a text of the text file has no end");
}

void ExpectLevelSettingsKept() {
    FuzzExpect(g_app.g_episodeCount >= 0 && g_app.g_episodeCount <= 10, "more episodes than names");
    FuzzExpect(std::memchr(g_app.g_levelsRoot, '\0', sizeof g_app.g_levelsRoot) != nullptr,
               "the levels root has no end");
    FuzzExpect(std::memchr(g_app.g_levelDirectory, '\0', sizeof g_app.g_levelDirectory) != nullptr,
               "the level directory has no end");
    for (const char* name : g_app.g_episodeNames)
        FuzzExpect(std::memchr(name, '\0', sizeof g_app.g_episodeNames[0]) != nullptr,
                   "an episode name has no end");
}
} // namespace

int FuzzStartupIni(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const StartupFile& picked = FILES[data[0] % (sizeof FILES / sizeof FILES[0])];
    FuzzGameFolder folder;
    folder.Write(picked.file, data + 1, size - 1);
    if (picked.levelsIni)
        folder.Write("data/levels.ini", reinterpret_cast<const uint8_t*>(picked.levelsIni),
                     std::strlen(picked.levelsIni));

    D3D9Test_SetBackend(D3D9_BACKEND_NULL);
    const bool started = SUCCEEDED(g_app.EnumerateDisplayModes()) && SUCCEEDED(g_app.CreateDevice(nullptr));
    FuzzExpect(started, "no device on the null backend");
    FuzzExpect(g_app.Init(), "the start-up failed");
    ExpectLevelSettingsKept();
    ExpectTextsEnded();
    g_app.Cleanup();
    D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
    return 0;
}

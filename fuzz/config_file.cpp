// config.cfg read, written back and read again: the settings the game keeps
// must come back as they were read.
#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace {
struct Settings {
    int windowed, modeIndex, want32Bit, keySlider, mouseSlider, musicVolume, soundVolume;
    bool operator==(const Settings&) const = default;
};

Settings Current() {
    return {static_cast<int>(g_app.windowed),
            static_cast<int>(g_app.modeIndex),
            static_cast<int>(g_app.want32Bit),
            g_paddle.keySlider,
            g_paddle.mouseSlider,
            g_audio.musicVolume,
            g_audio.soundVolume};
}

void Apply(const Settings& s) {
    g_app.windowed = s.windowed;
    g_app.modeIndex = s.modeIndex;
    g_app.want32Bit = s.want32Bit;
    g_paddle.keySlider = s.keySlider;
    g_paddle.mouseSlider = s.mouseSlider;
    g_audio.musicVolume = s.musicVolume;
    g_audio.soundVolume = s.soundVolume;
}
} // namespace

int FuzzConfigFile(const uint8_t* data, size_t size) {
    FuzzGameFolder folder;
    folder.Write("config.cfg", data, size);
    const Settings saved = Current();
    Apply({0, 0, 0, 50, 50, 90, 90});
    FuzzExpect(g_files.ReadConfig("config.cfg"), "config.cfg could not be read");
    const Settings read = Current();
    FuzzExpect(g_files.WriteConfig("config.cfg"), "config.cfg could not be written");
    FuzzExpect(folder.Read("config.cfg").size() == 8, "config.cfg was not written whole");
    Apply({1, 7, 1, 3, 4, 5, 6});
    FuzzExpect(g_files.ReadConfig("config.cfg"), "config.cfg could not be read back");
    FuzzExpect(Current() == read, "config.cfg written and read back changed a setting");
    Apply(saved);
    return 0;
}

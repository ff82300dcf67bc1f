// A level file as the game loads it into its block field, then one update
// and one drawing of that field (falling blocks and the cleared check).
#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "game/game_flow.h"
#include "scene/camera.h"

int FuzzLevelLoader(const uint8_t* data, size_t size) {
    // The fire blocks read their settings from the game's explosions.ini, and
    // a level left with nothing to break says so with a line of messages.ini.
    FuzzGameFolder folder({"data/explosions.ini", "data/messages.ini", "data/messages_rus.ini"});
    folder.Write("levels/ep/level_1.bbl", data, size);
    IDirect3DDevice9* const savedDevice = g_app.g_device;
    const float savedDistance = g_levelCameraDistance;
    g_app.g_device = FuzzNullDevice();
    g_blockField.Clear();
    if (g_files.LoadLevel("levels\\ep\\", 0)) {
        g_blockField.Update(0.02f);
        g_blockField.Render(0.02f);
    }
    g_blockField.Clear();
    g_explosions.Clear();
    g_messages.Clear(); // the level's end, shown at once for a level with no blocks
    g_plane.FitToField(10, 10);
    g_plane.textureIndex = 0;
    g_endDelay = 0.0f;
    g_levelCameraDistance = savedDistance;
    g_app.g_device = savedDevice;
    return 0;
}

// The program entry: the menu system, the stored settings, the window and
// device, the start-up and the run loop.
#include "app/globals.h"
#include "game/file_replace.h"

namespace {
// A start that fails before the run frees the menu system it made.
int FailedStart() {
    delete g_menu;
    g_menu = nullptr;
    return 1;
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_menu = new CMenuSystem;
    RemoveLeftoverTemporaries();
    const bool configLoaded = g_files.ReadConfig("config.cfg");
    // Nothing may draw without a window and a device; the display-mode check
    // has already said why when the adapter offers no usable mode.
    if (!g_app.Create(instance, configLoaded) || g_app.g_device == nullptr) {
        if (g_app.g_window == nullptr)
            MessageBoxA(nullptr, "The game window could not be made", g_app.title, MB_ICONERROR);
        g_app.ReleaseDevice();
        return FailedStart();
    }
    if (!g_app.Init()) {
        g_app.Cleanup();
        return FailedStart();
    }
    return g_app.Run();
}

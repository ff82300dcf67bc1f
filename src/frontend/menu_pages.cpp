// The menu callbacks: paddle choice, continue, the slot pages, the graphics
// options and the exit.
#include "frontend/menu_pages.h"

#include <cstring>

#include "app/globals.h"
#include "frontend/screen_layout.h"
#include "game/game_flow.h"

void ChoosePad() {
    g_menu->OpenMenu(g_menu->Text(SECTION_PADS, 1));
}

// Continue always resumes play, also from a pause that the editor opened,
// with the view the game had when it was paused.
void ContinueGame() {
    if (g_app.g_gameState != STATE_PAUSED) return;
    RestorePausedView();
    g_pausedFromState = 0;
    g_app.g_gameState = STATE_PLAYING;
}

void OpenLoadMenu() {
    g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 2));
    UpdateSaveSlotCaptions();
}

void OpenSaveMenu() {
    g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 3));
    UpdateSaveSlotCaptions();
}

// The menus have already chosen the episode and its directory; starting its
// first level and entering the editor belong to the game flow and the editor.
void OpenEditor() {
    EnterEditor();
}

void ApplyGraphicsOptions() {
    g_menu->SetContinueVisible(false);
    const CMenuItem* screen = g_menu->FindText(SECTION_GRAPHICS, 1);
    const CMenuItem* resolution = g_menu->FindText(SECTION_GRAPHICS, 2);
    const CMenuItem* colours = g_menu->FindText(SECTION_GRAPHICS, 3);
    if (screen)
        g_app.windowed = std::strcmp(screen->valueText, g_menu->Text(SECTION_FULLSCREEN, 1)) != 0 ? 1 : 0;
    if (colours) g_app.want32Bit = std::strcmp(colours->valueText, "16") != 0 ? 1 : 0;
    if (resolution) {
        const bool deep = g_app.want32Bit && g_app.has32Bit;
        const int begin = deep ? g_app.mode16Count : 0;
        const int end = deep ? g_app.modeCount : g_app.mode16Count;
        for (int m = begin; m < end && m < CApplication::MAX_MODES; ++m) {
            if (std::strcmp(resolution->valueText, g_app.modeNames[m]) != 0) continue;
            g_app.modeIndex = m;
            break;
        }
    }
    g_app.g_gameState = STATE_MENU;
    g_freshGame = 1; // a running game is abandoned
    g_app.RestoreDevice();
    UpdateScreenLayout();
}

// The devices let go of the exclusive grab before the window closes.
void QuitGame() {
    for (IDirectInputDevice8* device : {g_input.mouse, g_input.keyboard}) {
        if (device == nullptr) continue;
        device->Unacquire();
        device->SetCooperativeLevel(g_app.g_window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        device->Acquire();
    }
    g_files.WriteConfig("config.cfg");
    g_app.quit = 1;
}

#pragma once
#include "app/application.h"
#include "app/game_states.h"

// The game's application: start-up, the per-frame function, the window
// procedure, the device restore and the cleanup.
class CGameApp : public CApplication {
public:
    CGameApp();
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Cleanup() override;
    HRESULT Frame() override;
    void PreFrame() override;

    bool Init();
    void RestoreDevice();

    float introClock = 0.0f;                      // seconds spent in STATE_INTRO
    BYTE introStarted = 0;                        // the first intro frame has run
    BYTE g_english = 1;                           // 1 English texts and menus, 0 Russian
    float introScaleX = 0.0f, introScaleY = 0.0f; // screen / 1024 x 768: intro and menu pictures
    float logoScaleX = 0.0f, logoScaleY = 0.0f;   // screen / 800 x 600: the publisher picture
    int g_paddleStyle = 0;                        // chosen paddle style times five (0, 5 or 10)
    float menuFade = 240.0f;                      // grey level 0..255 of the menu background
    float g_uiScaleX = 0.0f, g_uiScaleY = 0.0f;   // screen / 1024 x 768
    int g_gameState = STATE_STARTUP;
    char g_slotCaptions[8][255] = {};
    float g_slotRowY = 0.0f; // screen y of the first save-slot row
    char g_levelsRoot[255] = {};
    char g_episodeNames[10][255] = {};
    char g_levelDirectory[512] = {}; // g_levelsRoot followed by the current episode's name
    int g_episode = 0;               // current episode 0..4
    int g_episodeCount = 0;          // episode names read

private:
    // Start-up steps, in the order Init runs them.
    void ReadLanguage();
    void ReadLevelSettings();
    void ReadTexts();
    void CreateDeviceObjects();
    void LoadSplashPictures();
    // Frame steps, in the order Frame runs them.
    bool HandleDevice(HRESULT& result);
    bool HandleAltTab();
    void HandleTextEntry();
    void HandleEscape();
    void HandleZoomKeys();
    void UpdatePlaying(float dt);
    void RollScore(float dt);
    void DrawIntro(float dt);
    bool DrawMenuStates(float dt); // true when the menu input started play
    void DrawPagesBelowItems(float dt);
    void DrawPagesOverItems(float dt);
    bool DimsBackground() const;
    void DimBackground(float dt);
    void BrightenBackground(float dt);
    void HandleGameOverKeys();
    void DrawPlaying(float dt);
    void DrawMenuTexts();
    void HandleWheel();
    void DrawMouseCursor();
    void EndFrame();
    void OpenWebsite(HWND window);
    void ExitSteps(HWND window);
};

// Program-wide values of the frame.
struct PausedView {
    float yaw, pitch, roll;
};
extern PausedView g_pausedView;      // the view angles saved when Esc pauses
extern float g_pausedCameraDistance; // the camera distance saved with them
extern int g_pausedFromState;        // STATE_PLAYING or STATE_EDITOR that Esc paused, 0 none
extern float g_introGrey;            // grey level 0..255 of the intro pictures
extern float g_promptAlpha;          // alpha of the intro prompt
extern float g_promptDirection;      // +1 or -1

// Puts back the view angles and camera distance the pause kept: the help and
// paddle pages turn the view while the game waits.
void RestorePausedView();

// Scan codes the frame reads.
constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_MINUS = 0x0C;
constexpr int KEY_EQUALS = 0x0D;
constexpr int KEY_TAB = 0x0F;
constexpr int KEY_LEFT_ALT = 0x38;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_RIGHT_ALT = 0xB8;

// The window command of the main menu's logo button.
constexpr WPARAM COMMAND_OPEN_WEBSITE = 40002;
void OpenWebsiteLink();

// Clears the screen to black and draws `text` with the loading font, centred
// as if it were `textWidth` pixels wide, then presents.
void ShowLoadingScreen(const char* text, float textWidth);

// CGameApp: start-up, window procedure, input poll, device restore, cleanup.
#include "app/game_app.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/game_texts.h"
#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "engine/kit_timer.h"
#include "frontend/screen_layout.h"
#include "game/game_flow.h"
#include "platform/d3dx9.h"
#include "scene/camera.h"

char g_emptyName[GAME_TEXT_SIZE];
char g_creditsTexts[12][GAME_TEXT_SIZE];
char g_infoTexts[14][GAME_TEXT_SIZE];
char g_bonusTexts[21][GAME_TEXT_SIZE];
char g_versionTexts[8][GAME_TEXT_SIZE];
char g_panelTexts[7][GAME_TEXT_SIZE];
char g_loadTexts[2][GAME_TEXT_SIZE];
char g_saveTexts[4][GAME_TEXT_SIZE];

namespace {
constexpr D3DCOLOR OPAQUE_BLACK = 0xFF000000;
constexpr DWORD GAME_STYLE = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int DEFAULT_MUSIC_VOLUME = 90;
constexpr int MAX_EPISODES = 10;
constexpr DWORD EPISODE_NAME_SIZE = 100; // 99 characters and the terminator

// Reads item_1 .. item_count of a section; a missing key leaves "xxx".
void ReadItems(const char* file, const char* section, char (*items)[GAME_TEXT_SIZE], int count) {
    const std::string path = DataIniPath(file);
    for (int i = 1; i <= count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "item_%i", i);
        ReadSettingText(path.c_str(), section, key, "xxx", items[i - 1], GAME_TEXT_SIZE);
    }
}

constexpr DWORD LOADING_TEXT_COLOUR = 0xFFFFFFFF;
constexpr float LOADING_TEXT_HEIGHT = 16.0f;
// The widths the two loading texts are centred by.
constexpr float LOADING_TEXT_WIDTH = 54.0f;
constexpr float RESTORING_TEXT_WIDTH = 62.0f;

// The help page's twenty bonuses, in two columns of ten, standing still.
void FillBonusShowcase() {
    constexpr int LEFT_KINDS[10] = {0, 1, 2, 3, 6, 10, 4, 5, 7, 12};
    constexpr int RIGHT_KINDS[10] = {9, 16, 14, 11, 13, 15, 8, 18, 17, 19};
    constexpr float LEFT_X = -65.0f, RIGHT_X = 20.0f, TOP_Y = 47.2f, ROW_STEP = 10.8f;
    g_bonusShowcase.showcase = true;
    for (int r = 0; r < 10; ++r)
        g_bonusShowcase.Spawn(g_app.g_device, LEFT_X, TOP_Y - ROW_STEP * static_cast<float>(r), 0.0f, LEFT_KINDS[r], true);
    for (int r = 0; r < 10; ++r)
        g_bonusShowcase.Spawn(g_app.g_device, RIGHT_X, TOP_Y - ROW_STEP * static_cast<float>(r), 0.0f, RIGHT_KINDS[r],
                              true);
}

// Makes the loading font's atlas, vertex buffer and state blocks on the
// current device.
void CreateLoadingFont() {
    if (g_loadingFont == nullptr) return;
    g_loadingFont->CreateDevice(g_app.g_device);
    g_loadingFont->RestoreDevice();
}
} // namespace

const char* TextFileName() {
    return g_app.g_english ? "text.ini" : "text_rus.ini";
}

void ShowLoadingScreen(const char* text, float textWidth) {
    IDirect3DDevice9* device = g_app.g_device;
    if (device == nullptr) return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        if (g_loadingFont != nullptr) {
            const float x = (static_cast<float>(g_app.mode.Width) - textWidth) * 0.5f;
            const float y = (static_cast<float>(g_app.mode.Height) - LOADING_TEXT_HEIGHT) * 0.5f;
            g_loadingFont->DrawText(x, y, LOADING_TEXT_COLOUR, text, 0);
        }
        device->EndScene();
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

CGameApp::CGameApp() {
    quit = 0;
    g_gameState = STATE_STARTUP;
    introClock = 0.0f;
    active = 0;
    style = GAME_STYLE;
    title = "Korvanel";
    menuFade = 240.0f;
    g_english = 1;
}

bool CGameApp::Init() {
    SetCursor(nullptr);
    if (!windowed) ClipCursor(nullptr);
    ReadLanguage();
    ReadItems(TextFileName(), "load", g_loadTexts, 2);
    g_loadingFont = new (std::nothrow) CGdiFont("Times New Roman", 20, 0);
    if (g_loadingFont == nullptr) return false;
    CreateLoadingFont();
    ShowLoadingScreen(g_loadTexts[0], LOADING_TEXT_WIDTH);

    if (configLoaded) {
        g_paddle.keySpeed = static_cast<float>(g_paddle.keySlider * 2 + 100);
        g_paddle.mouseFactor = static_cast<float>(g_paddle.mouseSlider) * 0.008f + 0.2f;
    } else {
        g_audio.musicVolume = DEFAULT_MUSIC_VOLUME;
        g_audio.soundVolume = DEFAULT_MUSIC_VOLUME;
    }
    g_audio.currentTrack = 0;

    ReadLevelSettings();
    ReadTexts();
    CreateDeviceObjects();
    LoadSplashPictures();
    g_audio.SetMusicVolume(g_audio.musicVolume);
    g_audio.SetSoundVolume(g_audio.soundVolume);
    UpdateScreenLayout();
    FillBonusShowcase();

    if (g_device) g_device->SetSoftwareVertexProcessing(FALSE);
    active = 1;
    return true;
}

void CGameApp::ReadLanguage() {
    const std::string path = DataIniPath("levels.ini");
    g_english = ReadSetting(path.c_str(), "language", "english", 1) != 0 ? 1 : 0;
}

void CGameApp::ReadLevelSettings() {
    const std::string ini = DataIniPath("levels.ini");
    const char* path = ini.c_str();
    ReadSettingText(path, "general", "main_levels_directory", "levels\\", g_levelsRoot, sizeof g_levelsRoot);
    // Negative values are taken as unsigned, as the reader returns them.
    g_delayAfterLevel = static_cast<float>(ReadSetting(path, "general", "delay_after_level", 150)) * 0.01f;
    g_delayAfterGame = static_cast<float>(ReadSetting(path, "general", "delay_after_game", 300)) * 0.01f;

    g_episodeCount = 0;
    g_episode = 0;
    for (int i = 1; i <= MAX_EPISODES; ++i) {
        char key[32], value[EPISODE_NAME_SIZE];
        std::snprintf(key, sizeof key, "directory_%i", i);
        // The list ends at its first missing key; a list without its first
        // one is a damaged file.
        if (i == 1)
            ReadSettingText(path, "general", key, "xxx", value, EPISODE_NAME_SIZE);
        else
            GetPrivateProfileStringA("general", key, "xxx", value, EPISODE_NAME_SIZE, path);
        if (std::strcmp(value, "xxx") == 0) break;
        std::snprintf(g_episodeNames[g_episodeCount], sizeof g_episodeNames[0], "%s", value);
        ++g_episodeCount;
    }
    std::snprintf(g_levelDirectory, sizeof g_levelDirectory, "%s%s", g_levelsRoot, g_episodeNames[0]);
}

void CGameApp::ReadTexts() {
    const char* file = TextFileName();
    ReadItems(file, "high_scores", &g_emptyName, 1);
    ReadItems(file, "credits", g_creditsTexts, 12);
    ReadItems(file, "info", g_infoTexts, 14);
    ReadItems(file, "bonuses", g_bonusTexts, 21);
    ReadItems(file, "version", g_versionTexts, 8);
    ReadItems(file, "panel", g_panelTexts, 7);
    ReadItems(file, "save", g_saveTexts, 4);
}

// Every subsystem's device objects, in this order; each reports its own failures.
void CGameApp::CreateDeviceObjects() {
    g_input.Create(g_window);
    InitLight();
    g_font.CreateDevice();
    if (g_menu) g_menu->Load();
    g_paddle.CreateDevice();
    g_balls.CreateDevice();
    g_blockField.CreateDevice();
    g_plane.CreateDevice();
    g_island.CreateDevice();
    g_editor.CreateDevice();
    g_explosions.CreateGlowBuffer(g_device);
    g_bonuses.CreateDevice();
    g_bonusShowcase.CreateDevice();
    g_lasers.CreateDevice(g_device);
    g_environment.CreateDevice(g_device);
    g_messages.RestoreDevice();
    g_audio.InitMusic(g_window);
    g_audio.InitSounds(g_window);
}

// The two splash pictures into the 2D renderer's splash slots (a picture that
// does not load leaves its slot empty and is left out of the splash), then the
// blocking splash.
void CGameApp::LoadSplashPictures() {
    const char* const files[2] = {"fsdata\\splash1.jpg", "fsdata\\splash2.jpg"};
    D3DXIMAGE_INFO info[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (g_font.splash[i]) g_font.splash[i]->Release();
        g_font.splash[i] = nullptr;
        if (g_device == nullptr) continue;
        if (FAILED(D3DXCreateTextureFromFileExA(g_device, files[i], 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, OPAQUE_BLACK,
                                                &info[i], nullptr, &g_font.splash[i])))
            g_font.splash[i] = nullptr;
    }
    const float scaleX = mode.Width != 0 ? static_cast<float>(mode.Width) / 1024.0f : 1.0f;
    const float scaleY = mode.Height != 0 ? static_cast<float>(mode.Height) / 768.0f : 1.0f;
    g_font.PlaySplash(scaleX, scaleY, info[0], info[1]);
}

void CGameApp::PreFrame() {
    g_input.PollKeyboard();
    g_input.PollMouse();
}

LRESULT CGameApp::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (active && !windowed) {
            SetCursor(nullptr);
            return 1;
        }
        break;
    case WM_CLOSE:
        // The close button, Alt+F4 and a quit request from the system end the
        // game as the exit page does, settings kept; the exit page (and a
        // device that cannot be made) stored them already when it set quit.
        if (!quit) g_files.WriteConfig("config.cfg");
        break;
    case WM_DESTROY:
        ExitSteps(window);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) {
            active = 0;
        } else {
            lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
            active = 1;
        }
        break;
    case WM_ACTIVATE:
        if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
            lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
            active = 1;
        } else if (wParam == WA_INACTIVE && windowed) {
            active = 0;
        }
        break;
    case WM_COMMAND:
        if ((wParam & 0xFFFF) == COMMAND_OPEN_WEBSITE) {
            OpenWebsite(window);
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        // Sizing, moving, maximising and the Alt key's menu are swallowed.
        if (wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE || wParam == SC_KEYMENU) return 1;
        break;
    case WM_MOUSEMOVE:
        if (windowed && active && g_device && g_gameState != STATE_PLAYING) {
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(window, &p);
            g_input.cursorX = static_cast<float>(p.x);
            g_input.cursorY = static_cast<float>(p.y);
            SetCursor(nullptr);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CGameApp::OpenWebsite(HWND window) {
    HINSTANCE result = ShellExecuteA(window, "open", "website.url", nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(result) > 32) {
        g_audio.StopAll();
        ShowWindow(window, SW_MINIMIZE);
    }
}

void CGameApp::ExitSteps(HWND window) {
    Cleanup();
    UpdateWindow(g_window);
    ShellExecuteA(window, "open", "play.url", nullptr, nullptr, SW_SHOWNORMAL);
    ShellExecuteA(window, "open", "fscommand\\quenlo.exe", nullptr, nullptr, SW_SHOWNORMAL);
    PostQuitMessage(0);
}

void OpenWebsiteLink() { PostMessageA(g_app.g_window, WM_COMMAND, COMMAND_OPEN_WEBSITE, 0); }

void CGameApp::RestoreDevice() {
    active = 0;
    // Settings the adapter refuses give way to the ones that last worked;
    // when even those make no device the game ends, with them stored.
    RecreateDevice();
    if (g_device == nullptr && ReturnToWorkingSettings()) CreateDevice(g_window);
    if (g_device == nullptr) {
        quit = 1;
        g_files.WriteConfig("config.cfg");
        // The next frame closes the window; it draws nothing without a device.
        lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
        active = 1;
        return;
    }
    CreateLoadingFont();
    ShowLoadingScreen(g_loadTexts[1], RESTORING_TEXT_WIDTH);
    InitLight();
    g_font.CreateDevice();
    g_balls.RestoreDevice();
    g_blockField.RestoreDevice();
    g_paddle.RestoreDevice();
    g_island.RestoreDevice();
    g_editor.RestoreDevice();
    g_explosions.RestoreDevice(g_device);
    g_bonuses.RestoreDevice();
    g_bonusShowcase.RestoreDevice();
    g_lasers.RestoreDevice(g_device);
    g_environment.RestoreDevice(g_device);
    g_input.Create(g_window);
    g_plane.RestoreDevice();
    g_messages.RestoreDevice();
    if (g_menu) g_menu->RestoreDevice();
    lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
    SetCursor(nullptr);
    active = 1;
}

void CGameApp::Cleanup() {
    g_audio.StopAll();
    g_balls.DestroyDevice();
    g_blockField.DestroyDevice();
    g_plane.DestroyDevice();
    g_paddle.DestroyDevice();
    g_island.DestroyDevice();
    g_editor.DestroyDevice();
    g_explosions.DestroyDevice();
    g_lasers.DestroyDevice();
    g_environment.DestroyDevice();
    g_messages.DestroyDevice();
    g_bonuses.DestroyDevice();
    g_bonusShowcase.DestroyDevice();
    g_font.DestroyDevice();
    g_input.ReleaseMouse();
    g_input.ReleaseKeyboard();
    g_audio.Shutdown();
    if (g_menu) g_menu->DestroyDevice();
    if (g_loadingFont != nullptr) {
        g_loadingFont->ReleaseDevice();
        g_loadingFont->DestroyDevice();
        delete g_loadingFont;
        g_loadingFont = nullptr;
    }
    ReleaseDevice();
}

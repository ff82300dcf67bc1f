// CGameApp::Frame: the device test, the global keys and the update order of a
// level in play, then the drawing by game state.
#include <cstdio>
#include <string>

#include "app/game_app.h"
#include "app/game_texts.h"
#include "app/globals.h"
#include "frontend/menu_pages.h"
#include "engine/kit_timer.h"
#include "game/game_flow.h"
#include "scene/camera.h"

PausedView g_pausedView = {0.0f, 0.0f, 0.0f};
float g_pausedCameraDistance = 0.0f;
int g_pausedFromState = 0;
float g_introGrey = 0.0f;
float g_promptAlpha = 0.0f;
float g_promptDirection = 1.0f;

namespace {
constexpr float HOLD_OFF_AFTER_SWITCH = 5.0f; // seconds without frame-time samples
constexpr int MAX_NAME_LENGTH = 12;
constexpr int LAST_PLANE_TEXTURE = 11;
constexpr float SCORE_ROLL_SPEED = 150.0f; // points per second
constexpr float FADE_SPEED = 200.0f;       // grey levels per second
constexpr float FULL_GREY = 255.0f;
constexpr float PUBLISHER_END = 2.0f, PUBLISHER_FADED = 3.5f; // seconds of the intro
constexpr float PROMPT_GREY = 250.0f;
constexpr float PROMPT_LOW = 100.0f;
constexpr float MENU_FADE_SPEED = 300.0f, MENU_FADE_FULL = 240.0f;

// Intro prompt, pause title and corner text, in 1024 x 768 units.
constexpr float PROMPT_X = 512.0f, PROMPT_Y = 735.0f, PROMPT_SCALE = 0.4f;
constexpr float PAUSE_TITLE_X = 507.0f, PAUSE_TITLE_Y = 200.0f, PAUSE_TITLE_SCALE = 0.55f;
constexpr float CORNER_X = 938.0f, CORNER_Y = 754.0f, CORNER_SCALE = 0.25f;
constexpr D3DCOLOR CORNER_COLOUR = 0xFFFFFFBB;

// Heads-up timers next to the weapon and effect icons, in 1024 x 768 units.
constexpr float HUD_AMMO_X = 950.0f, HUD_TIMER_X = 945.0f, HUD_TIMER_Y = 112.0f, HUD_TIMER_STEP = 90.0f;
constexpr float HUD_TIMER_SCALE = 0.5f;

// A full-screen picture at a grey level; nothing below black.
void DrawAtGrey(IDirect3DTexture9* picture, float scaleX, float scaleY, float grey) {
    if (grey < 0.0f) return;
    const D3DCOLOR level = static_cast<D3DCOLOR>(grey) & 0xFF;
    g_font.DrawSprite(picture, 0.0f, 0.0f, scaleX, scaleY, 0xFF000000 + level * 0x010101);
}

void ReleaseTexture(IDirect3DTexture9*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

// The three heads-up plates along the bottom and the texts on them.
constexpr float HUD_PANEL_Y = 725.0f, HUD_TEXT_Y = 734.0f, HUD_TEXT_SCALE = 0.46f;
constexpr D3DCOLOR HUD_COLOUR = 0xFFFFFFFF;

void DrawHudPanels() {
    const float sx = g_app.g_uiScaleX, sy = g_app.g_uiScaleY;
    g_font.DrawHudPanel(0, 10.0f * sx, HUD_PANEL_Y * sy, sx, sy, HUD_COLOUR);
    g_font.DrawHudPanel(0, 210.0f * sx, HUD_PANEL_Y * sy, sx, sy, HUD_COLOUR);
    g_font.DrawHudPanel(0, 760.0f * sx, HUD_PANEL_Y * sy, 1.25f * sx, sy, HUD_COLOUR);
}

void DrawHudTexts() {
    const float sx = g_app.g_uiScaleX, sy = g_app.g_uiScaleY;
    const float scaleX = HUD_TEXT_SCALE * sx, scaleY = HUD_TEXT_SCALE * sy;
    g_font.DrawText(g_hudLevelText, 45.0f * sx, HUD_TEXT_Y * sy, false, scaleX, scaleY, HUD_COLOUR);
    g_font.DrawText(g_hudLivesText, 250.0f * sx, HUD_TEXT_Y * sy, false, scaleX, scaleY, HUD_COLOUR);
    g_font.DrawText(g_hudScoreText, 800.0f * sx, HUD_TEXT_Y * sy, false, scaleX, scaleY, HUD_COLOUR);
}

bool IsMenuState(int state) {
    return state == STATE_MENU || state == STATE_PAUSED || state == STATE_NAME_ENTRY;
}
} // namespace

HRESULT CGameApp::Frame() {
    HRESULT result = 0;
    if (!HandleDevice(result)) return result;
    DragCamera();
    if (!HandleAltTab()) return 0;
    if (!g_audio.UpdateMusic(g_audio.currentTrack, time)) g_audio.Play(g_audio.currentTrack, true);
    HandleTextEntry();
    HandleEscape();
    HandleZoomKeys();
    const float dt = frameTime;
    if (g_gameState == STATE_PLAYING) {
        if (g_input.IsKeyPressed(KEY_F5))
            g_plane.textureIndex = g_plane.textureIndex < LAST_PLANE_TEXTURE ? g_plane.textureIndex + 1 : 0;
        UpdatePlaying(dt);
        RollScore(dt);
    }

    IDirect3DDevice9* const sceneDevice = g_device;
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(g_device->BeginScene())) {
        UpdateLight();
        UpdateCamera();
        if (g_gameState == STATE_STARTUP) g_gameState = STATE_INTRO; // the first drawn frame
        if (g_gameState == STATE_INTRO) DrawIntro(dt);
        if (IsMenuState(g_gameState) && DrawMenuStates(dt)) {
            // The menus started play, or applied new graphics options: the
            // next frame draws on whatever device there is then. A scene
            // begun on a device that is gone is not ended.
            if (g_device == sceneDevice) g_device->EndScene();
            return 0;
        }
        BrightenBackground(dt);
        DrawMenuTexts();
        if (g_gameState == STATE_PLAYING) DrawPlaying(dt);
        if (g_gameState == STATE_EDITOR) {
            g_plane.Render();
            g_island.Render();
            g_editor.RunFrame(dt);
        }
        HandleWheel();
        DrawMouseCursor();
        HandleGameOverKeys();
        g_device->EndScene();
    }
    EndFrame();
    return 0;
}

// False when the frame ends here: a lost device, or a device that was reset.
bool CGameApp::HandleDevice(HRESULT& result) {
    if (g_device == nullptr) {
        // A recreation that failed left no device: nothing draws, and the
        // loop sleeps between these frames.
        suspended = 1;
        result = E_FAIL;
        return false;
    }
    const HRESULT hr = g_device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST) {
        result = E_FAIL;
        return false;
    }
    if (hr != D3DERR_DEVICENOTRESET) return true;
    active = 0;
    holdOff = HOLD_OFF_AFTER_SWITCH;
    // The effects die with the old device; the burning blocks get their fire back.
    g_explosions.Clear();
    g_lasers.Clear();
    // A new ball's arrival effect was among them: without it nothing would
    // ever let the paddle move again.
    g_balls.ballPlaced = 0;
    RestoreDevice();
    if (g_device != nullptr && g_blockField.blocks != nullptr) {
        for (CListNode* node = g_blockField.blocks->head; node != nullptr; node = node->next)
            AddBlockFire(g_explosions, g_device, *static_cast<const CBlock*>(node->data));
    }
    lastTime = static_cast<float>(CKitTimer::GetAbsoluteTime());
    holdOff = HOLD_OFF_AFTER_SWITCH;
    suspended = g_device == nullptr ? 1 : 0;
    result = 0;
    return false;
}

// False when Tab with Alt switched away: the frame draws nothing.
bool CGameApp::HandleAltTab() {
    if (!g_input.IsKeyDown(KEY_TAB) || !(g_input.IsKeyDown(KEY_LEFT_ALT) || g_input.IsKeyDown(KEY_RIGHT_ALT)))
        return true;
    active = 0;
    g_audio.StopAll();
    holdOff = HOLD_OFF_AFTER_SWITCH;
    if (windowed) {
        ShowWindow(g_window, SW_MINIMIZE);
        UpdateWindow(g_window);
    }
    return false;
}

void CGameApp::HandleTextEntry() {
    if (g_gameState == STATE_INTRO) {
        if (g_input.GetTypedChar() != TYPED_NOTHING) {
            ReleaseTexture(g_font.intro);
            ReleaseTexture(g_font.publisherPicture);
            g_gameState = STATE_MENU;
        }
    } else if (g_gameState == STATE_NAME_ENTRY) {
        const unsigned char c = g_input.GetTypedChar();
        if (c == TYPED_NOTHING || c == TYPED_NO_CHARACTER) return;
        if (g_files.insertIndex < 0 || g_files.insertIndex > 9) return;
        char* name = g_files.names[g_files.insertIndex];
        const size_t length = std::char_traits<char>::length(name);
        if (c == TYPED_BACKSPACE) {
            if (length > 0) name[length - 1] = '\0';
        } else if (c == ' ' && length == 0) {
            // A blank first character would hide the cursor and show nothing:
            // a name never starts with one (Space is also the launch key,
            // still pressed as the table opens).
        } else if (length < MAX_NAME_LENGTH) {
            name[length] = static_cast<char>(c);
            name[length + 1] = '\0';
        }
    }
}

void RestorePausedView() {
    g_viewYaw = g_pausedView.yaw;
    g_viewPitch = g_pausedView.pitch;
    g_viewRoll = g_pausedView.roll;
    g_cameraDistance = g_pausedCameraDistance;
}

void CGameApp::HandleEscape() {
    const int state = g_gameState;
    if (state != STATE_PLAYING && state != STATE_EDITOR && state != STATE_PAUSED) return;
    if (!g_input.IsKeyPressed(KEY_ESCAPE)) return;
    if (state == STATE_PAUSED) {
        RestorePausedView();
        // Back to what Esc paused; a game between its last ball and the life
        // loss must not fall into the editor.
        if (g_pausedFromState == STATE_PLAYING || g_pausedFromState == STATE_EDITOR)
            g_gameState = g_pausedFromState;
        else
            g_gameState = (g_balls.balls.head != nullptr || g_introPreset != 0 || g_endDelay != 0.0f)
                              ? STATE_PLAYING
                              : STATE_EDITOR;
        g_pausedFromState = 0;
        return;
    }
    g_pausedView = {g_viewYaw, g_viewPitch, g_viewRoll};
    g_pausedCameraDistance = g_cameraDistance;
    g_pausedFromState = state;
    g_gameState = STATE_PAUSED;
    if (state == STATE_PLAYING) {
        if (g_menu) g_menu->current = nullptr; // the main menu shows
    } else {
        g_episode = 0;
    }
    // Continue goes back to a game: there is none before the first one
    // begins, nor once its score has gone to the high-score table; only a
    // new game or a loaded slot brings the item back.
    if (g_menu) g_menu->SetContinueVisible(g_freshGame == 0);
}

void CGameApp::HandleZoomKeys() {
    if (g_introPreset != 0) return;
    if (g_input.IsKeyPressed(KEY_MINUS)) StepTargetDistance(KEY_MINUS);
    if (g_input.IsKeyPressed(KEY_EQUALS)) StepTargetDistance(KEY_EQUALS);
}

// The game objects update here in their fixed order once they exist.
void CGameApp::UpdatePlaying(float dt) {
    g_blockField.Update(dt);
    g_paddle.Update(dt);
    UpdateGameFlow(dt, g_introPreset);
    g_balls.Update(dt);
    g_bonuses.Update(g_device, dt);
    g_explosions.Update(dt);
    g_island.Update(dt);
    g_lasers.Update(dt);
    g_messages.Update(dt);
}

namespace {
// The whole points of the shown score. Near the top of the int range the float
// can reach 2^31, which no int holds; there the score itself is shown.
int ShownPoints() {
    constexpr float INT_LIMIT = 2147483648.0f;
    return g_shownScore < INT_LIMIT ? static_cast<int>(g_shownScore) : g_score;
}
} // namespace

void CGameApp::RollScore(float dt) {
    if (!(g_shownScore < static_cast<float>(g_score))) return;
    const float before = g_shownScore;
    g_shownScore += SCORE_ROLL_SPEED * dt;
    int shown = ShownPoints();
    // Near a large score a short frame's step lies below the float's precision
    // and moves nothing (the frame rate has no cap): the roll would stop short
    // of the score, so the score itself is shown. Past the score it ends there.
    if (g_shownScore == before || shown > g_score) {
        g_shownScore = static_cast<float>(g_score);
        shown = g_score;
    }
    // The text holds 99 characters: a long prefix is cut.
    char text[GAME_TEXT_SIZE + 16];
    std::snprintf(text, sizeof text, "%s%i", g_panelTexts[2], shown);
    std::snprintf(g_hudScoreText, sizeof g_hudScoreText, "%.99s", text);
}

void CGameApp::DrawIntro(float dt) {
    if (g_input.IsMouseButtonDown(0) || g_input.IsMouseButtonDown(1)) {
        g_gameState = STATE_MENU;
        ReleaseTexture(g_font.intro);
        ReleaseTexture(g_font.publisherPicture);
        ReleaseTexture(g_font.splash[0]);
        ReleaseTexture(g_font.splash[1]);
    }
    introClock += dt;
    if (!introStarted) {
        introStarted = 1;
        introClock = 0.0f;
        g_introGrey = 0.0f;
        return;
    }
    if (introClock > 0.0f && introClock <= PUBLISHER_END) {
        g_introGrey += FADE_SPEED * dt;
        if (g_introGrey > FULL_GREY) g_introGrey = FULL_GREY;
        DrawAtGrey(g_font.publisherPicture, logoScaleX, logoScaleY, g_introGrey);
    } else if (introClock > PUBLISHER_END && introClock <= PUBLISHER_FADED) {
        // Not drawn in the frame whose fall goes below black; black from the next.
        if (g_introGrey > 0.0f)
            g_introGrey -= FADE_SPEED * dt;
        else
            g_introGrey = 0.0f;
        DrawAtGrey(g_font.publisherPicture, logoScaleX, logoScaleY, g_introGrey);
    } else if (introClock > PUBLISHER_FADED) {
        g_introGrey += FADE_SPEED * dt;
        if (g_introGrey > FULL_GREY) g_introGrey = FULL_GREY;
        DrawAtGrey(g_font.intro, introScaleX, introScaleY, g_introGrey);
        if (g_introGrey > PROMPT_GREY) {
            g_promptAlpha += g_promptDirection * dt * FADE_SPEED;
            if (g_promptAlpha > FULL_GREY) {
                g_promptAlpha = FULL_GREY;
                g_promptDirection = -1.0f;
            } else if (g_promptAlpha < PROMPT_LOW && g_promptDirection == -1.0f) {
                g_promptAlpha = PROMPT_LOW;
                g_promptDirection = 1.0f;
            }
            const D3DCOLOR promptColour = (static_cast<D3DCOLOR>(g_promptAlpha) << 24) + 0xFFFFFF;
            g_font.DrawText(g_versionTexts[7], PROMPT_X * g_uiScaleX, PROMPT_Y * g_uiScaleY, true,
                            PROMPT_SCALE * g_uiScaleX, PROMPT_SCALE * g_uiScaleY, promptColour);
        }
    }
}

// The menu background, the pages, the input and the items of the shown menu.
bool CGameApp::DrawMenuStates(float dt) {
    g_font.UpdateAnimation(dt);
    if (g_menu) g_menu->AnimateItems(dt);
    DrawAtGrey(g_font.background, introScaleX, introScaleY, menuFade);
    if (g_menu == nullptr) return false;
    DrawPagesBelowItems(dt);
    IDirect3DDevice9* const sceneDevice = g_device;
    g_menu->HandleInput();
    g_menu->UpdateHover();
    if (g_device != sceneDevice) return true; // the graphics options made a new device, or none
    if (g_gameState == STATE_PLAYING) return true;
    g_menu->Render(dt);
    DrawPagesOverItems(dt);
    return false;
}

// The background brightens again on every page that does not dim it; the
// info page keeps the help page's dim background.
void CGameApp::BrightenBackground(float dt) {
    if (DimsBackground() || (g_menu && g_menu->IsShown(SECTION_HELP, 1))) return;
    menuFade = menuFade < MENU_FADE_FULL ? menuFade + MENU_FADE_SPEED * dt : MENU_FADE_FULL;
}

// The pause title and the corner text over every menu state.
void CGameApp::DrawMenuTexts() {
    if (!IsMenuState(g_gameState)) return;
    // The title stays off the help, info, credits and high-score pages.
    const bool titlePage = g_menu && (g_menu->IsShown(SECTION_MAIN, 5) || g_menu->IsShown(SECTION_HELP, 1) ||
                                      g_menu->IsShown(SECTION_MAIN, 7) || g_menu->IsShown(SECTION_MAIN, 6));
    if (g_gameState == STATE_PAUSED && !titlePage)
        g_font.DrawTextPulse(true, true, g_versionTexts[5], PAUSE_TITLE_X * g_uiScaleX, PAUSE_TITLE_Y * g_uiScaleY,
                             true, PAUSE_TITLE_SCALE * g_uiScaleX, PAUSE_TITLE_SCALE * g_uiScaleY, 0xFFFFFFFF);
    g_font.DrawText(g_versionTexts[4], CORNER_X * g_uiScaleX, CORNER_Y * g_uiScaleY, true, CORNER_SCALE * g_uiScaleX,
                    CORNER_SCALE * g_uiScaleY, CORNER_COLOUR);
}

namespace {
// The weapon's shots and the seconds of the magnet, the reversed controls and
// the towers, stacked 90 units apart below the weapon row next to their icons.
void DrawHudTimers() {
    char text[32];
    auto draw = [&text](float x, float y) {
        g_font.DrawText(text, x * g_app.g_uiScaleX, y * g_app.g_uiScaleY, false, HUD_TIMER_SCALE * g_app.g_uiScaleX,
                        HUD_TIMER_SCALE * g_app.g_uiScaleY, 0xFFFFFFFF);
    };
    if (g_paddle.weapon != WEAPON_NONE && g_paddle.weapon != WEAPON_MAGNET) {
        std::snprintf(text, sizeof text, "x%i", g_paddle.ammo);
        draw(HUD_AMMO_X, HUD_TIMER_Y);
    }
    if (g_paddle.magnetOn && g_paddle.magnetTime != 0.0f) {
        std::snprintf(text, sizeof text, "%0.1f", g_paddle.magnetTime);
        draw(HUD_TIMER_X, HUD_TIMER_Y);
    }
    if (g_paddle.reverseTime != 0.0f) {
        std::snprintf(text, sizeof text, "%0.1f", g_paddle.reverseTime);
        draw(HUD_TIMER_X, HUD_TIMER_Y + (g_paddle.weapon != WEAPON_NONE ? HUD_TIMER_STEP : 0.0f));
    }
    if (g_island.towerTime != 0.0f) {
        std::snprintf(text, sizeof text, "%0.1f", g_island.towerTime);
        draw(HUD_TIMER_X, HUD_TIMER_Y + (g_paddle.weapon != WEAPON_NONE ? HUD_TIMER_STEP : 0.0f) +
                              (g_paddle.reverseTime != 0.0f ? HUD_TIMER_STEP : 0.0f));
    }
}
} // namespace

// After game over a key or a click opens the high-score entry; both in one
// frame open it twice, to the same result.
void CGameApp::HandleGameOverKeys() {
    if (!g_gameOver || g_menu == nullptr) return;
    if (g_input.GetTypedChar() != TYPED_NOTHING) OpenHighScoreEntry();
    if (g_input.IsMouseButtonDown(0) || g_input.IsMouseButtonDown(1)) OpenHighScoreEntry();
}

void CGameApp::DrawPlaying(float dt) {
    g_environment.Render(g_device);
    g_plane.Render();
    g_island.Render();
    g_balls.Render(dt);
    g_paddle.Render(dt);
    g_blockField.Render(dt);
    g_messages.Render();
    g_font.DrawShadows(g_device);
    // The point sprites of trails, emitters and laser shots draw in software.
    g_device->SetSoftwareVertexProcessing(TRUE);
    g_balls.RenderTraces();
    g_paddle.effects.Render(g_device);
    g_lasers.Render(g_device);
    g_explosions.Render(g_device);
    g_device->SetSoftwareVertexProcessing(FALSE);
    DrawHudPanels();
    g_bonuses.Render(g_device);
    DrawHudTexts();
    DrawHudTimers();
    ApproachTargetDistance(dt);
}

void CGameApp::HandleWheel() {
    if (g_gameState == STATE_PLAYING) WheelTargetDistance(g_input.wheel);
}

// The menu states show the cursor where the input has it; play, the intro
// and the editor do not.
void CGameApp::DrawMouseCursor() {
    if (g_gameState == STATE_PLAYING || g_gameState == STATE_INTRO || g_gameState == STATE_EDITOR) return;
    g_font.DrawCursor(g_input.GetMouseAxis(MOUSE_AXIS_X), g_input.GetMouseAxis(MOUSE_AXIS_Y), g_uiScaleX, g_uiScaleY,
                      0xFFFFFFFF);
}

void CGameApp::EndFrame() {
    if (g_device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) suspended = 1;
}

// The high-score entry after a game and the table on the high-score page.
#include <cstdlib>
#include <cstring>

#include "app/globals.h"
#include "frontend/menu_pages.h"
#include "game/game_flow.h"

float g_nameCursorAlpha = 0.0f;
float g_nameCursorDir = 1.0f;

namespace {
constexpr float K = 0.46f;                   // the page's text scale, also in its positions
constexpr float CURSOR_BLINK_SPEED = 600.0f; // alpha steps per second
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr float ROW_STEP = 80.0f;
constexpr float PANEL_X = 262.0f, PANEL_Y = 551.5f;
constexpr float TEXT_Y = 570.0f, CURSOR_Y = 565.0f;
constexpr float NAME_LEFT = 185.0f, SCORE_RIGHT = 167.0f;
constexpr float GLYPH_INK_BOTTOM = 57.0f; // a glyph cell's last row is clear: ink ends above it

// Row 0's pulsing texts grow downwards and bob by up to the pulse's offset:
// they stand high enough that at their largest and lowest they still end
// above the second row's panel.
float PulsingRowY(float sy) {
    const float nextPanel = (ROW_STEP + PANEL_Y) * sy * K;
    return nextPanel - GLYPH_INK_BOTTOM * K * sy * g_font.textScaleMax - g_font.textOffsetYMax;
}
} // namespace

void OpenHighScoreEntry() {
    g_gameOver = 0;
    g_freshGame = 1; // the lost game is over: the next level start begins a new one
    g_menu->OpenMenu(g_menu->Text(SECTION_MAIN, 6));
    g_menu->IgnoreHeldConfirm(); // the press that opened the page does not also confirm an empty name
    g_files.ReadHighScores("HighScores.dat", static_cast<uint32_t>(g_score));
    if (g_files.insertIndex < 0 || g_files.insertIndex >= CGameFiles::ROWS) {
        g_app.g_gameState = STATE_MENU;
    } else {
        g_files.names[g_files.insertIndex][0] = '\0';
        g_app.g_gameState = STATE_NAME_ENTRY;
    }
    g_menu->SetContinueVisible(false);
}

void DrawHighScores(float dt) {
    g_nameCursorAlpha += g_nameCursorDir * dt * CURSOR_BLINK_SPEED;
    if (g_nameCursorAlpha > 255.0f) {
        g_nameCursorAlpha = 255.0f;
        g_nameCursorDir = -1.0f;
    } else if (g_nameCursorAlpha < 0.0f) {
        g_nameCursorAlpha = 0.0f;
        g_nameCursorDir = 1.0f;
    }
    const float w = static_cast<float>(g_app.mode.Width);
    const float sx = g_menu->scaleX, sy = g_menu->scaleY;
    const float nameX = w * K - NAME_LEFT * sx;
    const float scoreX = w * K + SCORE_RIGHT * sx;
    const bool typing = g_app.g_gameState == STATE_NAME_ENTRY;
    const float pulseY = PulsingRowY(sy);
    // Every panel goes down before the texts: row 0's pulsing name and score
    // reach down to the second row's panel, which must not cover them.
    for (int i = 0; i < CGameFiles::ROWS; ++i)
        g_font.DrawSprite(g_font.panelBack, PANEL_X * sx, (ROW_STEP * static_cast<float>(i) + PANEL_Y) * sy * K, sx,
                          sy, WHITE);
    for (int i = 0; i < CGameFiles::ROWS; ++i) {
        const float step = ROW_STEP * static_cast<float>(i);
        const D3DCOLOR c = static_cast<D3DCOLOR>(255 - 10 * i);
        const D3DCOLOR rowColour = 0xFFFFFF00 + c; // blue fades down the table
        const float rowY = (step + TEXT_Y) * sy * K;

        const char* name = g_files.names[i];
        if (typing && i == g_files.insertIndex) {
            g_font.DrawText(name, nameX, rowY, false, K * sx, K * sy, rowColour);
            if (name[0] == '\0') {
                const D3DCOLOR alpha = static_cast<D3DCOLOR>(g_nameCursorAlpha);
                g_font.DrawText("_", nameX, (step + CURSOR_Y) * sy * K, false, K * sx, K * sy,
                                (alpha << 24) + 0xFFFF00 + c);
            }
        } else if (i == 0 && std::atoi(g_files.scores[0]) != 0) {
            g_font.DrawTextPulse(true, true, name, nameX, pulseY, false, K * sx, K * sy, WHITE);
        } else {
            g_font.DrawText(name, nameX, rowY, false, K * sx, K * sy, rowColour);
        }

        if (std::strcmp(name, "EMPTY") == 0) continue;
        if (i == 0)
            g_font.DrawTextPulse(true, true, g_files.scores[0], scoreX, pulseY, false, K * sx, K * sy, WHITE);
        else
            g_font.DrawText(g_files.scores[i], scoreX, rowY, false, K * sx, K * sy, rowColour);
    }
}

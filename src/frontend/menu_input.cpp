// CMenuSystem: the items' pulse, the keys and the click, the hover and the
// hit test of the shown menu.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_system.h"
#include "game/game_flow.h"

namespace {
constexpr float VALUE_PULSE_MAX = 1.1f;
constexpr float GLYPH_HEIGHT = 58.0f;   // the bitmap font's glyphs at scale 1
constexpr float HIT_MARGIN = 10.0f;     // the text box starts this far above the row
constexpr float HIT_LEFT = 440.0f;      // the text box's reach left of a centred item
constexpr float HIT_RIGHT = 415.0f;     // and right of it
constexpr float PICTURE_WIDTH = 200.0f; // episode pictures, 1024 x 768 units
constexpr float PICTURE_HEIGHT = 150.0f;

// One step of a highlight pulse: up and down between 1 and the cap while the
// item is highlighted, back down to rest at 1 when it is not.
void StepPulse(float& pulse, float& direction, bool highlighted, float step, float cap) {
    if (highlighted) {
        pulse += step * direction;
        if (pulse > cap) {
            pulse = cap;
            direction = -direction;
        } else if (pulse < 1.0f) {
            pulse = 1.0f;
            direction = -direction;
        }
        return;
    }
    if (pulse > 1.0f) pulse -= step;
    if (pulse <= 1.0f) {
        pulse = 1.0f;
        direction = 1.0f;
    }
}

bool HasValue(const CMenuItem* item) {
    return item->kind == MENU_ITEM_OPTION || item->kind == MENU_ITEM_SLIDER;
}

template <typename Visit> void ForEachItem(const CList* items, Visit visit) {
    for (CListNode* node = items->head; node != nullptr; node = node->next)
        visit(static_cast<CMenuItem*>(node->data));
}
} // namespace

void CMenuSystem::AnimateItems(float dt) {
    g_font.cursorPulseOn = 0;
    ForEachItem(items, [&](CMenuItem* item) {
        if (item->parent != current || !item->visible) return;
        const bool valued = HasValue(item);
        const float m = valued ? 0.25f : 1.0f;
        const float cap = valued ? 1.05f : 1.1f;
        StepPulse(item->pulse, item->pulseDir, item->highlighted != 0, m * item->pulseRate * dt, cap);
        if (valued)
            StepPulse(item->valuePulse, item->valuePulseDir, item->highlighted != 0, item->valueRate * dt,
                      VALUE_PULSE_MAX);
        if (item->highlighted) g_font.cursorPulseOn = 1;
    });
}

CMenuItem* CMenuSystem::GetSelected(CMenuItem* menu, bool fromFirst, bool noFallback) {
    CMenuItem *first = nullptr, *last = nullptr;
    for (CListNode* node = items->head; node != nullptr; node = node->next) {
        CMenuItem* item = static_cast<CMenuItem*>(node->data);
        if (!IsSelectable(item, menu)) continue;
        if (item->highlighted) return item;
        if (first == nullptr) first = item;
        last = item;
    }
    if (noFallback) return nullptr;
    CMenuItem* fallback = fromFirst ? first : last;
    if (fallback != nullptr) fallback->highlighted = 0;
    return fallback;
}

void CMenuSystem::SelectNext(CMenuItem* menu, bool forward) {
    CMenuItem* selected = GetSelected(menu, true, false);
    if (selected == nullptr) return;
    if (!selected->highlighted) {
        selected->highlighted = 1; // the first press highlights the first item
        return;
    }
    selected->highlighted = 0;
    std::vector<CMenuItem*> selectable;
    ForEachItem(items, [&](CMenuItem* item) {
        if (IsSelectable(item, menu)) selectable.push_back(item);
    });
    size_t at = 0;
    while (selectable[at] != selected)
        ++at;
    const size_t count = selectable.size();
    CMenuItem* next = forward ? selectable[(at + 1) % count] : selectable[(at + count - 1) % count];
    next->highlighted = 1;
}

void CMenuSystem::IgnoreHeldConfirm() {
    confirmHeld_ = g_input.IsKeyDown(DIK_RETURN) || g_input.IsMouseButtonDown(0);
}

void CMenuSystem::HandleInput() {
    if (g_input.IsKeyPressed(DIK_UP) || g_input.IsKeyPressed(DIK_LEFT)) {
        SelectNext(current, false);
        keyboardMode = 1;
        g_audio.Play(SOUND_MENU_MOVE, false);
        return;
    }
    if (g_input.IsKeyPressed(DIK_DOWN) || g_input.IsKeyPressed(DIK_RIGHT)) {
        SelectNext(current, true);
        keyboardMode = 1;
        g_audio.Play(SOUND_MENU_MOVE, false);
        return;
    }
    if (confirmHeld_ && !g_input.IsKeyDown(DIK_RETURN) && !g_input.IsMouseButtonDown(0)) confirmHeld_ = false;
    const bool activated = g_input.IsKeyPressed(DIK_RETURN) || g_input.IsMouseClicked(0);
    if (!activated || g_gameOver || confirmHeld_) return;

    if (g_app.g_gameState == STATE_NAME_ENTRY) { // the typed name is confirmed
        g_audio.Play(SOUND_MENU_SELECT, false);
        const bool written = g_files.WriteHighScores("HighScores.dat");
        g_app.g_gameState = STATE_MENU;
        SetContinueVisible(false);
        if (!written) ShowWriteFailure(WRITE_FAILED_HIGH_SCORES);
        return;
    }
    CMenuItem* item = GetSelected(current, true, true);
    if (item == nullptr) return;
    g_audio.Play(SOUND_MENU_SELECT, false);

    if (item->callback != nullptr) {
        for (int k = 1; k <= 3; ++k)
            if (std::strcmp(item->text, Text(SECTION_PADS, k)) == 0) g_app.g_paddleStyle = (k - 1) * 5;
        for (int k = 1; k <= 5; ++k)
            if (std::strcmp(item->text, Text(SECTION_EPISODES, k)) == 0) g_app.g_episode = k - 1;
        std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "%s%s", g_app.g_levelsRoot,
                      g_app.g_episodeNames[g_app.g_episode]);
        item->callback();
        return;
    }
    if (item->kind == MENU_ITEM_BACK) {
        if (current != nullptr) current = current->parent;
        return;
    }
    if (item->kind == MENU_ITEM_OPTION) {
        NextOptionValue(item, item->valueText);
        return;
    }
    if (IsShown(SECTION_MAIN, 3)) {
        ActivateSlot(item, SaveSelectedSlot);
        return;
    }
    if (IsShown(SECTION_MAIN, 2)) {
        ActivateSlot(item, LoadSelectedSlot);
        return;
    }
    if (CountChildren(item) == 0) return;
    current = item;
    if (item == FindText(SECTION_MAIN, 6)) g_files.ReadHighScores("HighScores.dat", 0);
}

// The slot operations read the chosen slot from the current item. The page
// comes back afterwards unless the operation opened another one: a slot saved
// past its episode's last level opens the high-score table as it loads.
void CMenuSystem::ActivateSlot(CMenuItem* item, void (*operation)()) {
    CMenuItem* page = current;
    current = item;
    operation();
    if (current == item) current = page;
}

void CMenuSystem::UpdateHover() {
    const DIMOUSESTATE2& mouse = g_input.mouseState;
    if (mouse.lX != 0 || mouse.lY != 0 || mouse.lZ != 0) keyboardMode = 0;
    if (keyboardMode) return;
    CMenuItem* hit = HitTest(current);
    if (hit == nullptr) {
        hovered_ = nullptr;
        ForEachItem(items, [&](CMenuItem* item) {
            if (IsSelectable(item, current)) item->highlighted = 0;
        });
        return;
    }
    CMenuItem* before = GetSelected(current, true, false);
    if (before != nullptr) before->highlighted = 0;
    hit->highlighted = 1;
    if (before != hovered_) {
        hovered_ = before;
        g_audio.Play(SOUND_MENU_MOVE, false);
    }
}

CMenuItem* CMenuSystem::HitTest(CMenuItem* menu) {
    const float mx = g_input.GetMouseAxis(MOUSE_AXIS_X);
    const float my = g_input.GetMouseAxis(MOUSE_AXIS_Y);
    const float bar = static_cast<float>(g_font.sliderLength);
    const bool held = g_input.IsMouseButtonDown(0);
    const bool pressed = held && !buttonWasDown_;
    buttonWasDown_ = held;
    if (!held) dragged_ = nullptr;
    for (CListNode* node = items->head; node != nullptr; node = node->next) {
        CMenuItem* item = static_cast<CMenuItem*>(node->data);
        if (!IsSelectable(item, menu)) continue;
        const float rowY = RowY(item);
        if (item->kind == MENU_ITEM_IMAGE) {
            const bool sized = item->sourceRect.width != 0.0f;
            const float w = sized ? item->sourceRect.width : PICTURE_WIDTH;
            const float h = sized ? item->sourceRect.height : PICTURE_HEIGHT;
            if (item->x * scaleX < mx && mx < (item->x + w) * scaleX && item->y * scaleY < my &&
                my < (item->y + h) * scaleY)
                return item;
        }
        if (item->kind == MENU_ITEM_PICTURE && item->x * scaleX <= mx &&
            mx <= (item->x + PICTURE_WIDTH) * scaleX && item->y * scaleY <= my &&
            my <= (item->y + PICTURE_HEIGHT) * scaleY)
            return item;

        const float c = item->centred ? 0.5f : 0.0f;
        const float reach = item->widthFactor * item->scale;
        const float top0 = rowY - HIT_MARGIN * scaleY;
        const float bottom = top0 + (GLYPH_HEIGHT * item->scale + HIT_MARGIN) * scaleY;
        const bool inRow = top0 <= my && my <= bottom;
        const float barLeft = item->valueOffset * scaleX + centreX;
        const float barRight = (item->valueOffset + bar * item->scale) * scaleX + centreX;
        // A drag that began on the bar keeps hold of it: a cursor at or past
        // an end gives that end's value, though the cursor's steps may never
        // land on the end itself and a quick drag leaves the bar between two
        // samples.
        if (item == dragged_ && inRow && (mx < barLeft || mx > barRight)) {
            ApplySlider(static_cast<CImageMenuItem*>(item), mx < barLeft ? barLeft : barRight);
            return item;
        }
        const float left = item->x * scaleX + centreX - HIT_LEFT * reach * c * scaleX;
        const float extra = item->kind == MENU_ITEM_OPTION ? item->valueOffset : 0.0f;
        const float right = (item->x + extra + HIT_RIGHT * reach * (1.0f - c)) * scaleX + centreX;
        if (inRow && left <= mx && mx <= right) return item;
        if (item->kind != MENU_ITEM_SLIDER || !inRow) continue;

        if (mx < barLeft || mx > barRight) continue;
        if (held) {
            if (pressed) dragged_ = item;
            if (g_input.IsMouseClicked(0)) g_audio.Play(SOUND_MENU_SELECT, false);
            ApplySlider(static_cast<CImageMenuItem*>(item), mx);
        }
        return item;
    }
    return nullptr;
}

// The dragged slider takes the cursor's place on the bar and its setting
// follows at once. The place is measured between the bar's two ends as the
// hit test finds them, so that the right end gives exactly 100 at every
// display mode (a quotient of the scales lands just below 1 at some).
void CMenuSystem::ApplySlider(CImageMenuItem* slider, float mx) {
    const float bar = static_cast<float>(g_font.sliderLength);
    slider->pointerX = mx;
    const float left = slider->valueOffset * scaleX + centreX;
    const float right = (slider->valueOffset + bar * slider->scale) * scaleX + centreX;
    const float v = right > left ? (mx - left) / (right - left) : 0.0f;
    slider->sliderValue = v * 100.0f;
    const int percent = static_cast<int>(v * 100.0f);
    if (std::strcmp(slider->text, Text(SECTION_AUDIO, 1)) == 0) {
        g_audio.musicVolume = percent;
        g_audio.SetMusicVolume(g_audio.musicVolume);
    }
    if (std::strcmp(slider->text, Text(SECTION_AUDIO, 2)) == 0) {
        g_audio.soundVolume = percent;
        g_audio.SetSoundVolume(g_audio.soundVolume);
    }
    if (std::strcmp(slider->text, Text(SECTION_CONTROLS, 1)) == 0) {
        g_paddle.keySpeed = v * 200.0f + 100.0f;
        g_paddle.keySlider = percent;
    }
    if (std::strcmp(slider->text, Text(SECTION_CONTROLS, 2)) == 0) {
        g_paddle.mouseFactor = v * 0.8f + 0.2f;
        g_paddle.mouseSlider = percent;
    }
}

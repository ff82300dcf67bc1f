// The heads-up timers of a frame in play: the weapon's shots, the magnet's,
// the reversed controls' and the towers' seconds, stacked next to their icons.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/app_test_support.h"
#include "engine/font_fixture.h"
#include "game/game_flow.h"
#include "platform/dinput_testing.h"

namespace {

HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

class HudTimers : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        DInputTest_Reset();
        Win32Test_SetVirtualClock(50.0);
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        ASSERT_EQ(0, g_input.Create(FakeWindow()));
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        g_app.lastTime = 50.0f;
        g_app.active = 1;
        g_app.g_uiScaleX = g_app.g_uiScaleY = 1.0f;
        g_app.g_english = 1;
        g_font.fontEnglish = MakeTexture();
        g_font.sprite = &recorder;
        g_app.g_gameState = STATE_PLAYING;
        g_endDelay = 1000.0f; // no level end while the field is empty
    }
    void TearDown() override {
        g_app.Cleanup(); // releases the sprite: the recorder's Release does nothing
        g_app.g_gameState = STATE_STARTUP;
        g_endDelay = 0.0f;
        g_paddle.weapon = WEAPON_NONE;
        g_paddle.ammo = 0;
        g_paddle.magnetOn = 0;
        g_paddle.magnetTime = 0.0f;
        g_paddle.reverseTime = 0.0f;
        g_island.towerTime = 0.0f;
        DInputTest_Reset();
        Win32Test_UseRealClock();
    }
    IDirect3DTexture9* MakeTexture() {
        IDirect3DTexture9* texture = nullptr;
        g_app.g_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }
    // Rows of text drawn in the upper right corner, where the timers stand.
    std::set<int> TimerRows() {
        recorder.calls.clear();
        Win32Test_AdvanceVirtualClock(0.01);
        g_app.RunFrame();
        std::set<int> rows;
        for (const RecordingSprite::Call& call : recorder.calls)
            if (call.texture == g_font.fontEnglish && call.x >= 940.0f && call.y < 400.0f)
                rows.insert(static_cast<int>(call.y));
        return rows;
    }
    RecordingSprite recorder;
};

TEST_F(HudTimers, StackNinetyUnitsApartBelowTheWeaponRow) {
    struct Case {
        const char* name;
        int weapon, ammo;
        BYTE magnetOn;
        float magnetTime, reverseTime, towerTime;
        std::set<int> rows;
    };
    const Case cases[] = {
        {"nothing running", WEAPON_NONE, 0, 0, 0.0f, 0.0f, 0.0f, {}},
        {"guns show their shots", WEAPON_GUNS, 12, 0, 0.0f, 0.0f, 0.0f, {112}},
        {"magnet, reversed controls and towers", WEAPON_MAGNET, 0, 1, 9.0f, 5.0f, 4.0f, {112, 202, 292}},
        {"reversed controls and towers, no weapon", WEAPON_NONE, 0, 0, 0.0f, 5.0f, 4.0f, {112, 202}},
        {"towers alone", WEAPON_NONE, 0, 0, 0.0f, 0.0f, 4.0f, {112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_paddle.weapon = c.weapon;
        g_paddle.ammo = c.ammo;
        g_paddle.magnetOn = c.magnetOn;
        g_paddle.magnetTime = c.magnetTime;
        g_paddle.reverseTime = c.reverseTime;
        g_island.towerTime = c.towerTime;
        EXPECT_EQ(c.rows, TimerRows());
    }
}

} // namespace

#pragma once
// Shared by the menu tests: the game's menus on the null device in a scratch
// game folder, with a fixed mode table, injected keys and mouse, the virtual
// clock and a sprite that records the 2D draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "engine/font_fixture.h"
#include "frontend/menu_pages.h"
#include "frontend/menu_system.h"
#include "frontend/screen_layout.h"
#include "game/game_flow.h"
#include "platform/dinput_testing.h"
#include "platform/win32_temp_dir.h"

// A menu file with every section the tree reads, in the shipped order.
inline std::string SmallMenuIni(int editor = 1) {
    return "[main]\nheader=Main\neditor=" + std::to_string(editor) +
           "\nitem_1=New\nitem_2=Load\nitem_3=Save\nitem_4=Options\nitem_5=Help\n"
           "item_6=Scores\nitem_7=Credits\nitem_8=Exit\nitem_9=Continue\nitem_10=Editor\n"
           "[pads]\nheader=Pad\nitem_1=Azure\nitem_2=Jade\nitem_3=Ruby\nitem_4=Back\n"
           "[episodes]\nheader=Episode\nitem_1=E1\nitem_2=E2\nitem_3=E3\nitem_4=E4\nitem_5=E5\nitem_6=Back\n"
           "[load_game]\nheader=Load game\nitem_1=1\nitem_2=2\nitem_3=3\nitem_4=4\nitem_5=5\nitem_6=6\n"
           "item_7=7\nitem_8=8\nitem_9=Back\n"
           "[save_game]\nheader=Save game\nitem_1=1\nitem_2=2\nitem_3=3\nitem_4=4\nitem_5=5\nitem_6=6\n"
           "item_7=7\nitem_8=slot\nitem_9=Back\n"
           "[options]\nheader=Options\nitem_1=Graphics\nitem_2=Controls\nitem_3=Sound\nitem_4=Back\n"
           "[help]\nheader=Help\nitem_1=Info\nitem_2=Back\n"
           "[high_scores]\nheader=High scores\nitem_1=Back\n"
           "[credits]\nheader=Credits\nitem_1=Back\n"
           "[info]\nheader=Info page\nitem_1=Back\n"
           "[graphics]\nheader=Graphics\nitem_1=Screen\nitem_2=Resolution\nitem_3=Colours\nitem_4=Apply\n"
           "item_5=Back\n"
           "[fullscreen]\nitem_1=Full screen\nitem_2=Window\n"
           "[audio]\nheader=Sound\nitem_1=Music\nitem_2=Effects\nitem_3=Back\n"
           "[controls]\nheader=Controls\nitem_1=Keyboard\nitem_2=Mouse\nitem_3=Back\n"
           "[exit]\nheader=Quit?\nitem_1=Yes\nitem_2=No\n";
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        D3D9Test_SetAdapterModes({Mode(640, 480, D3DFMT_R5G6B5), Mode(1024, 768, D3DFMT_R5G6B5),
                                  Mode(800, 600, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X8R8G8B8),
                                  Mode(1024, 768, D3DFMT_X8R8G8B8)});
        DInputTest_Reset();
        Win32Test_SetVirtualClock(50.0);
        Win32Test_CaptureMessageBoxes(true); // a device restore reloads the bank from the scratch folder
        g_app.windowed = 0;
        g_app.want32Bit = 0;
        g_app.modeIndex = 0; // the table's 1024 x 768 entry
        g_app.has32Bit = 1;  // until the adapter refuses it
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        ASSERT_EQ(0, g_input.Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000))));
        g_input.PollKeyboard();
        g_input.PollMouse();
        // The shared key repeat and the click see everything let go, so an
        // earlier test's held key does not swallow this test's first press.
        g_input.IsKeyPressed(DIK_RETURN);
        g_input.IsMouseClicked(0);
        g_input.GetTypedChar();
        g_input.cursorX = g_input.cursorY = 0.0f; // over no item
        savedMenu_ = g_menu;
        g_menu = new CMenuSystem;
        g_app.g_english = 1;
        g_app.g_gameState = STATE_MENU;
        g_app.lastTime = 50.0f;
        g_app.active = 1;
        g_gameOver = 0;
        for (IDirect3DTexture9** slot : TextureSlots())
            *slot = MakeTexture();
        g_font.sprite = &recorder;
    }
    void TearDown() override {
        g_app.Cleanup(); // releases the sprite: the recorder's Release does nothing, a real one is freed
        delete g_menu;
        g_menu = savedMenu_;
        g_app.g_gameState = STATE_STARTUP;
        g_app.g_english = 1;
        g_app.quit = 0;
        g_gameOver = 0;
        g_freshGame = 0;
        g_app.modeIndex = 0;
        D3D9Test_ResetAdapter();
        DInputTest_Reset();
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        Win32Test_UseRealClock();
    }
    // The slots the menus draw from; each gets a stand-in picture.
    static std::vector<IDirect3DTexture9**> TextureSlots() {
        return {&g_font.fontEnglish, &g_font.panel,     &g_font.panel1,     &g_font.panelHeader,
                &g_font.lPanel,      &g_font.lPanel1,   &g_font.scrollbar,  &g_font.scrollPointer,
                &g_font.logos[0],    &g_font.panelBack, &g_font.background, &g_font.cursor};
    }
    IDirect3DTexture9* MakeTexture() {
        IDirect3DTexture9* texture = nullptr;
        g_app.g_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        return texture;
    }

    // Writes the menu file into the scratch game folder, builds the tree and
    // fits the layout to the mode, as the start-up does.
    void LoadMenu(const std::string& ini = SmallMenuIni(), const char* file = "menu.ini") {
        dir.Write(std::string("data/") + file, ini);
        ASSERT_TRUE(g_menu->Load());
        UpdateScreenLayout();
    }
    // The shipped menu file of the game folder.
    void LoadShippedMenu(const char* file) {
        const std::filesystem::path from = std::filesystem::path(KORVANEL_GAME_DIR) / "data" / file;
        std::filesystem::create_directories(dir.root() / "data");
        std::filesystem::copy_file(from, dir.root() / "data" / file);
        ASSERT_TRUE(g_menu->Load());
        UpdateScreenLayout();
    }

    CMenuItem* Item(int section, int k) const { return g_menu->FindText(section, k); }
    // The items of a menu in list order, headers included.
    std::vector<CMenuItem*> MenuItems(const CMenuItem* menu) const {
        std::vector<CMenuItem*> found;
        for (CListNode* node = g_menu->items->head; node != nullptr; node = node->next) {
            CMenuItem* item = static_cast<CMenuItem*>(node->data);
            if (item->parent == menu) found.push_back(item);
        }
        return found;
    }
    CMenuItem* Highlighted(const CMenuItem* menu) const {
        for (CMenuItem* item : MenuItems(menu))
            if (item->highlighted) return item;
        return nullptr;
    }

    // One press of a key through the menus, then its release.
    void Press(BYTE key) {
        DInputTest_SetKey(key, true);
        Step();
        g_menu->HandleInput();
        DInputTest_SetKey(key, false);
        Step();
        g_menu->HandleInput();
    }
    // The cursor at a pixel, having moved there; button 0 as given.
    void MouseAt(float x, float y, bool button = false) {
        DInputTest_SetButton(0, button);
        Step();
        g_input.cursorX = x;
        g_input.cursorY = y;
        g_input.mouseState.lX = 1; // the mouse moved in this poll
    }
    // A point inside an item's text box.
    void MouseOn(const CMenuItem* item, bool button = false) {
        MouseAt(g_menu->TextX(item) + 2.0f, g_menu->RowY(item) + 5.0f, button);
    }
    void Step() {
        Win32Test_AdvanceVirtualClock(1.0);
        g_input.PollKeyboard();
        g_input.PollMouse();
    }

    Win32TempDir dir; // the current directory for the test
    RecordingSprite recorder;

private:
    CMenuSystem* savedMenu_ = nullptr;
};

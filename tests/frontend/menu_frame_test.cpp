// The menus inside the game's frame: input that starts play, the pause and
// its continue item, the pages' background and titles, the slot captions,
// game over, and the menus' device objects at start-up, restore and cleanup.
#include <cmath>

#include "app/game_texts.h"
#include "engine/gdi_font.h"
#include "frontend/menu_fixture.h"
#include "game/file_replace.h"
#include "scene/camera.h"

namespace {
void StartPlayAndLoseTheDevice() {
    g_app.g_gameState = STATE_PLAYING;
    D3D9Test_ForceDeviceLoss(g_app.g_device);
}
void LoseTheDevice() {
    D3D9Test_ForceDeviceLoss(g_app.g_device);
}

class MenuFrameTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        LoadMenu(SmallMenuIni(0));
        g_app.menuFade = 240.0f;
        g_app.suspended = 0;
        std::snprintf(g_versionTexts[5], GAME_TEXT_SIZE, "Paused");
    }
    void TearDown() override {
        g_app.suspended = 0;
        MenuTest::TearDown();
    }
    // One run-loop frame of `seconds`; what it drew through the 2D renderer.
    std::vector<RecordingSprite::Call> Frame(double seconds = 0.01) {
        recorder.calls.clear();
        Win32Test_AdvanceVirtualClock(seconds);
        g_app.RunFrame();
        return recorder.calls;
    }
    static int Count(const std::vector<RecordingSprite::Call>& calls, IDirect3DTexture9* texture) {
        int n = 0;
        for (const auto& call : calls)
            n += call.texture == texture;
        return n;
    }
    // Activates a main-menu item of our own with Enter in a frame.
    std::vector<RecordingSprite::Call> ActivateInAFrame(MenuCallback callback) {
        CMenuItem* item =
            g_menu->AddItem("Go", nullptr, callback, MENU_ITEM_BUTTON, 0, 0, 0, 0, 0.46f, true, nullptr);
        item->highlighted = 1;
        g_menu->keyboardMode = 1;
        DInputTest_SetKey(DIK_RETURN, true);
        return Frame();
    }
};
} // namespace

TEST_F(MenuFrameTest, AFrameWhoseMenuInputStartsPlayEndsWithoutPresent) {
    // Present on a lost device reports the loss: a frame that presents
    // leaves the loop suspended.
    const auto calls = ActivateInAFrame(StartPlayAndLoseTheDevice);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
    EXPECT_EQ(0, g_app.suspended) << "no Present in the frame that started play";
    EXPECT_EQ(0, Count(calls, g_font.panel) + Count(calls, g_font.panel1)) << "the items are not drawn";
    EXPECT_EQ(0, Count(calls, g_font.cursor));
}

TEST_F(MenuFrameTest, AFrameThatStaysInTheMenusPresents) {
    const auto calls = ActivateInAFrame(LoseTheDevice);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    EXPECT_EQ(1, g_app.suspended);
    EXPECT_GT(Count(calls, g_font.panel), 0);
    EXPECT_EQ(1, Count(calls, g_font.cursor)) << "the cursor over the items";
    EXPECT_EQ(g_font.cursor, calls.back().texture);
}

TEST_F(MenuFrameTest, EscPausesToTheMainMenuWithContinueAndContinueResumes) {
    g_freshGame = 0; // a game is in play
    g_app.g_gameState = STATE_PLAYING;
    g_menu->current = Item(SECTION_MAIN, 4);
    DInputTest_SetKey(DIK_ESCAPE, true);
    Frame();
    DInputTest_SetKey(DIK_ESCAPE, false);
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(nullptr, g_menu->current);
    EXPECT_EQ(1, g_menu->ContinueItem()->visible);
    Frame(1.0);
    g_menu->ContinueItem()->highlighted = 1;
    g_menu->keyboardMode = 1;
    DInputTest_SetKey(DIK_RETURN, true);
    Frame(1.0);
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);

    // From the editor the page stays, and continue still resumes the game.
    g_app.g_gameState = STATE_EDITOR;
    g_menu->ContinueItem()->visible = 0;
    g_menu->current = Item(SECTION_MAIN, 4);
    DInputTest_SetKey(DIK_RETURN, false);
    DInputTest_SetKey(DIK_ESCAPE, true);
    Frame(1.0);
    EXPECT_EQ(STATE_PAUSED, g_app.g_gameState);
    EXPECT_EQ(Item(SECTION_MAIN, 4), g_menu->current);
    EXPECT_EQ(1, g_menu->ContinueItem()->visible);
    ContinueGame();
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState);
}

TEST_F(MenuFrameTest, DimmingPagesDarkenTheBackgroundAndTheInfoPageKeepsIt) {
    struct Case {
        const char* name;
        int section, k;
        bool dims;
    };
    const Case cases[] = {
        {"help", SECTION_MAIN, 5, true},     {"high scores", SECTION_MAIN, 6, true},
        {"credits", SECTION_MAIN, 7, true},  {"pads", SECTION_MAIN, 1, true},
        {"episodes", SECTION_PADS, 1, true}, {"load page", SECTION_MAIN, 2, false},
        {"options", SECTION_MAIN, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.menuFade = 240.0f;
        g_menu->current = Item(c.section, c.k);
        float seconds = 0.0f;
        while (g_app.menuFade > 64.0f && seconds < 2.0f) {
            g_app.frameTime = 0.01f;
            g_app.Frame();
            seconds += 0.01f;
        }
        if (c.dims) {
            EXPECT_NEAR(176.0f / 300.0f, seconds, 0.011) << "240 to 64 at 300 a second";
        } else {
            EXPECT_FLOAT_EQ(240.0f, g_app.menuFade);
        }
    }
    g_menu->current = Item(SECTION_HELP, 1); // the info page, from a dim help page
    g_app.menuFade = 64.0f;
    g_app.frameTime = 0.1f;
    g_app.Frame();
    EXPECT_FLOAT_EQ(64.0f, g_app.menuFade);
    g_menu->current = nullptr;
    for (int i = 0; i < 6; ++i)
        g_app.Frame();
    EXPECT_FLOAT_EQ(244.0f, g_app.menuFade) << "the last step below 240 may pass it for a frame";
    g_app.Frame();
    EXPECT_FLOAT_EQ(240.0f, g_app.menuFade) << "the main menu brightens it again";
}

TEST_F(MenuFrameTest, ThePauseTitleStaysOffTheHelpInfoCreditsAndScorePages) {
    g_app.g_gameState = STATE_PAUSED;
    g_font.textAlpha = 255.0f;
    // Only the title may stand there: the pages' own texts are empty.
    for (auto* texts : {g_infoTexts, g_creditsTexts, g_bonusTexts})
        for (int i = 0; i < 12; ++i)
            texts[i][0] = '\0';
    struct Case {
        const char* name;
        const CMenuItem* page;
        bool title;
    };
    const Case cases[] = {
        {"main menu", nullptr, true},
        {"options", Item(SECTION_MAIN, 4), true},
        {"help", Item(SECTION_MAIN, 5), false},
        {"info", Item(SECTION_HELP, 1), false},
        {"credits", Item(SECTION_MAIN, 7), false},
        {"high scores", Item(SECTION_MAIN, 6), false},
    };
    const float titleY = 200.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_menu->current = const_cast<CMenuItem*>(c.page);
        bool seen = false;
        for (const auto& call : Frame())
            seen |= call.texture == g_font.fontEnglish && call.y >= titleY && call.y < titleY + 20.0f &&
                    call.scaleY > 0.55f * 0.9f;
        EXPECT_EQ(c.title, seen);
    }
}

TEST_F(MenuFrameTest, SlotPagesDrawTheEightCaptionsFromTheFirstSlotRow) {
    dir.MakeDir("saves");
    OpenSaveMenu();
    Frame();
    const float first = g_menu->RowY(MenuItems(Item(SECTION_MAIN, 3))[1]);
    EXPECT_FLOAT_EQ(first, g_app.g_slotRowY) << "the row the menu drawing stored";
    int captions = 0;
    for (const auto& call : Frame())
        if (call.texture == g_font.fontEnglish && call.x == 310.0f) {
            EXPECT_NEAR(0.0f, std::fmod(call.y - first + 0.01f, 38.2f), 0.05f);
            ++captions;
        }
    EXPECT_EQ(8, captions) << "one \"[\" a row";
}

TEST_F(MenuFrameTest, AKeyOrAClickAfterGameOverOpensTheHighScoreEntry) {
    g_app.g_gameState = STATE_PLAYING;
    g_gameOver = 1;
    g_score = 0;
    Frame();
    EXPECT_EQ(STATE_PLAYING, g_app.g_gameState) << "nothing pressed";
    DInputTest_SetButton(1, true);
    DInputTest_SetKey(DIK_A, true);
    Frame();
    EXPECT_EQ(0, g_gameOver);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState) << "a score of 0 never enters the table";
    EXPECT_EQ(Item(SECTION_MAIN, 6), g_menu->current);
}

TEST_F(MenuFrameTest, TheMenuFontFollowsTheDeviceThroughRestoreAndCleanup) {
    ASSERT_NE(nullptr, g_menuFont);
    EXPECT_STREQ("Comic Sans MS", g_menuFont->faceName);
    EXPECT_NE(nullptr, g_menuFont->texture);
    g_app.RestoreDevice();
    EXPECT_EQ(g_app.g_device, g_menuFont->device) << "made again on the new device";
    EXPECT_NE(nullptr, g_menuFont->texture);
    g_app.Cleanup();
    EXPECT_EQ(nullptr, g_menuFont->texture);
}

TEST_F(MenuFrameTest, TheStartUpBuildsTheMenusAndShowsTheDisplaySettings) {
    g_app.windowed = 1;
    ASSERT_TRUE(g_app.Init());
    EXPECT_NE(nullptr, g_menu->FindItem("Options"));
    EXPECT_STREQ("Window", Item(SECTION_GRAPHICS, 1)->valueText);
    EXPECT_STREQ(g_app.modeNames[g_app.modeIndex], Item(SECTION_GRAPHICS, 2)->valueText);
    EXPECT_FLOAT_EQ(static_cast<float>(g_app.mode.Width) / 2.0f, g_menu->centreX);
    g_app.windowed = 0;
}

TEST_F(MenuFrameTest, ApplyingTheGraphicsOptionsInAFrameRecreatesTheDeviceAndGoesOn) {
    g_menu->current = Item(SECTION_OPTIONS, 1);
    CMenuItem* resolution = Item(SECTION_GRAPHICS, 2);
    std::snprintf(resolution->valueText, sizeof resolution->valueText, "800x600");
    Item(SECTION_GRAPHICS, 4)->highlighted = 1;
    g_menu->keyboardMode = 1;
    IDirect3DDevice9* before = g_app.g_device;
    DInputTest_SetKey(DIK_RETURN, true);
    Frame();
    EXPECT_NE(before, g_app.g_device);
    EXPECT_EQ(800u, g_app.mode.Width);
    EXPECT_EQ(STATE_MENU, g_app.g_gameState);
    DInputTest_SetKey(DIK_RETURN, false);
    Frame();
    EXPECT_EQ(0, g_app.suspended) << "the next frame draws and presents on the new device";
    EXPECT_EQ(D3D_OK, g_app.g_device->TestCooperativeLevel());
}

namespace {
// The first bytes of config.cfg: windowed flag, mode index, 32-bit flag.
std::vector<int> StoredDisplaySettings(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file.string().c_str(), bytes) || bytes.size() < 3) return {};
    return {bytes[0], bytes[1], bytes[2]};
}
} // namespace

// A change the adapter makes no device for goes back to the mode, depth and
// window in use; when those make none either, the game ends with them stored,
// and no frame draws on the missing device.
TEST_F(MenuFrameTest, GraphicsOptionsThatMakeNoDeviceGoBackToTheWorkingOnes) {
    const int working = g_app.modeIndex;
    ASSERT_STREQ("1024x768", g_app.modeNames[working]);
    struct Case {
        const char* name;
        bool refuseEveryDevice;
        bool expectDevice;
    };
    const Case cases[] = {
        {"only the new depth is refused", false, true},
        {"no device at all", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.root() / "config.cfg");
        g_menu->current = Item(SECTION_OPTIONS, 1);
        std::snprintf(Item(SECTION_GRAPHICS, 1)->valueText, MENU_TEXT_SIZE, "Window");
        std::snprintf(Item(SECTION_GRAPHICS, 2)->valueText, MENU_TEXT_SIZE, "640x480");
        std::snprintf(Item(SECTION_GRAPHICS, 3)->valueText, MENU_TEXT_SIZE, "32");
        D3D9Test_RefuseDeviceType(D3DFMT_X8R8G8B8, true); // the table already lists its modes
        D3D9Test_RefuseCreateDevice(0, c.refuseEveryDevice);
        Item(SECTION_GRAPHICS, 4)->highlighted = 1;
        g_menu->keyboardMode = 1;
        DInputTest_SetKey(DIK_RETURN, true);
        Frame();
        DInputTest_SetKey(DIK_RETURN, false);
        Frame();
        EXPECT_EQ(0, g_app.windowed);
        EXPECT_EQ(0, g_app.want32Bit);
        EXPECT_EQ(working, g_app.modeIndex);
        EXPECT_EQ(c.expectDevice, g_app.g_device != nullptr);
        if (c.expectDevice) {
            EXPECT_EQ(1024u, g_app.mode.Width);
            EXPECT_EQ(D3DFMT_R5G6B5, g_app.backBufferFormat);
            EXPECT_EQ(0, g_app.quit);
            EXPECT_EQ(0, g_app.suspended) << "the frame after presents on the device";
            EXPECT_TRUE(StoredDisplaySettings(dir.root() / "config.cfg").empty());
        } else {
            EXPECT_EQ(1, g_app.quit);
            EXPECT_EQ((std::vector<int>{0, working, 0}), StoredDisplaySettings(dir.root() / "config.cfg"));
            EXPECT_EQ(1, g_app.active) << "frames run, so the next one closes the window";
        }
        D3D9Test_RefuseCreateDevice(0, false);
        D3D9Test_RefuseDeviceType(D3DFMT_X8R8G8B8, false);
        if (g_app.g_device == nullptr) {
            ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        }
        g_app.quit = 0;
    }
}

TEST_F(MenuFrameTest, ALostDeviceThatCannotBeMadeAgainEndsTheGame) {
    g_app.g_gameState = STATE_PLAYING;
    D3D9Test_ForceDeviceLoss(g_app.g_device);
    Frame();
    D3D9Test_SetWindowFocus(g_app.g_device, true);
    D3D9Test_RefuseCreateDevice(0, true);
    Frame();
    EXPECT_EQ(nullptr, g_app.g_device);
    EXPECT_EQ(1, g_app.quit) << "not a black window for ever";
    EXPECT_EQ((std::vector<int>{0, g_app.modeIndex, 0}), StoredDisplaySettings(dir.root() / "config.cfg"));
    Frame();
    EXPECT_EQ(1, g_app.suspended) << "a frame without a device draws nothing";
}

TEST_F(MenuFrameTest, PagesDrawTheirPicturesAndTextsAroundTheItems) {
    for (IDirect3DTexture9** slot : {&g_font.studioLogo, &g_font.publisherLogo, &g_font.panelBack1})
        *slot = MakeTexture();
    std::snprintf(g_creditsTexts[0], GAME_TEXT_SIZE, "Team");
    std::snprintf(g_infoTexts[12], GAME_TEXT_SIZE, "End");
    std::snprintf(g_bonusTexts[0], GAME_TEXT_SIZE, "Score");
    auto find = [](const std::vector<RecordingSprite::Call>& calls, IDirect3DTexture9* texture) {
        std::vector<RecordingSprite::Call> found;
        for (const auto& call : calls)
            if (call.texture == texture) found.push_back(call);
        return found;
    };
    auto glyphsAt = [](const std::vector<RecordingSprite::Call>& calls, float y, D3DCOLOR colour) {
        int n = 0;
        for (const auto& call : calls)
            n += call.texture == g_font.fontEnglish && std::abs(call.y - y) < 0.01f && call.colour == colour;
        return n;
    };

    g_menu->current = Item(SECTION_MAIN, 7);
    auto calls = Frame();
    ASSERT_EQ(1u, find(calls, g_font.studioLogo).size());
    EXPECT_FLOAT_EQ(525.0f, find(calls, g_font.studioLogo)[0].x);
    EXPECT_FLOAT_EQ(1.0f, find(calls, g_font.studioLogo)[0].scaleX);
    EXPECT_FLOAT_EQ(390.0f, find(calls, g_font.publisherLogo)[0].y);
    EXPECT_FLOAT_EQ(0.7f, find(calls, g_font.publisherLogo)[0].scaleY);
    EXPECT_EQ(g_font.background, calls.front().texture) << "the background comes first";

    g_menu->current = Item(SECTION_HELP, 1);
    EXPECT_EQ(3, glyphsAt(Frame(), 540.0f, 0xFFFFFFFF)) << "info item_13, plain white at y 540";

    const float savedDistance = g_cameraDistance;
    g_menu->current = Item(SECTION_MAIN, 5);
    g_cameraDistance = -250.0f;
    g_viewYaw = 1.0f;
    calls = Frame();
    EXPECT_FLOAT_EQ(-193.0f, g_cameraDistance) << "the help page faces its showcase";
    EXPECT_FLOAT_EQ(0.0f, g_viewYaw);
    // Each row's score line, in colour Y under the description: item_1 and the score.
    EXPECT_EQ(7 + 8, glyphsAt(calls, 161.5f, 0xFFFFFFBB))
        << "row 0: Score15 on the left, Score100 on the right";

    g_menu->current = Item(SECTION_MAIN, 1);
    calls = Frame();
    const auto panels = find(calls, g_font.panelBack1);
    ASSERT_EQ(3u, panels.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(212.0f + 200.0f * i, panels[i].x);
        EXPECT_EQ(0xBBFFFFFFu, panels[i].colour);
    }
    EXPECT_FLOAT_EQ(-193.0f - 8.0f, g_cameraDistance) << "the pad view for the next frame";
    g_cameraDistance = savedDistance;
}

// The layout rule, the hit boxes, hover, keys, clicks, sliders and the
// drawing of the shown menu.
#include <functional>

#include "frontend/menu_fixture.h"

namespace {
constexpr float TOP_768 = 768.0f * 0.39215687f; // row 0 at 1024 x 768

const std::pair<UINT, UINT> kDisplayModes[] = {{640, 480},   {800, 600},   {1024, 768}, {1152, 864},
                                               {1280, 720},  {1280, 1024}, {1366, 768}, {1600, 1200},
                                               {1680, 1050}, {1920, 1080}, {1920, 1200}};

// A slider bar's two ends as the hit test finds them, in pixels.
std::pair<float, float> BarEnds(const CImageMenuItem* slider) {
    const float left = slider->valueOffset * g_menu->scaleX + g_menu->centreX;
    const float right =
        (slider->valueOffset + g_font.sliderLength * slider->scale) * g_menu->scaleX + g_menu->centreX;
    return {left, right};
}
} // namespace

TEST_F(MenuTest, RowsFollowTheLayoutRuleAndSkipTheHiddenContinueItem) {
    LoadMenu();
    EXPECT_FLOAT_EQ(1.0f, g_menu->scaleX);
    EXPECT_FLOAT_EQ(512.0f, g_menu->centreX);
    EXPECT_FLOAT_EQ(TOP_768, g_menu->top);
    struct Case {
        const char* name;
        int section, k;
        float y;
    };
    // ((spacing + 25 + 58) x row x 0.46 + headers x 30 + y) x scaleY + top
    const Case cases[] = {
        {"main header, row 0", -1, 0, 10.0f + TOP_768},
        {"main item_1, row 1 under a header", SECTION_MAIN, 1, 83.0f * 0.46f + 30.0f + TOP_768},
        {"main item_4, row 4", SECTION_MAIN, 4, 83.0f * 4 * 0.46f + 30.0f + 10.0f + TOP_768},
        {"editor, row 9 with continue hidden", SECTION_MAIN, 10,
         83.0f * 9 * 0.46f + 30.0f - 300.0f + TOP_768},
        {"high-score back, spacing 650", SECTION_MAIN, 6, (650.0f + 83.0f) * 0.46f + 30.0f + TOP_768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back items share one text: the page's back item is its second item.
        const CMenuItem* item = c.section < 0      ? MenuItems(nullptr)[0]
                                : c.name[0] == 'h' ? MenuItems(Item(c.section, c.k))[1]
                                                   : Item(c.section, c.k);
        EXPECT_NEAR(c.y, g_menu->RowY(item), 1e-3);
    }
    g_menu->SetContinueVisible(true);
    EXPECT_NEAR(83.0f * 10 * 0.46f + 30.0f - 300.0f + TOP_768, g_menu->RowY(Item(SECTION_MAIN, 10)), 1e-3);
}

TEST_F(MenuTest, TheLayoutScalesWithTheMode) {
    g_audio.musicVolume = 90;
    LoadMenu();
    g_app.mode.Width = 640;
    g_app.mode.Height = 480;
    UpdateScreenLayout();
    EXPECT_FLOAT_EQ(0.625f, g_menu->scaleX);
    EXPECT_FLOAT_EQ(320.0f, g_menu->centreX);
    EXPECT_FLOAT_EQ(480.0f * 0.39215687f, g_menu->top);
    const CMenuItem* item = Item(SECTION_MAIN, 1);
    EXPECT_NEAR((83.0f * 0.46f + 30.0f) * 0.625f + 480.0f * 0.39215687f, g_menu->RowY(item), 1e-3);
    EXPECT_FLOAT_EQ((0.9f * 310.0f * 0.46f + 110.0f) * 0.625f + 320.0f,
                    static_cast<CImageMenuItem*>(Item(SECTION_AUDIO, 1))->pointerX)
        << "volume 90 after the start-up";
}

TEST_F(MenuTest, HitBoxesOfButtonsOptionsSlidersAndPictures) {
    g_audio.musicVolume = 90;
    LoadMenu();
    struct Case {
        const char* name;
        const CMenuItem* menu;
        float x, dy;
        const CMenuItem* expected;
    };
    const CMenuItem* options = Item(SECTION_MAIN, 4);
    const CMenuItem* graphics = Item(SECTION_OPTIONS, 1);
    const CMenuItem* audio = Item(SECTION_OPTIONS, 3);
    const CMenuItem* episodes = Item(SECTION_PADS, 1);
    const CMenuItem* screen = Item(SECTION_GRAPHICS, 1);
    const CMenuItem* music = Item(SECTION_AUDIO, 1);
    // "Options": 440 x 1 x 0.46 x 0.5 = 101.2 left of x, 415 x 0.46 x 0.5 = 95.45 right.
    const float left = 512.0f - 101.2f, right = 512.0f + 95.45f;
    const Case cases[] = {
        {"button, left edge", nullptr, left + 0.01f, 5, options},
        {"button, left of it", nullptr, left - 0.05f, 5, nullptr},
        {"button, right edge", nullptr, right - 0.01f, 5, options},
        {"button, right of it", nullptr, right + 0.05f, 5, nullptr},
        {"button, top of the box", nullptr, 512, -9.99f, options},
        {"button, bottom of the box", nullptr, 512, 26.67f, options},
        // The Screen option starts at x -220 and reaches 300 + 415 x 0.46 beyond it.
        {"option, its x", graphics, 512.0f - 219.9f, 5, screen},
        {"option, left of its x", graphics, 512.0f - 220.1f, 5, nullptr},
        {"option, end of the value box", graphics, 512.0f - 220.0f + 300.0f + 190.8f, 5, screen},
        // The bar from 110 to 110 + 310 x 0.46 right of the centre.
        {"slider label", audio, 512.0f - 200.0f, 5, music},
        {"slider bar", audio, 512.0f + 700.0f * 0.2f, 5, music},
        {"between label and bar", audio, 512.0f + 60.0f, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_menu->current = const_cast<CMenuItem*>(c.menu);
        const CMenuItem* row = c.expected ? c.expected
                                          : (c.menu == graphics ? screen
                                             : c.menu == audio  ? music
                                                                : options);
        MouseAt(c.x, g_menu->RowY(row) + c.dy);
        EXPECT_EQ(c.expected, g_menu->HitTest(g_menu->current));
    }
    // Pictures: their 200 x 150 box, inclusive.
    g_menu->current = const_cast<CMenuItem*>(episodes);
    const CMenuItem* first = Item(SECTION_EPISODES, 1);
    for (auto [x, y, hit] : {std::tuple{203.0f, 350.0f, true}, std::tuple{403.0f, 500.0f, true},
                             std::tuple{202.9f, 400.0f, false}, std::tuple{300.0f, 500.1f, false}}) {
        MouseAt(x, y);
        EXPECT_EQ(hit ? first : nullptr, g_menu->HitTest(const_cast<CMenuItem*>(episodes))) << x << ", " << y;
    }
}

TEST_F(MenuTest, TheContinueItemLosesItsHighlightWhenHidden) {
    LoadMenu();
    CMenuItem* resume = g_menu->ContinueItem();
    const CMenuItem* editor = Item(SECTION_MAIN, 10);
    g_menu->SetContinueVisible(true);
    resume->highlighted = 1;
    g_menu->SetContinueVisible(false);
    EXPECT_EQ(0, resume->highlighted);
    Press(DIK_UP);
    Press(DIK_UP);
    ASSERT_EQ(editor, Highlighted(nullptr)) << "the player moved to the last item";
    g_menu->SetContinueVisible(true);
    EXPECT_EQ(editor, g_menu->GetSelected(nullptr, true, true)) << "Enter takes the item moved to";
}

TEST_F(MenuTest, ArrowKeysHighlightTheFirstItemThenMoveAndWrap) {
    LoadMenu(SmallMenuIni(0));
    const CMenuItem* first = Item(SECTION_MAIN, 1);
    const CMenuItem* exit = Item(SECTION_MAIN, 8);
    Press(DIK_UP);
    EXPECT_EQ(first, Highlighted(nullptr)) << "the first press highlights the first item, for Up too";
    EXPECT_EQ(1, g_menu->keyboardMode);
    Press(DIK_UP);
    EXPECT_EQ(exit, Highlighted(nullptr))
        << "Up on the first wraps to the last; the hidden continue is skipped";
    Press(DIK_DOWN);
    EXPECT_EQ(first, Highlighted(nullptr)) << "Down on the last wraps to the first";
    Press(DIK_RIGHT);
    EXPECT_EQ(Item(SECTION_MAIN, 2), Highlighted(nullptr));
    Press(DIK_LEFT);
    EXPECT_EQ(first, Highlighted(nullptr));
    g_menu->SetContinueVisible(true);
    Press(DIK_UP);
    EXPECT_EQ(g_menu->ContinueItem(), Highlighted(nullptr)) << "shown, it is the last item";

    g_menu->current = Item(SECTION_MAIN, 6);
    const CMenuItem* back = MenuItems(g_menu->current)[1];
    Press(DIK_DOWN);
    EXPECT_EQ(back, Highlighted(g_menu->current)) << "the header is never highlighted";
    Press(DIK_DOWN);
    EXPECT_EQ(back, Highlighted(g_menu->current)) << "a single item stays highlighted";
}

TEST_F(MenuTest, EnterOpensMenusGoesBackAndCyclesOptions) {
    LoadMenu(SmallMenuIni(0));
    Press(DIK_DOWN);
    for (int i = 0; i < 3; ++i)
        Press(DIK_DOWN); // to main item_4
    Press(DIK_RETURN);
    ASSERT_EQ(Item(SECTION_MAIN, 4), g_menu->current) << "the options open";
    Press(DIK_DOWN);
    Press(DIK_RETURN);
    ASSERT_EQ(Item(SECTION_OPTIONS, 1), g_menu->current) << "the graphics page";
    Press(DIK_DOWN);
    Press(DIK_RETURN);
    EXPECT_STREQ("Window", Item(SECTION_GRAPHICS, 1)->valueText);
    EXPECT_EQ(0, g_app.windowed) << "nothing changes until Apply";
    Press(DIK_UP); // wraps to the back item
    Press(DIK_RETURN);
    EXPECT_EQ(Item(SECTION_MAIN, 4), g_menu->current) << "back one level";
    EXPECT_EQ(Item(SECTION_OPTIONS, 1), Highlighted(g_menu->current)) << "a menu keeps its last highlight";
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    Press(DIK_DOWN);
    ASSERT_EQ(MENU_ITEM_BACK, Highlighted(g_menu->current)->kind);
    Press(DIK_RETURN);
    EXPECT_EQ(nullptr, g_menu->current) << "back to the main menu";
}

TEST_F(MenuTest, ActivationNeedsAHighlightAndIsRefusedAfterGameOver) {
    LoadMenu(SmallMenuIni(0));
    Press(DIK_RETURN);
    EXPECT_EQ(nullptr, g_menu->current) << "nothing highlighted: nothing happens";
    Press(DIK_DOWN);
    g_gameOver = 1;
    Press(DIK_RETURN);
    EXPECT_EQ(nullptr, g_menu->current);
    g_gameOver = 0;
    Press(DIK_RETURN);
    EXPECT_EQ(Item(SECTION_MAIN, 1), g_menu->current) << "the paddle choice";
}

TEST_F(MenuTest, HoverFollowsTheMouseUnlessTheKeysLeadAndAClickActivatesTheKeysItem) {
    LoadMenu(SmallMenuIni(0));
    const CMenuItem* help = Item(SECTION_MAIN, 5);
    MouseOn(help);
    g_menu->UpdateHover();
    EXPECT_EQ(help, Highlighted(nullptr));
    MouseAt(5, 5);
    g_menu->UpdateHover();
    EXPECT_EQ(nullptr, Highlighted(nullptr)) << "off every item the highlight goes";

    Press(DIK_DOWN);
    Press(DIK_DOWN); // the keys now lead: main item_2
    Step();
    g_input.cursorX = g_menu->TextX(help);
    g_input.cursorY = g_menu->RowY(help) + 5;
    g_input.mouseState.lX = 0; // the mouse has not moved
    g_menu->UpdateHover();
    EXPECT_EQ(Item(SECTION_MAIN, 2), Highlighted(nullptr)) << "the highlight stays where the keys put it";
    DInputTest_SetButton(0, true);
    Step();
    g_menu->HandleInput();
    EXPECT_EQ(Item(SECTION_MAIN, 2), g_menu->current)
        << "the click activates the keys' item, wherever the cursor is";
}

// The menus' two sounds: a move when the highlight changes (keys or hover),
// a select when something is activated.
TEST_F(MenuTest, MovesAndActivationsPlayTheirSounds) {
    LoadMenu(SmallMenuIni(0));
    dir.Write("data/audio.ini", "[general]\nsounds_directory=sounds\\\n");
    std::filesystem::create_directories(dir.root() / "sounds");
    ASSERT_TRUE(g_audio.InitSounds(nullptr));
    const CMenuItem* help = Item(SECTION_MAIN, 5);
    const CMenuItem* scores = Item(SECTION_MAIN, 6);
    struct Case {
        const char* name;
        std::function<void()> act;
        int sound; // -1: none
    };
    const Case cases[] = {
        {"Down", [this] { Press(DIK_DOWN); }, SOUND_MENU_MOVE},
        {"Up", [this] { Press(DIK_UP); }, SOUND_MENU_MOVE},
        {"Enter on the highlight", [this] { Press(DIK_RETURN); }, SOUND_MENU_SELECT},
        {"Enter with nothing highlighted",
         [this] {
             for (CMenuItem* item : MenuItems(g_menu->current))
                 item->highlighted = 0;
             Press(DIK_RETURN);
         },
         -1},
        {"a confirmed high-score name",
         [this] {
             g_app.g_gameState = STATE_NAME_ENTRY;
             Press(DIK_RETURN);
         },
         SOUND_MENU_SELECT},
        {"a click on a slider's bar",
         [this] {
             CMenuItem* music = Item(SECTION_AUDIO, 1);
             g_menu->current = music->parent;
             MouseAt(110.0f + 512.0f + 30.0f, g_menu->RowY(music) + 5, true);
             g_menu->HitTest(g_menu->current);
         },
         SOUND_MENU_SELECT},
    };
    const int musicVolume = g_audio.musicVolume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_menu->current = nullptr;
        g_app.g_gameState = STATE_MENU;
        g_audio.lastSoundId = -1;
        c.act();
        EXPECT_EQ(c.sound, g_audio.lastSoundId);
    }
    g_audio.musicVolume = musicVolume;
    DInputTest_SetButton(0, false);

    // Hover: the sound follows the highlight's change one frame later, and
    // only once for each change.
    g_menu->current = nullptr;
    for (CMenuItem* item : MenuItems(nullptr))
        item->highlighted = 0;
    struct HoverFrame {
        const CMenuItem* on;
        bool sound;
    };
    const HoverFrame frames[] = {{help, true}, {help, true}, {help, false}, {scores, false},
                                 {scores, true}, {scores, false}};
    int frame = 0;
    for (const HoverFrame& f : frames) {
        SCOPED_TRACE(frame++);
        g_audio.lastSoundId = -1;
        MouseOn(f.on);
        g_menu->UpdateHover();
        EXPECT_EQ(f.on, Highlighted(nullptr));
        EXPECT_EQ(f.sound ? SOUND_MENU_MOVE : -1, g_audio.lastSoundId);
    }
    g_audio.Shutdown();
}

TEST_F(MenuTest, DraggingASliderSetsItsSettingFromEdgeToEdge) {
    LoadMenu();
    const float barLeft = 110.0f + 512.0f;
    const float barRight = (110.0f + 310.0f * 0.46f) + 512.0f;
    struct Case {
        const char* name;
        int section, k;
        float x;
        float value;
    };
    const Case cases[] = {
        {"music at the left edge", SECTION_AUDIO, 1, barLeft, 0},
        {"music at the right edge", SECTION_AUDIO, 1, barRight, 100},
        {"effects half way", SECTION_AUDIO, 2, (barLeft + barRight) / 2, 50},
        {"keys at the left edge", SECTION_CONTROLS, 1, barLeft, 0},
        {"keys at the right edge", SECTION_CONTROLS, 1, barRight, 100},
        {"mouse at the left edge", SECTION_CONTROLS, 2, barLeft, 0},
        {"mouse at the right edge", SECTION_CONTROLS, 2, barRight, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuItem* slider = Item(c.section, c.k);
        g_menu->current = slider->parent;
        MouseAt(c.x, g_menu->RowY(slider) + 5, true);
        EXPECT_EQ(slider, g_menu->HitTest(g_menu->current));
        EXPECT_NEAR(c.value, slider->sliderValue, 1e-3);
        EXPECT_FLOAT_EQ(c.x, static_cast<CImageMenuItem*>(slider)->pointerX);
        const float v = c.value / 100.0f;
        if (c.section == SECTION_AUDIO)
            EXPECT_NEAR(c.value, c.k == 1 ? g_audio.musicVolume : g_audio.soundVolume, 1.0);
        else if (c.k == 1)
            EXPECT_NEAR(100.0f + 200.0f * v, g_paddle.keySpeed, 1e-3);
        else
            EXPECT_NEAR(0.2f + 0.8f * v, g_paddle.mouseFactor, 1e-5);
    }
    // Without the button the bar only takes the hover.
    CMenuItem* music = Item(SECTION_AUDIO, 1);
    g_menu->current = music->parent;
    MouseAt(barLeft + 30, g_menu->RowY(music) + 5, false);
    EXPECT_EQ(music, g_menu->HitTest(g_menu->current));
    EXPECT_NEAR(100.0f, music->sliderValue, 1e-3);
    g_paddle.keySpeed = 200.0f;
    g_paddle.mouseFactor = 0.5f;
}

// The whole numbers a drag sets are what config.cfg keeps.
TEST_F(MenuTest, ASliderDraggedToItsRightEdgeGives100AtEveryMode) {
    LoadMenu();
    const UINT savedWidth = g_app.mode.Width, savedHeight = g_app.mode.Height;
    struct Point {
        float along; // of the bar, 0 at its left edge
        int percent;
    };
    const Point points[] = {{0.0f, 0}, {0.255f, 25}, {0.505f, 50}, {0.995f, 99}, {1.0f, 100}};
    for (auto [w, h] : kDisplayModes) {
        g_app.mode.Width = w;
        g_app.mode.Height = h;
        UpdateScreenLayout();
        for (int section : {SECTION_AUDIO, SECTION_CONTROLS}) {
            for (int k : {1, 2}) {
                CImageMenuItem* slider = static_cast<CImageMenuItem*>(Item(section, k));
                g_menu->current = slider->parent;
                const auto [left, right] = BarEnds(slider);
                for (const Point& p : points) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << ", slider " << section << "." << k
                                                    << " at " << p.along);
                    MouseAt(p.along == 1.0f ? right : left + p.along * (right - left),
                            g_menu->RowY(slider) + 5, true);
                    ASSERT_EQ(slider, g_menu->HitTest(g_menu->current));
                    const int set = section == SECTION_CONTROLS
                                        ? (k == 1 ? g_paddle.keySlider : g_paddle.mouseSlider)
                                        : (k == 1 ? g_audio.musicVolume : g_audio.soundVolume);
                    EXPECT_EQ(p.percent, set);
                }
            }
        }
        EXPECT_FLOAT_EQ(1.0f, g_paddle.mouseFactor) << "the mouse at its right edge";
        EXPECT_FLOAT_EQ(300.0f, g_paddle.keySpeed) << "the keys at their right edge";
    }
    g_app.mode.Width = savedWidth;
    g_app.mode.Height = savedHeight;
    g_paddle.keySpeed = 200.0f;
    g_paddle.mouseFactor = 0.5f;
}

// The cursor moves on a grid that may miss the bar's ends, and a quick drag
// leaves the bar between two samples: a drag begun on the bar still reaches
// both ends.
TEST_F(MenuTest, ADragBegunOnTheBarGivesAnEndsValueAtOrPastIt) {
    LoadMenu();
    const UINT savedWidth = g_app.mode.Width, savedHeight = g_app.mode.Height;
    struct Spot {
        float along;  // of the bar, 0 at its left end
        float pixels; // then this far to the right
    };
    struct Case {
        const char* name;
        Spot press, moveTo;
        bool held; // from the press to the move
        int percent;
    };
    const Case cases[] = {
        {"just past the right end", {0.5f, 0}, {1, 1.5f}, true, 100},
        {"quickly far past the right end", {0.3f, 0}, {1, 300}, true, 100},
        {"just past the left end", {0.5f, 0}, {0, -1.5f}, true, 0},
        {"past the left end over the label", {0.7f, 0}, {0, -150}, true, 0},
        {"pressed beside the bar: nothing", {1, 3}, {1, 6}, true, 50},
        {"released before leaving: nothing", {0.5f, 0}, {1, 1.5f}, false, 50},
    };
    for (auto [w, h] : kDisplayModes) {
        g_app.mode.Width = w;
        g_app.mode.Height = h;
        UpdateScreenLayout();
        for (int section : {SECTION_AUDIO, SECTION_CONTROLS}) {
            for (int k : {1, 2}) {
                CImageMenuItem* slider = static_cast<CImageMenuItem*>(Item(section, k));
                g_menu->current = slider->parent;
                const auto [left, right] = BarEnds(slider);
                const float y = g_menu->RowY(slider) + 5;
                auto at = [&](Spot s) { return left + s.along * (right - left) + s.pixels; };
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message() << w << " x " << h << ", slider " << section << "." << k
                                                    << ": " << c.name);
                    MouseAt(at({0.505f, 0}), y, true); // 50 to begin with
                    g_menu->HitTest(g_menu->current);
                    MouseAt(at({0.505f, 0}), y, false);
                    g_menu->HitTest(g_menu->current);
                    MouseAt(at(c.press), y, true);
                    g_menu->HitTest(g_menu->current);
                    if (!c.held) {
                        MouseAt(at(c.press), y, false);
                        g_menu->HitTest(g_menu->current);
                    }
                    MouseAt(at(c.moveTo), y, c.held);
                    g_menu->HitTest(g_menu->current);
                    const int set = section == SECTION_CONTROLS
                                        ? (k == 1 ? g_paddle.keySlider : g_paddle.mouseSlider)
                                        : (k == 1 ? g_audio.musicVolume : g_audio.soundVolume);
                    if (c.press.along == 0.5f && c.held) {
                        EXPECT_FLOAT_EQ(c.percent == 100 ? right : left, slider->pointerX)
                            << "the pointer stands at the end";
                    }
                    EXPECT_EQ(c.percent, set);
                    MouseAt(at(c.moveTo), y, false);
                    g_menu->HitTest(g_menu->current);
                }
            }
        }
    }
    g_app.mode.Width = savedWidth;
    g_app.mode.Height = savedHeight;
    g_paddle.keySpeed = 200.0f;
    g_paddle.mouseFactor = 0.5f;
}

TEST_F(MenuTest, HighlightedButtonsPulseAndLetTheCursorPulse) {
    LoadMenu(SmallMenuIni(0));
    CMenuItem* first = Item(SECTION_MAIN, 1);
    CMenuItem* option = Item(SECTION_GRAPHICS, 1);
    first->highlighted = 1;
    float top = 1.0f;
    for (int i = 0; i < 40; ++i) {
        g_menu->AnimateItems(0.05f);
        top = std::max(top, first->pulse);
        EXPECT_LE(first->pulse, 1.1f);
        EXPECT_GE(first->pulse, 1.0f);
    }
    EXPECT_FLOAT_EQ(1.1f, top) << "0.5 a second up to 1.1, then down";
    EXPECT_EQ(1, g_font.cursorPulseOn);
    first->highlighted = 0;
    g_menu->AnimateItems(10.0f);
    EXPECT_FLOAT_EQ(1.0f, first->pulse);
    EXPECT_EQ(1.0f, first->pulseDir);
    EXPECT_EQ(0, g_font.cursorPulseOn);

    g_menu->current = option->parent;
    option->highlighted = 1;
    for (int i = 0; i < 4; ++i)
        g_menu->AnimateItems(0.1f);
    EXPECT_NEAR(1.05f, option->pulse, 1e-5) << "an option's label swings to 1.05 at 0.125 a second";
    EXPECT_NEAR(1.1f, option->valuePulse, 1e-5) << "its value to 1.1 at 0.25 a second";
}

TEST_F(MenuTest, RenderDrawsPanelsPlatesBarsAndTexts) {
    g_audio.musicVolume = 90;
    LoadMenu(SmallMenuIni(0));
    CMenuItem* first = Item(SECTION_MAIN, 1);
    first->highlighted = 1;
    recorder.calls.clear();
    g_menu->Render(0.0f);
    int panels = 0, highlightedPanels = 0, headers = 0;
    for (const auto& call : recorder.calls) {
        panels += call.texture == g_font.panel;
        highlightedPanels += call.texture == g_font.panel1;
        headers += call.texture == g_font.panelHeader;
    }
    EXPECT_EQ(1, headers);
    EXPECT_EQ(1, highlightedPanels);
    EXPECT_EQ(7, panels) << "eight buttons shown, the continue item hidden";
    const float row = g_menu->RowY(first);
    for (const auto& call : recorder.calls) {
        if (call.texture != g_font.panel1) continue;
        EXPECT_FLOAT_EQ(0.5f, first->widthFactor) << "\"New\" has three characters";
        EXPECT_FLOAT_EQ(462.0f, call.x) << "100 x widthFactor left of the centre at rest";
        EXPECT_NEAR(row - 19.5f * 0.46f, call.y, 1e-3);
        EXPECT_NEAR(0.5f * 0.46f * 2.174f, call.scaleX, 1e-5);
    }

    g_menu->current = Item(SECTION_OPTIONS, 3);
    recorder.calls.clear();
    g_menu->Render(0.0f);
    int plates = 0, bars = 0, pointers = 0;
    for (const auto& call : recorder.calls) {
        plates += call.texture == g_font.lPanel;
        bars += call.texture == g_font.scrollbar;
        if (call.texture == g_font.scrollPointer) {
            ++pointers;
            EXPECT_FLOAT_EQ(static_cast<CImageMenuItem*>(Item(SECTION_AUDIO, 1))->pointerX, call.x);
            break;
        }
    }
    EXPECT_EQ(1, plates);
    EXPECT_EQ(1, bars);
    EXPECT_EQ(1, pointers);

    g_menu->current = Item(SECTION_PADS, 1);
    CMenuItem* episode = Item(SECTION_EPISODES, 1);
    for (BYTE lit : {BYTE{0}, BYTE{1}}) {
        episode->highlighted = lit;
        recorder.calls.clear();
        g_menu->Render(0.0f);
        bool seen = false;
        for (const auto& call : recorder.calls)
            if (call.texture == g_font.logos[0]) {
                seen = true;
                EXPECT_EQ(lit ? 0xFFFFFFFFu : 0xFF969696u, call.colour) << "grey until highlighted";
                EXPECT_FLOAT_EQ(203.0f, call.x);
            }
        EXPECT_TRUE(seen);
    }
}

// CMenuSystem::Load: the menu file's sections and the fixed item tree.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "frontend/menu_pages.h"
#include "game/game_flow.h"
#include "frontend/menu_system.h"

namespace {
constexpr float ITEM_SCALE = 0.46f;
constexpr float PICTURE_SCALE = 0.4f;
constexpr int MENU_FONT_SIZE = 30;
constexpr float MENU_LINE_SPACING = 25.0f;

// The INI section of each MenuSectionId.
const char* const SECTION_NAMES[MENU_SECTION_COUNT] = {
    "main", "episodes", "pads",     "load_game",  "save_game", "options",  "high_scores", "credits",
    "help", "info",     "graphics", "fullscreen", "audio",     "controls", "exit",
};

// Episode pictures, left to right on two rows, in 1024 x 768 units.
const float EPISODE_X[5] = {203.0f, 413.0f, 623.0f, 308.0f, 518.0f};
const float EPISODE_Y[5] = {350.0f, 350.0f, 350.0f, 510.0f, 510.0f};
} // namespace

bool CMenuSystem::Load() {
    // The tree is built once in a run; building it again starts afresh.
    for (CListNode* node = items->head; node != nullptr; node = node->next)
        delete static_cast<CMenuItem*>(node->data);
    items->Clear();
    hovered_ = dragged_ = nullptr;
    const float width = static_cast<float>(g_app.mode.Width);
    const float height = static_cast<float>(g_app.mode.Height);
    CreateFont("Comic Sans MS", MENU_FONT_SIZE, width * 0.5f, height / 3.0f, MENU_LINE_SPACING);
    ReadSections();
    BuildTree();
    SetContinueVisible(false);
    current = nullptr;
    for (CListNode* node = items->head; node != nullptr; node = node->next)
        static_cast<CMenuItem*>(node->data)->highlighted = 0;
    return true;
}

// Every text is read by full path while the data directory is current.
void CMenuSystem::ReadSections() {
    const std::string ini = DataIniPath(g_app.g_english ? "menu.ini" : "menu_rus.ini");
    const char* path = ini.c_str();
    CInDataDirectory inData;

    int editor = 0;
    for (int s = 0; s < MENU_SECTION_COUNT; ++s) {
        MenuSection& section = sections[s];
        section = MenuSection{};
        const char* name = SECTION_NAMES[s];
        GetPrivateProfileStringA(name, "header", s == SECTION_MAIN ? "" : "xxx", section.header,
                                 MENU_SECTION_TEXT_SIZE, path);
        if (s == SECTION_MAIN) editor = static_cast<int>(ReadSetting(path, name, "editor", 0));
        for (int k = 1; k <= MENU_SECTION_ITEMS; ++k) {
            char key[16];
            std::snprintf(key, sizeof key, "item_%i", k);
            // A section's list without its first item is a damaged file.
            if (k == 1)
                ReadSettingText(path, name, key, "xxx", section.items[k - 1], MENU_SECTION_TEXT_SIZE);
            else
                GetPrivateProfileStringA(name, key, "xxx", section.items[k - 1], MENU_SECTION_TEXT_SIZE, path);
            if (std::strcmp(section.items[k - 1], "xxx") == 0) break;
        }
    }
    editorItem_ = editor != 0;
}

void CMenuSystem::BuildTree() {
    const MenuSection* s = sections;
    // The usual item: no callback, no spacing, scale 0.46, centred, no picture.
    auto add = [this](const char* text, CMenuItem* parent, int kind, float x, float y,
                      MenuCallback callback = nullptr, float spacing = 0.0f) {
        return AddItem(text, parent, callback, kind, spacing, 0.0f, x, y, ITEM_SCALE, true, nullptr);
    };
    auto slider = [this](const char* text, CMenuItem* parent, float value) {
        return AddItem(text, parent, nullptr, MENU_ITEM_SLIDER, 0.0f, value, -260.0f, 40.0f, ITEM_SCALE,
                       false, nullptr);
    };
    const auto& main = s[SECTION_MAIN].items;
    add(s[SECTION_MAIN].header, nullptr, MENU_ITEM_HEADER, 0, 10);
    add(main[0], nullptr, MENU_ITEM_BUTTON, 0, 0);
    add(main[1], nullptr, MENU_ITEM_BUTTON, 0, 0, OpenLoadMenu);
    add(main[2], nullptr, MENU_ITEM_BUTTON, 0, 0, OpenSaveMenu);
    for (int k = 3; k <= 7; ++k)
        add(main[k], nullptr, MENU_ITEM_BUTTON, 0, 10);
    add(main[8], nullptr, MENU_ITEM_BUTTON, 0, 20, ContinueGame);
    if (editorItem_) add(main[9], nullptr, MENU_ITEM_BUTTON, 300, -300, OpenEditor);
    if (g_font.logoA != nullptr && g_font.logoNa != nullptr)
        AddImageItem("12sdsdw1", nullptr, OpenWebsiteLink, MENU_ITEM_IMAGE, 0.0f, 0.0f, 20.0f, 675.0f,
                     ITEM_SCALE, false, nullptr, 209.0f, 86.0f, 0.0f, 0.0f);

    CMenuItem* pads = FindItem(main[0]);
    const auto& pad = s[SECTION_PADS].items;
    add(s[SECTION_PADS].header, pads, MENU_ITEM_HEADER, 0, 0);
    add(pad[0], pads, MENU_ITEM_BUTTON, -200, 210, ChoosePad);
    add(pad[1], pads, MENU_ITEM_BUTTON, 0, 172.5f, ChoosePad);
    add(pad[2], pads, MENU_ITEM_BUTTON, 200, 135, ChoosePad);
    add(pad[3], pads, MENU_ITEM_BACK, 0, 160, nullptr, 10);

    CMenuItem* episodes = FindItem(pad[0]);
    const auto& episode = s[SECTION_EPISODES].items;
    add(s[SECTION_EPISODES].header, episodes, MENU_ITEM_HEADER, 0, -40);
    for (int e = 0; e < 5; ++e)
        AddItem(episode[e], episodes, StartLevel, MENU_ITEM_PICTURE, 0.0f, 0.0f, EPISODE_X[e], EPISODE_Y[e],
                PICTURE_SCALE, true, &g_font.logos[e]);
    add(episode[5], episodes, MENU_ITEM_BACK, 0, 102, nullptr, 10);

    for (int page : {SECTION_LOAD_GAME, SECTION_SAVE_GAME}) {
        CMenuItem* parent = FindItem(main[page == SECTION_LOAD_GAME ? 1 : 2]);
        add(s[page].header, parent, MENU_ITEM_HEADER, 0, -40);
        for (int k = 0; k < SAVE_SLOT_COUNT; ++k)
            add(s[page].items[k], parent, MENU_ITEM_BUTTON, -250, -30);
        add(s[page].items[8], parent, MENU_ITEM_BACK, 0, 0);
    }

    CMenuItem* options = FindItem(main[3]);
    const auto& option = s[SECTION_OPTIONS].items;
    add(s[SECTION_OPTIONS].header, options, MENU_ITEM_HEADER, 0, 10);
    for (int k = 0; k < 3; ++k)
        add(option[k], options, MENU_ITEM_BUTTON, 0, 20);
    add(option[3], options, MENU_ITEM_BACK, 0, 130, nullptr, 10);

    CMenuItem* help = FindItem(main[4]);
    add(s[SECTION_HELP].header, help, MENU_ITEM_HEADER, 388, -280);
    add(s[SECTION_HELP].items[0], help, MENU_ITEM_BUTTON, 145, 306, nullptr, 10);
    add(s[SECTION_HELP].items[1], help, MENU_ITEM_BACK, -130, 263, nullptr, 10);

    CMenuItem* scores = FindItem(main[5]);
    add(s[SECTION_HIGH_SCORES].header, scores, MENU_ITEM_HEADER, 0, -100);
    add(s[SECTION_HIGH_SCORES].items[0], scores, MENU_ITEM_BACK, 0, 0, nullptr, 650);

    CMenuItem* credits = FindItem(main[6]);
    add(s[SECTION_CREDITS].header, credits, MENU_ITEM_HEADER, 388, -280);
    add(s[SECTION_CREDITS].items[0], credits, MENU_ITEM_BACK, 0, 285, nullptr, 10);

    CMenuItem* info = FindItem(s[SECTION_HELP].items[0]);
    add(s[SECTION_INFO].header, info, MENU_ITEM_HEADER, 388, -280);
    add(s[SECTION_INFO].items[0], info, MENU_ITEM_BACK, 0, 296, nullptr, 10);

    CMenuItem* graphics = FindItem(option[0]);
    const auto& graphic = s[SECTION_GRAPHICS].items;
    add(s[SECTION_GRAPHICS].header, graphics, MENU_ITEM_HEADER, 0, 10);
    CMenuItem* shown[3];
    for (int k = 0; k < 3; ++k)
        shown[k] = AddItem(graphic[k], graphics, nullptr, MENU_ITEM_OPTION, 0.0f, 0.0f, -220.0f, 25.0f,
                           ITEM_SCALE, false, nullptr);
    add(graphic[3], graphics, MENU_ITEM_BUTTON, -130, 150, ApplyGraphicsOptions);
    add(graphic[4], graphics, MENU_ITEM_BACK, 130, 111.5f);
    AddOptionValue(shown[0], s[SECTION_FULLSCREEN].items[0]);
    AddOptionValue(shown[0], s[SECTION_FULLSCREEN].items[1]);
    for (int m = 0; m < g_app.mode16Count && m < CApplication::MAX_MODES; ++m)
        AddOptionValue(shown[1], g_app.modeNames[m]);
    AddOptionValue(shown[2], "16");
    if (g_app.has32Bit) AddOptionValue(shown[2], "32");

    CMenuItem* audio = FindItem(option[2]);
    add(s[SECTION_AUDIO].header, audio, MENU_ITEM_HEADER, 0, 10);
    slider(s[SECTION_AUDIO].items[0], audio, static_cast<float>(g_audio.musicVolume));
    slider(s[SECTION_AUDIO].items[1], audio, static_cast<float>(g_audio.soundVolume));
    add(s[SECTION_AUDIO].items[2], audio, MENU_ITEM_BACK, 0, 176, nullptr, 10);

    CMenuItem* controls = FindItem(option[1]);
    add(s[SECTION_CONTROLS].header, controls, MENU_ITEM_HEADER, 0, 10);
    slider(s[SECTION_CONTROLS].items[0], controls, (g_paddle.keySpeed - 100.0f) * 0.5f);
    slider(s[SECTION_CONTROLS].items[1], controls, (g_paddle.mouseFactor - 0.2f) * 125.0f);
    add(s[SECTION_CONTROLS].items[2], controls, MENU_ITEM_BACK, 0, 176, nullptr, 10);

    CMenuItem* exit = FindItem(main[7]);
    add(s[SECTION_EXIT].header, exit, MENU_ITEM_HEADER, 0, 10, nullptr, 10);
    add(s[SECTION_EXIT].items[0], exit, MENU_ITEM_BUTTON, -105, 35, QuitGame, 10);
    add(s[SECTION_EXIT].items[1], exit, MENU_ITEM_BACK, 105, -7.5f, nullptr, 10);
}

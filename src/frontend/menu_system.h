#pragma once
// The menu system: one fixed tree of items built at start-up, with the texts
// of data\menu.ini (menu_rus.ini in Russian), its layout, drawing and input.
#include "frontend/menu_item.h"

class CGdiFont;

constexpr int MENU_SECTION_TEXT_SIZE = 255;
constexpr int MENU_SECTION_ITEMS = 12;

// The texts of one menu INI section as read.
struct MenuSection {
    char header[MENU_SECTION_TEXT_SIZE] = {};
    char items[MENU_SECTION_ITEMS][MENU_SECTION_TEXT_SIZE] = {}; // item_1 .. item_12
};

// The sections, in the order they are read.
enum MenuSectionId {
    SECTION_MAIN,
    SECTION_EPISODES,
    SECTION_PADS,
    SECTION_LOAD_GAME,
    SECTION_SAVE_GAME,
    SECTION_OPTIONS,
    SECTION_HIGH_SCORES,
    SECTION_CREDITS,
    SECTION_HELP,
    SECTION_INFO,
    SECTION_GRAPHICS,
    SECTION_FULLSCREEN,
    SECTION_AUDIO,
    SECTION_CONTROLS,
    SECTION_EXIT,
    MENU_SECTION_COUNT,
};

class CMenuSystem {
public:
    CMenuSystem();
    ~CMenuSystem(); // the game never frees it; a test's own menus are freed whole
    CMenuSystem(const CMenuSystem&) = delete;
    CMenuSystem& operator=(const CMenuSystem&) = delete;

    // Reads the menu file and builds the tree; always true.
    bool Load();
    void CreateFont(const char* face, int size, float centreX, float top, float lineSpacing);
    void RestoreDevice();
    void DestroyDevice();

    CMenuItem* AddItem(const char* text, CMenuItem* parent, MenuCallback callback, int kind, float spacing,
                       float sliderValue, float x, float y, float scale, bool centred,
                       IDirect3DTexture9** picture);
    CMenuItem* AddImageItem(const char* text, CMenuItem* parent, MenuCallback callback, int kind,
                            float spacing, float sliderValue, float x, float y, float scale, bool centred,
                            IDirect3DTexture9** picture, float width, float height, float column, float row);
    // The first item in list order whose text equals `text` byte for byte.
    CMenuItem* FindItem(const char* text) const;
    // Shows the menu of the item with that text; the main menu when none has it.
    CMenuItem* OpenMenu(const char* text);
    int CountChildren(const CMenuItem* item) const;
    void AddOptionValue(CMenuItem* option, const char* text);
    // 0 when the value after the shown one (wrapping) is shown now, or the
    // list is empty; 1, with nothing changed, when no value equals `shown`.
    int NextOptionValue(CMenuItem* option, const char* shown);

    // The section's item_k (k from 1) and header texts.
    const char* Text(int section, int k) const { return sections[section].items[k - 1]; }
    const char* Header(int section) const { return sections[section].header; }
    // The item found for item_k of a section: the item that opens that menu.
    CMenuItem* FindText(int section, int k) const { return FindItem(Text(section, k)); }
    // Whether the shown menu is the one the item found for item_k opens.
    bool IsShown(int section, int k) const { return current != nullptr && current == FindText(section, k); }
    // The continue item of the main menu (main item_9), or null.
    CMenuItem* ContinueItem() const { return FindText(SECTION_MAIN, 9); }
    void SetContinueVisible(bool visible);

    // The key or click that ended the game-over display may still be held
    // when the high-score page opens: Enter and clicks act again only once
    // both have been let go.
    void IgnoreHeldConfirm();

    // Once a frame in the menu states, in this order.
    void AnimateItems(float dt);
    void HandleInput();
    void UpdateHover();
    void Render(float dt);

    CMenuItem* GetSelected(CMenuItem* menu, bool fromFirst, bool noFallback);
    void SelectNext(CMenuItem* menu, bool forward);
    CMenuItem* HitTest(CMenuItem* menu);

    // The layout rule: the pixel y of an item's row in its menu.
    float RowY(const CMenuItem* item) const;
    float TextX(const CMenuItem* item) const { return item->x * scaleX + centreX; }

    MenuSection sections[MENU_SECTION_COUNT];
    CList* items;                       // every item, in creation order; the menu system owns them
    CMenuItem* current = nullptr;       // the item whose menu is shown, null for the main menu
    float scaleX = 1.0f, scaleY = 1.0f; // 1024 x 768 units to pixels
    float centreX = 0.0f;               // pixel x of the centre column
    float top = 0.0f;                   // pixel y of row 0
    float lineSpacing = 25.0f;
    float headerGap = 30.0f; // added once per header row above an item
    BYTE keyboardMode = 0;   // the highlight follows the keys, not the mouse

private:
    void ReadSections();
    void BuildTree();
    void ActivateSlot(CMenuItem* item, void (*operation)());
    void ApplySlider(CImageMenuItem* slider, float mx);
    CMenuItem* hovered_ = nullptr; // the item the hover sound last played for
    CMenuItem* dragged_ = nullptr; // the slider whose bar the held button was pressed on
    bool buttonWasDown_ = false;   // button 0 at the last hit test
    bool editorItem_ = false;      // [main] editor is nonzero
    bool confirmHeld_ = false;     // Enter or the left button is held from before the page opened
};

extern CGdiFont* g_menuFont; // the menus' GDI font

// Whether an item belongs to the menu (null = the main menu) and can take the
// highlight: visible and not a header.
bool IsSelectable(const CMenuItem* item, const CMenuItem* menu);

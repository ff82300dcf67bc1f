// CMenuSystem: the menu file's texts, the items and the look-ups by text.
#include "frontend/menu_system.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/globals.h"

CGdiFont* g_menuFont = nullptr;

namespace {
constexpr int SLIDER_LEFT_SHIFT_RUSSIAN = 55; // the Russian labels are longer
constexpr float VALUE_OFFSET_SLIDER = 110.0f;
constexpr float VALUE_OFFSET_OPTION = 300.0f;
constexpr float IMAGE_WIDTH_FACTOR = 0.46f;

float WidthFactor(const char* text) {
    const size_t length = std::strlen(text);
    if (length == 1) return 0.25f;
    if (length == 2 || length == 3) return 0.5f;
    return 1.0f;
}
} // namespace

CMenuItem::~CMenuItem() {
    delete values; // the list frees its nodes; the strings are the caller's
}

bool IsSelectable(const CMenuItem* item, const CMenuItem* menu) {
    return item->parent == menu && item->visible && item->kind != MENU_ITEM_HEADER;
}

CMenuSystem::CMenuSystem() : items(new CList) {}

CMenuSystem::~CMenuSystem() {
    for (CListNode* node = items->head; node != nullptr; node = node->next)
        delete static_cast<CMenuItem*>(node->data);
    delete items;
}

void CMenuSystem::CreateFont(const char* face, int size, float centre, float topY, float spacing) {
    centreX = centre;
    top = topY;
    lineSpacing = spacing;
    delete g_menuFont;
    g_menuFont = new (std::nothrow) CGdiFont(face, static_cast<DWORD>(size), 0);
    RestoreDevice();
}

void CMenuSystem::RestoreDevice() {
    if (g_menuFont == nullptr || g_app.g_device == nullptr) return;
    g_menuFont->CreateDevice(g_app.g_device);
    g_menuFont->RestoreDevice();
}

void CMenuSystem::DestroyDevice() {
    if (g_menuFont == nullptr) return;
    g_menuFont->ReleaseDevice();
    g_menuFont->DestroyDevice();
}

CMenuItem* CMenuSystem::AddItem(const char* text, CMenuItem* parent, MenuCallback callback, int kind,
                                float spacing, float sliderValue, float x, float y, float scale, bool centred,
                                IDirect3DTexture9** picture) {
    CImageMenuItem* item = new CImageMenuItem;
    if (kind == MENU_ITEM_SLIDER) {
        item->sliderValue = sliderValue;
        item->valueOffset = VALUE_OFFSET_SLIDER;
        item->pointerX =
            (sliderValue * 0.01f * static_cast<float>(g_font.sliderLength) * scale + VALUE_OFFSET_SLIDER) *
                scaleX +
            centreX;
    }
    if (kind == MENU_ITEM_OPTION) {
        item->values = new CList;
        item->valueOffset = VALUE_OFFSET_OPTION;
    }
    std::snprintf(item->text, sizeof item->text, "%s", text);
    item->parent = parent;
    item->callback = callback;
    item->kind = kind;
    item->spacing = spacing;
    item->x = x;
    item->y = y;
    item->scale = scale;
    item->centred = centred ? 1 : 0;
    item->picture = picture;
    item->visible = 1;
    item->widthFactor = WidthFactor(item->text);
    if (kind == MENU_ITEM_SLIDER && !g_app.g_english) item->x -= SLIDER_LEFT_SHIFT_RUSSIAN;
    CListNode* node = new CListNode;
    node->data = item;
    items->Append(node);
    return item;
}

CMenuItem* CMenuSystem::AddImageItem(const char* text, CMenuItem* parent, MenuCallback callback, int kind,
                                     float spacing, float sliderValue, float x, float y, float scale,
                                     bool centred, IDirect3DTexture9** picture, float width, float height,
                                     float column, float row) {
    CMenuItem* item =
        AddItem(text, parent, callback, kind, spacing, sliderValue, x, y, scale, centred, picture);
    item->sourceRect = {width, height, column, row};
    item->widthFactor *= IMAGE_WIDTH_FACTOR;
    return item;
}

CMenuItem* CMenuSystem::FindItem(const char* text) const {
    for (CListNode* node = items->head; node != nullptr; node = node->next) {
        CMenuItem* item = static_cast<CMenuItem*>(node->data);
        if (std::strcmp(item->text, text) == 0) return item;
    }
    return nullptr;
}

CMenuItem* CMenuSystem::OpenMenu(const char* text) {
    current = FindItem(text);
    return current;
}

int CMenuSystem::CountChildren(const CMenuItem* item) const {
    int count = 0;
    for (CListNode* node = items->head; node != nullptr; node = node->next)
        if (static_cast<CMenuItem*>(node->data)->parent == item) ++count;
    return count;
}

void CMenuSystem::AddOptionValue(CMenuItem* option, const char* text) {
    if (option->values == nullptr) return;
    CListNode* node = new CListNode;
    node->data = const_cast<char*>(text);
    option->values->Append(node);
    std::snprintf(option->valueText, sizeof option->valueText, "%s", text);
}

int CMenuSystem::NextOptionValue(CMenuItem* option, const char* shown) {
    if (option->values == nullptr || option->values->head == nullptr) return 0;
    for (CListNode* node = option->values->head; node != nullptr; node = node->next) {
        if (std::strcmp(static_cast<const char*>(node->data), shown) != 0) continue;
        const CListNode* next = node->next != nullptr ? node->next : option->values->head;
        // `shown` may be the valueText itself: copy through a buffer.
        char value[MENU_TEXT_SIZE];
        std::snprintf(value, sizeof value, "%s", static_cast<const char*>(next->data));
        std::memcpy(option->valueText, value, sizeof value);
        return 0;
    }
    return 1;
}

// A hidden item keeps no highlight: shown again, it must not take Enter from
// the item the player moved to meanwhile.
void CMenuSystem::SetContinueVisible(bool visible) {
    CMenuItem* item = ContinueItem();
    if (item == nullptr) return;
    item->visible = visible ? 1 : 0;
    if (!visible) item->highlighted = 0;
}

float CMenuSystem::RowY(const CMenuItem* item) const {
    int row = 0, headers = 0;
    for (CListNode* node = items->head; node != nullptr; node = node->next) {
        const CMenuItem* other = static_cast<const CMenuItem*>(node->data);
        if (other == item) break;
        if (other->parent != item->parent || !other->visible) continue;
        ++row;
        if (other->kind == MENU_ITEM_HEADER) ++headers;
    }
    const float rowHeight = (item->spacing + lineSpacing + 58.0f) * static_cast<float>(row) * item->scale;
    return (rowHeight + static_cast<float>(headers) * headerGap + item->y) * scaleY + top;
}

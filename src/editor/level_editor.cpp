// The level editor: the field and the cursor, the key table, the drawing and
// the heads-up text.
#include "editor/level_editor.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <tuple>

#include "app/game_texts.h"
#include "app/globals.h"
#include "game/block_codes.h"
#include "scene/camera.h"

CGdiFont* g_editorFont = nullptr;

namespace {
constexpr D3DCOLOR OPAQUE_WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR FRESH_COLOUR = 0x00FFFFFF; // the constructed cursor's colours
constexpr D3DCOLOR OPAQUE_ALPHA = 255;
constexpr D3DCOLOR HALF_ALPHA = 120;     // transparent cursor and F10's blocks
constexpr D3DCOLOR SHOWN_INVISIBLE = 64; // how an invisible cursor or block shows, and F9's blocks
constexpr int MIN_FIELD = 10, MAX_FIELD = 20;
constexpr int LAST_CODE = BLOCK_CODE_MAX;
constexpr int LAST_PLANE_TEXTURE = 11;
constexpr int LAST_BONUS = EDITOR_BONUS_KINDS - 1;
constexpr int CHANNEL_STEP = 4;
constexpr float HALF_CELL_X = CELL_WIDTH / 2.0f, HALF_CELL_Y = CELL_HEIGHT / 2.0f,
                HALF_CELL_Z = CELL_DEPTH / 2.0f;

// The extra parts of multi-hit blocks take the paddle's light blue and green.
constexpr int SECOND_PART_MATERIAL = 17;
constexpr int THIRD_PART_MATERIAL = 14;

// The heads-up font.
constexpr const char* HUD_FACE = "Times New Roman";
constexpr DWORD HUD_POINTS = 14;

// Heads-up colours.
constexpr D3DCOLOR YELLOW = 0xFFFFFF00;
constexpr D3DCOLOR LIME = 0xFF7FFF00;
constexpr D3DCOLOR CYAN = 0xFF00FFFF;
constexpr D3DCOLOR GREEN = 0xFF00FF00;
constexpr D3DCOLOR WHITE = 0xFFFFFFFF;
constexpr D3DCOLOR RED = 0xFFFF0000;

const char* const BONUS_LINES[EDITOR_BONUS_KINDS] = {
    "Incr. - %i",  "Decr. - %i",   "Sp. Up - %i", "Sp. Down - %i", "L.Ball - %i",
    "S.Ball - %i", "Ch.Dir. - %i", "F.Ball - %i", "Magnet - %i",   "Life - %i",
    "Triple - %i", "Missile - %i", "N.Ball - %i", "M.Gun - %i",    "Gun - %i",
    "Score - %i",  "Death - %i",   "Next - %i",   "Dot Con. - %i", "Random - %i",
};

int HitsOfCode(int code) {
    switch (code) {
    case 6:
    case 29:
        return 2;
    case 59:
    case 60:
        return 3;
    default:
        return 1;
    }
}

// Codes whose blocks keep their alpha under Z: the blocks that take more
// than one hit.
bool KeepsAlphaUnderZ(int code) {
    return code == 6 || code == 29 || code == 59 || code == 60;
}

D3DXVECTOR3 PlaceOnPlane(const D3DXVECTOR3& cell) {
    return CellCentre(cell.x, cell.y, cell.z, g_plane.halfWidth, g_plane.halfHeight, g_plane.margin);
}

// The cells that hold a block, for the runs of free cells in front of a
// block. Built once per key, so a fill stays linear in the blocks.
class CellSet {
public:
    CellSet() {
        for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
             node = node->next)
            Insert(static_cast<const CBlock*>(node->data)->cell);
    }
    void Insert(const D3DXVECTOR3& cell) { cells_.insert({cell.x, cell.y, cell.z}); }
    bool Holds(float column, float row, float layer) const { return cells_.count({column, row, layer}) != 0; }

private:
    std::set<std::tuple<float, float, float>> cells_;
};

// Free cells in front of (column, row, layer): from layer - 1 towards 0,
// stopping before the first that holds a block. A block beyond the 20 layers
// of the grid (only in files the editor did not write) has no front to fill.
int FreeCellsInFront(const CellSet& held, float column, float row, float layer) {
    if (!(layer <= static_cast<float>(GRID_SIZE))) return 0;
    int free = 0;
    for (int l = static_cast<int>(layer) - 1; l >= 0 && !held.Holds(column, row, static_cast<float>(l)); --l)
        ++free;
    return free;
}

std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace

CLevelEditor::CLevelEditor() {
    fileIndex = 0;
    halfSize = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    partCount = 0;
    colour = FRESH_COLOUR;
    editorColour = FRESH_COLOUR;
}

bool CLevelEditor::CreateDevice() {
    if (g_editorFont == nullptr) g_editorFont = new (std::nothrow) CGdiFont(HUD_FACE, HUD_POINTS, 0);
    if (g_editorFont == nullptr) return false;
    g_editorFont->CreateDevice(g_app.g_device);
    g_editorFont->RestoreDevice();
    SetCursorMaterial(colour);
    return true;
}

bool CLevelEditor::RestoreDevice() {
    if (g_editorFont != nullptr) {
        g_editorFont->CreateDevice(g_app.g_device);
        g_editorFont->RestoreDevice();
    }
    SetCursorMaterial(colour);
    return true;
}

bool CLevelEditor::DestroyDevice() {
    g_editorField.Clear();
    if (g_editorFont != nullptr) {
        g_editorFont->ReleaseDevice();
        g_editorFont->DestroyDevice();
        delete g_editorFont;
        g_editorFont = nullptr;
    }
    return true;
}

void CLevelEditor::SetCursorMaterial(D3DCOLOR argb) {
    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    material = D3DMATERIAL9{};
    material.Diffuse = {channel(16), channel(8), channel(0), channel(24)};
    material.Ambient = material.Diffuse;
}

void CLevelEditor::LayoutField() {
    cell = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    if (halfSize.x == 0.0f) halfSize.x = HALF_CELL_X;
    if (halfSize.y == 0.0f) halfSize.y = HALF_CELL_Y;
    if (halfSize.z == 0.0f) halfSize.z = HALF_CELL_Z;
    if (partCount == 0) partCount = 1;
    g_plane.FitToField(columns, rows);
    position = D3DXVECTOR3(g_plane.margin - g_plane.halfWidth + HALF_CELL_X,
                           g_plane.halfHeight - g_plane.margin - HALF_CELL_Y, 0.0f);
    editorColour = OPAQUE_WHITE;
    SetColour(OPAQUE_WHITE);
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next) {
        CBlock* b = static_cast<CBlock*>(node->data);
        b->position = PlaceOnPlane(b->cell);
    }
}

void CLevelEditor::Reset(bool empty) {
    columns = rows = layers = MIN_FIELD;
    blockCount = 0;
    code = 0;
    colour = OPAQUE_WHITE;
    SetCursorMaterial(colour);
    halfSize = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    partCount = 0;
    LayoutField();
    g_editorField.Clear();
    fileCount = CountLevelFiles(g_app.g_levelDirectory);
    if (!empty) LoadLevel(g_app.g_levelDirectory);
    currentBonus = 0;
    std::memset(bonusCount, 0, sizeof bonusCount);
    bonusTotal = 0;
    CountBonuses();
}

CBlock* CLevelEditor::BlockAtCursor() const {
    return g_editorField.FindBlockAt(position);
}

void CLevelEditor::SetBothColours(D3DCOLOR argb) {
    colour = argb;
    editorColour = argb;
    SetCursorMaterial(argb);
}

// One colour channel (shift 16 red, 8 green, 0 blue) by +-4, wrapping within
// a byte; the alpha is the one the cursor shows.
void CLevelEditor::StepChannel(int shift, int delta) {
    const D3DCOLOR value = ((colour >> shift) + static_cast<D3DCOLOR>(delta)) & 0xFF;
    const D3DCOLOR rgb = (colour & 0x00FFFFFFu & ~(0xFFu << shift)) | (value << shift);
    SetBothColours((editorColour & 0xFF000000u) | rgb);
}

// axis 0 column (x), 1 row (y), 2 layer (z); `step` is the world distance
// that one cell of `delta` moves the cube.
void CLevelEditor::MoveCursor(int axis, int delta, float step) {
    float* cellValue = axis == 0 ? &cell.x : (axis == 1 ? &cell.y : &cell.z);
    float* world = axis == 0 ? &position.x : (axis == 1 ? &position.y : &position.z);
    const int limit = axis == 0 ? columns : (axis == 1 ? rows : layers);
    const float next = *cellValue + static_cast<float>(delta);
    if (next < 0.0f || next >= static_cast<float>(limit)) return;
    *cellValue = next;
    *world += step;
}

void CLevelEditor::RemoveBlockAtCursor() {
    CBlock* b = BlockAtCursor();
    b->hits = 0;
    g_editorField.RemoveDestroyedBlock();
    --blockCount;
}

// Enter on a free cell: one block for a solid colour; for a transparent one
// the whole free run of the column from the cursor's layer towards the plane.
// The block limit is tested once, before the run.
void CLevelEditor::AddColumnAtCursor() {
    if (blockCount >= EDITOR_BLOCK_LIMIT) return;
    int n = 1;
    if (!IsSolidColour(colour)) {
        n = 1 + FreeCellsInFront(CellSet(), cell.x, cell.y, cell.z);
    }
    for (int i = 0; i < n; ++i) {
        CBlock* b =
            g_editorField.AddBlock(position.x, position.y, position.z + CELL_DEPTH * static_cast<float>(i));
        if (b == nullptr) return;
        b->cell = D3DXVECTOR3(cell.x, cell.y, cell.z - static_cast<float>(i));
        b->code = code;
        b->SetColour(colour);
        b->extra = extra;
        b->hits = HitsOfCode(code);
        if (AlphaOf(colour) == 0) b->hits = 2;
        ++blockCount;
    }
}

void CLevelEditor::FillInFront(int alpha) {
    const D3DCOLOR fill = WithAlpha(colour, static_cast<D3DCOLOR>(alpha) & 0xFF);
    CellSet held;
    // Walked by node: the blocks appended here are visited too.
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next) {
        const CBlock* b = static_cast<const CBlock*>(node->data);
        const D3DXVECTOR3 at = b->position, from = b->cell;
        const int free = FreeCellsInFront(held, from.x, from.y, from.z);
        for (int k = 0; k < free; ++k) {
            CBlock* added = g_editorField.AddBlock(at.x, at.y, at.z + CELL_DEPTH * static_cast<float>(k + 1));
            if (added == nullptr) return;
            added->cell = D3DXVECTOR3(from.x, from.y, from.z - static_cast<float>(k + 1));
            held.Insert(added->cell);
            added->code = 0;
            added->SetColour(fill);
            added->extra = extra;
            added->hits = 1;
            ++blockCount;
        }
    }
}

void CLevelEditor::RemoveTransparentBlocks() {
    int removed = 0;
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next) {
        CBlock* b = static_cast<CBlock*>(node->data);
        if (IsSolidColour(b->colour)) continue;
        b->hits = 0;
        b->dyingTime = 0.0f;
        --blockCount;
        ++removed;
    }
    for (int i = 0; i < removed; ++i)
        g_editorField.RemoveDestroyedBlock();
}

void CLevelEditor::HandleKeys() {
    CInput& in = g_input;
    D3DXVECTOR3 low, high;
    g_editorField.GetBounds(&low, &high);
    if (in.IsKeyPressed(DIK_1) && low.x > 0.0f) g_editorField.ShiftAll(false, true);
    g_editorField.GetBounds(&low, &high);
    if (in.IsKeyPressed(DIK_2) && high.x < static_cast<float>(columns - 1))
        g_editorField.ShiftAll(true, true);
    g_editorField.GetBounds(&low, &high);
    if (in.IsKeyPressed(DIK_3) && low.y > 0.0f) g_editorField.ShiftAll(false, false);
    g_editorField.GetBounds(&low, &high);
    if (in.IsKeyPressed(DIK_4) && high.y < static_cast<float>(rows - 1)) g_editorField.ShiftAll(true, false);

    const char* directory = g_app.g_levelDirectory;
    if (in.IsKeyPressed(DIK_F8)) SaveLevel(directory);
    if (in.IsKeyPressed(DIK_F5) && fileIndex > 0) {
        --fileIndex;
        LoadLevel(directory);
    }
    if (in.IsKeyPressed(DIK_F6)) {
        if (fileIndex < fileCount) ++fileIndex;
        LoadLevel(directory);
        if (fileIndex >= fileCount) Reset(true); // past the last file a new level begins
    }
    // Without episode directories there is no other episode to go to.
    if (in.IsKeyPressed(DIK_F7) && g_app.g_episodeCount > 0) {
        g_app.g_episode = g_app.g_episode + 1 < g_app.g_episodeCount ? g_app.g_episode + 1 : 0;
        std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "%s%s", g_app.g_levelsRoot,
                      g_app.g_episodeNames[g_app.g_episode]);
        fileCount = CountLevelFiles(directory);
        fileIndex = 0;
        LoadLevel(directory);
    }
    if (in.IsKeyPressed(DIK_RCONTROL)) {
        if (CBlock* b = BlockAtCursor()) {
            editorColour = b->colour;
            SetColour(b->colour);
        }
    }
    if (in.IsKeyPressed(DIK_SPACE)) {
        for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
             node = node->next) {
            const CBlock* b = static_cast<const CBlock*>(node->data);
            if (b->position.x != position.x || b->position.y != position.y || b->position.z != position.z)
                continue;
            colour = b->colour;
            code = b->code;
            extra = b->extra;
            SetCursorMaterial(colour);
        }
    }
    if (in.IsKeyPressed(DIK_RETURN)) {
        if (BlockAtCursor())
            RemoveBlockAtCursor();
        else
            AddColumnAtCursor();
    }
    if (in.IsKeyPressed(DIK_F11) && bonusCount[currentBonus] != 0) {
        --bonusCount[currentBonus];
        --bonusTotal;
    }
    if (in.IsKeyPressed(DIK_F12) && bonusTotal < blockCount) {
        ++bonusCount[currentBonus];
        ++bonusTotal;
    }
    if (in.IsKeyPressed(DIK_INSERT) && currentBonus > 0) --currentBonus;
    if (in.IsKeyPressed(DIK_DELETE) && currentBonus < LAST_BONUS) ++currentBonus;
    if (in.IsKeyPressed(DIK_BACK)) {
        if (CBlock* b = BlockAtCursor()) {
            const int had = BonusKindOfTag(b->bonus);
            if (had >= 0) {
                --bonusCount[had];
                --bonusTotal;
            }
            b->bonus = currentBonus + HAND_PLACED_TAG;
            ++bonusCount[currentBonus];
            ++bonusTotal;
        }
    }
    if (in.IsKeyPressed(DIK_F4)) RemoveAllBonuses();
    if (in.IsKeyPressed(DIK_F3)) RemoveHandPlacedBonuses();
    if (in.IsKeyPressed(DIK_F9)) FillInFront(static_cast<int>(SHOWN_INVISIBLE));
    if (in.IsKeyPressed(DIK_F10)) FillInFront(static_cast<int>(HALF_ALPHA));
    if (in.IsKeyPressed(DIK_0)) RemoveTransparentBlocks();
    if (in.IsKeyPressed(DIK_N)) {
        if (CBlock* b = BlockAtCursor()) {
            b->moving = 1;
            b->moveDir = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
        }
    }
    if (in.IsKeyPressed(DIK_M)) {
        if (CBlock* b = BlockAtCursor()) {
            b->moving = 1;
            b->moveDir = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        }
    }
    if (in.IsKeyPressed(DIK_RIGHT)) MoveCursor(0, 1, CELL_WIDTH);
    if (in.IsKeyPressed(DIK_LEFT)) MoveCursor(0, -1, -CELL_WIDTH);
    if (in.IsKeyPressed(DIK_DOWN)) MoveCursor(1, 1, -CELL_HEIGHT);
    if (in.IsKeyPressed(DIK_UP)) MoveCursor(1, -1, CELL_HEIGHT);
    if (in.IsKeyPressed(DIK_END)) MoveCursor(2, -1, CELL_DEPTH);
    if (in.IsKeyPressed(DIK_HOME)) MoveCursor(2, 1, -CELL_DEPTH);

    if (in.IsKeyPressed(DIK_Z) && !KeepsAlphaUnderZ(code)) {
        if (AlphaOf(colour) == OPAQUE_ALPHA) {
            SetBothColours(WithAlpha(colour, HALF_ALPHA));
        } else {
            // Invisible: saved with alpha 0, shown at 64.
            colour = WithAlpha(colour, 0);
            editorColour = WithAlpha(colour, SHOWN_INVISIBLE);
            SetCursorMaterial(editorColour);
        }
    }
    if (in.IsKeyPressed(DIK_A))
        SetBothColours(WithAlpha(colour, AlphaOf(colour) > SHOWN_INVISIBLE ? OPAQUE_ALPHA : HALF_ALPHA));
    if (in.IsKeyPressed(DIK_X)) StepChannel(16, -CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_S)) StepChannel(16, CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_C)) StepChannel(8, -CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_D)) StepChannel(8, CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_V)) StepChannel(0, -CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_F)) StepChannel(0, CHANNEL_STEP);
    if (in.IsKeyPressed(DIK_W)) {
        code = code >= LAST_CODE || code < 0 ? 0 : code + 1;
        SetBothColours(WithAlpha(colour, OPAQUE_ALPHA));
        halfSize = D3DXVECTOR3(HALF_CELL_X, HALF_CELL_Y, HALF_CELL_Z);
    }
    if (in.IsKeyPressed(DIK_Q)) {
        code = code <= 0 || code > LAST_CODE ? LAST_CODE : code - 1;
        colour = WithAlpha(colour, OPAQUE_ALPHA);
        SetCursorMaterial(colour);
        halfSize = D3DXVECTOR3(HALF_CELL_X, HALF_CELL_Y, HALF_CELL_Z);
    }
    if (in.IsKeyPressed(DIK_T))
        g_plane.textureIndex = g_plane.textureIndex < LAST_PLANE_TEXTURE ? g_plane.textureIndex + 1 : 0;
    struct SizeKey {
        int key;
        int* size;
        int delta;
    };
    const SizeKey sizeKeys[] = {{DIK_J, &columns, -1}, {DIK_U, &columns, 1}, {DIK_K, &rows, -1},
                                {DIK_I, &rows, 1},     {DIK_L, &layers, -1}, {DIK_O, &layers, 1}};
    for (const SizeKey& k : sizeKeys) {
        if (!in.IsKeyPressed(k.key)) continue;
        if ((k.delta < 0 && *k.size <= MIN_FIELD) || (k.delta > 0 && *k.size >= MAX_FIELD)) continue;
        *k.size += k.delta;
        LayoutField();
    }
    hits = HitsOfCode(code);
}

void CLevelEditor::DrawBlock(CBlock* b, const D3DMATERIAL9& ownMaterial, bool cursor, float dt) {
    IDirect3DDevice9* device = g_app.g_device;
    if (b->code < 0 || b->code > BLOCK_CODE_MAX) return; // no mesh for codes the editor never writes
    int parts = b->code == CODE_SLIDING ? 2 : (b->code == CODE_INDESTRUCTIBLE ? 1 : b->hits);
    D3DXMATRIX rotation;
    const int mesh = GetBlockMesh(b, &parts, &rotation, dt);
    const D3DMATERIAL9& secondPart = g_paddle.materials[SECOND_PART_MATERIAL];
    const D3DMATERIAL9& thirdPart = g_paddle.materials[THIRD_PART_MATERIAL];
    const D3DXMATRIX view = ViewRotation();
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, b->position.x, b->position.y, b->position.z);
    device->SetMaterial(&ownMaterial);
    for (int part = 0; part < parts; ++part) {
        if (part == 1 && mesh != MESH_SLIDING) device->SetMaterial(&secondPart);
        if (part == 2) device->SetMaterial(&thirdPart);
        D3DXMATRIX partMatrix, world;
        g_blockField.GetPartTransform(b, part, &partMatrix, dt);
        if (!cursor && (mesh == MESH_FRAGILE_1 || mesh == MESH_FRAGILE_2)) {
            D3DXMATRIX scaling;
            D3DXMatrixScaling(&scaling, b->scale, b->scale, b->scale);
            world = scaling * translation * view;
        } else {
            world = rotation * partMatrix * translation * view;
        }
        device->SetTransform(D3DTS_WORLD, &world);
        g_blockField.meshes.Draw(mesh, static_cast<DWORD>(part));
    }
}

void CLevelEditor::RunFrame(float dt) {
    HandleKeys();
    IDirect3DDevice9* device = g_app.g_device;
    if (device == nullptr) return;
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (CListNode* node = g_editorField.blocks ? g_editorField.blocks->head : nullptr; node;
         node = node->next) {
        CBlock* b = static_cast<CBlock*>(node->data);
        if (AlphaOf(b->colour) == 0) continue;
        DrawBlock(b, b->material, false, dt);
    }
    DrawBlock(this, material, true, dt);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, nullptr);

    const float fps = g_app.UpdateFps();
    if (g_editorFont == nullptr) return;
    for (const EditorHudLine& line : BuildHeadsUpText(static_cast<float>(g_app.mode.Width), fps))
        g_editorFont->DrawText(line.x, line.y, line.colour, line.text.c_str(), GDIFONT_FILTERED);
}

std::vector<EditorHudLine> CLevelEditor::BuildHeadsUpText(float w, float fps) const {
    char fpsText[64];
    std::snprintf(fpsText, sizeof fpsText, "fps: %.02f", static_cast<double>(fps));
    char position[96];
    std::snprintf(position, sizeof position, "Cube position: ( %i, %i, %i )", static_cast<int>(cell.x),
                  static_cast<int>(cell.y), static_cast<int>(cell.z));
    std::vector<EditorHudLine> lines = {
        {15, 10, YELLOW, "Korvanel: Editor"},
        {260, 10, LIME, fpsText},
        {15, 45, CYAN, Format("Cubes: %i", blockCount)},
        {15, 80, GREEN, Format("[q- w+] Type of block: %i", code)},
        {15, 105, GREEN, Format("[t] Texture: %i", g_plane.textureIndex)},
        {15, 145, CYAN, Format("[z- a+] Alpha: %i", static_cast<int>(colour >> 24))},
        {15, 170, CYAN, Format("[x- s+] Red: %i", static_cast<int>((colour >> 16) & 0xFF))},
        {15, 195, CYAN, Format("[c- d+] Green: %i", static_cast<int>((colour >> 8) & 0xFF))},
        {15, 220, CYAN, Format("[v- f+] Blue: %i", static_cast<int>(colour & 0xFF))},
        {15, 255, YELLOW, Format("[j- u+] Field: x: %i", columns)},
        {15, 280, YELLOW, Format("Field: y: %i", rows)},
        {15, 305, YELLOW, Format("Field: z: %i", layers)},
        {15, 340, GREEN, position},
        {15, 375, YELLOW, "[F5- F6+] Change level"},
        {15, 400, YELLOW, "[F8] Save level"},
        {15, 440, WHITE, Format("Current level: %i", fileIndex + 1)},
        {15, 465, WHITE, std::string("Current directory: ..\\") + g_app.g_levelDirectory},
        {15, 490, WHITE, std::string("Current name: ") + findData.cFileName},
        {15, 515, WHITE, "[ F7 ]: change episode"},
        {15, 550, YELLOW, "[ space ]: change current type and color"},
        {15, 575, GREEN, "[ F9 ]: create invisible blocks"},
        {15, 600, GREEN, "[ F10 ]: create transparent blocks"},
        {15, 625, GREEN, "[ 0 ]: destroy all transparent blocks"},
        {15, 650, WHITE, "[ N ]: block will be moving to the left (<-)"},
        {15, 675, WHITE, "[ M ]: block will be moving to the right (->)"},
        {15, 710, YELLOW, "[ 1,2,3,4 ]: all blocks will be replace to: 1-left, 2-right, 3-up, 4-down"},
        {w - 250, 681, YELLOW, "[ F3 ]: Remove local bonuses"},
        {w - 250, 703, YELLOW, "[ F4 ]: Remove all bonuses"},
        {w - 250, 725, YELLOW, "[F11- F12+]: Add/remove bonus"},
        {w - 250, 747, YELLOW, "[Insert- Delete+]: Change bonus"},
        {w - 125, 17.0f * static_cast<float>(currentBonus + 1), RED, ">"},
        {w - 110, 361.25f, RED, Format("SUM: %i", bonusTotal)},
    };
    for (int k = 0; k < EDITOR_BONUS_KINDS; ++k)
        lines.push_back(
            {w - 110, 17.0f * static_cast<float>(k + 1), YELLOW, Format(BONUS_LINES[k], bonusCount[k])});
    return lines;
}

void CLevelEditor::SetCurrentName(const char* name) {
    std::snprintf(findData.cFileName, sizeof findData.cFileName, "%s", name);
}

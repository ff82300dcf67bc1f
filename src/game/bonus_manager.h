#pragma once
// The falling bonuses: what a destroyed block drops, the two automatic drops
// and the heads-up icons of the paddle's weapon, the reversed controls and the
// running towers. A second instance holds the help page's showcase.
#include "engine/list.h"
#include "engine/mesh_set.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"

// Bonus kinds, shared by the level files, the paddle's effects and the editor.
enum BonusKind {
    BONUS_INCREASE = 0,
    BONUS_DECREASE = 1,
    BONUS_SPEED_UP = 2,
    BONUS_SPEED_DOWN = 3,
    BONUS_LARGE_BALL = 4,
    BONUS_SMALL_BALL = 5,
    BONUS_CHANGE_DIR = 6,
    BONUS_FIRE_BALL = 7,
    BONUS_MAGNET = 8,
    BONUS_LIFE = 9,
    BONUS_TRIPLE = 10,
    BONUS_MISSILE = 11,
    BONUS_NORMAL_BALL = 12,
    BONUS_MACHINE_GUN = 13,
    BONUS_GUN = 14,
    BONUS_SCORE = 15,
    BONUS_DEATH = 16,
    BONUS_NEXT = 17,
    BONUS_DOT_CON = 18,
    BONUS_RANDOM = 19,
};
constexpr int BONUS_KIND_COUNT = 20;

// Frame mesh ids of a bonus; BONUS_NO_FRAME draws nothing.
constexpr unsigned char BONUS_FRAME_1 = 0;
constexpr unsigned char BONUS_FRAME_2 = 1;
constexpr unsigned char BONUS_NO_FRAME = 255;

// Mesh ids of the set: bodies are kind + BONUS_BODY_MESH.
constexpr int BONUS_BODY_MESH = 3;
constexpr int BONUS_MESH_MORTAR_ICON = 23;
constexpr int BONUS_MESH_GUNS_ICON = 24;
constexpr int BONUS_MESH_LAUNCHER_ICON = 25;
constexpr int BONUS_MESH_MAGNET_ICON = 26;
constexpr int BONUS_MESH_TOWERS_ICON = 27;
constexpr int BONUS_MESH_REVERSE_ICON = 28;
constexpr int BONUS_MESH_SHADOW = 29; // drawn only by the shadow pass
constexpr int BONUS_MESH_COUNT = 30;

// Diffuse = ambient = the ARGB colour, white highlight of power 100.
D3DMATERIAL9 MakeMaterial(D3DCOLOR colour);

// One falling bonus, owned by its manager's list.
struct Bonus {
    Bonus();

    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f}; // (0, -1, 0) falling, still in the showcase
    D3DMATERIAL9 bodyMaterial{};
    D3DMATERIAL9 frameMaterial{};
    unsigned char kind = 0;  // 0..19
    unsigned char frame = 0; // BONUS_FRAME_1, BONUS_FRAME_2 or BONUS_NO_FRAME
    float spin = 0.0f;       // radians
    float catchHalfHeight = 2.5f;
    float catchHalfWidth = 6.0f;
    unsigned char alive = 1;             // 0 once caught or fallen out
    float fallSpeed = 0.0f;              // units per second
    float pulse = 0.7f;                  // scale of the body, 0.7..1.1
    float pulseRate = 1.0f;              // +1 or -1
    float shadowScale[2] = {0.4f, 0.4f}; // 0.4..0.8, read by the shadow pass
    float shadowPulseDir = 1.0f;         // +1 or -1, shared by both shadow scales
};

class CBonusManager {
public:
    CBonusManager(); // reads data\bonuses.ini [options]
    ~CBonusManager();
    CBonusManager(const CBonusManager&) = delete;
    CBonusManager& operator=(const CBonusManager&) = delete;

    bool CreateDevice();
    bool RestoreDevice();
    // Adds one bonus at (x, y, 0); a showcase bonus stands still. A kind
    // outside 0..19 adds nothing. Always true.
    bool Spawn(IDirect3DDevice9* device, float x, float y, float z, int kind, bool showcase);
    // A destroyed block's drop: bonus -1 is none.
    void DropFromBlock(IDirect3DDevice9* device, float x, float y, float z, int bonus, bool showcase);
    void RemoveCaught(); // at most the first caught bonus a call
    void Clear();
    void Update(IDirect3DDevice9* device, float dt);
    void Render(IDirect3DDevice9* device);
    bool DestroyDevice();

    float iconSpin = 0.0f;                            // radians, turn of the heads-up icons
    float h1 = 4.0f, h2 = 2.5f, w1 = 4.5f, w2 = 6.0f; // catch-box half sizes
    float nextCooldown = 0.0f;                        // seconds before the next automatic Next bonus
    float noBonusTime = 0.0f;                         // seconds of play since the last good bonus
    CMeshSet meshes;                                  // the BONUS_MESH_COUNT meshes by id
    CList* bonuses = nullptr;                         // Bonus records in the order they fell
    bool showcase = false; // the help page's still bonuses: the game's own drops never fall here

private:
    void StepBonus(Bonus& bonus, float dt) const;
    void DropAutomatic(IDirect3DDevice9* device, float dt);
    void RenderIcons(IDirect3DDevice9* device);
    void RenderBonus(IDirect3DDevice9* device, const Bonus& bonus, const D3DXMATRIX& view);
    void FreeBonuses();
};

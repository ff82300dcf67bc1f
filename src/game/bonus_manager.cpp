#include "game/bonus_manager.h"

#include <cstdio>
#include <initializer_list>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "scene/camera.h"
#include "scene/explosion.h"

namespace {
constexpr int MAX_CREATE_RUNS = 6;

// Falling and pulsing.
constexpr float FALL_SPEED_TOP = 18.0f; // minus 0..4
constexpr float SHOWCASE_FALL_SPEED = 10.0f;
constexpr float SPIN_FACTOR = 0.25f;
constexpr float PULSE_RATE = 0.75f, PULSE_LOW = 0.7f, PULSE_HIGH = 1.1f;
constexpr float SHADOW_RATE = 0.75f, SHADOW_LOW = 0.4f, SHADOW_HIGH = 0.8f;
constexpr float FALL_OUT_MARGIN = 2.0f; // below the bottom wall
constexpr float ICON_ROW = 18.0f;       // heads-up icons stack this far apart

// The automatic drops.
constexpr int NEXT_DROP_FEWEST = 1, NEXT_DROP_MOST = 4; // blocks left
constexpr float NEXT_DROP_COOLDOWN = 7.0f;
constexpr float NO_BONUS_LIMIT = 25.0f;
constexpr D3DCOLOR NEXT_DROP_COLOUR = 0xFFFF00FF;
constexpr D3DCOLOR NO_BONUS_DROP_COLOUR = 0xFF00FFFF;

// The fixed catch boxes of the missile and gun bonuses.
constexpr float MISSILE_BOX_H = 4.0f, MISSILE_BOX_W = 6.0f;
constexpr float GUN_BOX_H = 3.0f, GUN_BOX_W = 5.0f;

enum CatchBox { BOX_WIDE, BOX_ROUND, BOX_SQUARE, BOX_MISSILE, BOX_GUN };
enum BodyTurn { TURN_NONE, TURN_ROLL, TURN_PITCH };

// How each kind looks and counts; a green frame is a good bonus, a red one bad.
struct KindLook {
    D3DCOLOR body, frameColour;
    unsigned char frame;
    CatchBox box;
    float z;
    BodyTurn turn;
    bool good; // starting to fall restarts the no-bonus time
};
constexpr float BACK = -1.5f;
constexpr KindLook KIND_LOOKS[BONUS_KIND_COUNT] = {
    {0xFFFF00, 0x00FF00, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, true},      // increase
    {0xFFFF00, 0xFF0000, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, false},     // decrease
    {0xFFFF00, 0x00FF00, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, true},      // speed up
    {0xFFFF00, 0xFF0000, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, false},     // speed down
    {0xAAFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // large ball
    {0xFFFF00, 0xFF0000, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, false},    // small ball
    {0xFF2200, 0xFF0000, BONUS_NO_FRAME, BOX_SQUARE, 0.0f, TURN_ROLL, false},  // change direction
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // fire ball
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // magnet
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // life
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // triple
    {0xFFFF00, 0xFF0000, BONUS_NO_FRAME, BOX_MISSILE, BACK, TURN_PITCH, true}, // missile
    {0xFFFF00, 0xFF0000, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, false},    // normal ball
    {0xFFFF00, 0x00FF00, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, true},      // machine gun
    {0xFFFF00, 0xFF0000, BONUS_NO_FRAME, BOX_GUN, BACK, TURN_PITCH, true},     // gun
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, false},    // score
    {0xFFFF00, 0xFF0000, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, false},    // death
    {0xFFFF00, 0xFF00FF, BONUS_FRAME_2, BOX_WIDE, 0.0f, TURN_NONE, true},      // next
    {0xFFFF00, 0x00FF00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, true},     // dot con.
    {0xFFFF00, 0xEEEE00, BONUS_FRAME_1, BOX_ROUND, BACK, TURN_NONE, false},    // random
};

// The missile and gun bodies carry a second part of their own.
bool HasSecondPart(int kind) {
    return kind == BONUS_MISSILE || kind == BONUS_GUN;
}

const char* const MESH_FILES[BONUS_MESH_COUNT] = {
    "graphics\\models\\bonuses\\frame_1.x",      "graphics\\models\\bonuses\\frame_2.x",
    "graphics\\models\\bonuses\\frame_3.x",      "graphics\\models\\bonuses\\bonus_1.x",
    "graphics\\models\\bonuses\\bonus_2.x",      "graphics\\models\\bonuses\\bonus_3.x",
    "graphics\\models\\bonuses\\bonus_4.x",      "graphics\\models\\bonuses\\bonus_5.x",
    "graphics\\models\\bonuses\\bonus_6.x",      "graphics\\models\\bonuses\\bonus_7.x",
    "graphics\\models\\bonuses\\bonus_8.x",      "graphics\\models\\bonuses\\bonus_9.x",
    "graphics\\models\\bonuses\\bonus_10.x",     "graphics\\models\\bonuses\\bonus_11.x",
    "graphics\\models\\bonuses\\missiles.x",     "graphics\\models\\bonuses\\bonus_12.x",
    "graphics\\models\\bonuses\\bonus_13.x",     "graphics\\models\\bonuses\\shells.x",
    "graphics\\models\\bonuses\\bonus_14.x",     "graphics\\models\\bonuses\\bonus_15.x",
    "graphics\\models\\bonuses\\bonus_16.x",     "graphics\\models\\bonuses\\bonus_17.x",
    "graphics\\models\\bonuses\\bonus_18.x",     "graphics\\models\\scene\\mortar_icon.x",
    "graphics\\models\\scene\\guns_icon.x",      "graphics\\models\\scene\\rocket_launcher_icon.x",
    "graphics\\models\\scene\\magnete_icon.x",   "graphics\\models\\scene\\bot_icon.x",
    "graphics\\models\\scene\\direction_icon.x", "graphics\\models\\scene\\shadow.x",
};

// Moves value by step and turns the direction back at either bound.
void Bounce(float& value, float step, float low, float high, float& direction) {
    value += step;
    if (value > high) {
        value = high;
        direction = -direction;
    } else if (value < low) {
        value = low;
        direction = -direction;
    }
}

// The no-bonus time runs only while some ball rolls freely.
bool AnyBallRolling() {
    for (CListNode* node = g_balls.balls.head; node != nullptr; node = node->next) {
        const Ball* ball = static_cast<const Ball*>(node->data);
        if (ball->inPlay && !ball->held) return true;
    }
    return false;
}

// One heads-up icon: its subsets in order, each with its palette material.
struct IconPart {
    DWORD subset;
    int material;
};
void DrawIcon(IDirect3DDevice9* device, CMeshSet& meshes, int mesh, const D3DXVECTOR3& at, float yaw,
              float pitch, float roll, std::initializer_list<IconPart> parts) {
    D3DXMATRIX turn, translation;
    D3DXMatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
    D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
    const D3DXMATRIX world = turn * translation; // before the eye, not turned with the view
    device->SetTransform(D3DTS_WORLD, &world);
    for (const IconPart& part : parts) {
        device->SetMaterial(&g_paddle.materials[part.material]);
        meshes.Draw(mesh, part.subset);
    }
}

// A grid point of the automatic drops, whatever the size of the field:
// x -54..54 in steps of 6, y 0..54 in steps of 3.
void DropPoint(float& x, float& y) {
    srand(timeGetTime());
    x = static_cast<float>((rand() % 19 - 9) * 6);
    srand(timeGetTime() * timeGetTime());
    y = static_cast<float>((rand() % 19) * 3);
}
} // namespace

D3DMATERIAL9 MakeMaterial(D3DCOLOR colour) {
    auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFF) / 255.0f; };
    D3DMATERIAL9 m{};
    m.Diffuse = {channel(16), channel(8), channel(0), channel(24)};
    m.Ambient = m.Diffuse;
    m.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
    m.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    m.Power = 100.0f;
    return m;
}

Bonus::Bonus() = default;

CBonusManager::CBonusManager() : bonuses(new CList) {
    const std::string path = DataIniPath("bonuses.ini");
    CInDataDirectory inData;
    // Without the data directory the defaults stand.
    if (!inData.isIn()) return;
    auto tenths = [&path](const char* key, int fallback) {
        return static_cast<float>(
                   static_cast<int>(ReadSetting(path.c_str(), "options", key, fallback))) *
               0.1f;
    };
    h1 = tenths("h_1", 40);
    h2 = tenths("h_2", 25);
    w1 = tenths("w_1", 45);
    w2 = tenths("w_2", 60);
}

CBonusManager::~CBonusManager() {
    FreeBonuses();
    delete bonuses;
}

bool CBonusManager::CreateDevice() {
    for (const char* file : MESH_FILES)
        meshes.Add(file);
    return meshes.RestoreDevice();
}

// A set that cannot be restored is loaded again, six times at most.
bool CBonusManager::RestoreDevice() {
    for (int run = 0; run < MAX_CREATE_RUNS; ++run) {
        if (meshes.RestoreDevice()) return true;
        meshes.Clear();
        if (CreateDevice()) return true;
    }
    return true;
}

bool CBonusManager::Spawn(IDirect3DDevice9*, float x, float y, float, int kind, bool showcase) {
    if (kind < 0 || kind >= BONUS_KIND_COUNT) return true;
    const KindLook& look = KIND_LOOKS[kind];
    auto* bonus = new Bonus;
    bonus->direction = showcase ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    bonus->kind = static_cast<unsigned char>(kind);
    bonus->alive = 1;
    srand(timeGetTime() * timeGetTime());
    bonus->fallSpeed = FALL_SPEED_TOP - static_cast<float>(rand() % 5);
    if (showcase) bonus->fallSpeed = SHOWCASE_FALL_SPEED;

    bonus->bodyMaterial = MakeMaterial(look.body);
    bonus->frameMaterial = MakeMaterial(look.frameColour);
    bonus->frame = look.frame;
    switch (look.box) {
    case BOX_WIDE:
        bonus->catchHalfHeight = h2;
        bonus->catchHalfWidth = w2;
        break;
    case BOX_ROUND:
        bonus->catchHalfHeight = h1;
        bonus->catchHalfWidth = w1;
        break;
    case BOX_SQUARE:
        bonus->catchHalfHeight = h1;
        bonus->catchHalfWidth = h1;
        break;
    case BOX_MISSILE:
        bonus->catchHalfHeight = MISSILE_BOX_H;
        bonus->catchHalfWidth = MISSILE_BOX_W;
        break;
    case BOX_GUN:
        bonus->catchHalfHeight = GUN_BOX_H;
        bonus->catchHalfWidth = GUN_BOX_W;
        break;
    }
    bonus->position = D3DXVECTOR3(x, y, look.z);
    if (look.good) noBonusTime = 0.0f;

    auto* node = new CListNode;
    node->data = bonus;
    bonuses->Append(node);
    return true;
}

void CBonusManager::DropFromBlock(IDirect3DDevice9* device, float x, float y, float, int bonus,
                                  bool showcase) {
    if (bonus >= 0) Spawn(device, x, y, 0.0f, bonus, showcase);
}

void CBonusManager::RemoveCaught() {
    for (CListNode* node = bonuses->head; node != nullptr; node = node->next) {
        auto* bonus = static_cast<Bonus*>(node->data);
        if (bonus->alive == 0) {
            bonuses->Remove(node);
            delete bonus;
            return;
        }
    }
}

void CBonusManager::Clear() {
    FreeBonuses();
}

void CBonusManager::FreeBonuses() {
    for (CListNode* node = bonuses->head; node != nullptr; node = node->next)
        delete static_cast<Bonus*>(node->data);
    bonuses->Clear();
}

void CBonusManager::StepBonus(Bonus& bonus, float dt) const {
    Bounce(bonus.shadowScale[0], SHADOW_RATE * bonus.shadowPulseDir * dt, SHADOW_LOW, SHADOW_HIGH,
           bonus.shadowPulseDir);
    if (bonus.frame != BONUS_FRAME_2)
        Bounce(bonus.shadowScale[1], SHADOW_RATE * bonus.shadowPulseDir * dt, SHADOW_LOW, SHADOW_HIGH,
               bonus.shadowPulseDir);
    bonus.position += bonus.direction * bonus.fallSpeed * dt;
    bonus.spin -= bonus.fallSpeed * SPIN_FACTOR * dt;
    Bounce(bonus.pulse, -PULSE_RATE * bonus.pulseRate * dt, PULSE_LOW, PULSE_HIGH, bonus.pulseRate);
}

void CBonusManager::Update(IDirect3DDevice9* device, float dt) {
    iconSpin += 2.0f * dt;
    int fallenOut = 0;
    for (CListNode* node = bonuses->head; node != nullptr; node = node->next) {
        auto* bonus = static_cast<Bonus*>(node->data);
        StepBonus(*bonus, dt);
        if (bonus->position.y - bonus->catchHalfHeight + FALL_OUT_MARGIN < -g_plane.halfHeight) {
            bonus->alive = 0;
            ++fallenOut;
        }
    }
    // The first bonus that is not alive goes each time: a caught one still
    // listed can go in place of the one that fell out.
    for (int i = 0; i < fallenOut; ++i)
        RemoveCaught();
    // The help page shows over a paused game: its blocks and balls are not
    // the showcase's to drop bonuses for.
    if (!showcase) DropAutomatic(device, dt);
}

void CBonusManager::DropAutomatic(IDirect3DDevice9* device, float dt) {
    const int blocksLeft = g_blockField.blocksLeft;
    const bool fewLeft = blocksLeft >= NEXT_DROP_FEWEST && blocksLeft <= NEXT_DROP_MOST;
    if (fewLeft && nextCooldown == 0.0f) {
        float x = 0.0f, y = 0.0f;
        DropPoint(x, y);
        Spawn(device, x, y, 0.0f, BONUS_NEXT, false);
        g_explosions.Add(device, x, y, 0.0f, NEXT_DROP_COLOUR, EXPLOSION_BONUS, 0);
        nextCooldown = NEXT_DROP_COOLDOWN;
    }
    // The cooldown has to meet exactly 0 in a frame of its own before the
    // next drop.
    if (fewLeft) nextCooldown = nextCooldown > 0.0f ? nextCooldown - dt : 0.0f;

    if (AnyBallRolling()) noBonusTime += dt;

    if (noBonusTime > NO_BONUS_LIMIT) {
        float x = 0.0f, y = 0.0f;
        DropPoint(x, y);
        const int r = rand();
        const int kind =
            (g_blockField.g_hasIndestructible || (r & 1) != 0) ? BONUS_MACHINE_GUN : BONUS_DOT_CON;
        Spawn(device, x, y, 0.0f, kind, false);
        g_explosions.Add(device, x, y, 0.0f, NO_BONUS_DROP_COLOUR, EXPLOSION_BONUS, 0);
        noBonusTime = 0.0f;
    }
}

void CBonusManager::Render(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
    if (g_app.g_gameState == STATE_PLAYING) RenderIcons(device);
    const D3DXMATRIX view = ViewRotation();
    for (CListNode* node = bonuses->head; node != nullptr; node = node->next)
        RenderBonus(device, *static_cast<Bonus*>(node->data), view);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void CBonusManager::RenderBonus(IDirect3DDevice9* device, const Bonus& bonus, const D3DXMATRIX& view) {
    const KindLook& look = KIND_LOOKS[bonus.kind < BONUS_KIND_COUNT ? bonus.kind : 0];
    D3DXMATRIX scaling, turn, translation;
    D3DXMatrixScaling(&scaling, bonus.pulse, bonus.pulse, bonus.pulse);
    if (look.turn == TURN_ROLL)
        D3DXMatrixRotationYawPitchRoll(&turn, 0.0f, 0.0f, -1.3f * bonus.spin);
    else if (look.turn == TURN_PITCH)
        D3DXMatrixRotationYawPitchRoll(&turn, 0.0f, 0.75f * bonus.spin, 0.0f);
    else
        D3DXMatrixIdentity(&turn);
    D3DXMatrixTranslation(&translation, bonus.position.x, bonus.position.y, bonus.position.z);
    const D3DXMATRIX body = scaling * turn * translation * view;

    device->SetMaterial(&bonus.bodyMaterial);
    device->SetTransform(D3DTS_WORLD, &body);
    meshes.Draw(bonus.kind + BONUS_BODY_MESH, 0);
    if (HasSecondPart(bonus.kind)) {
        device->SetMaterial(&bonus.frameMaterial);
        meshes.Draw(bonus.kind + BONUS_BODY_MESH, 1);
    }

    // The frame tips with the spin and does not pulse.
    D3DXMATRIX frameTurn;
    D3DXMatrixRotationYawPitchRoll(&frameTurn, 0.0f, bonus.spin, 0.0f);
    const D3DXMATRIX frame = frameTurn * translation * view;
    device->SetMaterial(&bonus.frameMaterial);
    device->SetTransform(D3DTS_WORLD, &frame);
    meshes.Draw(bonus.frame, 0);
}

// The icons of the weapon, the reversed controls and the towers, stacked 18
// units apart at the right; the magnet sits apart, nearer the eye.
void CBonusManager::RenderIcons(IDirect3DDevice9* device) {
    constexpr float PI = D3DX_PI;
    const float d = g_cameraDistance;
    const int s = g_app.g_paddleStyle / 5;
    const float spin = iconSpin;
    switch (g_paddle.weapon) {
    case WEAPON_LAUNCHER:
        DrawIcon(device, meshes, BONUS_MESH_LAUNCHER_ICON, {80.0f, 55.0f, d + 180.0f}, spin, 0.35f * PI, 0.0f,
                 {{0, 3 + s}, {1, 6}, {2, 11}});
        break;
    case WEAPON_MORTAR:
        DrawIcon(device, meshes, BONUS_MESH_MORTAR_ICON, {80.0f, 54.0f, d + 180.0f}, 0.3f * PI, -spin, PI,
                 {{0, 3 + s}, {1, 11 + s}});
        break;
    case WEAPON_GUNS:
        DrawIcon(device, meshes, BONUS_MESH_GUNS_ICON, {80.0f, 54.0f, d + 180.0f}, 0.3f * PI, -spin, PI,
                 {{0, 11 + s}, {1, 3 + s}});
        break;
    case WEAPON_MAGNET:
        DrawIcon(device, meshes, BONUS_MESH_MAGNET_ICON, {66.0f, 45.0f, d + 150.0f}, 0.35f * PI, -spin, PI,
                 {{0, 3}, {3, 3 + s}, {1, 11 + s}, {2, 6}});
        break;
    default:
        break;
    }
    const float weaponRow = g_paddle.weapon != WEAPON_NONE ? ICON_ROW : 0.0f;
    if (g_paddle.reverseTime != 0.0f)
        DrawIcon(device, meshes, BONUS_MESH_REVERSE_ICON, {80.0f, 54.0f - weaponRow, d + 180.0f}, 0.3f * PI,
                 -spin, 0.0f, {{1, 6 + s}, {0, 11 + s}});
    if (g_island.towerTime != 0.0f) {
        const float reverseRow = g_paddle.reverseTime != 0.0f ? ICON_ROW : 0.0f;
        DrawIcon(device, meshes, BONUS_MESH_TOWERS_ICON, {80.0f, 54.0f - weaponRow - reverseRow, d + 180.0f},
                 0.3f * PI, -spin, 0.0f, {{0, 11 + s}, {2, 11 + s}, {1, 6 + s}, {3, 6 + s}});
    }
}

bool CBonusManager::DestroyDevice() {
    meshes.Clear();
    FreeBonuses();
    return true;
}

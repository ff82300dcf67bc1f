#include "game/paddle.h"

#include <cstdio>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "game/game_flow.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"

namespace {
constexpr int MAX_CREATE_RUNS = 6; // reloads RestoreDevice tries before it gives up
constexpr int BASE_WIDTH_DEFAULT = 120, DELTA_WIDTH_DEFAULT = 20; // rockets.ini, tenths of a unit

// The palette, by index: bodies, machine parts, bases, shells, the extra parts
// of multi-part blocks, towers and shadows; the entries nobody uses are kept.
constexpr D3DCOLOR PALETTE[PADDLE_MATERIAL_COUNT] = {
    0xFFFFDD00, 0xFFFFCC00, 0xFFFFBB00, 0xFF0044FF, 0xFF008800, 0xFF880000, 0xFFFF2200,
    0xFFFF2200, 0xFFFF2200, 0x88FF2200, 0xFFFFFF00, 0xFFDDDDDD, 0xFFDDDDDD, 0xFFDDDDDD,
    0xFF00FF00, 0xFF888888, 0xFFDDDDDD, 0xFFBBBBFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000,
    0xFF00FFFF, 0xFFFFDD00, 0xFF222222, 0x88FFFFFF, 0x8800FF00,
};

// The mortar's muzzle fire takes the colour of the paddle style.
constexpr D3DCOLOR MORTAR_FIRE[3] = {0xFF0044FF, 0xFF00FF00, 0xFFFF00DD};
constexpr D3DCOLOR LAUNCHER_FIRE = 0xFFFF7700;

const char* const MACHINE_FILES[5] = {"machine_%i.x", "machine_launcher_%i.x", "machine_mortar_%i.x",
                                      "machine_guns_%i.x", "machine_magnet_%i.x"};

bool AnyBallInPlay() {
    for (CListNode* n = g_balls.balls.head; n; n = n->next)
        if (static_cast<Ball*>(n->data)->inPlay) return true;
    return false;
}

int StyleIndex() {
    const int s = g_app.g_paddleStyle / 5;
    return s < 0 ? 0 : (s > 2 ? 2 : s); // a damaged style never indexes past the palette
}
} // namespace

CPaddle::CPaddle() : projectiles(new CList) {
    const std::string path = DataIniPath("rockets.ini");
    CInDataDirectory inData;
    auto read = [&](const char* key, int fallback) {
        const UINT value = ReadSetting(path.c_str(), "config", key, fallback);
        return static_cast<float>(value) * 0.1f;
    };
    halfHeight = read("height", 14);
    baseHalfWidth = halfWidth = read("base_width", BASE_WIDTH_DEFAULT);
    widthStep = read("delta_width", DELTA_WIDTH_DEFAULT);
    // The width animation divides by both: a 0 would stretch the paddle without end.
    if (baseHalfWidth == 0.0f) baseHalfWidth = halfWidth = BASE_WIDTH_DEFAULT * 0.1f;
    if (widthStep == 0.0f) widthStep = DELTA_WIDTH_DEFAULT * 0.1f;
    maxHalfWidth = read("max_width", 200);
    minHalfWidth = read("min_width", 40);
    changeSpeed = read("change_speed", 200);
    reverseDuration = read("delta_time", 100);
}

CPaddle::~CPaddle() {
    if (projectiles) {
        ClearProjectiles();
        delete projectiles;
    }
}

bool CPaddle::CreateDevice() {
    char file[MAX_PATH];
    bool added = meshes.Add("graphics\\models\\scene\\rocket.x");
    for (int style = 1; style <= 3 && added; ++style) {
        for (int w = 0; w < 5 && added; ++w) {
            char name[64];
            std::snprintf(name, sizeof name, MACHINE_FILES[w], style);
            std::snprintf(file, sizeof file, "graphics\\models\\scene\\m_%i\\%s", style, name);
            added = meshes.Add(file);
        }
    }
    if (added) added = meshes.Add("graphics\\models\\scene\\single_missile.x");
    if (added) added = meshes.Add("graphics\\models\\scene\\shell.x");
    if (added) added = meshes.Add("graphics\\models\\scene\\bullet.x");
    if (!added) {
        MessageBoxA(nullptr, "Could't load the machine models", "Korvanel", MB_ICONERROR);
        return false;
    }
    meshes.RestoreDevice();
    effects.CreateGlowBuffer(g_app.g_device);
    InitMaterials();
    return true;
}

// Muzzle emitters still running keep going on the new device: their buffers
// are made again together with the glow buffer.
bool CPaddle::RestoreDevice() {
    if (!meshes.RestoreDevice()) {
        for (int run = 0;; ++run) {
            meshes.Clear();
            if (CreateDevice()) {
                effects.RestoreDevice(g_app.g_device);
                return true;
            }
            if (run + 1 >= MAX_CREATE_RUNS) return true;
            if (meshes.RestoreDevice()) break;
        }
    }
    effects.RestoreDevice(g_app.g_device);
    InitMaterials();
    return true;
}

void CPaddle::InitMaterials() {
    for (int i = 0; i < PADDLE_MATERIAL_COUNT; ++i)
        materials[i] = MakeMaterial(PALETTE[i]);
}

void CPaddle::SetPosition(float x, float y, float z) {
    position = D3DXVECTOR3(x, y, z);
}

void CPaddle::Update(float dt) {
    float sign = 1.0f;
    if (reverseTime != 0.0f) {
        reverseTime -= dt;
        if (reverseTime < 0.0f)
            reverseTime = 0.0f;
        else
            sign = -1.0f;
    }
    if (magnetOn) {
        magnetTime -= dt;
        if (magnetTime < 0.0f) {
            magnetOn = 0;
            magnetTime = 0.0f;
            weapon = WEAPON_NONE;
            g_balls.SetHeldAll(BALLS_RELEASE);
        }
    }
    FireWeapon();
    // The input answers a press to its first caller only, so a press that
    // fired is not also a release.
    if (g_input.IsMouseClicked(0) || g_input.IsKeyPressed(KEY_SPACE)) g_balls.SetHeldAll(BALLS_RELEASE);
    Move(dt, sign);
    AnimateWidth(dt);
    if (!CatchBonuses()) return; // a caught Next ends the level and this update
    UpdateBounceAndRecoil(dt);
    UpdateProjectiles(dt);
    effects.Update(dt);
}

void CPaddle::FireWeapon() {
    if (weapon == WEAPON_NONE || ammo == 0) return;
    if (!g_input.IsMouseClicked(0) && !g_input.IsKeyPressed(KEY_SPACE)) return;
    const float x = position.x, y = position.y, z = position.z;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    IDirect3DDevice9* device = g_app.g_device;
    switch (weapon) {
    case WEAPON_LAUNCHER:
        Fire(up, D3DXVECTOR3(x, y + 3.8f, z - 1.0f), PROJECTILE_MISSILE);
        // Emitters stand at half their world place.
        effects.Add(device, x * 0.5f, (y - 13.3f) * 0.5f, (z - 1.0f) * 0.5f, LAUNCHER_FIRE, EMITTER_LAUNCHER,
                    0);
        break;
    case WEAPON_MORTAR:
        Fire(up, D3DXVECTOR3(x, y + 8.5f, z - 3.0f), PROJECTILE_SHELL);
        effects.Add(device, x * 0.5f, (y + 7.5f) * 0.5f, (z - 3.0f) * 0.5f, MORTAR_FIRE[StyleIndex()],
                    EMITTER_MORTAR, 0);
        recoilDir = -1;
        recoilSpeed = 30.0f;
        bounceDir = -1;
        break;
    case WEAPON_GUNS:
        Fire(up, D3DXVECTOR3(x - 10.5f, y + 5.5f, z - 2.7f), PROJECTILE_BULLET);
        Fire(up, D3DXVECTOR3(x + 10.5f, y + 5.5f, z - 2.7f), PROJECTILE_BULLET);
        recoilDir = -1;
        recoilSpeed = 15.0f;
        break;
    default:
        return; // the magnet has no ammunition
    }
    ammo -= 1;
    if (ammo == 0) weapon = WEAPON_NONE;
}

void CPaddle::Move(float dt, float sign) {
    const float x0 = position.x;
    float& x = position.x;
    if (!g_balls.ballPlaced && g_introPreset == 0) {
        // Mouse motion moves by its counts, whatever the frame time; a held
        // right button turns the view instead.
        const LONG dx = g_input.mouseState.lX;
        if (dx != 0 && !g_input.IsMouseButtonDown(1)) x += static_cast<float>(dx) * mouseFactor * sign;
        if (g_input.IsKeyDown(KEY_RIGHT_ARROW)) x += sign * keySpeed * dt;
        if (g_input.IsKeyDown(KEY_LEFT_ARROW)) x -= sign * keySpeed * dt;
    }
    const float w = g_plane.halfWidth;
    if (x < halfWidth - w) x = halfWidth - w;
    if (x > w - halfWidth) x = w - halfWidth; // wins when the paddle is wider than the field
    velocityX = x - x0;
}

void CPaddle::AnimateWidth(float dt) {
    const float settled = baseHalfWidth + static_cast<float>(widthSteps) * widthStep;
    const float step = dt * changeSpeed;
    if (pendingScale > 0.0f) {
        widthScale += step;
        halfWidth += step * baseHalfWidth;
        pendingScale -= step;
        if (pendingScale <= 0.0f) {
            pendingScale = 0.0f;
            halfWidth = settled;
            widthScale = halfWidth / baseHalfWidth;
        }
    }
    if (pendingScale < 0.0f) {
        widthScale -= step;
        halfWidth -= step * baseHalfWidth;
        pendingScale += step;
        if (pendingScale >= 0.0f) {
            pendingScale = 0.0f;
            halfWidth = settled;
            widthScale = halfWidth / baseHalfWidth;
        }
    }
}

void CPaddle::StepWidth(bool wider) {
    const float steps = static_cast<float>(widthSteps);
    if (!wider) {
        if ((minHalfWidth - halfWidth) / widthStep < steps) {
            widthSteps -= 1;
            pendingScale -= widthStep / baseHalfWidth;
        }
    } else if ((maxHalfWidth - halfWidth) / widthStep + 2.0f > steps) {
        widthSteps += 1;
        pendingScale += widthStep / baseHalfWidth;
    }
}

void CPaddle::Fire(const D3DXVECTOR3& direction, const D3DXVECTOR3& at, int type) {
    if (!projectiles) projectiles = new CList; // a paddle used again after its cleanup starts a new list
    auto* p = new Projectile;
    D3DXVec3Normalize(&p->direction, &direction);
    p->active = 1;
    p->position = at;
    p->type = type;
    p->size = 2.0f;
    switch (type) {
    case PROJECTILE_MISSILE:
        p->speed = 75.0f;
        p->size = 4.0f;
        g_audio.Play(SOUND_MISSILE_FIRED, false);
        break;
    case PROJECTILE_SHELL:
        p->speed = 150.0f;
        g_audio.Play(SOUND_SHELL_FIRED, false);
        break;
    case PROJECTILE_BULLET:
        p->speed = 150.0f;
        g_audio.Play(SOUND_BULLET_FIRED, false);
        break;
    default:
        break;
    }
    auto* node = new CListNode;
    node->data = p;
    projectiles->Append(node);
}

// False when a caught Next ended the level: the rest of the update is skipped.
bool CPaddle::CatchBonuses() {
    int caught = 0;
    const float x = position.x, y = position.y;
    for (CListNode* n = g_bonuses.bonuses ? g_bonuses.bonuses->head : nullptr; n; n = n->next) {
        Bonus* b = static_cast<Bonus*>(n->data);
        if (!(y + halfHeight >= b->position.y - b->catchHalfHeight &&
              y - halfHeight <= b->position.y + b->catchHalfHeight &&
              x - halfWidth <= b->position.x + b->catchHalfWidth &&
              x + halfWidth >= b->position.x - b->catchHalfWidth))
            continue;
        b->alive = 0;
        ++caught;
        if (!AnyBallInPlay()) continue; // asked again: a Death bonus may have taken them all
        const BYTE k0 = b->kind;
        if (k0 == BONUS_RANDOM) {
            srand(timeGetTime());
            const int r = rand() % 20;
            b->kind = static_cast<unsigned char>((r == 16 || r == 17 || r == 19) ? BONUS_INCREASE : r);
        }
        D3DCOLOR colour = ApplyBonus(b->kind);
        const float size = g_app.g_uiScaleX * 0.5f;
        g_messages.DismissBonusMessages();
        g_messages.AddMessage(MESSAGE_BONUS, 0, "", 0xFFFFFFFF, size, D3DXVECTOR3(100.0f, 675.0f, 0.0f),
                              D3DXVECTOR3(200.0f, 675.0f, 0.0f), D3DXVECTOR3(100.0f, 675.0f, 0.0f), 0.0f);
        g_messages.AddMessage(MESSAGE_BONUS, b->kind + 1, "", colour, size, D3DXVECTOR3(750.0f, 675.0f, 0.0f),
                              D3DXVECTOR3(200.0f, 675.0f, 0.0f), D3DXVECTOR3(750.0f, 675.0f, 0.0f), 0.0f);
        if (k0 == BONUS_NEXT) colour = 0xFFFF00FF;
        g_explosions.Add(g_app.g_device, b->position.x, b->position.y, b->position.z, colour, EXPLOSION_BONUS,
                         0);
        if (k0 == BONUS_NEXT) return false;
    }
    for (int i = 0; i < caught; ++i)
        g_bonuses.RemoveCaught();
    return true;
}

void CPaddle::UpdateBounceAndRecoil(float dt) {
    bounce += dt * static_cast<float>(bounceDir) * 5.0f;
    if (bounce < -1.0f) bounceDir = 1;
    if (bounce > 0.0f) {
        bounce = 0.0f;
        bounceDir = 0;
    }
    recoil += static_cast<float>(recoilDir) * recoilSpeed * dt;
    if (weapon == WEAPON_MORTAR && recoil < -2.0f) {
        recoilSpeed = 10.0f;
        recoilDir = 1;
    }
    if (weapon == WEAPON_GUNS && recoil < -1.0f) recoilDir = 1;
    if (recoil > 0.0f) {
        recoil = 0.0f;
        recoilDir = 0;
    }
}

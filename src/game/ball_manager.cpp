#include "game/ball_manager.h"

#include <cstdio>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "engine/kit_timer.h"
#include "game/game_flow.h"
#include "game/safe_math.h"
#include "platform/win32.h"
#include "scene/camera.h"
#include "scene/explosion.h"

float g_ballLossTime = 0.0f;

namespace {
constexpr D3DCOLOR BLUE_EFFECT = 0xFF0044FF;
constexpr D3DCOLOR RED_CHANGE_EFFECT = 0xFFFF4400;
constexpr D3DCOLOR RED_SPARK_EFFECT = 0xFFFF2200;
constexpr int SPAWN_SPRITE = 1, CHANGE_SPRITE = 0, SPARK_SPRITE = 2;
constexpr float TENTH = 0.1f;
constexpr float ROLL_FACTOR = 0.5f;
constexpr float TRACE_POINT_SIZE = 0.04f;
constexpr int TRACE_SPRITE = 0; // sprite.png of the bank

// The kind a ChangeKind code turns the current kind into: blue and red keep
// the size, big and small keep the colour, anything else keeps the kind.
BYTE KindAfter(BYTE kind, int code) {
    const bool big = IsBigKind(kind), red = IsRedKind(kind);
    switch (code) {
    case BALL_MAKE_BLUE:
        return big ? BALL_BIG_BLUE : BALL_SMALL_BLUE;
    case BALL_MAKE_BIG:
        return red ? BALL_BIG_RED : BALL_BIG_BLUE;
    case BALL_MAKE_RED:
        return big ? BALL_BIG_RED : BALL_SMALL_RED;
    case BALL_MAKE_SMALL:
        return red ? BALL_SMALL_RED : BALL_SMALL_BLUE;
    default:
        return kind;
    }
}

Ball* BallOf(CListNode* node) {
    return static_cast<Ball*>(node->data);
}
} // namespace

CBallManager::CBallManager() {
    const std::string path = DataIniPath("balls.ini");
    auto read = [&path](const char* key, int fallback) {
        const int value = static_cast<int>(ReadSetting(path.c_str(), "ball", key, fallback));
        return static_cast<float>(value) * TENTH;
    };
    startSpeed = read("start_speed_1", 800);
    incSpeed = read("inc_speed", 200);
    decSpeed = read("dec_speed", 200);
    maxSpeed = read("max_speed", 2000);
    minSpeed = read("min_speed", 300);
    radius1 = read("radius_1", 25);
    radius2 = read("radius_2", 35);
}

CBallManager::~CBallManager() {
    FreeBalls();
    ReleaseMeshes();
}

bool CBallManager::AddBall(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, BYTE held) {
    Ball* ball = new Ball;
    ball->direction = SafeNormalize(direction);
    ball->position = position;
    ball->held = held;
    ball->speed = speed;
    CListNode* node = new CListNode;
    node->data = ball;
    balls.Append(node);
    ++ballCount;
    if (held) {
        g_audio.Play(SOUND_BALL_READY, false);
        g_explosions.Add(g_app.g_device, position.x, position.y, position.z, BLUE_EFFECT,
                         EXPLOSION_BALL_SPAWN, SPAWN_SPRITE);
        ballPlaced = 1;
    }
    return ball->trace.Init(g_app.g_device, ball->position, ball->direction);
}

void CBallManager::SplitBall() {
    Ball* first = nullptr;
    for (CListNode* node = balls.head; node && !first; node = node->next)
        if (BallOf(node)->inPlay) first = BallOf(node);
    if (!first) return;
    // Copies: the new balls go into the list the first ball lives in.
    const D3DXVECTOR3 d = first->direction, at = first->position;
    AddBall(D3DXVECTOR3(2.0f * d.y - d.x, -2.0f * d.x - d.y, -d.z), at, 0);
    AddBall(D3DXVECTOR3(-2.0f * d.y - d.x, 2.0f * d.x - d.y, -d.z), at, 0);
    ChangeKind(kind);
}

void CBallManager::ChangeKind(int code) {
    kind = KindAfter(kind, code);
    const float radius = KindRadius();
    const D3DCOLOR colour = IsRedKind(kind) ? RED_CHANGE_EFFECT : BLUE_EFFECT;
    for (CListNode* node = balls.head; node; node = node->next) {
        Ball* ball = BallOf(node);
        if (ball->radius != radius) ball->held = 0; // a size change drops the ball off the paddle
        ball->radius = radius;
        ball->trace.Release();
        ball->trace.LoadStyle(TraceStyleOf(kind));
        ball->trace.Init(g_app.g_device, ball->position, ball->direction);
        g_explosions.Add(g_app.g_device, ball->position.x, ball->position.y, ball->position.z, colour,
                         EXPLOSION_BALL_CHANGE, CHANGE_SPRITE);
    }
}

void CBallManager::ChangeSpeed(bool faster) {
    speed += faster ? incSpeed : -decSpeed;
    if (speed > maxSpeed) speed = maxSpeed;
    if (speed < minSpeed) speed = minSpeed;
    for (CListNode* node = balls.head; node; node = node->next)
        if (BallOf(node)->inPlay) BallOf(node)->speed = speed;
}

void CBallManager::SetHeldAll(int mode) {
    for (CListNode* node = balls.head; node; node = node->next) {
        Ball* ball = BallOf(node);
        if (mode == BALLS_RELEASE) {
            ball->held = 0;
        } else if (mode == BALLS_HOLD) {
            ball->held = 1;
        } else if (mode == BALLS_SPARK) {
            g_explosions.Add(g_app.g_device, ball->position.x, ball->position.y, ball->position.z,
                             IsRedKind(kind) ? RED_SPARK_EFFECT : BLUE_EFFECT, EXPLOSION_SPARK, SPARK_SPRITE);
        }
    }
}

void CBallManager::RemoveLostBall() {
    for (CListNode* node = balls.head; node; node = node->next) {
        Ball* ball = BallOf(node);
        if (ball->inPlay) continue;
        g_audio.Play(SOUND_BALL_LOST, false);
        ball->trace.Release();
        balls.Remove(node);
        delete ball;
        --ballCount;
        return;
    }
}

void CBallManager::FreeBalls() {
    for (CListNode* node = balls.head; node; node = node->next) {
        BallOf(node)->trace.Release();
        delete BallOf(node);
    }
    balls.Clear();
    ballCount = 0;
}

void CBallManager::Clear() {
    FreeBalls();
}

void CBallManager::Update(float dt) {
    if (balls.head) {
        for (CListNode* node = balls.head; node; node = node->next)
            BallOf(node)->Update(dt);
        return;
    }
    if (g_introPreset != 0 || g_endDelay != 0.0f) return;
    const float now = static_cast<float>(CKitTimer::GetAbsoluteTime());
    if (g_ballLossTime == 0.0f) g_ballLossTime = now;
    if (now - g_ballLossTime > lifeLossDelay && !g_gameOver) {
        g_ballLossTime = 0.0f;
        LoseLife();
    }
}

void CBallManager::Render(float dt) {
    IDirect3DDevice9* device = g_app.g_device;
    if (!device) return;
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetMaterial(&material);
    const D3DXMATRIX view = ViewRotation();
    for (CListNode* node = balls.head; node; node = node->next) {
        Ball* ball = BallOf(node);
        // A ball of radius 0 (a broken balls.ini) does not roll.
        if (ball->radius != 0.0f) ball->rollAngle -= ball->speed / ball->radius * dt * ROLL_FACTOR;
        const D3DXVECTOR3 axis(-ball->direction.y, ball->direction.x, 0.0f);
        const float dip = ball->held ? g_paddle.bounce : 0.0f; // it dips with the paddle
        D3DXMATRIX roll, move;
        D3DXMatrixRotationAxis(&roll, &axis, ball->rollAngle);
        D3DXMatrixTranslation(&move, ball->position.x, ball->position.y + dip, ball->position.z);
        const D3DXMATRIX world = roll * move * view;
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetTexture(0, IsRedKind(kind) ? g_font.ball1 : g_font.ball);
        ID3DXMesh* mesh = IsBigKind(kind) ? bigMesh : smallMesh;
        if (mesh) mesh->DrawSubset(0);
    }
    device->SetTexture(0, nullptr);
}

// One additive point-sprite pass over every trail.
void CBallManager::RenderTraces() {
    IDirect3DDevice9* device = g_app.g_device;
    if (!device) return;
    BeginPointSpritePass(device, TRACE_POINT_SIZE, 1.0f);
    device->SetTexture(0, g_font.sprites[TRACE_SPRITE]);
    for (CListNode* node = balls.head; node; node = node->next)
        if (BallOf(node)->trace.count != 0) BallOf(node)->trace.Render(device);
    EndPointSpritePass(device);
}

void CBallManager::InitMaterial() {
    material = D3DMATERIAL9{};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = material.Diffuse;
    material.Specular = material.Diffuse;
    material.Power = 100.0f;
    if (IDirect3DDevice9* device = g_app.g_device) {
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    }
}

// The meshes of a device that is gone are released before the new loads, so
// a restore does not leak the old ones.
bool CBallManager::LoadMeshes() {
    ReleaseMeshes();
    const char* files[2] = {"graphics\\models\\scene\\ball_1.x", "graphics\\models\\scene\\ball_2.x"};
    ID3DXMesh** meshes[2] = {&smallMesh, &bigMesh};
    for (int i = 0; i < 2; ++i) {
        if (FAILED(D3DXLoadMeshFromXA(files[i], D3DXMESH_SYSTEMMEM, g_app.g_device, nullptr, nullptr, nullptr,
                                      nullptr, meshes[i]))) {
            *meshes[i] = nullptr;
            MessageBoxA(nullptr, "Could't load the ball mesh", "Korvanel", MB_ICONERROR);
            return false;
        }
    }
    return true;
}

void CBallManager::ReleaseMeshes() {
    if (smallMesh) smallMesh->Release();
    if (bigMesh) bigMesh->Release();
    smallMesh = bigMesh = nullptr;
}

bool CBallManager::CreateDevice() {
    if (!LoadMeshes()) return false;
    InitMaterial();
    return true;
}

bool CBallManager::RestoreDevice() {
    if (!LoadMeshes()) return false;
    InitMaterial();
    for (CListNode* node = balls.head; node; node = node->next)
        BallOf(node)->trace.RestoreDevice(); // the points stay, the buffer is new
    return true;
}

bool CBallManager::DestroyDevice() {
    ReleaseMeshes();
    FreeBalls();
    return true;
}

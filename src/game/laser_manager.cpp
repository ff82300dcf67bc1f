#include "game/laser_manager.h"

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "engine/data_faults.h"
#include "engine/kit_timer.h"
#include "platform/win32.h"
#include "scene/camera.h"
#include "scene/graded_points.h"

namespace {
constexpr float ARRIVED = 0.001f;             // squared distance of a point that has reached the end
constexpr D3DCOLOR SPARK_COLOUR = 0xFFFF4400; // the flash at a lost ball
constexpr int SHOT_SPRITE = 2;                // sprite texture of the arrival effects
constexpr D3DCOLOR VISIBLE = 0x01000000;      // colours at or above this are drawn
constexpr D3DCOLOR RGB_MASK = 0x00FFFFFF;
constexpr D3DCOLOR REVEALED_ALPHA = 0x78000000;
constexpr int REVEAL_STEPS = 20;
constexpr float POINT_SIZE = 0.04f, POINT_SCALE_C = 3.5f;
constexpr int DEFAULT_COUNT = 20;
constexpr int DEFAULT_START_COLOUR = static_cast<int>(0xFFFFFF00u);
constexpr int DEFAULT_END_COLOUR = static_cast<int>(0xFFFF0000u);

float Now() {
    return static_cast<float>(CKitTimer::GetAbsoluteTime());
}
float LengthSq(const D3DXVECTOR3& v) {
    return D3DXVec3LengthSq(&v);
}
bool IsListed(const CBlock* block) {
    if (g_blockField.blocks == nullptr) return false;
    for (CListNode* node = g_blockField.blocks->head; node != nullptr; node = node->next)
        if (node->data == block) return true;
    return false;
}

// The first listed block in the cell; cells are compared as the blocks' floats.
CBlock* BlockAt(float column, float row, float layer) {
    for (CListNode* node = g_blockField.blocks->head; node != nullptr; node = node->next) {
        CBlock* b = static_cast<CBlock*>(node->data);
        if (b->cell.x == column && b->cell.y == row && b->cell.z == layer) return b;
    }
    return nullptr;
}

bool VisibleInFront(const CBlock* target) {
    for (CListNode* node = g_blockField.blocks->head; node != nullptr; node = node->next) {
        const CBlock* b = static_cast<const CBlock*>(node->data);
        if (b->cell.x == target->cell.x && b->cell.y == target->cell.y && b->cell.z > target->cell.z &&
            b->colour > VISIBLE)
            return true;
    }
    return false;
}
} // namespace

bool CLaser::Init(IDirect3DDevice9* device, const D3DXVECTOR3& from, const D3DXVECTOR3& to, CBlock* block,
                  int variant) {
    const char* section = block != nullptr ? "config_1" : "config";
    const char* suffix = "";
    if (block != nullptr && variant == 1) suffix = "_1";
    if (block != nullptr && variant == 2) suffix = "_2";
    const std::string path = DataIniPath("laser.ini");
    auto read = [&](const char* key, int fallback) {
        return static_cast<int>(ReadSetting(path.c_str(), section, key, fallback));
    };
    char startKey[32], endKey[32];
    std::snprintf(startKey, sizeof startKey, "start_color%s", suffix);
    std::snprintf(endKey, sizeof endKey, "end_color%s", suffix);
    count = ReadSettingCount(path.c_str(), section, "number", DEFAULT_COUNT, MAX_SETTING_PARTICLES);
    speed = static_cast<float>(read("speed", 100)) * 0.1f;
    distance = static_cast<float>(read("distance", 1));
    startSize = static_cast<float>(read("start_size", 10));
    endSize = static_cast<float>(read("end_size", 5));
    UnpackArgb(read(startKey, DEFAULT_START_COLOUR), startColour);
    UnpackArgb(read(endKey, DEFAULT_END_COLOUR), endColour);
    timeLive = static_cast<float>(read("time_live", 6)) * 0.1f;

    if (!CreateVertexBuffer(device)) return false;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        Particle* p = new Particle;
        p->colour = GradeColour(startColour, endColour, t);
        p->size = startSize + t * (endSize - startSize);
        p->position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        p->direction = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        p->birthTime = 0.0f;
        AddParticle(p);
    }
    startTime = Now();
    head = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    start = from;
    end = to - from;
    target = block;
    D3DXVec3Normalize(&direction, &end);
    g_audio.Play(SOUND_LASER, false);
    return true;
}

void CLaser::Update(float dt) {
    if (LengthSq(end) <= LengthSq(head))
        head = end;
    else
        head += direction * (speed * dt);
    const bool headHome = LengthSq(head - end) <= ARRIVED;

    const Particle* previous = nullptr;
    const Particle* last = nullptr;
    for (CListNode* node = particles->head; node != nullptr; node = node->next) {
        Particle* p = static_cast<Particle*>(node->data);
        if (previous == nullptr) {
            p->position = head;
        } else {
            D3DXVECTOR3 candidate;
            if (!headHome) {
                candidate = previous->position - direction * distance;
            } else {
                candidate = p->position + direction * (speed * dt);
                if (LengthSq(candidate) > LengthSq(head)) candidate = end;
            }
            // A point that would stand behind the muzzle waits on it.
            p->position =
                LengthSq(end - candidate) < LengthSq(end) ? candidate : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
        previous = p;
        last = p;
    }
    if (last != nullptr && LengthSq(last->position - end) < ARRIVED) Arrive();
}

void CLaser::Arrive() {
    startTime = Now() - timeLive - 1.0f;
    if (target == nullptr) {
        const D3DXVECTOR3 at = start + end;
        g_explosions.Add(g_app.g_device, at.x, at.y, at.z, SPARK_COLOUR, EXPLOSION_SPARK, SHOT_SPRITE);
        g_island.ballShotReady = 1;
        return;
    }
    if (g_island.towerTime > 0.0f) g_island.blockShotReady = 1;
    // A block that a ball or another shot took meanwhile is gone: nothing to destroy.
    if (!IsListed(target)) return;
    RevealBehind(target);
    target->hits = 0;
    g_explosions.Add(g_app.g_device, target->position.x, target->position.y, target->position.z,
                     target->colour, EXPLOSION_BLOCK, SHOT_SPRITE);
    g_bonuses.DropFromBlock(g_app.g_device, target->position.x, target->position.y, target->position.z,
                            target->bonus, false);
    target->bonus = -1; // a fragile block hit again before it bursts drops nothing more
    g_blockField.RemoveDestroyedBlock();
}

// Invisible blocks behind the target, down towards the plane, show up
// half-transparent with one hit, until a visible block or the plane.
void CLaser::RevealBehind(CBlock* block) const {
    if (block->cell.z == 0.0f || VisibleInFront(block)) return;
    CBlock* current = block;
    float k = 1.0f;
    for (int step = 0; step < REVEAL_STEPS; ++step) {
        const float layer = current->cell.z - k;
        CBlock* behind = BlockAt(current->cell.x, current->cell.y, layer);
        if (behind == nullptr) {
            if (layer <= 0.0f) return;
            k += 1.0f;
            continue;
        }
        if (behind->colour >= VISIBLE) return;
        behind->hits = 1;
        behind->SetColour((behind->colour & RGB_MASK) | REVEALED_ALPHA);
        if (behind->cell.z <= 0.0f) return;
        current = behind;
        k = 1.0f;
    }
}

bool CLaser::Render(IDirect3DDevice9* device) {
    if (device == nullptr || vertexBuffer == nullptr) return false;
    device->SetStreamSource(0, vertexBuffer, 0, PARTICLE_STRIDE);
    device->SetFVF(PARTICLE_FVF);
    const int written = WriteVertices();
    if (written < 0) return false;

    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, start.x, start.y, start.z);
    const D3DXMATRIX world = translation * ViewRotation();
    device->SetTransform(D3DTS_WORLD, &world);
    if (written == 0) return true;
    return SUCCEEDED(device->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(written)));
}

CLaserManager::CLaserManager() : shots(new CList) {}

CLaserManager::~CLaserManager() {
    Clear();
    delete shots;
}

bool CLaserManager::CreateDevice(IDirect3DDevice9*) {
    return true;
}

bool CLaserManager::Fire(IDirect3DDevice9* device, float sx, float sy, float sz, float ex, float ey, float ez,
                         CBlock* target) {
    CLaser* shot = new CLaser;
    if (!shot->Init(device, D3DXVECTOR3(sx, sy, sz), D3DXVECTOR3(ex, ey, ez), target, colourVariant)) {
        MessageBoxA(nullptr, "Can't create explosion", "Korvanel", MB_OK);
        delete shot;
        return false;
    }
    if (shots == nullptr) shots = new CList;
    CListNode* node = new CListNode;
    node->data = shot;
    shots->Append(node);
    ++count;
    return true;
}

void CLaserManager::Update(float dt) {
    if (shots == nullptr) return;
    for (CListNode* node = shots->head; node != nullptr; node = node->next)
        static_cast<CLaser*>(node->data)->Update(dt);
    RemoveExpired();
}

void CLaserManager::RemoveExpired() {
    if (shots == nullptr) return;
    const float now = Now();
    for (CListNode* node = shots->head; node != nullptr; node = node->next) {
        CLaser* shot = static_cast<CLaser*>(node->data);
        if (!(now - shot->startTime > shot->timeLive)) continue;
        // The second of the pair of shots at a lost ball takes the ball away.
        if (count % 2 != 0 && shot->target == nullptr) g_balls.RemoveLostBall();
        shots->Remove(node);
        delete shot; // releases its buffer and frees its points
        if (count > 0) --count;
        return;
    }
}

bool CLaserManager::Render(IDirect3DDevice9* device) {
    if (device == nullptr) return true;
    BeginPointSpritePass(device, POINT_SIZE, POINT_SCALE_C);
    device->SetTexture(0, g_font.sprites[0]);

    if (shots != nullptr) {
        for (CListNode* node = shots->head; node != nullptr; node = node->next)
            static_cast<CLaser*>(node->data)->Render(device); // a shot that cannot lock is skipped
    }

    EndPointSpritePass(device);
    return true;
}

bool CLaserManager::Clear() {
    if (shots == nullptr) return true;
    for (CListNode* node = shots->head; node != nullptr; node = node->next)
        delete static_cast<CLaser*>(node->data);
    shots->Clear();
    count = 0;
    return true;
}

bool CLaserManager::RestoreDevice(IDirect3DDevice9*) {
    if (shots == nullptr) return true;
    for (CListNode* node = shots->head; node != nullptr; node = node->next)
        static_cast<CLaser*>(node->data)->RestoreDevice();
    return true;
}

bool CLaserManager::DestroyDevice() {
    Clear();
    delete shots;
    shots = nullptr;
    return true;
}

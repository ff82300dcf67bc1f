#include "scene/explosion.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "engine/kit_timer.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "scene/camera.h"

namespace {
constexpr float TWO_PI = 6.28318548f;
constexpr int DEFAULT_NUMBER = 20;
constexpr float POLAR_RANGE = 1.2566371f; // a fifth of a full turn
constexpr float RAND_RANGE = 32767.0f;
constexpr unsigned SEED_FACTOR = 1000u;
constexpr float SPARK_SPIN = 2.0f, BONUS_SPIN = 4.0f, IMPLOSION_SPIN = 3.0f; // radians per second
constexpr float INNER_SHELL = 8.0f, SPAWN_SHELL = 34.0f, TOWER_SHELL = 40.0f;
constexpr float IMPLOSION_PACE = 0.5f;
constexpr D3DCOLOR RGB_MASK = 0x00FFFFFF;
constexpr D3DCOLOR OPAQUE = 0xFF000000;

float Now() {
    return static_cast<float>(CKitTimer::GetAbsoluteTime());
}

float RandomFraction() {
    return static_cast<float>(rand()) / RAND_RANGE;
}

// The part of a life that has passed; a life of no length is over at once.
float LifeFraction(float age, float life) {
    return life != 0.0f ? age / life : 1.0f;
}

// A computed alpha outside 0 .. 255 shows nothing.
int AlphaOf(float value) {
    if (!(value >= 0.0f) || !(value < 256.0f)) return 0;
    return static_cast<int>(value);
}

D3DCOLOR WithAlpha(D3DCOLOR colour, int alpha) {
    return (colour & RGB_MASK) | (static_cast<D3DCOLOR>(alpha) << 24);
}

void Move(D3DXVECTOR3& position, const D3DXVECTOR3& direction, float step) {
    position.x += direction.x * step;
    position.y += direction.y * step;
    position.z += direction.z * step;
}

void Normalize(D3DXVECTOR3& v) {
    D3DXVec3Normalize(&v, &v);
}

const char* SectionOf(int kind, int texture) {
    switch (kind) {
    case EXPLOSION_BALL_SPAWN:
        return "explosion_1";
    case EMITTER_BLOCK_FIRE:
        return texture == 2 ? "emitter_3" : "emitter";
    case EMITTER_LAUNCHER:
        return "emitter_1";
    case EMITTER_MORTAR:
        return "emitter_2";
    case EXPLOSION_BALL_CHANGE:
        return "explosion_2";
    case EXPLOSION_BONUS:
        return "explosion_3";
    case EXPLOSION_TOWER:
        return "explosion_4";
    default:
        return "explosion";
    }
}

int BurstAlphaFactor(int kind) {
    if (kind == EXPLOSION_BALL_CHANGE) return 127;
    if (kind == EXPLOSION_BONUS) return 100;
    return 255;
}
} // namespace

bool IsEmitterKind(int kind) {
    return kind == EMITTER_BLOCK_FIRE || kind == EMITTER_LAUNCHER || kind == EMITTER_MORTAR;
}

CExplosion::CExplosion() {
    yaw = pitch = roll = 0.0f;
    count = 0;
    lastEmitTime = 0.0f;
}

int CExplosion::BufferRoom() const {
    return IsEmitterKind(kind) ? capacity : count;
}

// Every value but number is read unsigned, so a negative one turns huge.
void CExplosion::ReadSettings(bool emitter) {
    const std::string ini = DataIniPath("explosions.ini");
    const char* path = ini.c_str();
    CInDataDirectory inData;

    const char* section = SectionOf(kind, texture);
    // An emitter holds at most 255 particles whatever the number; a burst
    // makes all of its own at once.
    if (emitter)
        capacity = static_cast<BYTE>(ReadSetting(path, section, "number", DEFAULT_NUMBER) % 256u);
    else
        count = ReadSettingCount(path, section, "number", DEFAULT_NUMBER, MAX_SETTING_PARTICLES);
    // The rest in this order, with one look at the file.
    struct Setting {
        const char* key;
        int fallback;
        float factor;
        float* into;
    };
    const Setting settings[] = {
        {"speed_1", 100, 1.0f, &speed1},
        {"speed_2", 50, 1.0f, &speed2},
        {"start_size", 10, 1.0f, &startSize},
        {"end_size", 1, 1.0f, &endSize},
        {"time_live", emitter ? 6 : 1, 0.1f, &timeLive},
        {"time_generate", 3, 0.01f, emitter ? &timeGenerate : nullptr},
        {"gravity", 5, 0.1f, &gravity},
        {"scale", 4, 0.1f, emitter ? nullptr : &scale},
        {"k_1", 25, 0.1f, &k1},
        {"k_2", 25, 0.1f, &k2},
    };
    SettingKey keys[std::size(settings)];
    size_t taken = 0; // the keys this kind reads
    for (const Setting& s : settings)
        if (s.into) keys[taken++] = {s.key, s.fallback, 0};
    ReadSettingGroup(path, section, keys, taken);
    taken = 0;
    for (const Setting& s : settings)
        if (s.into) *s.into = static_cast<float>(static_cast<uint32_t>(keys[taken++].value)) * s.factor;
}

bool CExplosion::InitBurst(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR argb,
                           int explosionKind, int textureIndex) {
    const float now = Now();
    kind = static_cast<BYTE>(explosionKind);
    texture = static_cast<BYTE>(textureIndex);
    ReadSettings(false);
    if (!CreateVertexBuffer(device)) return false;

    const int innerCount = count / 4;
    for (int i = 0; i < count; ++i) {
        Particle* p = new Particle;
        p->colour = argb & RGB_MASK;
        p->birthTime = 0.0f;
        // Reseeded for every particle: particle 0 always takes seed 0.
        srand(static_cast<unsigned>(i) * timeGetTime() * SEED_FACTOR);
        const float az = RandomFraction() * TWO_PI;
        const float pol = RandomFraction() * POLAR_RANGE;
        const bool inner = i < innerCount;
        p->size = inner ? startSize : 3.0f * startSize;
        const float k = inner ? k2 : k1;
        p->direction = D3DXVECTOR3(std::cos(az), std::sin(az), -RandomFraction() * std::cos(pol) * k);
        // Implosions start on a shell whose radius follows the unnormalised direction.
        float shell = 0.0f;
        if (kind == EXPLOSION_BALL_SPAWN) shell = inner ? INNER_SHELL : SPAWN_SHELL;
        if (kind == EXPLOSION_TOWER) shell = inner ? INNER_SHELL : TOWER_SHELL;
        p->position = D3DXVECTOR3(p->direction.x * shell, p->direction.y * shell, p->direction.z * shell);
        Normalize(p->direction);
        AddParticle(p);
    }
    startTime = now;
    position = D3DXVECTOR3(x, y, z);
    return true;
}

bool CExplosion::InitEmitter(IDirect3DDevice9* device, float x, float y, float z, D3DCOLOR argb,
                             int explosionKind, int textureIndex) {
    const float now = Now();
    kind = static_cast<BYTE>(explosionKind);
    texture = static_cast<BYTE>(textureIndex);
    ReadSettings(true);
    if (!CreateVertexBuffer(device)) return false;
    startTime = now;
    position = D3DXVECTOR3(x, y, z);
    colour = argb;
    return true;
}

void CExplosion::UpdateBurst(float dt) {
    const float now = Now();
    const float t = LifeFraction(now - startTime, timeLive);
    const float size = startSize + t * (endSize - startSize);
    const int alpha = AlphaOf((1.0f - t) * static_cast<float>(BurstAlphaFactor(kind)));
    if (kind == EXPLOSION_SPARK) roll += SPARK_SPIN * dt;
    if (kind == EXPLOSION_BONUS) roll += BONUS_SPIN * dt;

    const int innerLimit = count / 2;
    int n = 1;
    for (CListNode* node = particles->head; node != nullptr; node = node->next, ++n) {
        Particle* p = static_cast<Particle*>(node->data);
        if (n < innerLimit) {
            p->size = size * scale;
            p->direction.z += gravity * dt;
            Move(p->position, p->direction, speed2 * dt);
        } else {
            p->size = size;
            Move(p->position, p->direction, speed1 * dt);
        }
        p->colour = WithAlpha(p->colour, alpha);
        Normalize(p->direction);
    }
}

void CExplosion::UpdateImplosion(float dt) {
    const float now = Now();
    const float t = LifeFraction(now - startTime, timeLive);
    const float size = startSize + t * (endSize - startSize);
    int outer, inner;
    if (kind == EXPLOSION_BALL_SPAWN) {
        outer = AlphaOf(255.0f * (1.0f - t));
        inner = AlphaOf(100.0f * (1.0f - t));
    } else {
        outer = AlphaOf(140.0f * t);
        inner = AlphaOf(75.0f * t);
    }
    roll += IMPLOSION_SPIN * dt;

    const int innerLimit = count / 4;
    int n = 1;
    for (CListNode* node = particles->head; node != nullptr; node = node->next, ++n) {
        Particle* p = static_cast<Particle*>(node->data);
        if (n < innerLimit) {
            p->size = size * scale;
            p->direction.z += gravity * dt;
            p->colour = WithAlpha(p->colour, inner);
            Move(p->position, p->direction, -(speed2 * dt * IMPLOSION_PACE));
        } else {
            p->size = size;
            p->colour = WithAlpha(p->colour, outer);
            Move(p->position, p->direction, -(speed1 * dt * IMPLOSION_PACE));
        }
    }
}

void CExplosion::EmitParticle(float now) {
    ++count;
    Particle* p = new Particle;
    p->size = startSize;
    p->colour = (colour & RGB_MASK) | OPAQUE;
    p->position = position;
    p->birthTime = now;
    srand(timeGetTime() * static_cast<unsigned>(count) * SEED_FACTOR);
    const float az = RandomFraction() * TWO_PI;
    const float pol = RandomFraction() * POLAR_RANGE;
    const float depth = -RandomFraction() * std::cos(pol) * k1;
    // Block fire spreads across the playfield; muzzle fire lies in the x-z
    // plane with its depth along y.
    if (kind == EMITTER_BLOCK_FIRE)
        p->direction = D3DXVECTOR3(std::cos(az), std::sin(az), depth);
    else
        p->direction = D3DXVECTOR3(std::cos(az), depth, std::sin(az));
    Normalize(p->direction);
    AddParticle(p);
    lastEmitTime = now;
}

void CExplosion::UpdateEmitter(float dt) {
    const float now = Now();
    if (startTime != EMITTER_STOPPED) startTime = now;
    const bool stoppedMortar = kind == EMITTER_MORTAR && startTime == EMITTER_STOPPED;
    if (!stoppedMortar && now - lastEmitTime > timeGenerate && count < capacity) EmitParticle(now);

    for (CListNode* node = particles->head; node != nullptr;) {
        CListNode* next = node->next;
        Particle* p = static_cast<Particle*>(node->data);
        const float age = now - p->birthTime;
        const float t = LifeFraction(age, timeLive);
        const int alpha = AlphaOf((1.0f - t) * 255.0f);
        if (age > timeLive) {
            particles->Remove(node);
            delete p;
            if (count > 0) --count;
            if (count == 0) return;
        } else {
            Move(p->position, p->direction, speed1 * dt);
            p->size = startSize + t * (endSize - startSize);
            p->colour = WithAlpha(p->colour, kind == EMITTER_MORTAR ? alpha / 2 : alpha);
        }
        node = next;
    }
}

bool CExplosion::Render(IDirect3DDevice9* device) {
    if (device == nullptr || vertexBuffer == nullptr) return false;
    device->SetStreamSource(0, vertexBuffer, 0, PARTICLE_STRIDE);
    device->SetFVF(PARTICLE_FVF);
    const int written = WriteVertices();
    if (written < 0) return false;

    D3DXMATRIX spin, translation;
    D3DXMatrixRotationYawPitchRoll(&spin, yaw, pitch, roll);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    const D3DXMATRIX world = spin * translation * ViewRotation();
    device->SetTransform(D3DTS_WORLD, &world);

    // Never more points than were written; a system without any draws nothing.
    const int points = count < written ? count : written;
    if (points <= 0) return true;
    return SUCCEEDED(device->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(points)));
}

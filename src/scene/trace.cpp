#include "scene/trace.h"

#include <cmath>
#include <string>

#include "engine/data_faults.h"
#include "platform/win32.h"
#include "scene/camera.h"
#include "scene/graded_points.h"

namespace {
const char* const TRACE_SECTIONS[TRACE_STYLE_COUNT] = {"trace", "trace_1", "trace_2", "trace_3"};
constexpr int DEFAULT_COUNT = 10;
constexpr int DEFAULT_START_COLOUR = -256; // opaque yellow
constexpr int DEFAULT_END_COLOUR = -65536; // opaque red
constexpr float DRIFT_PACE = 0.5f;         // points drift at half the ball's step
constexpr float SETTLED_RADIUS = 1.0f;     // a ball this near its trail's origin lets the points rest

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

CTrace::CTrace() {
    LoadStyle(0);
}

void CTrace::LoadStyle(int style) {
    const char* section = TRACE_SECTIONS[style >= 0 && style < TRACE_STYLE_COUNT ? style : 0];
    const std::string path = DataIniPath("balls.ini");
    auto read = [&](const char* key, int fallback) {
        return static_cast<int>(ReadSetting(path.c_str(), section, key, fallback));
    };
    count = ReadSettingCount(path.c_str(), section, "number", DEFAULT_COUNT, MAX_SETTING_PARTICLES);
    distance = static_cast<float>(read("distance", 1));
    startSize = static_cast<float>(read("start_size", 12));
    endSize = static_cast<float>(read("end_size", 18));
    UnpackArgb(read("start_color", DEFAULT_START_COLOUR), startColour);
    UnpackArgb(read("end_color", DEFAULT_END_COLOUR), endColour);
}

bool CTrace::Init(IDirect3DDevice9* device, const D3DXVECTOR3& position, const D3DXVECTOR3& direction) {
    FreeParticles();
    if (!CreateVertexBuffer(device)) return false;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        Particle* p = new Particle;
        p->colour = GradeColour(startColour, endColour, t);
        p->size = startSize + t * (endSize - startSize);
        p->position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        p->direction = direction;
        p->birthTime = 0.0f;
        AddParticle(p);
    }
    origin = position;
    return true;
}

bool CTrace::Release() {
    ReleaseVertexBuffer();
    FreeParticles();
    count = 0;
    return true;
}

void CTrace::Update(float step, const D3DXVECTOR3& ball) {
    const bool ballLeftOrigin = Length(origin - ball) > SETTLED_RADIUS;
    D3DXVECTOR3 leader = ball;
    for (CListNode* node = particles->head; node != nullptr; node = node->next) {
        Particle* q = static_cast<Particle*>(node->data);
        D3DXVECTOR3 point = origin + q->position;
        const D3DXVECTOR3 toLeader = leader - point;
        const float gap = Length(toLeader);
        if (gap > distance) {
            point = leader - toLeader * (distance / gap);
        } else if (ballLeftOrigin) {
            const D3DXVECTOR3 toBall = ball - point;
            const float away = Length(toBall);
            // A point already on the ball has nowhere to drift.
            q->direction = away > 0.0f ? toBall * (DRIFT_PACE / away) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            point += q->direction * step;
        }
        q->position = point - origin;
        leader = point;
    }
}

bool CTrace::Render(IDirect3DDevice9* device) {
    if (device == nullptr || vertexBuffer == nullptr) return false;
    const int written = WriteVertices();
    if (written < 0) return false;

    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, origin.x, origin.y, origin.z);
    const D3DXMATRIX world = translation * ViewRotation();
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetFVF(PARTICLE_FVF);
    device->SetStreamSource(0, vertexBuffer, 0, PARTICLE_STRIDE);
    // A style of no points has nothing to draw.
    if (written == 0) return true;
    return SUCCEEDED(device->DrawPrimitive(D3DPT_POINTLIST, 0, static_cast<UINT>(written)));
}

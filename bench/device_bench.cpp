// One frame of a full 20 × 20 × 20 block field: 8000 draws of a small lit,
// textured cube through the Direct3D device, against the same triangles in
// one instanced OpenGL draw. Both wait for the GPU (glFinish) every frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3d9_testing.h"

namespace {

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kSide = 20;

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A cube of side 4 whose faces are clockwise seen from outside, as Direct3D
// draws front faces.
void Cube(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) {
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& n : normals) {
        // u across the face, v = n × u, so that u × v = n.
        const float u[3] = {n[0] == 0 ? 1.0f : 0.0f, n[0] == 0 ? 0.0f : 1.0f, 0.0f};
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        const uint16_t base = uint16_t(vertices.size());
        for (int i = 0; i < 4; ++i) {
            const float s = (i & 1) ? 2.0f : -2.0f, t = (i & 2) ? 2.0f : -2.0f;
            vertices.push_back({2 * n[0] + s * u[0] + t * v[0], 2 * n[1] + s * u[1] + t * v[1],
                                2 * n[2] + s * u[2] + t * v[2], n[0], n[1], n[2], float(i & 1),
                                float(i >> 1)});
        }
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            indices.push_back(uint16_t(base + i));
    }
}

D3DMATRIX Perspective() {
    const float ys = 1.0f / std::tan(3.14159265f / 8.0f), xs = ys / (float(kWidth) / kHeight);
    const float zn = 1.0f, zf = 5000.0f;
    D3DMATRIX m{};
    m._11 = xs, m._22 = ys, m._33 = zf / (zf - zn), m._34 = 1.0f, m._43 = -zn * zf / (zf - zn);
    return m;
}

// Cell centres of the field, 12 × 6 × 6 units, in front of the eye.
std::vector<float> Offsets() {
    std::vector<float> o;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            for (int k = 0; k < kSide; ++k) {
                o.push_back((i - kSide / 2) * 12.0f);
                o.push_back((j - kSide / 2) * 6.0f);
                o.push_back(300.0f + k * 6.0f);
            }
    return o;
}

double g_deviceFrame = 0.0;

void BM_DeviceFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    D3D9Test_SetBackend(D3D9_BACKEND_GL);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth, pp.BackBufferHeight = kHeight, pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE, pp.EnableAutoDepthStencil = TRUE, pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD, pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device)) ||
        D3D9Test_IsNullDevice(device)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    Cube(vertices, indices);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    device->CreateVertexBuffer(UINT(vertices.size() * sizeof(Vertex)), 0, fvf, D3DPOOL_MANAGED, &vb, nullptr);
    device->CreateIndexBuffer(UINT(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
    void* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices.data(), indices.size() * 2);
    ib->Unlock();
    IDirect3DTexture9* tex = nullptr;
    device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = ((x ^ y) & 8) ? 0xFFFFFFFF : 0xFF808080;
    tex->UnlockRect(0);

    const D3DMATRIX proj = Perspective();
    D3DMATRIX view{};
    view._11 = view._22 = view._33 = view._44 = 1.0f;
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_VIEW, &view);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = light.Specular = {1, 1, 1, 1};
    light.Position = {0, 0, -300};
    light.Range = 1000;
    light.Attenuation0 = 1;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00282828);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {0.8f, 0.5f, 0.2f, 1.0f};
    device->SetMaterial(&material);
    device->SetTexture(0, tex);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(fvf);
    device->SetStreamSource(0, vb, 0, sizeof(Vertex));
    device->SetIndices(ib);
    const std::vector<float> offsets = Offsets();
    D3DMATRIX world = view;

    double total = 0.0;
    UINT glDraws = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        for (size_t i = 0; i < offsets.size(); i += 3) {
            world._41 = offsets[i], world._42 = offsets[i + 1], world._43 = offsets[i + 2];
            device->SetTransform(D3DTS_WORLD, &world);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(vertices.size()), 0, 12);
        }
        device->EndScene();
        glFinish();
        glDraws = D3D9Test_GetSceneStats(device).glDraws;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_deviceFrame = total / double(state.iterations());
    state.counters["draws"] = double(offsets.size() / 3);
    state.counters["gl_draws"] = glDraws;
    state.counters["frame_ms"] = g_deviceFrame * 1000.0;
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    tex->Release();
    vb->Release();
    ib->Release();
    device->Release();
    d3d->Release();
}

GLuint Shader(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// The same cubes, lit the same way, as one instanced draw into a framebuffer
// of the same size and formats.
void BM_InstancedFrame(benchmark::State& state) {
    // The device benchmark made the shared context current; a throwaway
    // device does the same when this one runs alone.
    D3D9Test_SetBackend(D3D9_BACKEND_GL);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 16, pp.BackBufferHeight = 16, pp.BackBufferFormat = D3DFMT_X8R8G8B8,
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device)) ||
        D3D9Test_IsNullDevice(device)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec3 aOffset;
uniform mat4 uProjection;
out vec4 vColor; out vec2 vTex;
void main() {
    vec3 p = aPos + aOffset;
    gl_Position = uProjection * vec4(p, 1.0);
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    vec3 d = vec3(0.0, 0.0, -300.0) - p;
    float nl = max(dot(aNormal, normalize(d)), 0.0);
    vColor = vec4(clamp(vec3(0.8, 0.5, 0.2) * (0.157 + nl), 0.0, 1.0), 1.0);
    vTex = aTex;
})";
    const char* fs = R"(#version 330 core
in vec4 vColor; in vec2 vTex; uniform sampler2D uTexture; out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTex) * vColor; })";
    GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, vs));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(program);

    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    Cube(vertices, indices);
    const std::vector<float> offsets = Offsets();
    GLuint vao, buffers[3], fbo, color, depth, tex;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, offsets.size() * 4, offsets.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glVertexAttribDivisor(3, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    std::vector<uint32_t> texels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            texels[y * 64 + x] = ((x ^ y) & 8) ? 0xFFFFFFFF : 0xFF808080;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindSampler(0, 0);
    glUseProgram(program);
    const D3DMATRIX proj = Perspective();
    glUniformMatrix4fv(glGetUniformLocation(program, "uProjection"), 1, GL_FALSE, &proj.m[0][0]);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);

    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(offsets.size() / 3));
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frame = total / double(state.iterations());
    state.counters["frame_ms"] = frame * 1000.0;
    if (g_deviceFrame > 0.0) state.counters["device_over_instanced"] = g_deviceFrame / frame;
    // Leave nothing of ours bound: the device's binding cache cannot see these calls.
    glDeleteTextures(1, &tex);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    device->Release();
    d3d->Release();
}

} // namespace

// Registration order is run order: the device frame is measured first so the
// instanced one can report the ratio.
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InstancedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's frame in play on the GL device at 1024 x 768 (environment, plane,
// blocks drawn by CBlockField::Render, heads-up), for a full 20 x 20 x 20
// field of every block code and for a typical shipped level; beside each, a
// reference that draws the same block triangles, lit the same way, with one
// instanced OpenGL draw per mesh part. Both wait for the GPU every frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/globals.h"
#include "full_level.h"
#include "game/game_flow.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"

namespace {

constexpr float kFrameStep = 0.016f;

void NoSplash() {
    Win32Test_AdvanceVirtualClock(0.02);
}

// The game, started once for every benchmark of this file, as WinMain starts
// it, from the game folder and on the GL device.
class GameOnGl {
public:
    static GameOnGl& Get() {
        static GameOnGl game;
        return game;
    }
    bool Ready() const { return ready_; }

    // Starts a level of levelDirectory as the episode item does and flies the
    // intro camera to its end, so the ball waits on the paddle.
    bool Play(const std::string& levelDirectory) {
        if (!ready_) return false;
        std::snprintf(g_app.g_levelDirectory, sizeof g_app.g_levelDirectory, "%s", levelDirectory.c_str());
        g_app.g_gameState = STATE_MENU;
        StartLevel();
        for (int i = 0; i < 1000 && g_introPreset != 0; ++i)
            UpdateGameFlow(0.5f, g_introPreset);
        return g_app.g_gameState == STATE_PLAYING && g_introPreset == 0;
    }

    ~GameOnGl() {
        std::error_code ignored;
        std::filesystem::remove_all(fullDirectory_, ignored);
    }

    // The full field's level file, in a scratch folder of its own.
    const std::string& FullLevelDirectory() const { return fullDirectory_; }

private:
    GameOnGl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::current_path(KORVANEL_GAME_DIR);
        MakeFullLevel();
        Win32Test_SetVirtualClock(10.0);
        D3D9Test_SetBackend(D3D9_BACKEND_GL);
        if (g_menu == nullptr) g_menu = new CMenuSystem;
        g_app.g_gameState = STATE_STARTUP;
        g_app.windowed = 1;
        g_app.Create(GetModuleHandleA(nullptr), false);
        if (!g_app.g_device || D3D9Test_IsNullDevice(g_app.g_device)) return;
        Win32Test_CaptureMessageBoxes(true);
        CFont::splashFrameHook = NoSplash;
        ready_ = g_app.Init();
    }

    // Every cell filled, the codes 0..70 in turn as a level file lists them,
    // in a scratch episode folder inside the game folder: the game reads no
    // level from outside it.
    void MakeFullLevel() {
        std::string pattern = "levels/bench_full_XXXXXX";
        fullDirectory_ = std::string(mkdtemp(pattern.data())) + "/";
        WriteFullLevel(fullDirectory_ + "level_1.bbl");
    }

    bool ready_ = false;
    std::string fullDirectory_;
};

std::string LevelDirectory(int which) {
    return which == 0 ? GameOnGl::Get().FullLevelDirectory() : std::string("levels\\episode_3\\");
}

// Game frame time of each level, so the reference can report the ratio.
double g_gameFrame[2] = {};

void BM_GameFrame(benchmark::State& state) {
    const int which = int(state.range(0));
    GameOnGl& game = GameOnGl::Get();
    if (!game.Play(LevelDirectory(which))) {
        state.SkipWithError("the game did not start on the GL device");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Win32Test_AdvanceVirtualClock(kFrameStep);
        g_app.RunFrame();
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const D3D9SceneStats stats = D3D9Test_GetSceneStats(g_app.g_device);
    g_gameFrame[which] = total / double(state.iterations());
    state.counters["frame_ms"] = g_gameFrame[which] * 1000.0;
    state.counters["triangles"] = stats.primitives;
    state.counters["draws"] = stats.draws;
    state.counters["gl_draws"] = stats.glDraws;
    state.counters["width"] = g_app.backBufferDesc.Width;
    state.counters["height"] = g_app.backBufferDesc.Height;
}

GLuint Shader(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// The device's lighting of the blocks (one point light, specular on, the
// viewer and normal states the game left), with the world-view and normal
// matrices and the material per instance.
const char* const kReferenceVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aWorldView0;
layout(location = 3) in vec4 aWorldView1;
layout(location = 4) in vec4 aWorldView2;
layout(location = 5) in vec4 aWorldView3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aDiffuse;
layout(location = 10) in vec4 aAmbient;
layout(location = 11) in vec4 aSpecular;
layout(location = 12) in vec4 aEmissive;
layout(location = 13) in float aPower;
uniform mat4 uProjection;
uniform vec4 uAmbient, uLightPosition, uLightAttenuation, uLightDiffuse, uLightSpecular, uLightAmbient;
uniform bool uLocalViewer, uNormalizeNormals;
out vec4 vDiffuse; out vec4 vSpecular;
void main() {
    mat4 worldView = mat4(aWorldView0, aWorldView1, aWorldView2, aWorldView3);
    vec4 pe = worldView * vec4(aPos, 1.0);
    gl_Position = uProjection * pe;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    vec3 N = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    if (uNormalizeNormals && dot(N, N) > 0.0) N = normalize(N);
    vec3 V = uLocalViewer && length(pe.xyz) > 0.0 ? normalize(-pe.xyz) : vec3(0.0, 0.0, -1.0);
    vec3 d = uLightPosition.xyz - pe.xyz; float dist = length(d);
    vec3 L = dist > 0.0 ? d / dist : vec3(0.0);
    float att = dist > uLightPosition.w ? 0.0 : 1.0 / max(uLightAttenuation.x, 1e-6);
    vec3 dif = vec3(0.0), spe = vec3(0.0);
    vec3 amb = att * uLightAmbient.rgb;
    float nl = dot(N, L);
    if (nl > 0.0) {
        dif = att * nl * uLightDiffuse.rgb;
        float nh = max(dot(N, normalize(L + V)), 0.0);
        spe = att * (aPower > 0.0 ? pow(nh, aPower) : 1.0) * uLightSpecular.rgb;
    }
    vDiffuse = vec4(clamp(aEmissive.rgb + aAmbient.rgb * (uAmbient.rgb + amb) + aDiffuse.rgb * dif, 0.0, 1.0),
                    clamp(aDiffuse.a, 0.0, 1.0));
    vSpecular = vec4(clamp(aSpecular.rgb * spe, 0.0, 1.0), 0.0);
})";
const char* const kReferenceFragmentShader = R"(#version 330 core
in vec4 vDiffuse; in vec4 vSpecular; out vec4 fragColor;
void main() { fragColor = vec4(min(vDiffuse.rgb + vSpecular.rgb, vec3(1.0)), vDiffuse.a); })";

struct Instance {
    float worldView[16];
    float normal[9];
    float diffuse[4], ambient[4], specular[4], emissive[4];
    float power;
};

// The block draws of one frame, grouped by mesh part in the order of their
// first draw, each part's instances in submission order.
struct Part {
    IDirect3DVertexBuffer9* vertexBuffer;
    IDirect3DIndexBuffer9* indexBuffer;
    INT baseVertex;
    UINT startIndex, primitives, stride;
    std::vector<Instance> instances;
    GLenum indexType = GL_UNSIGNED_SHORT;
    UINT indexSize = 2;
    GLuint vao = 0, buffers[3] = {};
};

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Inverse transpose of the upper 3 x 3, laid out as GLSL's column-major mat3
// that turns a row vector's normal as Direct3D does.
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
    const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32,
                i = m._33;
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    const float s = det == 0.0f ? 0.0f : 1.0f / det;
    const float inv[9] = {A * s, -(b * i - c * h) * s, (b * f - c * e) * s,
                          B * s, (a * i - c * g) * s,  -(a * f - c * d) * s,
                          C * s, -(a * h - b * g) * s, (a * e - b * d) * s};
    // Column j of the GLSL matrix is row j of the inverse.
    std::memcpy(out, inv, sizeof inv);
}

std::vector<Part> CaptureBlockDraws(IDirect3DDevice9* device) {
    D3DMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    D3D9Test_RecordDraws(device, true);
    device->BeginScene();
    g_blockField.Render(0.0f);
    device->EndScene();
    D3D9Test_RecordDraws(device, false);
    std::vector<Part> parts;
    std::map<std::tuple<void*, UINT, UINT, INT>, size_t> index;
    for (const D3D9DrawRecord& r : D3D9Test_GetDrawLog(device)) {
        const auto key = std::make_tuple(static_cast<void*>(r.vertexBuffer), r.startIndex, r.primitiveCount,
                                         r.baseVertexIndex);
        auto found = index.find(key);
        if (found == index.end()) {
            found = index.emplace(key, parts.size()).first;
            parts.push_back({r.vertexBuffer, r.indexBuffer, r.baseVertexIndex, r.startIndex, r.primitiveCount,
                             r.stride, {}});
        }
        Instance in{};
        const D3DMATRIX worldView = Multiply(r.world, view);
        std::memcpy(in.worldView, &worldView.m[0][0], sizeof in.worldView);
        NormalMatrix(worldView, in.normal);
        std::memcpy(in.diffuse, &r.material.Diffuse, 16);
        std::memcpy(in.ambient, &r.material.Ambient, 16);
        std::memcpy(in.specular, &r.material.Specular, 16);
        std::memcpy(in.emissive, &r.material.Emissive, 16);
        in.power = r.material.Power;
        parts[found->second].instances.push_back(in);
    }
    return parts;
}

void BuildPart(Part& part) {
    D3DVERTEXBUFFER_DESC vd;
    part.vertexBuffer->GetDesc(&vd);
    D3DINDEXBUFFER_DESC id;
    part.indexBuffer->GetDesc(&id);
    if (id.Format == D3DFMT_INDEX32) part.indexType = GL_UNSIGNED_INT, part.indexSize = 4;
    void* vertices = nullptr;
    void* indices = nullptr;
    part.vertexBuffer->Lock(0, 0, &vertices, D3DLOCK_READONLY);
    part.indexBuffer->Lock(0, 0, &indices, D3DLOCK_READONLY);
    glGenVertexArrays(1, &part.vao);
    glBindVertexArray(part.vao);
    glGenBuffers(3, part.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, part.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, vd.Size, vertices, GL_STATIC_DRAW);
    const GLsizei stride = GLsizei(part.stride);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, id.Size, indices, GL_STATIC_DRAW);
    part.vertexBuffer->Unlock();
    part.indexBuffer->Unlock();
    glBindBuffer(GL_ARRAY_BUFFER, part.buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(part.instances.size() * sizeof(Instance)), part.instances.data(),
                 GL_STATIC_DRAW);
    auto perInstance = [](GLuint location, GLint size, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c)
        perInstance(2 + c, 4, offsetof(Instance, worldView) + c * 16);
    for (GLuint c = 0; c < 3; ++c)
        perInstance(6 + c, 3, offsetof(Instance, normal) + c * 12);
    perInstance(9, 4, offsetof(Instance, diffuse));
    perInstance(10, 4, offsetof(Instance, ambient));
    perInstance(11, 4, offsetof(Instance, specular));
    perInstance(12, 4, offsetof(Instance, emissive));
    perInstance(13, 1, offsetof(Instance, power));
    glBindVertexArray(0);
}

// What the reference changes, put back as it was: the device's binding cache
// cannot see these calls.
class KeepGlState {
public:
    KeepGlState() {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend_[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend_[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_[3]);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
        glGetIntegerv(GL_FRONT_FACE, &frontFace_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
        for (int i = 0; i < 4; ++i)
            enabled_[i] = glIsEnabled(kCaps[i]);
    }
    ~KeepGlState() {
        glBindVertexArray(GLuint(vao_));
        glUseProgram(GLuint(program_));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fbo_));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glBlendFuncSeparate(GLenum(blend_[0]), GLenum(blend_[1]), GLenum(blend_[2]), GLenum(blend_[3]));
        glDepthFunc(GLenum(depthFunc_));
        glFrontFace(GLenum(frontFace_));
        glDepthMask(depthMask_);
        glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
        for (int i = 0; i < 4; ++i)
            (enabled_[i] ? glEnable : glDisable)(kCaps[i]);
    }

private:
    static constexpr GLenum kCaps[4] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
    GLint vao_, program_, fbo_, arrayBuffer_, viewport_[4], blend_[4], depthFunc_, frontFace_;
    GLboolean depthMask_, colorMask_[4], enabled_[4];
};

void BM_InstancedReference(benchmark::State& state) {
    const int which = int(state.range(0));
    GameOnGl& game = GameOnGl::Get();
    if (!game.Play(LevelDirectory(which))) {
        state.SkipWithError("the game did not start on the GL device");
        return;
    }
    IDirect3DDevice9* device = g_app.g_device;
    Win32Test_AdvanceVirtualClock(kFrameStep);
    g_app.RunFrame(); // the view, light and ambient of play
    std::vector<Part> parts = CaptureBlockDraws(device);
    D3DMATRIX projection;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT9 light{};
    device->GetLight(0, &light);
    D3DMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    DWORD ambient = 0, localViewer = 0, normalizeNormals = 0;
    device->GetRenderState(D3DRS_AMBIENT, &ambient);
    device->GetRenderState(D3DRS_LOCALVIEWER, &localViewer);
    device->GetRenderState(D3DRS_NORMALIZENORMALS, &normalizeNormals);
    KeepGlState keep;

    GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kReferenceVertexShader));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kReferenceFragmentShader));
    glLinkProgram(program);
    size_t triangles = 0;
    for (Part& part : parts) {
        BuildPart(part);
        triangles += size_t(part.primitives) * part.instances.size();
    }
    GLuint fbo, color, depth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    const GLsizei width = GLsizei(g_app.backBufferDesc.Width), height = GLsizei(g_app.backBufferDesc.Height);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uProjection"), 1, GL_FALSE, &projection.m[0][0]);
    const float grey[4] = {((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                           (ambient & 0xFF) / 255.0f, 1.0f};
    glUniform4fv(glGetUniformLocation(program, "uAmbient"), 1, grey);
    float position[4];
    for (int j = 0; j < 3; ++j)
        position[j] = light.Position.x * view.m[0][j] + light.Position.y * view.m[1][j] +
                      light.Position.z * view.m[2][j] + view.m[3][j];
    position[3] = light.Range;
    glUniform4fv(glGetUniformLocation(program, "uLightPosition"), 1, position);
    const float attenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f};
    glUniform4fv(glGetUniformLocation(program, "uLightAttenuation"), 1, attenuation);
    glUniform4fv(glGetUniformLocation(program, "uLightDiffuse"), 1, &light.Diffuse.r);
    glUniform4fv(glGetUniformLocation(program, "uLightSpecular"), 1, &light.Specular.r);
    glUniform4fv(glGetUniformLocation(program, "uLightAmbient"), 1, &light.Ambient.r);
    glUniform1i(glGetUniformLocation(program, "uLocalViewer"), localViewer != FALSE);
    glUniform1i(glGetUniformLocation(program, "uNormalizeNormals"), normalizeNormals != FALSE);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
        for (const Part& part : parts) {
            glBindVertexArray(part.vao);
            glDrawElementsInstancedBaseVertex(GL_TRIANGLES, GLsizei(part.primitives * 3), part.indexType,
                                              reinterpret_cast<void*>(uintptr_t(part.startIndex) * part.indexSize),
                                              GLsizei(part.instances.size()), part.baseVertex);
        }
        glFinish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frame = total / double(state.iterations());
    state.counters["frame_ms"] = frame * 1000.0;
    state.counters["triangles"] = double(triangles);
    state.counters["draws"] = double(parts.size());
    if (g_gameFrame[which] > 0.0) state.counters["game_over_reference"] = g_gameFrame[which] / frame;

    for (Part& part : parts) {
        glDeleteBuffers(3, part.buffers);
        glDeleteVertexArrays(1, &part.vao);
    }
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    glDeleteProgram(program);
}

} // namespace

// Registration order is run order: the game frames before the references, so
// each reference can report its ratio. Argument 0: the full field; 1: episode
// 3, level 1 (80 blocks), a typical shipped level.
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InstancedReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

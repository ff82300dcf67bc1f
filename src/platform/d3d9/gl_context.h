#pragma once
// The one SDL window and OpenGL context that every device and resource
// shares. Resources hold this context, never a device, so they outlive the
// device that made them.
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "platform/d3d9/ffp_shader.h"
#include "platform/d3d9_testing.h"

namespace d3d9 {

// GL binding state, so that calls are made only when something changes.
struct GlBindings {
    GLuint program = 0, arrayBuffer = 0, elementBuffer = 0, drawFramebuffer = 0;
    int activeUnit = 0;
    std::array<GLuint, 8> textures{}, samplers{};
    bool blend = false, depthTest = false, cull = false, scissor = false;
    GLenum srcRgb = GL_ONE, dstRgb = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
    GLenum eqRgb = GL_FUNC_ADD, eqAlpha = GL_FUNC_ADD;
    DWORD blendColor = 0; // GL starts with a transparent black blend colour
    GLboolean depthMask = GL_TRUE;
    GLenum depthFunc = GL_LESS, cullFace = GL_BACK, frontFace = GL_CCW, polygonMode = GL_FILL;
    DWORD colorMask = 0xF;
    GLint viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1.0f, -1.0f};
    // Vertex layout last specified on the shared vertex array.
    GLuint layoutBuffer = 0;
    DWORD layoutFvf = 0;
    UINT layoutStride = 0, layoutOffset = 0;
    bool layoutValid = false;
};

class GlContext {
public:
    // The shared context, created on first use; null on the null backend or
    // when no window system or GL 3.3 core context can be had.
    static GlContext* Get();
    static D3D9Backend backend;

    // Makes the context current on the device's window (or the hidden one).
    void MakeCurrent(SDL_Window* window);
    SDL_Window* HiddenWindow() const { return hidden_; }
    // Presents without waiting for the vertical blank. The swap interval
    // belongs to the window's drawable, so each window is set once.
    void Swap(SDL_Window* window);

    GLint maxTextureSize = 2048;
    float maxPointSize = 64.0f;
    GLuint vao = 0, streamVertices = 0, streamIndices = 0;
    GlBindings gl;
    FfpCache programs;

    // Consecutive draws that differ only in world matrix and material go to
    // GL as one multi-draw when the driver can index per-draw values and the
    // switch (KORVANEL_MERGE_DRAWS=0, or the test hook) leaves it on.
    static bool mergeDraws;
    bool canMergeDraws = false;
    GLuint drawDataBuffer = 0, drawCommandBuffer = 0;
    bool MergesDraws() const { return canMergeDraws && mergeDraws; }
    // The device whose merged draws still wait: a resource that changes or
    // goes away sends them to GL first.
    void (*flushDraws)(void* owner) = nullptr;
    void* flushOwner = nullptr;
    void FlushDraws() {
        if (flushDraws) flushDraws(flushOwner);
    }

    // The game's static buffers (its meshes) share a few large GL buffers, so
    // that draws of different meshes use the same buffers and can be merged.
    // A range of length bytes at a multiple of align; false when it is too
    // large to share.
    bool AllocateShared(UINT length, UINT align, GLuint& name, UINT& offset);
    void FreeShared(GLuint name, UINT offset, UINT length);

    void BindProgram(GLuint program);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void BindDrawFramebuffer(GLuint fbo);
    void BindTexture(int unit, GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    void SetActiveUnit(int unit);
    void Enable(GLenum cap, bool& current, bool wanted);
    // A GL object is being deleted: it is no longer bound anywhere.
    void ForgetTexture(GLuint name);
    void ForgetBuffer(GLuint name);

private:
    GlContext() = default;
    bool Create();
    struct SharedBuffer {
        GLuint name;
        std::map<UINT, UINT> free; // offset -> length
    };
    std::vector<SharedBuffer> shared_;
    SDL_Window* hidden_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::set<Uint32> immediateWindows_;
};

} // namespace d3d9

#include "platform/d3d9/gl_context.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/sdl_bridge.h"

namespace d3d9 {

D3D9Backend GlContext::backend = D3D9_BACKEND_AUTO;
bool GlContext::mergeDraws = true;

GlContext* GlContext::Get() {
    static GlContext* shared = nullptr;
    static bool tried = false;
    if (backend == D3D9_BACKEND_NULL) return nullptr;
    if (!tried) {
        tried = true;
        auto* context = new GlContext;
        if (context->Create())
            shared = context;
        else
            delete context;
    }
    return shared;
}

bool GlContext::Create() {
    if (!Win32_InitSdlVideo()) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Pixel-format attributes stay at SDL's defaults, as the game's window is
    // made with them: the context must be current on both windows. The device
    // renders into its own framebuffer anyway.
    hidden_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!hidden_) return false;
    context_ = SDL_GL_CreateContext(hidden_);
    if (!context_) {
        std::fprintf(stderr, "Direct3D: no OpenGL 3.3 context (%s); drawing nothing\n", SDL_GetError());
        SDL_DestroyWindow(hidden_);
        hidden_ = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    GLfloat range[2] = {1.0f, 64.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    maxPointSize = range[1];
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &streamVertices);
    glGenBuffers(1, &streamIndices);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_DITHER);
    // Flat shading takes the first vertex's colour, as Direct3D does.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glDepthFunc(GL_LESS);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Merged draws give each draw of a multi-draw its own base instance, which
    // indirect draws carry (OpenGL 4.3, or the two extensions).
    canMergeDraws = epoxy_gl_version() >= 43 || (epoxy_has_gl_extension("GL_ARB_multi_draw_indirect") &&
                                                 epoxy_has_gl_extension("GL_ARB_base_instance"));
    if (canMergeDraws) {
        glGenBuffers(1, &drawDataBuffer);
        glGenBuffers(1, &drawCommandBuffer);
    }
    if (const char* merge = std::getenv("KORVANEL_MERGE_DRAWS")) mergeDraws = std::strcmp(merge, "0") != 0;
    return true;
}

void GlContext::MakeCurrent(SDL_Window* window) {
    if (!window) window = hidden_;
    // Asked of SDL each time: a window destroyed and another made at the same
    // address must not pass for the current one.
    if (SDL_GL_GetCurrentWindow() == window && SDL_GL_GetCurrentContext() == context_) return;
    if (SDL_GL_MakeCurrent(window, context_) != 0) SDL_GL_MakeCurrent(hidden_, context_);
}

void GlContext::Swap(SDL_Window* window) {
    MakeCurrent(window);
    if (immediateWindows_.insert(SDL_GetWindowID(window)).second) SDL_GL_SetSwapInterval(0);
    SDL_GL_SwapWindow(window);
}

void GlContext::BindProgram(GLuint program) {
    if (gl.program != program) glUseProgram(gl.program = program);
}
void GlContext::BindArrayBuffer(GLuint buffer) {
    if (gl.arrayBuffer != buffer) glBindBuffer(GL_ARRAY_BUFFER, gl.arrayBuffer = buffer);
}
void GlContext::BindElementBuffer(GLuint buffer) {
    if (gl.elementBuffer != buffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.elementBuffer = buffer);
}
void GlContext::BindDrawFramebuffer(GLuint fbo) {
    if (gl.drawFramebuffer != fbo) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gl.drawFramebuffer = fbo);
}
void GlContext::SetActiveUnit(int unit) {
    if (gl.activeUnit != unit) glActiveTexture(GL_TEXTURE0 + (gl.activeUnit = unit));
}
void GlContext::BindTexture(int unit, GLuint texture) {
    if (gl.textures[unit] == texture) return;
    SetActiveUnit(unit);
    glBindTexture(GL_TEXTURE_2D, gl.textures[unit] = texture);
}
void GlContext::BindSampler(int unit, GLuint sampler) {
    if (gl.samplers[unit] != sampler) glBindSampler(unit, gl.samplers[unit] = sampler);
}
void GlContext::Enable(GLenum cap, bool& current, bool wanted) {
    if (current == wanted) return;
    current = wanted;
    if (wanted)
        glEnable(cap);
    else
        glDisable(cap);
}

namespace {
constexpr UINT kSharedBufferSize = 8u << 20, kLargestShared = 2u << 20;
} // namespace

bool GlContext::AllocateShared(UINT length, UINT align, GLuint& name, UINT& offset) {
    if (length == 0 || length > kLargestShared || align == 0) return false;
    for (int pass = 0; pass < 2; ++pass) {
        for (SharedBuffer& buffer : shared_) {
            for (auto it = buffer.free.begin(); it != buffer.free.end(); ++it) {
                const UINT start = it->first, end = it->first + it->second;
                const UINT at = (start + align - 1) / align * align;
                if (at >= end || end - at < length) continue;
                buffer.free.erase(it);
                if (at > start) buffer.free[start] = at - start;
                if (at + length < end) buffer.free[at + length] = end - (at + length);
                name = buffer.name;
                offset = at;
                return true;
            }
        }
        if (pass == 1) break;
        SharedBuffer buffer;
        glGenBuffers(1, &buffer.name);
        BindArrayBuffer(buffer.name);
        glBufferData(GL_ARRAY_BUFFER, kSharedBufferSize, nullptr, GL_STATIC_DRAW);
        buffer.free[0] = kSharedBufferSize;
        shared_.push_back(std::move(buffer));
    }
    return false;
}

void GlContext::FreeShared(GLuint name, UINT offset, UINT length) {
    for (SharedBuffer& buffer : shared_) {
        if (buffer.name != name) continue;
        auto it = buffer.free.emplace(offset, length).first;
        auto next = std::next(it);
        if (next != buffer.free.end() && it->first + it->second == next->first) {
            it->second += next->second;
            buffer.free.erase(next);
        }
        if (it != buffer.free.begin()) {
            auto previous = std::prev(it);
            if (previous->first + previous->second == it->first) {
                previous->second += it->second;
                buffer.free.erase(it);
            }
        }
        return;
    }
}

void GlContext::ForgetTexture(GLuint name) {
    FlushDraws();
    for (auto& bound : gl.textures)
        if (bound == name) bound = 0;
}

void GlContext::ForgetBuffer(GLuint name) {
    FlushDraws();
    if (gl.arrayBuffer == name) gl.arrayBuffer = 0;
    if (gl.elementBuffer == name) gl.elementBuffer = 0;
    if (gl.layoutBuffer == name) gl.layoutValid = false;
}

} // namespace d3d9

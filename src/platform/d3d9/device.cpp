#include "platform/d3d9/value_math.h"
#include "platform/d3d9/device.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/adapter.h"
#include "platform/d3d9/gl_context.h"
#include "platform/d3d9/state_block.h"
#include "platform/win32/sdl_bridge.h"

namespace d3d9 {

// --- vertex formats ---------------------------------------------------------------

FvfLayout LayoutOf(DWORD fvf) {
    FvfLayout l;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        offset = 16;
        l.rhw = true;
        l.positionSize = 4;
        break;
    case D3DFVF_XYZW:
        offset = 16;
        break; // w is carried but not used
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // Blend weights take room in the vertex; vertex blending stays off.
        offset = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZ) / 2);
        break;
    default:
        return l;
    }
    if (fvf & D3DFVF_NORMAL) l.normal = offset, offset += 12;
    if (fvf & D3DFVF_PSIZE) l.pointSize = offset, offset += 4;
    if (fvf & D3DFVF_DIFFUSE) l.diffuse = offset, offset += 4;
    if (fvf & D3DFVF_SPECULAR) l.specular = offset, offset += 4;
    l.texCount = std::min<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (int i = 0; i < l.texCount; ++i) {
        static const int sizes[4] = {2, 3, 4, 1};
        l.texSize[i] = sizes[(fvf >> (16 + 2 * i)) & 3];
        l.tex[i] = static_cast<int>(offset);
        offset += 4 * l.texSize[i];
    }
    l.size = offset;
    l.valid = true;
    return l;
}

UINT VertexCount(D3DPRIMITIVETYPE type, UINT n) {
    switch (type) {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return 2 * n;
    case D3DPT_LINESTRIP:
        return n + 1;
    case D3DPT_TRIANGLELIST:
        return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n + 2;
    default:
        return 0;
    }
}

namespace {

bool HasAlpha(D3DFORMAT f) {
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4;
}

} // namespace

// --- life -----------------------------------------------------------------------------

Device::Device(IDirect3D9* parent, HWND focusWindow, DWORD behaviorFlags, D3DDEVTYPE type,
               const D3DPRESENT_PARAMETERS& pp, GlContext* gl)
    : parent_(parent), focusWindow_(focusWindow), behaviorFlags_(behaviorFlags), type_(type), pp_(pp),
      gl_(gl) {
    static uint64_t devices = 0;
    serial_ = ++devices;
    parent_->AddRef();
    softwareVp_ = (behaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    ResetState();
    if (gl_) {
        gl_->MakeCurrent(Window());
        glGenSamplers(kStages, samplers_);
        InitBackBuffer();
    }
    ApplyPresentation();
    Win32_AddEventListener(&Device::OnSdlEvent, this);
}

Device::~Device() {
    Win32_RemoveEventListener(&Device::OnSdlEvent, this);
    if (gl_) FlushDraws();
    ReleaseBindings(state_);
    if (recording_) recording_->Release();
    if (gl_) {
        for (int i = 0; i < kStages; ++i)
            if (gl_->gl.samplers[i] == samplers_[i]) gl_->gl.samplers[i] = 0;
        glDeleteSamplers(kStages, samplers_);
        FreeBackBuffer();
    }
    parent_->Release();
}

SDL_Window* Device::Window() const {
    HWND window = pp_.hDeviceWindow ? pp_.hDeviceWindow : focusWindow_;
    return window ? Win32_GetSdlWindow(window) : nullptr;
}

void Device::ReleaseBindings(StateMirror& s) {
    for (auto*& t : s.textures)
        Assign<IDirect3DBaseTexture9>(t, nullptr);
    Assign<IDirect3DVertexBuffer9>(s.stream0.buffer, nullptr);
    Assign<IDirect3DIndexBuffer9>(s.indices, nullptr);
    s.stream0 = {};
    s.fvf = 0;
}

void Device::ResetState() {
    if (gl_) FlushDraws();
    ReleaseBindings(state_);
    SetDefaultStates(state_, pp_.BackBufferWidth, pp_.BackBufferHeight, pp_.EnableAutoDepthStencil != FALSE);
    ++transformGen_, ++materialGen_, ++lightGen_, ++miscGen_;
    inScene_ = false;
}

void Device::InitBackBuffer() {
    const GLenum color = pp_.BackBufferFormat == D3DFMT_R5G6B5 ? GL_RGB565
                         : HasAlpha(pp_.BackBufferFormat)      ? GL_RGBA8
                                                               : GL_RGB8;
    glGenFramebuffers(1, &fbo_);
    gl_->BindDrawFramebuffer(fbo_);
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, color, pp_.BackBufferWidth, pp_.BackBufferHeight);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    if (pp_.EnableAutoDepthStencil) {
        const D3DFORMAT f = pp_.AutoDepthStencilFormat;
        const bool stencil = f == D3DFMT_D24S8 || f == D3DFMT_D15S1 || f == D3DFMT_D24X4S4;
        const GLenum depth = stencil                                         ? GL_DEPTH24_STENCIL8
                             : (f == D3DFMT_D16 || f == D3DFMT_D16_LOCKABLE) ? GL_DEPTH_COMPONENT16
                             : f == D3DFMT_D32                               ? GL_DEPTH_COMPONENT32
                                                                             : GL_DEPTH_COMPONENT24;
        glGenRenderbuffers(1, &depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, depth, pp_.BackBufferWidth, pp_.BackBufferHeight);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER,
                                  stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depthBuffer_);
    }
    // A new back buffer starts black with depth 1, as a cleared one would.
    gl_->Enable(GL_SCISSOR_TEST, gl_->gl.scissor, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    gl_->gl.colorMask = 0xF;
    gl_->gl.depthMask = GL_TRUE;
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | (depthBuffer_ ? GL_DEPTH_BUFFER_BIT : 0));
}

void Device::FreeBackBuffer() {
    if (gl_->gl.drawFramebuffer == fbo_) gl_->BindDrawFramebuffer(0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    fbo_ = colorBuffer_ = depthBuffer_ = 0;
}

// Full-screen is SDL's desktop full-screen on the same window; the picture is
// scaled into it with its aspect kept.
void Device::ApplyPresentation() {
    SDL_Window* window = Window();
    if (!window) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!pp_.Windowed && !full)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    else if (pp_.Windowed && full)
        SDL_SetWindowFullscreen(window, 0);
}

void Device::OnSdlEvent(const SDL_Event& event, void* self) {
    auto* device = static_cast<Device*>(self);
    if (event.type != SDL_WINDOWEVENT) return;
    SDL_Window* window = device->Window();
    if (!window || event.window.windowID != SDL_GetWindowID(window)) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        device->FocusChanged(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        device->FocusChanged(true);
        break;
    default:
        break;
    }
}

void Device::FocusChanged(bool focused) {
    if (!focused) {
        if (!pp_.Windowed) lost_ = true, notReset_ = false;
    } else if (lost_) {
        lost_ = false;
        notReset_ = true;
    }
}

HRESULT Device::TestCooperativeLevel() {
    if (lost_) return D3DERR_DEVICELOST;
    if (notReset_) return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3d) {
    if (!direct3d) return D3DERR_INVALIDCALL;
    parent_->AddRef();
    *direct3d = parent_;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    FillCaps(*caps, type_);
    return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
    if (swapChain != 0 || !mode) return D3DERR_INVALIDCALL;
    if (pp_.Windowed) return parent_->GetAdapterDisplayMode(0, mode);
    *mode = {pp_.BackBufferWidth, pp_.BackBufferHeight,
             pp_.FullScreen_RefreshRateInHz ? pp_.FullScreen_RefreshRateInHz : 60, pp_.BackBufferFormat};
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
    if (!parameters) return D3DERR_INVALIDCALL;
    *parameters = {0, type_, focusWindow_, behaviorFlags_};
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp) {
    if (!pp) return D3DERR_INVALIDCALL;
    HWND window = pp->hDeviceWindow ? pp->hDeviceWindow : focusWindow_;
    if (!CompletePresentParameters(*pp, window)) return D3DERR_INVALIDCALL;
    pp_ = *pp;
    if (recording_) recording_->Release(), recording_ = nullptr;
    ResetState();
    if (gl_) {
        gl_->MakeCurrent(Window());
        FreeBackBuffer();
        InitBackBuffer();
    }
    ApplyPresentation();
    lost_ = notReset_ = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    if (inScene_) return D3DERR_INVALIDCALL;
    if (gl_) FlushDraws();
    if (lost_ || notReset_) return D3DERR_DEVICELOST;
    SDL_Window* window = Window();
    if (!gl_ || !window) return D3D_OK;
    gl_->MakeCurrent(window);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (!pp_.Windowed && w > 0 && h > 0) {
        // Aspect kept: bars at the sides or at the top and bottom.
        const double sx = double(w) / pp_.BackBufferWidth, sy = double(h) / pp_.BackBufferHeight;
        const double s = std::min(sx, sy);
        const int pw = int(std::lround(pp_.BackBufferWidth * s)),
                  ph = int(std::lround(pp_.BackBufferHeight * s));
        x0 = (w - pw) / 2, y0 = (h - ph) / 2, x1 = x0 + pw, y1 = y0 + ph;
    }
    gl_->BindDrawFramebuffer(0);
    gl_->Enable(GL_SCISSOR_TEST, gl_->gl.scissor, false);
    if (gl_->gl.colorMask != 0xF) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE), gl_->gl.colorMask = 0xF;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, pp_.BackBufferWidth, pp_.BackBufferHeight, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    gl_->Swap(window);
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
    return GetRenderTarget(0, surface);
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0) return D3DERR_NOTFOUND;
    *surface = new Surface({pp_.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                            D3DMULTISAMPLE_NONE, 0, pp_.BackBufferWidth, pp_.BackBufferHeight},
                           nullptr, 0);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (!pp_.EnableAutoDepthStencil) return D3DERR_NOTFOUND;
    *surface =
        new Surface({pp_.AutoDepthStencilFormat, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                     D3DMULTISAMPLE_NONE, 0, pp_.BackBufferWidth, pp_.BackBufferHeight},
                    nullptr, 0);
    return D3D_OK;
}

// Vertex processing is always done by the shaders; the switch is kept so
// that it reads back as set.
HRESULT Device::SetSoftwareVertexProcessing(BOOL software) {
    softwareVp_ = software ? TRUE : FALSE;
    return D3D_OK;
}

// --- resources ---------------------------------------------------------------------

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS9 caps;
    FillCaps(caps, type_);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        TexelBytes(format) == 0 || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (gl_) gl_->MakeCurrent(Window());
    *texture = new Texture(gl_, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE*) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // A zero-length buffer is accepted: it locks, and drawing nothing from it succeeds.
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if (gl_) gl_->MakeCurrent(Window());
    *buffer = new VertexBuffer(gl_, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if ((format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (gl_) gl_->MakeCurrent(Window());
    *buffer = new IndexBuffer(gl_, length, usage, format, pool);
    return D3D_OK;
}

// --- scene ---------------------------------------------------------------------------

HRESULT Device::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    log_.clear();
    stats_ = D3D9SceneStats{};
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    if (gl_) {
        FlushDraws();
        glFlush();
    }
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
    if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || (count && !rects))
        return D3DERR_INVALIDCALL;
    const D3DFORMAT depthFormat = pp_.AutoDepthStencilFormat;
    const bool hasStencil =
        pp_.EnableAutoDepthStencil &&
        (depthFormat == D3DFMT_D24S8 || depthFormat == D3DFMT_D15S1 || depthFormat == D3DFMT_D24X4S4);
    if (((flags & D3DCLEAR_ZBUFFER) && !pp_.EnableAutoDepthStencil) ||
        ((flags & D3DCLEAR_STENCIL) && !hasStencil))
        return D3DERR_INVALIDCALL;
    if (!gl_) return D3D_OK;
    gl_->MakeCurrent(Window());
    FlushDraws();
    gl_->BindDrawFramebuffer(fbo_);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        if (gl_->gl.colorMask != 0xF)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE), gl_->gl.colorMask = 0xF;
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        if (!gl_->gl.depthMask) glDepthMask(GL_TRUE), gl_->gl.depthMask = GL_TRUE;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Clearing covers the viewport, or the given rectangles within it.
    const D3DVIEWPORT9& vp = state_.viewport;
    const LONG H = static_cast<LONG>(pp_.BackBufferHeight);
    gl_->Enable(GL_SCISSOR_TEST, gl_->gl.scissor, true);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, vp.X), y1 = std::max<LONG>(y1, vp.Y);
        x2 = std::min<LONG>(x2, vp.X + vp.Width), y2 = std::min<LONG>(y2, vp.Y + vp.Height);
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, H - y2, x2 - x1, y2 - y1);
        glClear(bits);
    };
    if (count == 0) clearRect(vp.X, vp.Y, vp.X + vp.Width, vp.Y + vp.Height);
    for (DWORD i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    gl_->Enable(GL_SCISSOR_TEST, gl_->gl.scissor, false);
    return D3D_OK;
}

// --- fixed-function state --------------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix) return D3DERR_INVALIDCALL;
    if (slot < 0) return D3D_OK; // world matrices beyond the first are not used without vertex blending
    if (recording_) {
        recording_->values.transforms[slot] = *matrix;
        recording_->mask.transforms.set(slot);
        return D3D_OK;
    }
    if (slot != 0 && gl_) FlushDraws(); // merged draws differ in their world matrices only
    state_.transforms[slot] = *matrix;
    ++transformGen_;
    if (slot == 1) ++lightGen_; // lights are uploaded in view space
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix) return D3DERR_INVALIDCALL;
    *matrix = slot < 0 ? IdentityMatrix() : state_.transforms[slot];
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    const int slot = TransformSlot(type);
    if (!matrix) return D3DERR_INVALIDCALL;
    if (slot < 0) return D3D_OK;
    const D3DMATRIX product = MultiplyMatrices(*matrix, state_.transforms[slot]);
    return SetTransform(type, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* vp) {
    if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > pp_.BackBufferWidth ||
        vp->Y + vp->Height > pp_.BackBufferHeight || vp->MinZ < 0.0f || vp->MaxZ > 1.0f)
        return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.viewport = *vp;
        recording_->mask.viewport = true;
        return D3D_OK;
    }
    if (gl_) FlushDraws();
    state_.viewport = *vp;
    ++miscGen_;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.material = *material;
        recording_->mask.material = true;
        return D3D_OK;
    }
    state_.material = *material;
    ++materialGen_;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (light->Type != D3DLIGHT_DIRECTIONAL && (light->Range < 0.0f)) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.lights[index].light = *light;
        recording_->mask.lights[index] = true;
        return D3D_OK;
    }
    if (gl_) FlushDraws();
    state_.lights[index].light = *light;
    ++lightGen_;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
    auto found = state_.lights.find(index);
    if (!light || found == state_.lights.end()) return D3DERR_INVALIDCALL;
    *light = found->second.light;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable) {
    StateMirror& target = recording_ ? recording_->values : state_;
    if (!recording_ && gl_) FlushDraws();
    auto found = target.lights.find(index);
    if (found == target.lights.end()) {
        // Enabling a light never set makes the default one.
        found = target.lights.emplace(index, LightSlot{DefaultLight(), false}).first;
    }
    found->second.enabled = enable != FALSE;
    if (recording_)
        recording_->mask.lightEnables[index] = true;
    else
        ++lightGen_;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
    auto found = state_.lights.find(index);
    if (!enable || found == state_.lights.end()) return D3DERR_INVALIDCALL;
    *enable = found->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state < 0 || state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.renderStates[state] = value;
        recording_->mask.renderStates.set(state);
        return D3D_OK;
    }
    if (state_.renderStates[state] != value) {
        if (gl_) FlushDraws();
        state_.renderStates[state] = value;
        if (state == D3DRS_AMBIENT)
            ++lightGen_;
        else
            ++miscGen_;
    }
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state < 0 || state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = state_.renderStates[state];
    return D3D_OK;
}

// --- state blocks ---------------------------------------------------------------------

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
    if (!block || type < D3DSBT_ALL || type > D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
    auto* b = new StateBlock(this);
    b->mask.SetAll();
    // The pixel and vertex kinds are kept whole as well: a superset that
    // restores what the caller had.
    for (auto& [index, slot] : state_.lights) {
        (void)slot;
        b->mask.lights[index] = true;
        b->mask.lightEnables[index] = true;
    }
    b->Capture();
    *block = b;
    return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = new StateBlock(this);
    // The block's values start as the device's: a state it does not record
    // is never applied, and a recorded one is overwritten by the recording.
    StateMirror& v = recording_->values;
    v.renderStates = state_.renderStates;
    v.stageStates = state_.stageStates;
    v.samplerStates = state_.samplerStates;
    v.transforms = state_.transforms;
    v.material = state_.material;
    v.viewport = state_.viewport;
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block) {
    if (!block || !recording_) return D3DERR_INVALIDCALL;
    *block = recording_;
    recording_ = nullptr;
    return D3D_OK;
}

void Device::ApplyState(const StateMirror& v, const StateMask& m) {
    for (int i = 0; i < D3DRS_COUNT; ++i)
        if (m.renderStates[i]) SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), v.renderStates[i]);
    for (int s = 0; s < kStages; ++s) {
        for (int i = 0; i < D3DTSS_COUNT; ++i)
            if (m.stageStates[s][i])
                SetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(i), v.stageStates[s][i]);
        for (int i = 0; i < D3DSAMP_COUNT; ++i)
            if (m.samplerStates[s][i])
                SetSamplerState(s, static_cast<D3DSAMPLERSTATETYPE>(i), v.samplerStates[s][i]);
        if (m.textures[s]) SetTexture(s, v.textures[s]);
    }
    static const D3DTRANSFORMSTATETYPE types[3] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
    for (size_t i = 0; i < v.transforms.size(); ++i)
        if (m.transforms[i])
            SetTransform(i < 3 ? types[i] : static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + (i - 3)),
                         &v.transforms[i]);
    if (m.material) SetMaterial(&v.material);
    if (m.viewport) SetViewport(&v.viewport);
    if (m.fvf) SetFVF(v.fvf);
    if (m.stream0) SetStreamSource(0, v.stream0.buffer, v.stream0.offset, v.stream0.stride);
    if (m.indices) SetIndices(v.indices);
    for (auto& [index, recorded] : m.lights) {
        (void)recorded;
        auto found = v.lights.find(index);
        if (found != v.lights.end()) SetLight(index, &found->second.light);
    }
    for (auto& [index, recorded] : m.lightEnables) {
        (void)recorded;
        auto found = v.lights.find(index);
        if (found != v.lights.end()) LightEnable(index, found->second.enabled);
    }
}

// --- textures and samplers ------------------------------------------------------------

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= kStages) return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage];
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    if (recording_) {
        Assign(recording_->values.textures[stage], texture);
        recording_->mask.textures.set(stage);
        return D3D_OK;
    }
    if (state_.textures[stage] != texture && gl_) FlushDraws();
    Assign(state_.textures[stage], texture);
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kStages || type < 0 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    *value = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kStages || type < 0 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.stageStates[stage][type] = value;
        recording_->mask.stageStates[stage].set(type);
        return D3D_OK;
    }
    if (state_.stageStates[stage][type] != value) {
        if (gl_) FlushDraws();
        state_.stageStates[stage][type] = value;
        ++miscGen_;
    }
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kSamplers || type < 0 || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    *value = state_.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kSamplers || type < 0 || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (recording_) {
        recording_->values.samplerStates[sampler][type] = value;
        recording_->mask.samplerStates[sampler].set(type);
        return D3D_OK;
    }
    if (state_.samplerStates[sampler][type] != value && gl_) FlushDraws();
    state_.samplerStates[sampler][type] = value;
    return D3D_OK;
}

// --- streams --------------------------------------------------------------------------------

HRESULT Device::SetFVF(DWORD fvf) {
    if (recording_) {
        recording_->values.fvf = fvf;
        recording_->mask.fvf = true;
        return D3D_OK;
    }
    state_.fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset, UINT stride) {
    if (stream != 0) return D3DERR_INVALIDCALL; // one stream: the fixed-function formats need no more
    StreamSource& target = recording_ ? recording_->values.stream0 : state_.stream0;
    Assign(target.buffer, data);
    target.offset = offset;
    target.stride = stride;
    if (recording_) recording_->mask.stream0 = true;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** data, UINT* offset, UINT* stride) {
    if (stream != 0 || !data || !offset || !stride) return D3DERR_INVALIDCALL;
    *data = state_.stream0.buffer;
    if (*data) (*data)->AddRef();
    *offset = state_.stream0.offset;
    *stride = state_.stream0.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
    if (recording_) {
        Assign(recording_->values.indices, indices);
        recording_->mask.indices = true;
        return D3D_OK;
    }
    Assign(state_.indices, indices);
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indices) {
    if (!indices) return D3DERR_INVALIDCALL;
    *indices = state_.indices;
    if (*indices) (*indices)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}
HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}
HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    return D3D_OK;
}

} // namespace d3d9

#pragma once
// The Direct3D 9 device: the state mirror, scenes, presentation, device loss
// and draws, on OpenGL or on the null backend.
#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/d3d9/ffp_shader.h"
#include "platform/d3d9/resources.h"
#include "platform/d3d9/state_mirror.h"
#include "platform/d3d9_testing.h"

namespace d3d9 {

class GlContext;
class StateBlock;

// Where each part of a vertex lies for a flexible vertex format.
struct FvfLayout {
    bool valid = false, rhw = false;
    UINT positionSize = 3;
    int normal = -1, pointSize = -1, diffuse = -1, specular = -1;
    int texCount = 0;
    int tex[8] = {}, texSize[8] = {};
    UINT size = 0;
};
FvfLayout LayoutOf(DWORD fvf);
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives);

// One draw with everything it needs, so that it can wait to be merged with
// the next ones: the program key, the buffers, layout and range, the world
// matrix and material.
struct DrawCall {
    FfpKey key;
    D3DPRIMITIVETYPE type;
    UINT primitives, vertices;
    GLuint vertexBuffer;
    UINT streamOffset, stride;
    UINT first; // first vertex, or first index when indexed
    bool indexed;
    GLuint indexBuffer;
    GLenum indexType;
    UINT indexSize;
    INT baseVertex;
    D3DMATRIX world;
    D3DMATERIAL9 material;
    DWORD fvf;
};

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    Device(IDirect3D9* parent, HWND focusWindow, DWORD behaviorFlags, D3DDEVTYPE type,
           const D3DPRESENT_PARAMETERS& pp, GlContext* gl);

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override { return 256u << 20; }
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetSoftwareVertexProcessing(BOOL software) override;
    BOOL GetSoftwareVertexProcessing() override { return softwareVp_; }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;

    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data,
                            UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** data, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;

    // Test hooks.
    bool IsNull() const { return gl_ == nullptr; }
    void ForceLoss() {
        lost_ = true;
        notReset_ = false;
    }
    void FocusChanged(bool focused);
    const std::vector<D3D9DrawRecord>& DrawLog() const { return log_; }
    void RecordDraws(bool record) { recordDraws_ = record; }
    const D3D9SceneStats& SceneStats() const { return stats_; }
    bool ReadBack(std::vector<uint32_t>& pixels, UINT& width, UINT& height);

    // Used by state blocks: the live state, and setting it through the
    // ordinary setters (so GL work stays lazy).
    StateMirror& Mirror() { return state_; }
    void ApplyState(const StateMirror& values, const StateMask& mask);

private:
    ~Device() override;
    void InitBackBuffer();
    void FreeBackBuffer();
    void ApplyPresentation();
    void ResetState();
    void ReleaseBindings(StateMirror& s);
    SDL_Window* Window() const;
    static void OnSdlEvent(const SDL_Event& event, void* self);

    HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitives, UINT first, bool indexed, INT baseVertex,
                 UINT minIndex, UINT numVertices, const void* upVertices, UINT upStride,
                 const void* upIndices, D3DFORMAT upIndexFormat);
    FfpKey BuildKey(const FvfLayout& layout, bool points) const;
    void Submit(const DrawCall& call, const FvfLayout& layout);
    void ApplyFixedState();
    void ApplySamplers(const FfpKey& key);
    void UploadUniforms(FfpProgram& program, const DrawCall& call);
    void BindLayout(GLuint buffer, const FvfLayout& layout, DWORD fvf, UINT stride, UINT offset);
    // Merged draws: consecutive draws with the same program, buffers, layout
    // and states wait here and go to GL as one multi-draw, in their order, as
    // soon as anything else would change what they draw.
    bool Mergeable(const DrawCall& call) const;
    void AddToBatch(const DrawCall& call, const FvfLayout& layout);
    void FlushDraws();
    void SubmitBatch();
    static void FlushDrawsOf(void* device) { static_cast<Device*>(device)->FlushDraws(); }

    IDirect3D9* parent_;
    HWND focusWindow_;
    DWORD behaviorFlags_;
    D3DDEVTYPE type_;
    D3DPRESENT_PARAMETERS pp_;
    GlContext* gl_;
    StateMirror state_;
    StateBlock* recording_ = nullptr;
    bool inScene_ = false, lost_ = false, notReset_ = false;
    BOOL softwareVp_ = FALSE;
    std::vector<D3D9DrawRecord> log_;
    bool recordDraws_ = false;
    D3D9SceneStats stats_;
    std::vector<DrawCall> batch_;
    FvfLayout batchLayout_;
    std::vector<float> drawData_;
    std::vector<GLuint> batchCommands_;

    // GL objects of the back buffer and the stage samplers.
    GLuint fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint samplers_[kStages] = {};
    std::array<std::array<DWORD, D3DSAMP_COUNT>, kStages> samplerApplied_{};
    bool samplerValid_[kStages] = {};
    // Change counters, so that programs skip uniforms they already have.
    uint64_t serial_;
    uint64_t transformGen_ = 1, materialGen_ = 1, lightGen_ = 1, miscGen_ = 1;
};

} // namespace d3d9

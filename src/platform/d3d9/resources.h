#pragma once
// Textures, surfaces, vertex and index buffers. Each keeps its contents in
// memory (so Lock works on both backends) and, with OpenGL, a GL object
// refreshed on Unlock. They hold the shared context, never a device.
#include <epoxy/gl.h>

#include <atomic>
#include <vector>

#include "platform/d3d9.h"

namespace d3d9 {

class GlContext;

// Reference counting shared by every object handed to the game.
template <class Interface> class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ~RefCounted() override = default;

private:
    std::atomic<ULONG> refs_{1};
};

// Bytes per texel of the texture formats the device accepts; 0 for others.
UINT TexelBytes(D3DFORMAT format);
// One texel as 0xAARRGGBB (alpha 0xFF where the format has none).
DWORD TexelToArgb(D3DFORMAT format, const BYTE* texel);
// The texel of `format` that TexelToArgb turns back into argb: exact for every
// value TexelToArgb gives (the X bits of X formats read back as ones).
void ArgbToTexel(D3DFORMAT format, DWORD argb, BYTE* texel);

class Texture final : public RefCounted<IDirect3DTexture9> {
public:
    Texture(GlContext* gl, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    GLuint GlName() const { return name_; }
    // A Texture when the object is one of ours, else null.
    static Texture* From(IDirect3DBaseTexture9* texture);

private:
    ~Texture() override;
    void Upload(UINT level);
    void ReadBack(UINT level);
    // A level's texels live in GL once uploaded; `bits` holds them only while
    // the level is locked (or always, when there is no GL to hold them).
    struct Level {
        UINT width, height;
        std::vector<BYTE> bits;
        bool locked = false;
        bool blank = true; // never written: reads as zeros without asking GL
    };
    GlContext* gl_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<Level> levels_;
    GLuint name_ = 0;
};

// A level of a texture, or the back buffer / depth buffer of a device (whose
// pixels cannot be locked).
class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    Surface(const D3DSURFACE_DESC& desc, IDirect3DTexture9* container, UINT level);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    ~Surface() override;
    D3DSURFACE_DESC desc_;
    IDirect3DTexture9* container_;
    UINT level_;
};

// Vertex and index buffers share their storage and locking.
class BufferStore {
public:
    // A store with sharedAlign > 0 lives in one of the context's shared GL
    // buffers when it fits, at a multiple of sharedAlign.
    BufferStore(GlContext* gl, UINT length, UINT sharedAlign = 0);
    ~BufferStore();
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Length() const { return static_cast<UINT>(bytes_.size()); }
    const BYTE* Bytes() const { return bytes_.data(); }
    GLuint GlName() const { return name_; }
    UINT GlOffset() const { return glOffset_; } // where the contents start in the GL buffer

private:
    GlContext* gl_;
    std::vector<BYTE> bytes_;
    GLuint name_ = 0;
    UINT glOffset_ = 0;
    bool shared_ = false;
    bool locked_ = false;
    bool whole_ = false;
    bool uploaded_ = false;
    UINT lockOffset_ = 0, lockSize_ = 0;
    BYTE empty_[16] = {}; // what a lock of a zero-length buffer points at
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(GlContext* gl, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    static VertexBuffer* From(IDirect3DVertexBuffer9* buffer);
    BufferStore store;

private:
    ~VertexBuffer() override = default;
    DWORD usage_, fvf_;
    D3DPOOL pool_;
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(GlContext* gl, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return store.Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return format_; }
    static IndexBuffer* From(IDirect3DIndexBuffer9* buffer);
    BufferStore store;

private:
    ~IndexBuffer() override = default;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
};

} // namespace d3d9

#include "platform/d3d9/resources.h"

#include <algorithm>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl_context.h"

namespace d3d9 {

UINT TexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    default:
        return 0;
    }
}

DWORD TexelToArgb(D3DFORMAT format, const BYTE* p) {
    auto wide = [](DWORD v, int bits) -> DWORD {
        // Replicate the high bits into the low ones: 5-bit 31 becomes 255.
        if (bits == 1) return v ? 255 : 0;
        DWORD x = v << (8 - bits);
        return x | (x >> bits);
    };
    // Only the 16-bit formats have a second byte: a one-byte texel at the end
    // of its level has nothing after it.
    const DWORD w16 = TexelBytes(format) == 2 ? DWORD(p[0] | (p[1] << 8)) : 0;
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24);
    case D3DFMT_X8R8G8B8:
        return p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
    case D3DFMT_R5G6B5:
        return 0xFF000000u | (wide((w16 >> 11) & 31, 5) << 16) | (wide((w16 >> 5) & 63, 6) << 8) |
               wide(w16 & 31, 5);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        DWORD a = format == D3DFMT_A1R5G5B5 ? wide(w16 >> 15, 1) : 255;
        return (a << 24) | (wide((w16 >> 10) & 31, 5) << 16) | (wide((w16 >> 5) & 31, 5) << 8) |
               wide(w16 & 31, 5);
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        DWORD a = format == D3DFMT_A4R4G4B4 ? ((w16 >> 12) & 15) * 17 : 255;
        return (a << 24) | ((((w16 >> 8) & 15) * 17) << 16) | ((((w16 >> 4) & 15) * 17) << 8) |
               ((w16 & 15) * 17);
    }
    case D3DFMT_A8L8:
        return (DWORD(p[1]) << 24) | (p[0] << 16) | (p[0] << 8) | p[0];
    case D3DFMT_L8:
        return 0xFF000000u | (p[0] << 16) | (p[0] << 8) | p[0];
    case D3DFMT_A8:
        return DWORD(p[0]) << 24;
    default:
        return 0;
    }
}

void ArgbToTexel(D3DFORMAT format, DWORD argb, BYTE* p) {
    const DWORD a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    auto put16 = [p](DWORD v) {
        p[0] = BYTE(v);
        p[1] = BYTE(v >> 8);
    };
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        p[0] = BYTE(b), p[1] = BYTE(g), p[2] = BYTE(r), p[3] = BYTE(a);
        break;
    case D3DFMT_R5G6B5:
        put16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        put16((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        put16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        break;
    case D3DFMT_A8L8:
        p[0] = BYTE(r), p[1] = BYTE(a);
        break;
    case D3DFMT_L8:
        p[0] = BYTE(r);
        break;
    case D3DFMT_A8:
        p[0] = BYTE(a);
        break;
    default:
        break;
    }
}

// --- textures ------------------------------------------------------------------

Texture::Texture(GlContext* gl, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : gl_(gl), usage_(usage), format_(format), pool_(pool) {
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (levels == 0 || levels > full) levels = full;
    for (UINT i = 0, w = width, h = height; i < levels; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        levels_.push_back({w, h, gl_ ? std::vector<BYTE>() : std::vector<BYTE>(size_t(w) * h * TexelBytes(format))});
    if (!gl_) return;
    glGenTextures(1, &name_);
    gl_->BindTexture(0, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    for (UINT i = 0; i < levels; ++i) {
        const std::vector<DWORD> zeros(size_t(levels_[i].width) * levels_[i].height);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, levels_[i].width, levels_[i].height, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, zeros.data());
    }
}

Texture::~Texture() {
    if (gl_ && name_) {
        gl_->ForgetTexture(name_);
        glDeleteTextures(1, &name_);
    }
}

Texture* Texture::From(IDirect3DBaseTexture9* texture) {
    return dynamic_cast<Texture*>(texture);
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size() || !desc) return D3DERR_INVALIDCALL;
    *desc = {format_,
             D3DRTYPE_SURFACE,
             usage_,
             pool_,
             D3DMULTISAMPLE_NONE,
             0,
             levels_[level].width,
             levels_[level].height};
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    D3DSURFACE_DESC desc;
    if (FAILED(GetLevelDesc(level, &desc))) return D3DERR_INVALIDCALL;
    *surface = new Surface(desc, this, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (level >= levels_.size() || !locked || levels_[level].locked) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    const UINT bpp = TexelBytes(format_);
    UINT x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        x = rect->left;
        y = rect->top;
    }
    if (gl_) ReadBack(level);
    l.locked = true;
    locked->Pitch = static_cast<INT>(l.width * bpp);
    locked->pBits = l.bits.data() + (size_t(y) * l.width + x) * bpp;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    levels_[level].locked = false;
    levels_[level].blank = false;
    Upload(level);
    return D3D_OK;
}

// A lock sees the level as it stands in GL; a level nobody has written is zeros.
void Texture::ReadBack(UINT level) {
    Level& l = levels_[level];
    const UINT bpp = TexelBytes(format_);
    l.bits.assign(size_t(l.width) * l.height * bpp, 0);
    if (l.blank) return;
    std::vector<DWORD> argb(size_t(l.width) * l.height);
    gl_->BindTexture(0, name_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    for (size_t i = 0; i < argb.size(); ++i)
        ArgbToTexel(format_, argb[i], &l.bits[i * bpp]);
}

// Hands the locked texels to GL and lets go of them: GL keeps the only copy,
// so a picture is held once, not twice, for as long as it lives.
void Texture::Upload(UINT level) {
    if (!gl_) return;
    gl_->FlushDraws(); // merged draws still waiting read the old texels
    Level& l = levels_[level];
    const UINT bpp = TexelBytes(format_);
    std::vector<DWORD> argb(size_t(l.width) * l.height);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = TexelToArgb(format_, &l.bits[i * bpp]);
    gl_->BindTexture(0, name_);
    // 0xAARRGGBB words in little-endian memory are the bytes B, G, R, A.
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, l.width, l.height, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    std::vector<BYTE>().swap(l.bits);
}

// --- surfaces --------------------------------------------------------------------

Surface::Surface(const D3DSURFACE_DESC& desc, IDirect3DTexture9* container, UINT level)
    : desc_(desc), container_(container), level_(level) {
    if (container_) container_->AddRef();
}

Surface::~Surface() {
    if (container_) container_->Release();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // The back buffer is made without D3DPRESENTFLAG_LOCKABLE_BACKBUFFER.
    if (!container_) return D3DERR_INVALIDCALL;
    return container_->LockRect(level_, locked, rect, flags);
}

HRESULT Surface::UnlockRect() {
    return container_ ? container_->UnlockRect(level_) : D3DERR_INVALIDCALL;
}

// --- buffers -----------------------------------------------------------------------

BufferStore::BufferStore(GlContext* gl, UINT length, UINT sharedAlign) : gl_(gl), bytes_(length) {
    if (!gl_) return;
    shared_ = sharedAlign > 0 && gl_->AllocateShared(length, sharedAlign, name_, glOffset_);
    if (!shared_) glGenBuffers(1, &name_);
}

BufferStore::~BufferStore() {
    if (gl_ && shared_) {
        gl_->FlushDraws(); // waiting draws may still read this range
        gl_->FreeShared(name_, glOffset_, Length());
    } else if (gl_ && name_) {
        gl_->ForgetBuffer(name_);
        glDeleteBuffers(1, &name_);
    }
}

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data || locked_) return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT length = Length();
    if (offset > length || (size && size > length - offset)) return D3DERR_INVALIDCALL;
    if (size == 0) size = length - offset;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    whole_ = (flags & D3DLOCK_DISCARD) || (offset == 0 && size == length);
    *data = length ? static_cast<void*>(bytes_.data() + offset) : static_cast<void*>(empty_);
    return D3D_OK;
}

HRESULT BufferStore::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    if (!gl_ || bytes_.empty()) return D3D_OK;
    gl_->FlushDraws(); // merged draws still waiting read the old contents
    // The element buffer binding belongs to the vertex array, so every buffer
    // is refreshed through the array-buffer target.
    gl_->BindArrayBuffer(name_);
    if (shared_) {
        // The shared buffer keeps its store: only this range is written.
        const UINT from = whole_ || !uploaded_ ? 0 : lockOffset_;
        const UINT size = whole_ || !uploaded_ ? Length() : lockSize_;
        glBufferSubData(GL_ARRAY_BUFFER, glOffset_ + from, size, bytes_.data() + from);
        uploaded_ = true;
    } else if (whole_ || !uploaded_) {
        // A fresh store each time: the GPU may still read the previous contents.
        glBufferData(GL_ARRAY_BUFFER, bytes_.size(), bytes_.data(), GL_DYNAMIC_DRAW);
        uploaded_ = true;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
    }
    return D3D_OK;
}

namespace {
// Managed buffers that are not dynamic are written once and drawn often (the
// meshes): they share GL buffers.
bool Shares(DWORD usage, D3DPOOL pool) {
    return pool == D3DPOOL_MANAGED && !(usage & D3DUSAGE_DYNAMIC);
}
} // namespace

// Vertices start at a whole vertex of their format, so a draw finds them by
// its base vertex alone.
VertexBuffer::VertexBuffer(GlContext* gl, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : store(gl, length, Shares(usage, pool) ? std::max<UINT>(LayoutOf(fvf).size, 4) : 0), usage_(usage),
      fvf_(fvf), pool_(pool) {}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, store.Length(), fvf_};
    return D3D_OK;
}

VertexBuffer* VertexBuffer::From(IDirect3DVertexBuffer9* buffer) {
    return dynamic_cast<VertexBuffer*>(buffer);
}

IndexBuffer::IndexBuffer(GlContext* gl, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : store(gl, length, Shares(usage, pool) ? 4 : 0), usage_(usage), format_(format), pool_(pool) {}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, store.Length()};
    return D3D_OK;
}

IndexBuffer* IndexBuffer::From(IDirect3DIndexBuffer9* buffer) {
    return dynamic_cast<IndexBuffer*>(buffer);
}

} // namespace d3d9

// A PNG or JPEG picture the way the 2D renderer loads its textures: sides
// padded to powers of two with the picture unscaled in the top-left corner,
// opaque black keyed out, a full mip chain; every level is then read back.
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "platform/d3dx9.h"

namespace {
constexpr D3DCOLOR OPAQUE_BLACK = 0xFF000000;

void ReadEveryLevel(IDirect3DTexture9* texture) {
    volatile DWORD sum = 0;
    for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->GetLevelDesc(level, &desc)) ||
            FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
            continue;
        const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
        for (UINT y = 0; y < desc.Height; ++y) {
            const auto* row = reinterpret_cast<const DWORD*>(bytes + static_cast<size_t>(y) * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
                sum = sum + row[x];
        }
        texture->UnlockRect(level);
    }
}
} // namespace

int FuzzTexture(const uint8_t* data, size_t size) {
    FuzzGameFolder folder;
    folder.Write("graphics/picture.png", data, size);
    IDirect3DDevice9* device = FuzzNullDevice();
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    if (SUCCEEDED(D3DXCreateTextureFromFileExA(device, "graphics\\picture.png", 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, OPAQUE_BLACK,
                                               &info, nullptr, &texture)) &&
        texture) {
        FuzzExpect(info.Width > 0 && info.Height > 0, "a picture without pixels was loaded");
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        FuzzExpect(desc.Width >= info.Width && desc.Height >= info.Height,
                   "the texture is smaller than its picture");
        ReadEveryLevel(texture);
        texture->Release();
    }
    return 0;
}

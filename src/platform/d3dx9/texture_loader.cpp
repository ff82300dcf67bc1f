// Textures from files: decode, key, fit into the texture's size, then fill
// every mip level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/d3dx9/file_access.h"
#include "platform/d3dx9/image_decode.h"
#include "platform/win32/path_map.h"

namespace {

struct Picture {
    UINT width = 0, height = 0;
    std::vector<DWORD> pixels;
};

UINT NextPowerOfTwo(UINT n) {
    UINT p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

UINT Side(UINT requested, UINT fromFile) {
    if (requested == 0 || requested == D3DX_DEFAULT) return NextPowerOfTwo(fromFile);
    if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fromFile;
    return requested;
}

UINT FullChain(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

DWORD Channel(DWORD pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// The picture unscaled in the top-left corner, transparent black elsewhere
// (cropped when the texture is smaller).
Picture PlaceTopLeft(const DecodedImage& image, UINT width, UINT height) {
    Picture out{width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, 0)};
    const UINT w = std::min(width, image.width), h = std::min(height, image.height);
    for (UINT y = 0; y < h; ++y)
        std::copy_n(&image.pixels[static_cast<size_t>(y) * image.width], w,
                    &out.pixels[static_cast<size_t>(y) * width]);
    return out;
}

// The picture stretched over the whole texture, sampled bilinearly at texel
// centres.
Picture Stretch(const DecodedImage& image, UINT width, UINT height) {
    if (width == image.width && height == image.height) return Picture{width, height, image.pixels};
    Picture out{width, height, std::vector<DWORD>(static_cast<size_t>(width) * height, 0)};
    auto at = [&](UINT x, UINT y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; };
    for (UINT y = 0; y < height; ++y) {
        const float sy = std::clamp((y + 0.5f) * image.height / height - 0.5f, 0.0f, float(image.height - 1));
        const UINT y0 = static_cast<UINT>(sy), y1 = std::min(y0 + 1, image.height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (UINT x = 0; x < width; ++x) {
            const float sx =
                std::clamp((x + 0.5f) * image.width / width - 0.5f, 0.0f, float(image.width - 1));
            const UINT x0 = static_cast<UINT>(sx), x1 = std::min(x0 + 1, image.width - 1);
            const float fx = sx - static_cast<float>(x0);
            DWORD pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float top = Channel(at(x0, y0), shift) * (1 - fx) + Channel(at(x1, y0), shift) * fx;
                const float bottom = Channel(at(x0, y1), shift) * (1 - fx) + Channel(at(x1, y1), shift) * fx;
                const DWORD value = static_cast<DWORD>(std::lround(top * (1 - fy) + bottom * fy));
                pixel |= std::min<DWORD>(value, 255) << shift;
            }
            out.pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return out;
}

// The next mip level: each texel the rounded average of the 2 × 2 block
// above it (a side of 1 stays 1).
Picture HalfSize(const Picture& in) {
    Picture out{std::max(1u, in.width / 2), std::max(1u, in.height / 2), {}};
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (UINT y = 0; y < out.height; ++y) {
        for (UINT x = 0; x < out.width; ++x) {
            const UINT xs[2] = {std::min(2 * x, in.width - 1), std::min(2 * x + 1, in.width - 1)};
            const UINT ys[2] = {std::min(2 * y, in.height - 1), std::min(2 * y + 1, in.height - 1)};
            DWORD pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                DWORD sum = 0;
                for (UINT yy : ys)
                    for (UINT xx : xs)
                        sum += Channel(in.pixels[static_cast<size_t>(yy) * in.width + xx], shift);
                pixel |= ((sum + 2) / 4) << shift;
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] = pixel;
        }
    }
    return out;
}

HRESULT FillLevel(IDirect3DTexture9* texture, UINT level, const Picture& picture) {
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (UINT y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    &picture.pixels[static_cast<size_t>(y) * picture.width], picture.width * sizeof(DWORD));
    return texture->UnlockRect(level);
}

} // namespace

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR srcFile, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD /*mipFilter*/, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* /*palette*/,
                                            LPDIRECT3DTEXTURE9* texture) {
    if (!device || !srcFile || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;

    std::string bytes, error;
    if (!ReadWholeFile(srcFile, bytes)) {
        // A picture that is not there is the caller's to report: the game
        // asks for some it can do without. One that is there and cannot be
        // read is a fault in the game folder.
        std::error_code ignored;
        if (std::filesystem::exists(MapPath(srcFile), ignored))
            std::fprintf(stderr, "D3DXCreateTextureFromFile: cannot read %s\n", MapPath(srcFile).c_str());
        return D3DERR_NOTFOUND;
    }
    DecodedImage image;
    if (!DecodeImage(bytes, image, error)) {
        std::fprintf(stderr, "D3DXCreateTextureFromFile: %s: %s\n", MapPath(srcFile).c_str(), error.c_str());
        return D3DXERR_INVALIDDATA;
    }
    if (srcInfo) {
        *srcInfo = D3DXIMAGE_INFO{
            image.width,      image.height,    1, 1, image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
            D3DRTYPE_TEXTURE, image.fileFormat};
    }

    // The key is compared with the picture's own texels, alpha included.
    if (colorKey != 0)
        for (DWORD& pixel : image.pixels)
            if (pixel == colorKey) pixel = 0;

    const UINT texWidth = Side(width, image.width), texHeight = Side(height, image.height);
    const UINT fullChain = FullChain(texWidth, texHeight);
    UINT levels = fullChain;
    if (mipLevels == D3DX_FROM_FILE)
        levels = 1;
    else if (mipLevels != 0 && mipLevels != D3DX_DEFAULT)
        levels = std::min(mipLevels, fullChain);

    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(texWidth, texHeight, levels, usage, format, pool, &made, nullptr);
    if (FAILED(hr)) return hr;

    const bool unscaled = (filter & 0xFF) == D3DX_FILTER_NONE;
    Picture level = unscaled ? PlaceTopLeft(image, texWidth, texHeight) : Stretch(image, texWidth, texHeight);
    const UINT madeLevels = made->GetLevelCount();
    for (UINT l = 0; l < madeLevels && SUCCEEDED(hr); ++l) {
        if (l > 0) level = HalfSize(level);
        hr = FillLevel(made, l, level);
    }
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *texture = made;
    return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR srcFile,
                                          LPDIRECT3DTEXTURE9* texture) {
    return D3DXCreateTextureFromFileExA(device, srcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, texture);
}

#include "platform/d3dx9/image_decode.h"
#include "platform/d3dx9_test_support.h"
#include "platform/win32_temp_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;
constexpr DWORD kLogoGrey = 0xFF111111;

struct Texel {
    UINT x, y;
    DWORD expect;
};

struct LayoutCase {
    const char* name;
    void (*write)(const std::string& path);
    D3DCOLOR colourKey;
    UINT fileWidth, fileHeight;
    UINT textureWidth, textureHeight;
    int tolerance; // JPEG colours are near, never exact; black stays exact
    std::vector<Texel> texels;
};

// 5 × 3: black, red, green, blue and half-transparent white in the first row;
// half-transparent black in the second (not the key: the alpha differs).
void WriteRgba(const std::string& path) {
    std::vector<DWORD> p(15, kGreen);
    p[0] = kBlack, p[1] = kRed, p[2] = kBlue, p[3] = 0x80FFFFFF, p[4] = 0x00000000;
    p[6] = 0x80000000;
    WriteRgbaPng(path, 5, 3, p);
}

// The two menu logos are keyed on 0xFF111111 instead of black.
void WriteLogo(const std::string& path) {
    WriteRgbaPng(path, 2, 2, {kLogoGrey, kBlack, kRed, kLogoGrey});
}

// 3 × 3 palette picture; entry 1 is half transparent through the tRNS chunk.
void WritePalette(const std::string& path) {
    const std::vector<png_color> palette = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
    const std::vector<png_byte> transparency = {255, 128};
    WriteRawPng(path, 3, 3, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}, {2, 2, 2}, {1, 1, 1}}, palette,
                transparency);
}

// 2 × 2 grey at 16 bits a channel.
void WriteGrey16(const std::string& path) {
    WriteRawPng(path, 2, 2, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x80, 0xFF, 0xFF}, {0x00, 0x00, 0x40, 0x40}});
}

// 2-bit grey expands to full 8-bit levels.
void WriteGrey2(const std::string& path) {
    WriteRawPng(path, 4, 1, PNG_COLOR_TYPE_GRAY, 2, {{0x1B}}); // levels 0, 1, 2, 3
}

// 24 × 16: a black left half and a red right half, block-aligned so the
// black area decodes to exact zeros.
void WriteJpegPicture(const std::string& path) {
    std::vector<DWORD> p(24 * 16);
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 24; ++x)
            p[y * 24 + x] = x < 16 ? 0x000000 : 0xFF0000;
    WriteJpeg(path, 24, 16, p);
}

} // namespace

TEST(D3DXTexture, FileIsPaddedToPowersOfTwoAndKeyed) {
    const LayoutCase cases[] = {
        {"RGBA PNG keyed on black",
         WriteRgba,
         kBlack,
         5,
         3,
         8,
         4,
         0,
         {{0, 0, 0x00000000},
          {1, 0, kRed},
          {2, 0, kBlue},
          {3, 0, 0x80FFFFFF},
          {4, 0, 0x00000000},
          {0, 1, kGreen},
          {1, 1, 0x80000000},
          {5, 0, 0},
          {7, 2, 0},
          {0, 3, 0}}},
        {"logo keyed on 0x111111 keeps black",
         WriteLogo,
         kLogoGrey,
         2,
         2,
         2,
         2,
         0,
         {{0, 0, 0}, {1, 0, kBlack}, {0, 1, kRed}, {1, 1, 0}}},
        {"no key keeps black", WriteLogo, 0, 2, 2, 2, 2, 0, {{0, 0, kLogoGrey}, {1, 0, kBlack}}},
        {"palette with transparency",
         WritePalette,
         kBlack,
         3,
         3,
         4,
         4,
         0,
         {{0, 0, 0}, {1, 0, 0x80FF0000}, {2, 0, kBlue}, {3, 0, 0}, {0, 3, 0}}},
        {"16-bit grey",
         WriteGrey16,
         0,
         2,
         2,
         2,
         2,
         0,
         {{0, 0, 0xFF808080}, {1, 0, 0xFFFFFFFF}, {0, 1, 0xFF000000}}},
        {"2-bit grey",
         WriteGrey2,
         0,
         4,
         1,
         4,
         1,
         0,
         {{0, 0, 0xFF000000}, {1, 0, 0xFF555555}, {2, 0, 0xFFAAAAAA}, {3, 0, 0xFFFFFFFF}}},
        {"JPEG keyed on black",
         WriteJpegPicture,
         kBlack,
         24,
         16,
         32,
         16,
         3,
         {{0, 0, 0}, {12, 15, 0}, {20, 8, kRed}, {23, 0, kRed}, {24, 0, 0}, {31, 15, 0}}},
    };
    Win32TempDir dir;
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    ASSERT_NE(nullptr, device.get());
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.write((dir.root() / "picture").string());
        D3DXIMAGE_INFO info{};
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(device.get(), "picture", 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                       D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                                       c.colourKey, &info, nullptr, &texture));
        EXPECT_EQ(c.fileWidth, info.Width);
        EXPECT_EQ(c.fileHeight, info.Height);
        UINT w = 0, h = 0;
        const std::vector<DWORD> texels = ReadTexels(texture, 0, w, h);
        EXPECT_EQ(c.textureWidth, w);
        EXPECT_EQ(c.textureHeight, h);
        for (const Texel& t : c.texels) {
            const DWORD actual = texels[t.y * w + t.x];
            EXPECT_TRUE(ColourNear(t.expect, actual, t.expect == 0 ? 0 : c.tolerance))
                << "texel (" << t.x << ", " << t.y << ") is " << std::hex << actual << ", expected "
                << t.expect;
        }
        texture->Release();
    }
}

TEST(D3DXTexture, DefaultLoaderStretchesOverTheWholeTextureWithMipLevels) {
    Win32TempDir dir;
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    WriteRgbaPng((dir.root() / "strip.png").string(), 3, 1, {kRed, kGreen, kBlue});
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileA(device.get(), "strip.png", &texture));
    EXPECT_EQ(3u, texture->GetLevelCount()); // 4 × 1, 2 × 1, 1 × 1
    UINT w = 0, h = 0;
    const std::vector<DWORD> top = ReadTexels(texture, 0, w, h);
    ASSERT_EQ(4u, w);
    EXPECT_EQ(kRed, top[0]); // the picture reaches both edges
    EXPECT_EQ(kBlue, top[3]);
    EXPECT_TRUE(ColourNear(0xFF609F00, top[1], 1)); // 5/8 of the way from red to green
    const std::vector<DWORD> half = ReadTexels(texture, 1, w, h);
    ASSERT_EQ(2u, w);
    EXPECT_TRUE(ColourNear(0xFFB04F00, half[0], 1)); // the rounded average of the two texels above
    texture->Release();
}

TEST(D3DXTexture, FailuresGiveNegativeResults) {
    Win32TempDir dir;
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    dir.Write("garbage.png", "not a picture at all");
    WriteRgba((dir.root() / "whole.png").string());
    {
        std::ifstream in(dir.root() / "whole.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        dir.Write("truncated.png", bytes.substr(0, bytes.size() / 2));
        dir.Write("truncated.jpg", "\xFF\xD8\xFF\xE0");
    }
    dir.Write("pictures/garbage.png", "not a picture either");
    struct Case {
        const char* name;
        IDirect3DDevice9* device;
        const char* file;
        HRESULT expect;
        const char* report; // what standard error gets; "" = nothing
    };
    const Case cases[] = {
        // Missing pictures are the caller's to report (some are optional).
        {"missing file", device.get(), "missing.png", D3DERR_NOTFOUND, ""},
        {"missing folder", device.get(), "fsdata\\logo_a.png", D3DERR_NOTFOUND, ""},
        {"not a picture", device.get(), "garbage.png", D3DXERR_INVALIDDATA, "garbage.png"},
        {"truncated PNG", device.get(), "truncated.png", D3DXERR_INVALIDDATA, "truncated.png"},
        {"truncated JPEG", device.get(), "truncated.jpg", D3DXERR_INVALIDDATA, "truncated.jpg"},
        {"a folder", device.get(), ".", D3DERR_NOTFOUND, "cannot read ."},
        // Named as the player's system names it, not as the game wrote it.
        {"not a picture, named the game's way", device.get(), "pictures\\garbage.png", D3DXERR_INVALIDDATA,
         "D3DXCreateTextureFromFile: pictures/garbage.png: "},
        {"no device", nullptr, "whole.png", D3DERR_INVALIDCALL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expect, D3DXCreateTextureFromFileA(c.device, c.file, &texture));
        const std::string report = testing::internal::GetCapturedStderr();
        if (*c.report) {
            EXPECT_NE(std::string::npos, report.find(c.report)) << report;
            EXPECT_EQ(1, std::count(report.begin(), report.end(), '\n')) << "one line: " << report;
        } else {
            EXPECT_EQ("", report);
        }
        if (c.device) {
            EXPECT_EQ(nullptr, texture);
        }
    }
}

TEST(D3DXTexture, EveryTruncationIsRefusedCleanly) {
    Win32TempDir dir;
    WriteRgba((dir.root() / "picture.png").string());
    WriteJpegPicture((dir.root() / "picture.jpg").string());
    for (const char* name : {"picture.png", "picture.jpg"}) {
        SCOPED_TRACE(name);
        std::ifstream in(dir.root() / name, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeImage(whole, image, error)) << error;
        // The last bytes of either format are an end marker that decoding does not need.
        for (size_t length = 0; length + 12 < whole.size(); ++length)
            EXPECT_FALSE(DecodeImage(whole.substr(0, length), image, error))
                << "cut after " << length << " bytes";
    }
}

TEST(D3DXTexture, WindowsPathsAreMapped) {
    Win32TempDir dir;
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    dir.MakeDir("Graphics/Textures");
    WriteRgba((dir.root() / "Graphics/Textures/Font.png").string());
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileA(device.get(), "graphics\\textures\\font.png", &texture));
    texture->Release();
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileA(device.get(), "graphics//textures//font.png", &texture));
    texture->Release();
}

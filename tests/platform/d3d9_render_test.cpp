// Render-and-read-back conformance of the OpenGL device: lighting, texture
// stages, alpha test, blending, point sprites, culling and pixel centres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "d3d9_fixture.h"

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LitVertex {
    float x, y, z, nx, ny, nz;
};

struct PointVertex {
    float x, y, z, size;
    D3DCOLOR color;
};

struct D3D9Render : D3D9Fixture {
    void SetUp() override {
        if (!Create(D3D9_BACKEND_GL)) GTEST_SKIP() << "no OpenGL context here";
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override {
        if (device) SaveOnFailure(::testing::UnitTest::GetInstance()->current_test_info()->name());
        D3D9Fixture::TearDown();
    }

    void Clear(D3DCOLOR color) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    }

    // A rectangle in back-buffer pixels, given the way the game gives them:
    // pixel edges minus half a pixel.
    void ScreenRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
        const ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, color, 0, 0},
                                   {x1 - 0.5f, y0 - 0.5f, z, 1, color, 1, 0},
                                   {x0 - 0.5f, y1 - 0.5f, z, 1, color, 0, 1},
                                   {x1 - 0.5f, y1 - 0.5f, z, 1, color, 1, 1}};
        device->SetFVF(kScreenFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
    }
    void FullScreen(D3DCOLOR color, float z = 0.5f) {
        ScreenRect(0, 0, float(width), float(height), color, z);
    }

    IDirect3DTexture9* SolidTexture(D3DFORMAT format, const std::vector<uint32_t>& texels, UINT size) {
        IDirect3DTexture9* tex = nullptr;
        EXPECT_EQ(device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        tex->LockRect(0, &lr, nullptr, 0);
        const UINT bytes = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * bytes, &texels[y * size + x],
                            bytes);
        tex->UnlockRect(0);
        return tex;
    }

    // The eye looks down +z from the origin; x and y in -10..10 fill the
    // screen, and depth is z / 100.
    void OrthoCamera() {
        D3DMATRIX proj = Identity();
        proj._11 = proj._22 = 0.1f;
        proj._33 = 0.01f;
        D3DMATRIX id = Identity();
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetTransform(D3DTS_VIEW, &id);
        device->SetTransform(D3DTS_WORLD, &id);
    }
};

uint32_t Rgb(double r, double g, double b) {
    auto c = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

TEST_F(D3D9Render, ClearAndScreenPixelCentres) {
    Clear(0xFF102030);
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0x102030, 0));
    // Pixels 10..19 across, 5..9 down, given as edges minus half a pixel.
    ScreenRect(10, 5, 20, 10, 0xFFFF0000);
    const struct {
        UINT x, y;
        uint32_t color;
    } cases[] = {{10, 5, 0xFF0000}, {19, 9, 0xFF0000}, {9, 5, 0x102030},
                 {20, 5, 0x102030}, {10, 4, 0x102030}, {10, 10, 0x102030}};
    const auto pixels = Pixels();
    for (const auto& c : cases)
        EXPECT_TRUE(ColorNear(pixels[c.y * width + c.x], c.color, 0)) << c.x << "," << c.y;
}

// Edges that lie exactly on pixel centres follow Direct3D's top-left rule:
// the top row and the left column are drawn, the bottom row and the right
// column are not, whichever way round the triangles are given.
TEST_F(D3D9Render, ScreenEdgesOnPixelCentresFollowTheTopLeftRule) {
    const ScreenVertex strip[4] = {{10, 10, 0.5f, 1, 0xFFFF0000, 0, 0},
                                   {20, 10, 0.5f, 1, 0xFFFF0000, 1, 0},
                                   {10, 20, 0.5f, 1, 0xFFFF0000, 0, 1},
                                   {20, 20, 0.5f, 1, 0xFFFF0000, 1, 1}};
    const ScreenVertex reversed[4] = {strip[3], strip[2], strip[1], strip[0]};
    for (const ScreenVertex* quad : {strip, reversed}) {
        Clear(0xFF000000);
        device->SetFVF(kScreenFvf);
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)));
        const auto pixels = Pixels();
        int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
        for (int y = 0; y < int(height); ++y)
            for (int x = 0; x < int(width); ++x) {
                if ((pixels[size_t(y) * width + x] & 0xFFFFFF) == 0) continue;
                if (firstRow < 0) firstRow = y;
                lastRow = y;
                if (firstColumn < 0 || x < firstColumn) firstColumn = x;
                if (x > lastColumn) lastColumn = x;
            }
        EXPECT_EQ(10, firstRow);
        EXPECT_EQ(19, lastRow);
        EXPECT_EQ(10, firstColumn);
        EXPECT_EQ(19, lastColumn);
    }
}

// Projected geometry is rasterised with Direct3D's pixel centres: an edge at
// screen coordinate 10.3 leaves pixel 10 out and takes pixel 11.
TEST_F(D3D9Render, ProjectedEdgesFollowPixelCentres) {
    OrthoCamera(); // screen x = 3.2 · x + 32, screen y = 32 − 3.2 · y
    const float edge = (10.3f - 32.0f) / 3.2f;
    const float quad[4][3] = {{edge, -edge, 10}, {10, -edge, 10}, {edge, -10, 10}, {10, -10, 10}};
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZ);
    Clear(0xFF000000);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
    EXPECT_TRUE(ColorNear(Pixel(10, 40), 0x000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(11, 40), 0xFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 10), 0x000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 11), 0xFFFFFF, 0));
}

// Clockwise on the screen is the front: CULLMODE CCW keeps it, CW drops it.
TEST_F(D3D9Render, CullModes) {
    const ScreenVertex clockwise[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                       {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    const ScreenVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    const struct {
        const char* name;
        DWORD cull;
        const ScreenVertex* v;
        bool drawn;
    } cases[] = {{"cw kept by CCW", D3DCULL_CCW, clockwise, true},
                 {"cw dropped by CW", D3DCULL_CW, clockwise, false},
                 {"ccw dropped by CCW", D3DCULL_CCW, counter, false},
                 {"ccw kept by CW", D3DCULL_CW, counter, true},
                 {"none keeps ccw", D3DCULL_NONE, counter, true}};
    device->SetFVF(kScreenFvf);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(0xFF000000);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.v, sizeof(ScreenVertex));
        EXPECT_TRUE(ColorNear(Pixel(8, 8), c.drawn ? 0xFFFFFF : 0x000000, 0));
    }
}

// Diffuse and ambient from Direct3D's equation: colour = Ca × (Ga + Σ atten ×
// La) + Σ atten × Cd × Ld × (N·L), evaluated at the quad's corners, which the
// centre pixel repeats because it lies on the diagonal between two of them.
TEST_F(D3D9Render, DirectionalAndPointLights) {
    OrthoCamera();
    const LitVertex quad[4] = {
        {-10, 10, 10, 0, 0, -1}, {10, 10, 10, 0, 0, -1}, {-10, -10, 10, 0, 0, -1}, {10, -10, 10, 0, 0, -1}};
    D3DMATERIAL9 m{};
    m.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    m.Ambient = {0.2f, 0.4f, 0.6f, 1.0f};
    device->SetMaterial(&m);
    device->SetRenderState(D3DRS_AMBIENT, 0x00404040);
    const double ga = 64.0 / 255.0;
    const double d = std::sqrt(300.0); // eye distance of each corner
    const double cosCorner = 10.0 / d;
    struct Case {
        const char* name;
        D3DLIGHTTYPE type;
        D3DVECTOR position, direction;
        float range, a0, a1;
        double nl, atten;
    };
    const Case cases[] = {
        {"directional head-on", D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0, 0, 1}, 0, 0, 0, 1.0, 1.0},
        {"directional at 60 degrees",
         D3DLIGHT_DIRECTIONAL,
         {0, 0, 0},
         {0, 0.8660254f, 0.5f},
         0,
         0,
         0,
         0.5,
         1.0},
        {"directional from behind", D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0, 0, -1}, 0, 0, 0, 0.0, 1.0},
        {"point at the eye", D3DLIGHT_POINT, {0, 0, 0}, {0, 0, 0}, 1000, 1, 0, cosCorner, 1.0},
        {"point attenuated",
         D3DLIGHT_POINT,
         {0, 0, 0},
         {0, 0, 0},
         1000,
         1,
         0.1f,
         cosCorner,
         1.0 / (1 + 0.1 * d)},
        {"point out of range", D3DLIGHT_POINT, {0, 0, 0}, {0, 0, 0}, 15, 1, 0, 0.0, 0.0},
    };
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DLIGHT9 light{};
        light.Type = c.type;
        light.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
        light.Ambient = {0.1f, 0.1f, 0.1f, 1.0f};
        light.Position = c.position;
        light.Direction = c.direction;
        light.Range = c.range;
        light.Attenuation0 = c.a0;
        light.Attenuation1 = c.a1;
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        Clear(0xFF000000);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
        const double at = c.atten;
        const uint32_t expected =
            Rgb(0.2 * (ga + at * 0.1) + at * 0.5 * 0.8 * c.nl, 0.4 * (ga + at * 0.1) + at * 0.25 * 0.6 * c.nl,
                0.6 * (ga + at * 0.1) + at * 1.0 * 0.4 * c.nl);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), expected));
    }
}

// Specular: Cs × Ls × (N·H)^P with H = normalise(L + V), V towards the eye,
// added after the texture stages; only while SPECULARENABLE is on.
TEST_F(D3D9Render, SpecularHighlight) {
    OrthoCamera();
    const LitVertex quad[4] = {
        {-10, 10, 10, 0, 0, -1}, {10, 10, 10, 0, 0, -1}, {-10, -10, 10, 0, 0, -1}, {10, -10, 10, 0, 0, -1}};
    D3DMATERIAL9 m{};
    m.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
    m.Specular = {1.0f, 0.5f, 0.0f, 0.0f};
    m.Power = 4.0f;
    device->SetMaterial(&m);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = light.Specular = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // At a corner (10, 10, 10): V = -(1, 1, 1)/√3, L = (0, 0, -1).
    const double s = 1.0 / std::sqrt(3.0);
    const double hx = -s, hz = -1.0 - s;
    const double nh = -hz / std::sqrt(2 * hx * hx + hz * hz);
    const double highlight = std::pow(nh, 4.0);
    for (BOOL enable : {FALSE, TRUE}) {
        SCOPED_TRACE(enable ? "specular on" : "specular off");
        device->SetRenderState(D3DRS_SPECULARENABLE, enable);
        Clear(0xFF000000);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
        const double add = enable ? highlight : 0.0;
        EXPECT_TRUE(ColorNear(Pixel(32, 32), Rgb(0.25 + add, 0.25 + 0.5 * add, 0.25)));
    }
}

// Untextured lit meshes take colour and alpha from the material: an alpha of
// 120 blends at 47 %, also with ALPHAOP DISABLE left over from an earlier pass.
TEST_F(D3D9Render, LitMaterialAlphaBlends) {
    OrthoCamera();
    const LitVertex quad[4] = {
        {-10, 10, 10, 0, 0, -1}, {10, 10, 10, 0, 0, -1}, {-10, -10, 10, 0, 0, -1}, {10, -10, 10, 0, 0, -1}};
    D3DMATERIAL9 m{};
    m.Diffuse = {1.0f, 0.0f, 0.0f, 120.0f / 255.0f};
    device->SetMaterial(&m);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    Clear(0xFFFFFFFF);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
    const double a = 120.0 / 255.0;
    EXPECT_TRUE(ColorNear(Pixel(32, 32), Rgb(1.0, 1.0 - a, 1.0 - a)));
}

// Each stage operation the game uses, with and without a texture. The result
// is blended by its alpha over black, so colour and alpha are both seen.
TEST_F(D3D9Render, TextureStageOperations) {
    const uint32_t texel = 0x80FF8000;   // a 0.5, r 1, g 0.5, b 0
    const D3DCOLOR diffuse = 0xFF80FF40; // a 1, r 0.5, g 1, b 0.25
    IDirect3DTexture9* tex = SolidTexture(D3DFMT_A8R8G8B8, {texel, texel, texel, texel}, 2);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const double ta = 128.0 / 255.0;
    struct Case {
        const char* name;
        bool texture;
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        uint32_t expected;
    };
    const Case cases[] = {
        {"modulate", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, Rgb(0.5 * ta, 0.5 * ta, 0)},
        {"select texture", true, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(ta, 0.5 * ta, 0)},
        {"select diffuse", true, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(0.5 * ta, ta, 0.25 * ta)},
        {"add", true, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, Rgb(1, 1, 0.25)},
        {"stage disabled", true, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(0.5, 1, 0.25)},
        {"alpha disabled keeps diffuse alpha", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(0.5, 128.0 / 255, 0)},
        {"modulate without texture", false, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
         D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(0.5, 1, 0.25)},
        {"select texture without texture", false, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE,
         D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, Rgb(0.5, 1, 0.25)},
        {"defaults without texture", false, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE, D3DTA_CURRENT, Rgb(0.5, 1, 0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetTexture(0, c.texture ? tex : nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        Clear(0xFF000000);
        FullScreen(diffuse);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
    device->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(D3D9Render, TextureFormats) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        uint32_t texel;
        uint32_t expected;
    };
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 0xFF336699, 0x336699},
        {"X8R8G8B8 alpha ignored", D3DFMT_X8R8G8B8, 0x00336699, 0x336699},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 0xF0F8, 0x00FF88},
        {"R5G6B5", D3DFMT_R5G6B5, 0xF81F, 0xFF00FF},
        {"A1R5G5B5", D3DFMT_A1R5G5B5, 0x83E0, 0x00FF00},
    };
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* tex = SolidTexture(c.format, {c.texel, c.texel, c.texel, c.texel}, 2);
        device->SetTexture(0, tex);
        Clear(0xFF000000);
        FullScreen(0xFFFFFFFF);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
        device->SetTexture(0, nullptr);
        tex->Release();
    }
}

// The texels live in GL once unlocked; a later lock reads back exactly what
// was written (every value of the format's channels), and a lock of part of
// the level leaves the rest as it was.
TEST_F(D3D9Render, LockedTexelsReadBackAsWritten) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        UINT bytes;
    };
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 4}, {"R5G6B5", D3DFMT_R5G6B5, 2}, {"A1R5G5B5", D3DFMT_A1R5G5B5, 2},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 2}, {"A8L8", D3DFMT_A8L8, 2},     {"L8", D3DFMT_L8, 1},
        {"A8", D3DFMT_A8, 1},
    };
    constexpr UINT kSide = 64; // 4096 texels: every 8- and 16-bit pattern's low 12 bits at least
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(D3D_OK, device->CreateTexture(kSide, kSide, 2, 0, c.format, D3DPOOL_MANAGED, &tex, nullptr));
        std::vector<BYTE> written(size_t(kSide) * kSide * c.bytes);
        for (size_t i = 0; i < written.size(); ++i)
            written[i] = BYTE(c.bytes == 2 ? (i % 2 ? (i / 2) * 37 >> 8 : (i / 2) * 37) : i * 7 + i / 256);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(D3D_OK, tex->LockRect(0, &lr, nullptr, 0));
        for (UINT y = 0; y < kSide; ++y)
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &written[size_t(y) * kSide * c.bytes],
                        kSide * c.bytes);
        ASSERT_EQ(D3D_OK, tex->UnlockRect(0));

        // A corner rewritten through a rect lock.
        const RECT corner = {0, 0, 2, 2};
        ASSERT_EQ(D3D_OK, tex->LockRect(0, &lr, &corner, 0));
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 2 * c.bytes; ++x) {
                static_cast<BYTE*>(lr.pBits)[y * lr.Pitch + x] = 0;
                written[size_t(y) * kSide * c.bytes + x] = 0;
            }
        ASSERT_EQ(D3D_OK, tex->UnlockRect(0));

        ASSERT_EQ(D3D_OK, tex->LockRect(0, &lr, nullptr, 0));
        size_t differing = 0;
        for (UINT y = 0; y < kSide; ++y)
            differing += std::memcmp(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch,
                                     &written[size_t(y) * kSide * c.bytes], kSide * c.bytes) != 0;
        EXPECT_EQ(0u, differing) << "rows that read back changed";
        tex->UnlockRect(0);
        // A level never written reads as zeros.
        ASSERT_EQ(D3D_OK, tex->LockRect(1, &lr, nullptr, 0));
        EXPECT_EQ(0, static_cast<BYTE*>(lr.pBits)[0]);
        tex->UnlockRect(1);
        tex->Release();
    }
}

TEST_F(D3D9Render, AlphaTest) {
    struct Case {
        const char* name;
        BOOL enable;
        DWORD func, ref, alpha;
        bool drawn;
    };
    const Case cases[] = {
        {"GREATEREQUAL at ref", TRUE, D3DCMP_GREATEREQUAL, 8, 8, true},
        {"GREATEREQUAL below ref", TRUE, D3DCMP_GREATEREQUAL, 8, 7, false},
        {"LESS below ref", TRUE, D3DCMP_LESS, 100, 99, true},
        {"LESS at ref", TRUE, D3DCMP_LESS, 100, 100, false},
        {"NEVER", TRUE, D3DCMP_NEVER, 0, 255, false},
        {"off draws alpha 0", FALSE, D3DCMP_NEVER, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enable);
        device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        Clear(0xFF000000);
        FullScreen((c.alpha << 24) | 0xFF0000);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.drawn ? 0xFF0000 : 0x000000, 0));
    }
}

// The blend modes the game uses, over a known background; the back buffer
// has no alpha, so destination alpha reads 1.
TEST_F(D3D9Render, BlendModes) {
    const double bg[3] = {0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0};
    const double src[3] = {0xC0 / 255.0, 0x80 / 255.0, 0x40 / 255.0};
    const double a = 0x80 / 255.0;
    auto mix = [&](auto f) { return Rgb(f(src[0], bg[0]), f(src[1], bg[1]), f(src[2], bg[2])); };
    struct Case {
        const char* name;
        BOOL enable;
        DWORD srcBlend, destBlend;
        uint32_t expected;
        D3DCOLOR factor = 0xFFFFFFFF;
    };
    const Case cases[] = {
        {"default blend factor", TRUE, D3DBLEND_BLENDFACTOR, D3DBLEND_ZERO,
         mix([&](double s, double) { return s; })},
        {"half blend factor", TRUE, D3DBLEND_BLENDFACTOR, D3DBLEND_ZERO,
         mix([&](double s, double) { return s * a; }), 0x80808080},
        {"alpha", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
         mix([&](double s, double d) { return s * a + d * (1 - a); })},
        {"additive", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE,
         mix([&](double s, double d) { return s * a + d; })},
        {"shadow", TRUE, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCCOLOR,
         mix([&](double s, double d) { return s * (1 - a) + d * (1 - s); })},
        {"inverse destination alpha", TRUE, D3DBLEND_ONE, D3DBLEND_INVDESTALPHA,
         mix([&](double s, double) { return s; })},
        {"blending off", FALSE, D3DBLEND_ONE, D3DBLEND_INVDESTALPHA,
         mix([&](double s, double) { return s; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
        device->SetRenderState(D3DRS_SRCBLEND, c.srcBlend);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        device->SetRenderState(D3DRS_BLENDFACTOR, c.factor);
        Clear(0xFF204060);
        FullScreen(0x80C08040);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
}

TEST_F(D3D9Render, DepthTestAndFlatShading) {
    struct Step {
        const char* name;
        DWORD zenable, zfunc, zwrite;
        float z;
        D3DCOLOR color;
        uint32_t shown;
    };
    const Step steps[] = {
        {"near first", TRUE, D3DCMP_LESSEQUAL, TRUE, 0.2f, 0xFF00FF00, 0x00FF00},
        {"behind is hidden", TRUE, D3DCMP_LESSEQUAL, TRUE, 0.8f, 0xFFFF0000, 0x00FF00},
        {"ALWAYS draws behind and writes depth", TRUE, D3DCMP_ALWAYS, TRUE, 0.8f, 0xFFFF0000, 0xFF0000},
        {"in front of the new depth", TRUE, D3DCMP_LESSEQUAL, TRUE, 0.5f, 0xFF0000FF, 0x0000FF},
        {"no depth write", TRUE, D3DCMP_LESSEQUAL, FALSE, 0.1f, 0xFFFFFF00, 0xFFFF00},
        {"so 0.3 still passes", TRUE, D3DCMP_LESSEQUAL, TRUE, 0.3f, 0xFF00FFFF, 0x00FFFF},
        {"depth test off", FALSE, D3DCMP_LESSEQUAL, TRUE, 0.9f, 0xFFFF00FF, 0xFF00FF},
    };
    Clear(0xFF000000);
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        device->SetRenderState(D3DRS_ZENABLE, st.zenable);
        device->SetRenderState(D3DRS_ZFUNC, st.zfunc);
        device->SetRenderState(D3DRS_ZWRITEENABLE, st.zwrite);
        FullScreen(st.color, st.z);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), st.shown, 0));
    }

    // Flat shading takes the first vertex's colour for the whole triangle.
    const ScreenVertex tri[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000, 0, 0},
                                 {63.5f, -0.5f, 0.5f, 1, 0xFF00FF00, 0, 0},
                                 {-0.5f, 63.5f, 0.5f, 1, 0xFF0000FF, 0, 0}};
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetFVF(kScreenFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ScreenVertex));
    EXPECT_TRUE(ColorNear(Pixel(20, 20), 0xFF0000, 0));
}

TEST_F(D3D9Render, ResetResizesTheBackBuffer) {
    present.BackBufferWidth = 32;
    present.BackBufferHeight = 16;
    ASSERT_EQ(device->Reset(&present), D3D_OK);
    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    ASSERT_TRUE(D3D9Test_ReadBackBuffer(device, pixels, w, h));
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Height, 16u);
    const std::string path = std::string(KORVANEL_BINARY_DIR) + "/d3d9_capture_test.png";
    EXPECT_TRUE(D3D9Test_SaveBackBufferPng(device, path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(signature[1], 'P');
}

// Test runs that share a build folder save pictures under the same names: a
// save leaves alone the file another run is still writing beside the target.
TEST_F(D3D9Render, SavedPictureLeavesAnotherWritersFileAlone) {
    const std::string path = std::string(KORVANEL_BINARY_DIR) + "/d3d9_capture_shared.png";
    const std::string other = path + ".tmp";
    FILE* file = std::fopen(other.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("half written", file);
    std::fclose(file);

    EXPECT_TRUE(D3D9Test_SaveBackBufferPng(device, path.c_str()));
    char text[32] = {};
    file = std::fopen(other.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "the other writer's file is still there";
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 12u);
    std::fclose(file);
    EXPECT_STREQ(text, "half written");
    unsigned char signature[8] = {};
    file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
    std::remove(other.c_str());
    std::remove(path.c_str());
}

// A texture drawn at its own size from pixel edges minus half a pixel, with
// point sampling, puts every texel on exactly one pixel (the text relies on it).
TEST_F(D3D9Render, TexelsMapOneToOne) {
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000 | (i * 16 << 16) | ((255 - i * 16) << 8) | (i * 5);
    IDirect3DTexture9* tex = SolidTexture(D3DFMT_A8R8G8B8, texels, 4);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Clear(0xFF000000);
    ScreenRect(10, 20, 14, 24, 0xFFFFFFFF);
    const auto pixels = Pixels();
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_TRUE(ColorNear(pixels[(20 + y) * width + 10 + x], texels[y * 4 + x], 0)) << x << "," << y;
    device->SetTexture(0, nullptr);
    tex->Release();
}

// With COLORVERTEX on, a vertex colour stands in for the material colour its
// source names; with it off, or with the source MATERIAL, the material counts.
TEST_F(D3D9Render, MaterialColourSources) {
    OrthoCamera();
    struct ColoredVertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR color;
    };
    const D3DCOLOR vertexColor = 0xFF00FF00;
    const ColoredVertex quad[4] = {{-10, 10, 10, 0, 0, -1, vertexColor},
                                   {10, 10, 10, 0, 0, -1, vertexColor},
                                   {-10, -10, 10, 0, 0, -1, vertexColor},
                                   {10, -10, 10, 0, 0, -1, vertexColor}};
    D3DMATERIAL9 m{};
    m.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    device->SetMaterial(&m);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    struct Case {
        const char* name;
        BOOL colorVertex;
        DWORD source;
        uint32_t expected;
    };
    const Case cases[] = {{"vertex colour", TRUE, D3DMCS_COLOR1, 0x00FF00},
                          {"colour vertex off", FALSE, D3DMCS_COLOR1, 0xFF0000},
                          {"material source", TRUE, D3DMCS_MATERIAL, 0xFF0000},
                          {"no specular colour in the vertex", TRUE, D3DMCS_COLOR2, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.source);
        Clear(0xFF000000);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColoredVertex));
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
    }
}

// A glyph the way the GDI text draws it: an A4R4G4B4 atlas (white with alpha
// in the top nibble), states from a recorded block, alpha test at 8, alpha
// blending, CULLMODE CCW over clockwise triangles; the caller's states return.
TEST_F(D3D9Render, GlyphThroughTheTextStates) {
    IDirect3DTexture9* atlas = nullptr;
    ASSERT_EQ(device->CreateTexture(128, 128, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &atlas, nullptr),
              D3D_OK);
    D3DLOCKED_RECT lr;
    atlas->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // A 2-texel vertical bar at x 1..2 of the first 4 × 4 cell.
            const uint16_t texel = (y < 4 && (x == 1 || x == 2)) ? uint16_t((0xF << 12) | 0x0FFF) : 0x0000;
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, &texel, 2);
        }
    atlas->UnlockRect(0);

    IDirect3DStateBlock9 *saved = nullptr, *drawText = nullptr;
    for (IDirect3DStateBlock9** block : {&saved, &drawText}) {
        device->BeginStateBlock();
        device->SetTexture(0, atlas);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, 8);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->EndStateBlock(block);
    }
    Clear(0xFF000000);
    FullScreen(0xFF0000FF, 0.5f); // depth 0.5 everywhere: the text ignores it
    saved->Capture();
    drawText->Apply();
    // The cell's 4 × 4 texels on pixels 20..23, as two clockwise triangles.
    const float u1 = 4.0f / 128.0f;
    const ScreenVertex glyph[6] = {
        {19.5f, 19.5f, 0.9f, 1, 0xFFFF0000, 0, 0},  {23.5f, 19.5f, 0.9f, 1, 0xFFFF0000, u1, 0},
        {19.5f, 23.5f, 0.9f, 1, 0xFFFF0000, 0, u1}, {19.5f, 23.5f, 0.9f, 1, 0xFFFF0000, 0, u1},
        {23.5f, 19.5f, 0.9f, 1, 0xFFFF0000, u1, 0}, {23.5f, 23.5f, 0.9f, 1, 0xFFFF0000, u1, u1}};
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, glyph, sizeof(ScreenVertex)), D3D_OK);
    saved->Apply();
    const auto pixels = Pixels();
    const uint32_t row[6] = {0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}; // x 19..24
    for (int x = 0; x < 6; ++x)
        EXPECT_TRUE(ColorNear(pixels[21 * width + 19 + x], row[x], 0)) << "x " << 19 + x;
    DWORD v;
    device->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    device->GetRenderState(D3DRS_CULLMODE, &v);
    EXPECT_EQ(v, DWORD(D3DCULL_NONE));
    saved->Release();
    drawText->Release();
    atlas->Release();
}

// The text's buffer: 32-byte slots written with a 28-byte stride and
// refilled with DISCARD for every string; and a mesh drawn by index with a
// base vertex.
TEST_F(D3D9Render, DynamicAndIndexedBuffers) {
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(9600, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb,
                                         nullptr),
              D3D_OK);
    auto fill = [&](D3DCOLOR color) {
        ScreenVertex* v = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
        const ScreenVertex corners[4] = {{-0.5f, -0.5f, 0.5f, 1, color, 0, 0},
                                         {63.5f, -0.5f, 0.5f, 1, color, 0, 0},
                                         {-0.5f, 63.5f, 0.5f, 1, color, 0, 0},
                                         {63.5f, 63.5f, 0.5f, 1, color, 0, 0}};
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i)
            v[i] = corners[order[i]];
        vb->Unlock();
    };
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    Clear(0xFF000000);
    fill(0xFFFF0000);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF0000, 0));
    fill(0xFF00FF00);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0x00FF00, 0));

    // Two quads in one buffer; the base vertex picks the second.
    ScreenVertex quads[8];
    for (int q = 0; q < 2; ++q)
        for (int i = 0; i < 4; ++i)
            quads[q * 4 + i] = {
                i & 1 ? 63.5f : -0.5f, i & 2 ? 63.5f : -0.5f, 0.5f, 1, q ? 0xFF0000FFu : 0xFFFFFF00u, 0, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    IDirect3DVertexBuffer9* mesh = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    device->CreateVertexBuffer(sizeof quads, 0, kScreenFvf, D3DPOOL_MANAGED, &mesh, nullptr);
    device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
    void* p;
    mesh->Lock(0, 0, &p, 0);
    std::memcpy(p, quads, sizeof quads);
    mesh->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, indices, sizeof indices);
    ib->Unlock();
    device->SetStreamSource(0, mesh, 0, sizeof(ScreenVertex));
    device->SetIndices(ib);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0x0000FF, 0));
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFFFF00, 0));
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vb->Release();
    mesh->Release();
    ib->Release();
}

// A scaled world matrix scales the normals by the inverse transpose: without
// NORMALIZENORMALS a mesh twice as large is lit half as bright.
TEST_F(D3D9Render, ScaledNormals) {
    OrthoCamera();
    D3DMATRIX world = Identity();
    world._11 = world._22 = world._33 = 2.0f;
    device->SetTransform(D3DTS_WORLD, &world);
    const LitVertex quad[4] = {
        {-10, 10, 5, 0, 0, -1}, {10, 10, 5, 0, 0, -1}, {-10, -10, 5, 0, 0, -1}, {10, -10, 5, 0, 0, -1}};
    D3DMATERIAL9 m{};
    m.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    device->SetMaterial(&m);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.8f, 0.8f, 0.8f, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    for (BOOL normalize : {FALSE, TRUE}) {
        SCOPED_TRACE(normalize ? "normalised" : "as transformed");
        device->SetRenderState(D3DRS_NORMALIZENORMALS, normalize);
        Clear(0xFF000000);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
        const double k = normalize ? 0.8 : 0.4;
        EXPECT_TRUE(ColorNear(Pixel(32, 32), Rgb(k, 0.5 * k, 0.25 * k)));
    }
}

// Sampler states belong to the stage: the same texture wraps, mirrors or
// clamps as the stage says. Left texel red, right texel green; u runs 0..2.
TEST_F(D3D9Render, AddressModes) {
    IDirect3DTexture9* tex =
        SolidTexture(D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}, 2);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    const ScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                               {63.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 2, 0},
                               {-0.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                               {63.5f, 63.5f, 0.5f, 1, 0xFFFFFFFF, 2, 1}};
    struct Case {
        const char* name;
        DWORD mode;
        uint32_t at125, at175;
    };
    const Case cases[] = {{"wrap", D3DTADDRESS_WRAP, 0xFF0000, 0x00FF00},
                          {"mirror", D3DTADDRESS_MIRROR, 0x00FF00, 0xFF0000},
                          {"clamp", D3DTADDRESS_CLAMP, 0x00FF00, 0x00FF00}};
    device->SetFVF(kScreenFvf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode);
        Clear(0xFF000000);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
        EXPECT_TRUE(ColorNear(Pixel(39, 32), c.at125, 0)); // u = 1.23
        EXPECT_TRUE(ColorNear(Pixel(56, 32), c.at175, 0)); // u = 1.77
    }
    device->SetTexture(0, nullptr);
    tex->Release();
}

// MIPFILTER NONE samples the top level only, although the texture has more.
TEST_F(D3D9Render, MipFilterNoneUsesTheTopLevel) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 2, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT lr;
        D3DSURFACE_DESC desc;
        tex->GetLevelDesc(level, &desc);
        tex->LockRect(level, &lr, nullptr, 0);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = level ? 0x00FF00 : 0xFF0000;
        tex->UnlockRect(level);
    }
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    for (DWORD mip : {D3DTEXF_NONE, D3DTEXF_POINT}) {
        SCOPED_TRACE(mip == D3DTEXF_NONE ? "none" : "point");
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, mip);
        Clear(0xFF000000);
        ScreenRect(0, 0, 32, 32, 0xFFFFFFFF); // 64 texels on 32 pixels
        EXPECT_TRUE(ColorNear(Pixel(16, 16), mip == D3DTEXF_NONE ? 0xFF0000 : 0x00FF00, 0));
    }
    device->SetTexture(0, nullptr);
    tex->Release();
}

// Textures hold the shared context, not the device: one made by a released
// device still draws on the next.
TEST_F(D3D9Render, TextureOutlivesItsDevice) {
    IDirect3DTexture9* tex = SolidTexture(D3DFMT_X8R8G8B8, {0x123456, 0x123456, 0x123456, 0x123456}, 2);
    device->Release();
    device = nullptr;
    D3DPRESENT_PARAMETERS pp = present;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Clear(0xFF000000);
    FullScreen(0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0x123456, 0));
    device->SetTexture(0, nullptr);
    tex->Release();
}

// Only the GL copy of a 32-bit texture stays between locks: a later lock
// (of the whole level or of a part, of a smaller level too) sees the texels
// as they were written, and a partial write keeps the rest.
TEST_F(D3D9Render, LockingAgainReadsTheTexelsBack) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    auto texel = [](UINT level, UINT x, UINT y) { return 0x80000000u | (level << 16) | (y << 8) | x; };
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < (4u >> level); ++y)
            for (UINT x = 0; x < (8u >> level); ++x)
                static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = texel(level, x, y);
        tex->UnlockRect(level);
    }
    D3DLOCKED_RECT lr;
    const RECT part = {2, 1, 4, 3};
    ASSERT_EQ(tex->LockRect(0, &lr, &part, 0), D3D_OK);
    EXPECT_EQ(texel(0, 2, 1), static_cast<DWORD*>(lr.pBits)[0]);
    static_cast<DWORD*>(lr.pBits)[lr.Pitch / 4 + 1] = 0xFF123456; // texel (3, 2)
    tex->UnlockRect(0);
    for (UINT level = 0; level < 2; ++level) {
        ASSERT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < (4u >> level); ++y)
            for (UINT x = 0; x < (8u >> level); ++x) {
                const DWORD expected = level == 0 && x == 3 && y == 2 ? 0xFF123456 : texel(level, x, y);
                EXPECT_EQ(expected, static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x])
                    << "level " << level << " at " << x << ", " << y;
            }
        tex->UnlockRect(level);
    }
    tex->Release();
}

struct D3D9RenderR5G6B5 : D3D9Render {
    void SetUp() override {
        if (!Create(D3D9_BACKEND_GL, D3DFMT_R5G6B5)) GTEST_SKIP() << "no OpenGL context here";
    }
};

TEST_F(D3D9RenderR5G6B5, SixteenBitBackBuffer) {
    Clear(0xFFFF0000);
    EXPECT_TRUE(ColorNear(Pixel(1, 1), 0xFF0000, 0));
    FullScreen(0xFF808080);
    EXPECT_TRUE(ColorNear(Pixel(1, 1), 0x808080, 8));
}

// Point sprites: size = Vh × S × sqrt(1 / (A + B·De + C·De²)), clamped to
// POINTSIZE_MIN..POINTSIZE_MAX (64 by default); the whole texture over each.
struct D3D9Points : D3D9Render {
    void SetUp() override {
        width = height = 128;
        D3D9Render::SetUp();
        if (IsSkipped()) return;
        OrthoCamera();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_POINTSIZE_MIN, F2D(0.0f));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE);
    }
    int LitWidth() {
        auto pixels = Pixels();
        int n = 0;
        for (UINT x = 0; x < width; ++x)
            n += (pixels[64 * width + x] & 0xFFFFFF) != 0;
        return n;
    }
};

TEST_F(D3D9Points, SizeRuleAndClamp) {
    struct Case {
        const char* name;
        BOOL scale;
        float c, size, z, max;
        int pixels;
    };
    const Case cases[] = {
        {"C 1 at 10", TRUE, 1.0f, 2.5f, 10, 64, 32},
        {"C 1 at 20", TRUE, 1.0f, 2.5f, 20, 64, 16},
        {"C 3.5 at 10", TRUE, 3.5f, 2.5f * std::sqrt(3.5f), 10, 64, 32},
        {"clamped to the default 64", TRUE, 1.0f, 10.0f, 10, 64, 64},
        {"clamped to a lower max", TRUE, 1.0f, 10.0f, 10, 20, 20},
        {"unscaled size in pixels", FALSE, 1.0f, 8.0f, 10, 64, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_POINTSCALEENABLE, c.scale);
        device->SetRenderState(D3DRS_POINTSCALE_A, F2D(0.0f));
        device->SetRenderState(D3DRS_POINTSCALE_B, F2D(0.0f));
        device->SetRenderState(D3DRS_POINTSCALE_C, F2D(c.c));
        device->SetRenderState(D3DRS_POINTSIZE_MAX, F2D(c.max));
        const PointVertex p = {0, 0, c.z, c.size, 0xFFFFFFFF};
        Clear(0xFF000000);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p), D3D_OK);
        EXPECT_EQ(LitWidth(), c.pixels);
    }
}

// A point below one pixel shows as one pixel at a fraction of its alpha.
TEST_F(D3D9Points, SubPixelPointsFade) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    const PointVertex p = {0, 0, 10, 0.5f, 0xFFFFFFFF};
    Clear(0xFF000000);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p);
    uint32_t brightest = 0;
    int lit = 0;
    for (uint32_t pixel : Pixels()) {
        brightest = std::max(brightest, pixel & 0xFFFFFF);
        lit += (pixel & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(lit, 1);
    EXPECT_TRUE(ColorNear(brightest, 0x808080));
}

TEST_F(D3D9Points, SpriteShowsTheWholeTexture) {
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    IDirect3DTexture9* tex =
        SolidTexture(D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 2);
    device->SetTexture(0, tex);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE);
    const PointVertex p = {0, 0, 10, 32.0f, 0xFFFFFFFF};
    Clear(0xFF000000);
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &p, sizeof p);
    const auto pixels = Pixels();
    EXPECT_TRUE(ColorNear(pixels[56 * width + 56], 0xFF0000, 0));
    EXPECT_TRUE(ColorNear(pixels[56 * width + 72], 0x00FF00, 0));
    EXPECT_TRUE(ColorNear(pixels[72 * width + 56], 0x0000FF, 0));
    EXPECT_TRUE(ColorNear(pixels[72 * width + 72], 0xFFFFFF, 0));
    device->SetTexture(0, nullptr);
    tex->Release();
}

} // namespace

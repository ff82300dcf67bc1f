// Merged draws on the OpenGL device: a scene of many draws from the same
// buffers that differ in world matrix and material, as the block field, the
// bonus icons and the particle quads draw, gives exactly the picture of one
// GL draw per Direct3D draw, and the merge really happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d9_fixture.h"

namespace {

struct LitVertex {
    float x, y, z, nx, ny, nz;
};
struct ColourVertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A unit cube whose faces are clockwise seen from outside (Direct3D's front
// faces); its first 6 triangles are the near and far faces, a "part" of
// their own.
void Cube(std::vector<LitVertex>& vertices, std::vector<uint16_t>& indices) {
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& n : normals) {
        const float u[3] = {n[0] == 0 ? 1.0f : 0.0f, n[0] == 0 ? 0.0f : 1.0f, 0.0f};
        const float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        const uint16_t base = uint16_t(vertices.size());
        for (int i = 0; i < 4; ++i) {
            const float s = (i & 1) ? 0.5f : -0.5f, t = (i & 2) ? 0.5f : -0.5f;
            vertices.push_back({0.5f * n[0] + s * u[0] + t * v[0], 0.5f * n[1] + s * u[1] + t * v[1],
                                0.5f * n[2] + s * u[2] + t * v[2], n[0], n[1], n[2]});
        }
        for (uint16_t i : {0, 1, 2, 2, 1, 3})
            indices.push_back(uint16_t(base + i));
    }
}

template <class T> void Fill(T* buffer, const void* data, UINT bytes) {
    void* p = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, data, bytes);
    buffer->Unlock();
}

struct D3D9Merge : D3D9Fixture {
    // Two meshes in buffers of their own, as two block meshes are.
    IDirect3DVertexBuffer9 *cubeVertices = nullptr, *slabVertices = nullptr, *quadVertices = nullptr;
    IDirect3DVertexBuffer9* otherQuadVertices = nullptr; // a second dynamic buffer of two quads
    IDirect3DIndexBuffer9 *cubeIndices = nullptr, *slabIndices = nullptr;
    IDirect3DIndexBuffer9* quadIndices = nullptr; // 0 to 5: one quad of six vertices
    IDirect3DTexture9* texture = nullptr;
    UINT cubeVertexCount = 0;

    void SetUp() override {
        width = 160, height = 120;
        if (!Create(D3D9_BACKEND_GL)) GTEST_SKIP() << "no OpenGL context here";
        std::vector<LitVertex> vertices;
        std::vector<uint16_t> indices;
        Cube(vertices, indices);
        cubeVertexCount = UINT(vertices.size());
        const UINT vbytes = UINT(vertices.size() * sizeof(LitVertex)), ibytes = UINT(indices.size() * 2);
        ASSERT_EQ(device->CreateVertexBuffer(vbytes, 0, kLitFvf, D3DPOOL_MANAGED, &cubeVertices, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(ibytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &cubeIndices, nullptr),
                  D3D_OK);
        Fill(cubeVertices, vertices.data(), vbytes);
        Fill(cubeIndices, indices.data(), ibytes);
        // The slab: the cube flattened, with its faces in the opposite order.
        for (LitVertex& v : vertices)
            v.y *= 0.3f;
        std::reverse(indices.begin(), indices.end());
        ASSERT_EQ(device->CreateVertexBuffer(vbytes, 0, kLitFvf, D3DPOOL_MANAGED, &slabVertices, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(ibytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &slabIndices, nullptr),
                  D3D_OK);
        Fill(slabVertices, vertices.data(), vbytes);
        Fill(slabIndices, indices.data(), ibytes);
        ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(ColourVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                             kColourFvf, D3DPOOL_DEFAULT, &quadVertices, nullptr),
                  D3D_OK);
        ASSERT_EQ(device->CreateVertexBuffer(12 * sizeof(ColourVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                             kColourFvf, D3DPOOL_DEFAULT, &otherQuadVertices, nullptr),
                  D3D_OK);
        const uint16_t quad[6] = {0, 1, 2, 3, 4, 5};
        ASSERT_EQ(device->CreateIndexBuffer(sizeof quad, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &quadIndices, nullptr),
                  D3D_OK);
        Fill(quadIndices, quad, sizeof quad);
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        SetTexels(0xFFFFFFFF);
    }
    void TearDown() override {
        D3D9Test_SetDrawMerging(true);
        if (device) {
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
            device->SetTexture(0, nullptr);
        }
        for (IUnknown* object :
             {static_cast<IUnknown*>(cubeVertices), static_cast<IUnknown*>(slabVertices),
              static_cast<IUnknown*>(quadVertices), static_cast<IUnknown*>(otherQuadVertices),
              static_cast<IUnknown*>(cubeIndices), static_cast<IUnknown*>(slabIndices),
              static_cast<IUnknown*>(quadIndices), static_cast<IUnknown*>(texture)})
            if (object) object->Release();
        D3D9Fixture::TearDown();
    }

    void SetTexels(D3DCOLOR colour) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = (x + y) % 2 ? colour : 0xFF808080;
        texture->UnlockRect(0);
    }

    // Two quads: the second smaller and in the colour's complement.
    void FillQuads(D3DCOLOR colour) { FillQuads(quadVertices, colour); }
    void FillQuads(IDirect3DVertexBuffer9* buffer, D3DCOLOR colour) {
        ColourVertex* v = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD), D3D_OK);
        for (int quad = 0; quad < 2; ++quad) {
            const float h = quad ? 0.3f : 0.5f;
            const D3DCOLOR c = quad ? colour ^ 0x00FFFFFF : colour;
            const ColourVertex corners[4] = {
                {-h, h, 0, c, 0, 0}, {h, h, 0, c, 1, 0}, {-h, -h, 0, c, 0, 1}, {h, -h, 0, c, 1, 1}};
            const int order[6] = {0, 1, 2, 2, 1, 3};
            for (int i = 0; i < 6; ++i)
                v[6 * quad + i] = corners[order[i]];
        }
        buffer->Unlock();
    }

    static D3DMATRIX World(float scale, float yaw, float pitch, float x, float y, float z) {
        const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        // Row vectors: scale, then yaw about y, then pitch about x, then move.
        D3DMATRIX m{};
        m._11 = scale * cy, m._12 = scale * sy * sp, m._13 = scale * sy * cp;
        m._21 = 0, m._22 = scale * cp, m._23 = -scale * sp;
        m._31 = -scale * sy, m._32 = scale * cy * sp, m._33 = scale * cy * cp;
        m._41 = x, m._42 = y, m._43 = z, m._44 = 1;
        return m;
    }

    // A left-handed perspective projection, zoomed by the factor.
    D3DMATRIX Projection(float zoom) const {
        D3DMATRIX proj{};
        const float ys = zoom / std::tan(0.5f), xs = ys * height / width, zn = 1.0f, zf = 100.0f;
        proj._11 = xs, proj._22 = ys, proj._33 = zf / (zf - zn), proj._34 = 1.0f, proj._43 = -zn * zf / (zf - zn);
        return proj;
    }

    // Cubes in overlapping rows, blended in their order, then quads from a
    // dynamic buffer, with state changes, a texture change, a buffer lock and
    // a cleared depth buffer in the middle.
    void DrawScene() {
        SetTexels(0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        const D3DMATRIX proj = Projection(1.0f);
        D3DMATRIX view = World(1.0f, 0.15f, 0.1f, 0.0f, 0.0f, 0.0f);
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetTransform(D3DTS_VIEW, &view);
        D3DLIGHT9 point{};
        point.Type = D3DLIGHT_POINT;
        point.Diffuse = point.Specular = {1, 1, 1, 1};
        point.Ambient = {0.1f, 0.1f, 0.1f, 1};
        point.Position = {-2, 3, -4};
        point.Range = 100;
        point.Attenuation0 = 0.6f, point.Attenuation1 = 0.05f;
        D3DLIGHT9 sun{};
        sun.Type = D3DLIGHT_DIRECTIONAL;
        sun.Diffuse = {0.3f, 0.3f, 0.5f, 1};
        sun.Direction = {0.3f, -1, 0.5f};
        device->SetLight(0, &point);
        device->SetLight(1, &sun);
        device->LightEnable(0, TRUE);
        device->LightEnable(1, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0x00303030);
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE); // blending order alone decides overlaps
        device->SetFVF(kLitFvf);
        for (int i = 0; i < 40; ++i) {
            // Cubes and slabs take turns, as the blocks of a level do.
            device->SetStreamSource(0, i % 2 ? slabVertices : cubeVertices, 0, sizeof(LitVertex));
            device->SetIndices(i % 2 ? slabIndices : cubeIndices);
            if (i == 20) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); // the inner faces
            if (i == 30) device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
            const D3DMATRIX world = World(0.8f + 0.03f * (i % 7), 0.4f * i, 0.25f * i, -3.5f + 0.6f * (i % 12),
                                          -1.8f + 0.9f * (i / 12) + 0.1f * (i % 3), 7.0f + 0.2f * (i % 5));
            D3DMATERIAL9 m{};
            m.Diffuse = {0.2f + 0.02f * i, 0.9f - 0.02f * i, 0.3f + 0.1f * (i % 4), 0.35f + 0.015f * i};
            m.Ambient = {0.5f, 0.4f, 0.3f * (i % 3), 1};
            m.Specular = {0.6f, 0.6f, 0.6f, 1};
            m.Emissive = {0.02f * (i % 5), 0, 0, 0};
            m.Power = 8.0f + 4.0f * (i % 6);
            device->SetMaterial(&m);
            device->SetTransform(D3DTS_WORLD, &world);
            // Every third one draws only its first part.
            const UINT triangles = i % 3 == 2 ? 4 : 12;
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, cubeVertexCount, 0, triangles),
                      D3D_OK);
        }
        // Unlit, textured, vertex-coloured quads from one dynamic buffer that
        // holds two, taking turns, refilled half way through.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetTexture(0, texture);
        device->SetFVF(kColourFvf);
        device->SetStreamSource(0, quadVertices, 0, sizeof(ColourVertex));
        FillQuads(0x80FF8040);
        for (int i = 0; i < 24; ++i) {
            if (i == 12) FillQuads(0x6040A0FF);
            if (i == 18) SetTexels(0xFFFF80FF);
            const D3DMATRIX world = World(1.2f, 0.0f, 0.3f * i, -3.0f + 0.5f * (i % 12), 0.4f * (i / 12) - 0.5f,
                                          6.0f);
            device->SetTransform(D3DTS_WORLD, &world);
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, i % 2 ? 6 : 0, 2), D3D_OK);
        }
        device->EndScene();
    }

    // Small draws alike enough to merge, with a change between them of
    // something every draw of a merged run shares: the view, the projection,
    // the viewport, a light, which lights are on, a texture stage's constant,
    // a sampler state and the release of a mesh buffer; then draws that look
    // alike but read other vertices: two dynamic buffers back to back, two
    // offsets into one stream and two base vertices.
    void DrawChangingScene() {
        SetTexels(0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        device->SetViewport(&fullViewport);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        // Two more cube meshes in the shared buffers, the first released mid-run.
        std::vector<LitVertex> vertices;
        std::vector<uint16_t> indices;
        Cube(vertices, indices);
        const UINT vbytes = UINT(vertices.size() * sizeof(LitVertex));
        IDirect3DVertexBuffer9 *released = nullptr, *kept = nullptr;
        for (IDirect3DVertexBuffer9** b : {&released, &kept}) {
            ASSERT_EQ(device->CreateVertexBuffer(vbytes, 0, kLitFvf, D3DPOOL_MANAGED, b, nullptr), D3D_OK);
            Fill(*b, vertices.data(), vbytes);
        }
        device->BeginScene();
        const D3DMATRIX proj = Projection(1.0f), closer = Projection(1.15f);
        const D3DMATRIX view = World(1.0f, 0.15f, 0.1f, 0.0f, 0.0f, 0.0f),
                        turned = World(1.0f, 0.05f, -0.08f, 0.4f, 0.2f, 0.0f);
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetTransform(D3DTS_VIEW, &view);
        D3DLIGHT9 white{};
        white.Type = D3DLIGHT_POINT;
        white.Diffuse = white.Specular = {1, 1, 1, 1};
        white.Position = {-2, 3, -4};
        white.Range = 100;
        white.Attenuation0 = 0.8f;
        D3DLIGHT9 red = white, green = white;
        red.Diffuse = {1, 0.2f, 0.1f, 1};
        green.Diffuse = {0.1f, 1, 0.2f, 1};
        green.Position = {3, -2, -3};
        device->SetLight(0, &white);
        device->SetLight(2, &green);
        device->LightEnable(0, TRUE);
        device->LightEnable(2, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetFVF(kLitFvf);
        device->SetStreamSource(0, cubeVertices, 0, sizeof(LitVertex));
        device->SetIndices(cubeIndices);
        D3DMATERIAL9 m{};
        m.Diffuse = m.Ambient = {0.8f, 0.8f, 0.8f, 1};
        device->SetMaterial(&m);
        int place = 0;
        auto cube = [&] {
            const D3DMATRIX world =
                World(0.7f, 0.5f + 0.3f * place, 0.4f, -4.0f + 1.1f * (place % 8), 2.6f - 1.4f * (place / 8), 8.0f);
            ++place;
            device->SetTransform(D3DTS_WORLD, &world);
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, cubeVertexCount, 0, 12), D3D_OK);
        };
        cube();
        cube();
        device->SetTransform(D3DTS_VIEW, &turned);
        cube();
        cube();
        device->SetTransform(D3DTS_PROJECTION, &closer);
        cube();
        cube();
        D3DVIEWPORT9 inset = fullViewport;
        inset.X = 12, inset.Y = 8, inset.Width = width - 30, inset.Height = height - 20;
        device->SetViewport(&inset);
        cube();
        cube();
        device->SetViewport(&fullViewport);
        cube();
        device->SetLight(0, &red);
        cube();
        cube();
        device->LightEnable(0, FALSE); // the same kind of light in another slot
        device->LightEnable(2, TRUE);
        cube();
        cube();
        device->SetStreamSource(0, released, 0, sizeof(LitVertex));
        cube();
        device->SetStreamSource(0, kept, 0, sizeof(LitVertex));
        cube();
        device->SetStreamSource(0, nullptr, 0, 0);
        released->Release();
        device->SetStreamSource(0, kept, 0, sizeof(LitVertex));
        cube();

        // Textured quads tinted by the stage's constant, magnified.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CONSTANT);
        device->SetTextureStageState(0, D3DTSS_CONSTANT, 0xFFFFC040);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetFVF(kColourFvf);
        FillQuads(0xFF40FF80);
        FillQuads(otherQuadVertices, 0xFFFF4080);
        device->SetStreamSource(0, quadVertices, 0, sizeof(ColourVertex));
        place = 0;
        auto quad = [&](auto draw) {
            const D3DMATRIX world = World(1.0f, 0.0f, 0.0f, -4.0f + 1.1f * (place % 8), -0.6f - 1.4f * (place / 8), 8.0f);
            ++place;
            device->SetTransform(D3DTS_WORLD, &world);
            ASSERT_EQ(draw(), D3D_OK);
        };
        auto first = [&] { return device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); };
        quad(first);
        quad(first);
        device->SetTextureStageState(0, D3DTSS_CONSTANT, 0xFF60A0FF);
        quad(first);
        quad(first);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        quad(first);
        quad(first);
        // Vertex colours from here on.
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        quad(first);
        device->SetStreamSource(0, otherQuadVertices, 0, sizeof(ColourVertex));
        quad(first);
        device->SetStreamSource(0, quadVertices, 0, sizeof(ColourVertex));
        quad(first);
        device->SetStreamSource(0, quadVertices, 6 * sizeof(ColourVertex), sizeof(ColourVertex));
        quad(first);
        device->SetStreamSource(0, quadVertices, 0, sizeof(ColourVertex));
        device->SetIndices(quadIndices);
        quad([&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2); });
        quad([&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 6, 0, 6, 0, 2); });
        device->EndScene();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetLight(0, &white);
        device->LightEnable(0, TRUE);
        device->LightEnable(2, FALSE);
        kept->Release();
    }

    // The scene drawn draw by draw and merged; the two pictures are compared.
    void DrawBothWays(void (D3D9Merge::*scene)(), D3D9SceneStats& single, D3D9SceneStats& merged) {
        D3D9Test_SetDrawMerging(false);
        (this->*scene)();
        single = D3D9Test_GetSceneStats(device);
        const std::vector<uint32_t> expected = Pixels();
        D3D9Test_SetDrawMerging(true);
        (this->*scene)();
        merged = D3D9Test_GetSceneStats(device);
        const std::vector<uint32_t> actual = Pixels();

        EXPECT_EQ(single.draws, single.glDraws) << "unmerged, every draw is its own";
        EXPECT_EQ(single.draws, merged.draws);
        EXPECT_EQ(single.primitives, merged.primitives);
        ASSERT_EQ(expected.size(), actual.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != actual[i] && differing++ == 0) first = i;
        EXPECT_EQ(0u, differing) << "first at x " << first % width << ", y " << first / width << ": "
                                 << std::hex << actual[first] << " instead of " << expected[first];
        // The scene is not one flat colour: the comparison means something.
        size_t changed = 0;
        for (uint32_t p : expected)
            changed += p != expected[0];
        EXPECT_GT(changed, expected.size() / 4);
    }

    D3DVIEWPORT9 fullViewport{0, 0, 160, 120, 0.0f, 1.0f};
};

TEST_F(D3D9Merge, MergedDrawsGiveTheSamePixels) {
    struct Case {
        const char* name;
        void (D3D9Merge::*scene)();
        UINT draws, glDraws; // merged
    };
    const Case cases[] = {
        // Three runs of cubes and slabs (two cull changes), three of quads (a
        // refill and a texture change).
        {"BlendedCubesAndRefilledQuads", &D3D9Merge::DrawScene, 64, 6},
        // Cubes: runs of 2, 2, 2, 2, 1, 2 and 4 (the two new meshes lie in the
        // first one's GL buffer) up to the release, then 1; quads: 2, 2, 2, one
        // for each buffer or offset of its own, and one for the two base vertices.
        {"SharedStateChangesAndOtherVertices", &D3D9Merge::DrawChangingScene, 28, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3D9SceneStats single, merged;
        DrawBothWays(c.scene, single, merged);
        EXPECT_EQ(c.draws, single.draws);
        SaveOnFailure(c.name);
        if (merged.glDraws == merged.draws) GTEST_SKIP() << "this OpenGL has no per-draw index: nothing merged";
        EXPECT_EQ(c.glDraws, merged.glDraws);
    }
}

} // namespace

#include <cmath>
#include <cstring>
#include <utility>

#include "game/paddle_fixture.h"

namespace {
using paddle_test::PaddleTest;

class PaddleDrawing : public PaddleTest {
protected:
    void SetUp() override {
        PaddleTest::SetUp();
        paddle = &MakePaddle();
    }
    const std::vector<D3D9DrawRecord>& Draw(float dt = 0.0f) {
        g_app.g_device->BeginScene();
        paddle->Render(dt);
        g_app.g_device->EndScene();
        return D3D9Test_GetDrawLog(g_app.g_device);
    }
    bool IsPalette(const D3D9DrawRecord& r, int index) const {
        return std::memcmp(&r.material, &paddle->materials[index], sizeof(D3DMATERIAL9)) == 0;
    }
    // Which mesh of the paddle's set (by id) and which of its subsets a draw
    // drew: the mesh by its index buffer, the subset by its plate count.
    std::pair<int, int> MeshAndSubset(const D3D9DrawRecord& r) const {
        int id = 0;
        for (CListNode* n = paddle->meshes.list->head; n; n = n->next, ++id) {
            ID3DXMesh* mesh = static_cast<CKitMesh*>(n->data)->localMesh;
            IDirect3DIndexBuffer9* indices = nullptr;
            if (!mesh || FAILED(mesh->GetIndexBuffer(&indices))) continue;
            indices->Release();
            if (indices == r.indexBuffer) return {id, static_cast<int>(r.primitiveCount / 2) - 1};
        }
        return {-1, -1};
    }
    CPaddle* paddle = nullptr;
};

TEST_F(PaddleDrawing, EachWeaponDrawsItsPartsInTheStylesMaterials) {
    using Part = std::pair<int, int>; // mesh id, subset
    struct Case {
        const char* name;
        int weapon, ammo;
        std::vector<int> palette; // of each draw, for style 1
        std::vector<Part> parts;  // style 1's machines are meshes 6 to 10, the missile 16
    };
    const Case cases[] = {
        {"no weapon", WEAPON_NONE, 0, {1, 7, 4, 12}, {{0, 0}, {6, 1}, {6, 0}, {6, 2}}},
        {"launcher with two missiles",
         WEAPON_LAUNCHER,
         2,
         {1, 7, 4, 4, 12, 6, 11, 6, 11},
         {{0, 0}, {6, 1}, {7, 0}, {7, 2}, {7, 3}, {16, 0}, {16, 1}, {16, 0}, {16, 1}}},
        {"mortar",
         WEAPON_MORTAR,
         4,
         {1, 7, 4, 4, 12, 12},
         {{0, 0}, {6, 1}, {8, 0}, {8, 2}, {8, 3}, {8, 4}}},
        {"guns",
         WEAPON_GUNS,
         9,
         {1, 7, 4, 4, 7, 12, 12},
         {{0, 0}, {6, 1}, {9, 0}, {9, 5}, {9, 4}, {9, 2}, {9, 3}}},
        {"magnet: subset 7 is blue in every style",
         WEAPON_MAGNET,
         0,
         {1, 7, 4, 4, 12, 6, 12, 4, 3},
         {{0, 0}, {6, 1}, {10, 0}, {10, 1}, {10, 3}, {10, 5}, {10, 6}, {10, 4}, {10, 7}}},
        {"an unknown weapon shows body and base only", 7, 0, {1, 7}, {{0, 0}, {6, 1}}},
    };
    g_app.g_paddleStyle = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paddle->weapon = c.weapon;
        paddle->ammo = c.ammo;
        const std::vector<D3D9DrawRecord>& log = Draw();
        ASSERT_EQ(c.palette.size(), log.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_TRUE(IsPalette(log[i], c.palette[i])) << "draw " << i;
            EXPECT_EQ(c.parts[i], MeshAndSubset(log[i])) << "draw " << i;
        }
    }
}

TEST_F(PaddleDrawing, BodyStretchesAndDipsWhileTheWeaponPartsStay) {
    paddle->weapon = WEAPON_MORTAR;
    paddle->widthScale = 4.0f / 3.0f; // two steps wider
    paddle->bounce = -0.5f;
    paddle->recoil = -1.5f;
    const float x = 7.0f, y = paddle->position.y;
    paddle->position.x = x;
    const std::vector<D3D9DrawRecord>& log = Draw();
    ASSERT_EQ(6u, log.size());
    EXPECT_FLOAT_EQ(4.0f / 3.0f, log[0].world._11) << "the body stretches";
    EXPECT_FLOAT_EQ(x, log[0].world._41);
    EXPECT_FLOAT_EQ(y - 0.5f, log[0].world._42);
    EXPECT_FLOAT_EQ(1.0f, log[1].world._11) << "the machine keeps its size";
    EXPECT_FLOAT_EQ(y - 5.6f - 0.5f, log[1].world._42) << "the base dips with the body";
    for (int i = 2; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(1.0f, log[i].world._11);
        EXPECT_FLOAT_EQ(y - 6.2f, log[i].world._42) << "the weapon parts do not dip";
    }
    EXPECT_FLOAT_EQ(y - 1.5f - 6.2f, log[5].world._42) << "the barrel recoils";
}

TEST_F(PaddleDrawing, MissilesLeftOnTheLauncherStackTowardsTheViewer) {
    paddle->weapon = WEAPON_LAUNCHER;
    paddle->ammo = 3;
    paddle->bounce = -0.5f; // the missiles do not dip
    paddle->position.z = 2.0f;
    const float y = paddle->position.y;
    const std::vector<D3D9DrawRecord>& log = Draw();
    ASSERT_EQ(11u, log.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        for (const D3D9DrawRecord* d : {&log[5 + 2 * i], &log[6 + 2 * i]}) {
            EXPECT_FLOAT_EQ(y + 3.8f, d->world._42);
            EXPECT_FLOAT_EQ(2.0f - 3.8f - 3.0f * static_cast<float>(i), d->world._43);
        }
    }
}

TEST_F(PaddleDrawing, MagnetTurnsAboutTheDepthAxisBeforeTheView) {
    paddle->weapon = WEAPON_MAGNET;
    g_viewYaw = 0.3f;
    const std::vector<D3D9DrawRecord>& log = Draw(0.5f);
    EXPECT_FLOAT_EQ(1.0f, paddle->magnetAngle) << "2 radians a second";
    ASSERT_EQ(9u, log.size());
    D3DXMATRIX turn, a, view, expected;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.0f, 0.0f, 1.0f);
    D3DXMatrixTranslation(&a, 0.0f, paddle->position.y - 6.2f, 0.0f);
    D3DXMatrixRotationYawPitchRoll(&view, 0.3f, 0.0f, 0.0f);
    expected = turn * a * view;
    for (size_t i = 5; i < 9; ++i)
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(reinterpret_cast<const float*>(&expected)[k],
                        reinterpret_cast<const float*>(&log[i].world)[k], 1e-5f);
}

TEST_F(PaddleDrawing, ProjectilesDrawWhereTheyFlyInTheirMaterials) {
    paddle->Fire(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 2, 3), PROJECTILE_MISSILE);
    paddle->Fire(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(4, 5, 6), PROJECTILE_SHELL);
    paddle->Fire(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(7, 8, 9), PROJECTILE_BULLET);
    g_app.g_device->BeginScene();
    paddle->RenderProjectiles();
    g_app.g_device->EndScene();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(g_app.g_device);
    ASSERT_EQ(4u, log.size());
    const int palette[4] = {6, 11, 10, 10};
    const float xs[4] = {1, 1, 4, 7};
    const std::pair<int, int> parts[4] = {{16, 0}, {16, 1}, {17, 0}, {18, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsPalette(log[i], palette[i])) << i;
        EXPECT_EQ(parts[i], MeshAndSubset(log[i])) << i;
        EXPECT_FLOAT_EQ(xs[i], log[i].world._41) << i;
        EXPECT_EQ(static_cast<DWORD>(TRUE), log[i].renderStates[D3DRS_SPECULARENABLE]);
    }
    DWORD specular = TRUE;
    g_app.g_device->GetRenderState(D3DRS_SPECULARENABLE, &specular);
    EXPECT_EQ(static_cast<DWORD>(FALSE), specular);
}

TEST_F(PaddleDrawing, PreviewsShareOneAngleAndIgnoreWidthAndView) {
    paddle->widthScale = 2.0f;
    paddle->bounce = -1.0f;
    g_viewYaw = 1.0f;
    g_app.g_device->BeginScene();
    for (int style = 0; style < 3; ++style)
        paddle->RenderPreview(0.1f, D3DXVECTOR3(-42.5f + 41.0f * static_cast<float>(style), -18.75f, 0.0f),
                              style);
    g_app.g_device->EndScene();
    EXPECT_FLOAT_EQ(0.225f, paddle->previewAngle);
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(g_app.g_device);
    ASSERT_EQ(12u, log.size());
    for (int style = 0; style < 3; ++style) {
        SCOPED_TRACE(style);
        const D3D9DrawRecord* d = &log[4 * style];
        EXPECT_TRUE(IsPalette(d[0], style));
        EXPECT_TRUE(IsPalette(d[1], 6 + style));
        EXPECT_TRUE(IsPalette(d[2], 3 + style));
        EXPECT_TRUE(IsPalette(d[3], 11 + style));
        const int machine = 5 * style + 1; // the style's weapon-less machine
        EXPECT_EQ(std::make_pair(0, 0), MeshAndSubset(d[0]));
        EXPECT_EQ(std::make_pair(machine, 1), MeshAndSubset(d[1]));
        EXPECT_EQ(std::make_pair(machine, 0), MeshAndSubset(d[2]));
        EXPECT_EQ(std::make_pair(machine, 2), MeshAndSubset(d[3]));
        const float angle = 0.075f * static_cast<float>(style + 1);
        D3DXMATRIX r, l, expected;
        D3DXMatrixRotationYawPitchRoll(&r, 0.0f, 3.14159265f / 4.0f, angle);
        D3DXMatrixTranslation(&l, -42.5f + 41.0f * static_cast<float>(style), -18.75f, 0.0f);
        D3DXMatrixTranslation(&expected, 0.0f, 5.6f, 0.0f);
        expected = expected * r * l;
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(reinterpret_cast<const float*>(&expected)[k],
                        reinterpret_cast<const float*>(&d[0].world)[k], 1e-5f);
    }
}

// On the GL device, lit only by a white ambient light so that every part
// shows its material's colour: a stretched body reaches past the machine.
TEST_F(PaddleTest, StretchedBodyShowsInItsColourOnTheGlDevice) {
    g_app.ReleaseDevice();
    D3D9Test_SetBackend(D3D9_BACKEND_GL);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    const bool made = d3d && SUCCEEDED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                                         D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &device));
    D3D9Test_SetBackend(D3D9_BACKEND_NULL);
    if (!made || D3D9Test_IsNullDevice(device)) {
        if (device) device->Release();
        if (d3d) d3d->Release();
        GTEST_SKIP() << "no GL device here";
    }
    g_app.g_device = device;
    CPaddle& paddle = MakePaddle();
    paddle.SetPosition(0.0f, 10.0f, 0.0f);
    paddle.widthScale = 1.5f; // half width 18 against the machine's 8

    // 32 world units to the half screen, depth 0..1 for z -50..50.
    D3DXMATRIX projection, identity;
    D3DXMatrixScaling(&projection, 1.0f / 32.0f, 1.0f / 32.0f, 0.01f);
    projection._43 = 0.5f;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    paddle.Render(0.0f);
    device->EndScene();

    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    ASSERT_TRUE(D3D9Test_ReadBackBuffer(device, pixels, w, h));
    auto at = [&](float x, float y) {
        const int px = static_cast<int>((x / 32.0f + 1.0f) * 0.5f * static_cast<float>(w));
        const int py = static_cast<int>((1.0f - (y / 32.0f + 1.0f) * 0.5f) * static_cast<float>(h));
        return pixels[static_cast<size_t>(py) * w + static_cast<size_t>(px)] & 0x00FFFFFF;
    };
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s <= 16; s += 8)
            if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 8)
                return false;
        return true;
    };
    const bool ok = near(at(15.0f, 10.0f), 0xFFDD00) && near(at(-15.0f, 10.0f), 0xFFDD00) &&
                    near(at(0.0f, 10.0f - 6.2f), 0xDDDDDD) && near(at(12.0f, 10.0f - 6.2f), 0x000000) &&
                    near(at(27.0f, 10.0f), 0x000000);
    EXPECT_TRUE(ok) << std::hex << at(15.0f, 10.0f) << " " << at(0.0f, 3.8f) << " " << at(12.0f, 3.8f) << " "
                    << at(27.0f, 10.0f);
    if (!ok)
        D3D9Test_SaveBackBufferPng(device, (std::string(KORVANEL_BINARY_DIR) + "/paddle_gl.png").c_str());

    paddle.DestroyDevice();
    g_app.g_device = nullptr;
    device->Release();
    d3d->Release();
    ASSERT_EQ(0, g_app.CreateDevice(nullptr)); // the fixture releases a null device
}

} // namespace

// A small level drawn on the GL device through the game's own start-up and
// frame, read back and checked where the block geometry puts each block.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "game/block_codes.h"
#include "game/level_file_builder.h"
#include "game/playfield_meshes.h"
#include "platform/crt_rand.h"
#include "platform/d3d9_testing.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"

namespace {
struct Rgb {
    int r, g, b;
};
Rgb Split(uint32_t argb) {
    return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

// The hue of a lit block: its own channels clearly above the others.
bool ColorNear(uint32_t actual, uint32_t expected, int tolerance) {
    const Rgb a = Split(actual), e = Split(expected);
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
           std::abs(a.b - e.b) <= tolerance;
}

bool LooksLike(uint32_t pixel, uint32_t colour) {
    const Rgb p = Split(pixel), c = Split(colour);
    const int on[3] = {c.r > 0, c.g > 0, c.b > 0};
    const int v[3] = {p.r, p.g, p.b};
    int low = 255, high = 0;
    for (int i = 0; i < 3; ++i) {
        if (on[i])
            low = std::min(low, v[i]);
        else
            high = std::max(high, v[i]);
    }
    return low >= 60 && low > high + 40;
}

// A plain texture, standing in for a picture of the 2D renderer's bank.
IDirect3DTexture9* PlainTexture(IDirect3DDevice9* device, uint32_t argb) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = argb;
        texture->UnlockRect(0);
    }
    return texture;
}

// A plain texture in a slot of the game's bank; what the start-up loaded there goes.
void ReplaceWithPlain(IDirect3DTexture9*& slot, uint32_t argb) {
    if (slot) slot->Release();
    slot = PlainTexture(g_app.g_device, argb);
}

constexpr uint32_t BOARD_GREY = 0xFF808080;
constexpr uint32_t FRAME_GREY = 0xFF404040;

class PlayfieldRender : public ::testing::Test {
protected:
    void TearDown() override {
        for (IDirect3DTexture9** t : {&g_font.planes[0], &g_font.base1}) {
            if (*t) (*t)->Release();
            *t = nullptr;
        }
        g_blockField.Clear();
        g_app.Cleanup();
        if (g_app.g_window) DestroyWindow(g_app.g_window);
        g_app.g_window = nullptr;
        g_app.g_gameState = STATE_STARTUP;
        g_app.windowed = 0;
        g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
        g_cameraDistance = g_cameraTargetDistance = -168.0f;
        g_plane.FitToField(10, 10);
        D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
        Win32Test_UseRealClock();
    }
    // The game started on the GL device, the board and its frame plain grey;
    // false when there is no GL context here.
    bool StartOnGl() {
        Win32Test_SetVirtualClock(10.0);
        D3D9Test_SetBackend(D3D9_BACKEND_GL);
        g_app.windowed = 1;
        g_app.Create(GetModuleHandleA(nullptr), false);
        EXPECT_NE(nullptr, g_app.g_device);
        if (!g_app.g_device || D3D9Test_IsNullDevice(g_app.g_device)) return false;
        EXPECT_TRUE(g_app.Init());
        ReplaceWithPlain(g_font.planes[0], BOARD_GREY);
        ReplaceWithPlain(g_font.base1, FRAME_GREY);
        return true;
    }
    // The level start and the end of its intro flight: the play view.
    void FlyInToThePlayView() {
        g_blockField.Clear();
        ASSERT_TRUE(g_files.LoadLevel(g_app.g_levelDirectory, 0));
        g_app.g_gameState = STATE_PLAYING;
        SetIntroCamera(3);
        for (int frame = 0; frame < 1000 && !StepIntroFlight(0.016f); ++frame) {
        }
        g_introPreset = 0;
        g_app.frameTime = 0.016f;
    }
    Win32TempDir dir_;
};
} // namespace

TEST_F(PlayfieldRender, LevelDrawsItsBlocksWhereTheGeometryPutsThem) {
    dir_.Write("data/levels.ini", "[general]\nmain_levels_directory=levels\\\ndirectory_1=render\\\n");
    playfield_meshes::WriteBlockMeshes(dir_.root());
    playfield_meshes::WritePlaneMesh(dir_.root());
    const std::vector<TestBlock> blocks = {
        {.column = 0, .row = 0, .colour = 0xFFFF0000},
        {.column = 9, .row = 0, .colour = 0xFF00FF00},
        {.column = 0, .row = 9, .colour = 0xFF0000FF},
        {.column = 9, .row = 9, .colour = 0xFFFFFF00},
        {.column = 4, .row = 4, .layer = 1, .colour = 0xFFFF00FF},
    };
    WriteBytes(dir_.root() / "levels/render/level_1.bbl", LittleEndianBytes(LevelFileWords(10, 10, blocks)));

    if (!StartOnGl()) GTEST_SKIP() << "no GL context here";
    EXPECT_STREQ("levels\\render\\", g_app.g_levelDirectory);
    FlyInToThePlayView();
    ASSERT_EQ(-g_levelCameraDistance, g_cameraDistance);
    EXPECT_EQ(0, g_app.Frame());

    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(D3D9Test_ReadBackBuffer(g_app.g_device, pixels, width, height));
    const std::string png = std::string(KORVANEL_BINARY_DIR) + "/playfield_render.png";
    EXPECT_TRUE(D3D9Test_SaveBackBufferPng(g_app.g_device, png.c_str()));

    D3DMATRIX view{}, projection{};
    g_app.g_device->GetTransform(D3DTS_VIEW, &view);
    g_app.g_device->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX toScreen = ViewRotation() * D3DXMATRIX(view) * D3DXMATRIX(projection);
    auto pixelAt = [&](D3DXVECTOR3 world, int dx, int dy) {
        D3DXVECTOR3 ndc;
        D3DXVec3TransformCoord(&ndc, &world, &toScreen);
        const int x = int((ndc.x + 1.0f) * 0.5f * float(width)) + dx;
        const int y = int((1.0f - ndc.y) * 0.5f * float(height)) + dy;
        EXPECT_TRUE(x >= 0 && y >= 0 && x < int(width) && y < int(height));
        return pixels[size_t(std::clamp(y, 0, int(height) - 1)) * width +
                      size_t(std::clamp(x, 0, int(width) - 1))];
    };
    for (const TestBlock& b : blocks) {
        SCOPED_TRACE(b.colour);
        // The front face of the cell, a few pixels around its centre.
        const D3DXVECTOR3 centre = CellCentre(float(b.column), float(b.row), float(b.layer), 62, 56, 2);
        const D3DXVECTOR3 face(centre.x, centre.y, centre.z - 3.0f);
        for (int d : {-3, 0, 3})
            EXPECT_TRUE(LooksLike(pixelAt(face, d, d), b.colour)) << std::hex << pixelAt(face, d, d);
    }
    // Empty cells and the free rows below the blocks show the board, unlit;
    // the frame rims it, 7.2 units behind layer 0; the clear colour is outside.
    const float boardZ = 7.2f;
    for (D3DXVECTOR3 board :
         {D3DXVECTOR3(CellCentre(5, 2, 0, 62, 56, 2).x, CellCentre(5, 2, 0, 62, 56, 2).y, boardZ),
          D3DXVECTOR3(0, -50, boardZ), D3DXVECTOR3(-40, -30, boardZ)})
        EXPECT_PRED3(ColorNear, pixelAt(board, 0, 0), BOARD_GREY, 6);
    EXPECT_PRED3(ColorNear, pixelAt(D3DXVECTOR3(0, -56 - 1.5f * 2 * 56 / 63 / 2, boardZ + 1.0f), 0, 0),
                 FRAME_GREY, 6);
    EXPECT_EQ(0xFF000000u, pixels[0]);
}

namespace {
// The assembled game folder as the current directory, as the game runs.
class ShippedLevelRender : public PlayfieldRender {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVANEL_GAME_DIR);
    }
    void TearDown() override {
        PlayfieldRender::TearDown();
        std::filesystem::current_path(previous_);
    }
    std::vector<uint32_t> DrawFrame() {
        EXPECT_EQ(0, g_app.Frame());
        std::vector<uint32_t> pixels;
        UINT w = 0, h = 0;
        EXPECT_TRUE(D3D9Test_ReadBackBuffer(g_app.g_device, pixels, w, h));
        width_ = w;
        height_ = h;
        return pixels;
    }
    // The pixel a world point projects to, through the device's transforms.
    std::pair<int, int> Project(const D3DXVECTOR3& world) {
        D3DMATRIX view{}, projection{};
        g_app.g_device->GetTransform(D3DTS_VIEW, &view);
        g_app.g_device->GetTransform(D3DTS_PROJECTION, &projection);
        const D3DXMATRIX toScreen = ViewRotation() * D3DXMATRIX(view) * D3DXMATRIX(projection);
        D3DXVECTOR3 ndc;
        D3DXVec3TransformCoord(&ndc, &world, &toScreen);
        return {int((ndc.x + 1.0f) * 0.5f * float(width_)), int((1.0f - ndc.y) * 0.5f * float(height_))};
    }
    std::filesystem::path previous_;
    UINT width_ = 0, height_ = 0;
};

bool Differs(uint32_t a, uint32_t b) {
    return !ColorNear(a, b, 24);
}
} // namespace

// The first level of the first episode with the shipped meshes and plane
// pictures: every block changes the picture where it stands, the free rows
// below the blocks stay as the board shows them.
TEST_F(ShippedLevelRender, FirstLevelOfTheFirstEpisode) {
    D3D9Test_SetBackend(D3D9_BACKEND_GL);
    g_app.windowed = 1;
    g_app.Create(GetModuleHandleA(nullptr), false);
    ASSERT_NE(nullptr, g_app.g_device);
    if (D3D9Test_IsNullDevice(g_app.g_device)) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(g_app.Init());
    ASSERT_NE(nullptr, g_font.planes[0]) << "the bank holds the plane pictures";
    ASSERT_NE(nullptr, g_font.base1);

    g_blockField.Clear();
    ASSERT_TRUE(g_files.LoadLevel(g_app.g_levelDirectory, 0));
    if (g_audio.soundManager) {
        EXPECT_EQ(SOUND_LEVEL_START, g_audio.lastSoundId);
    }
    g_app.g_gameState = STATE_PLAYING;
    SetIntroCamera(1);
    for (int frame = 0; frame < 1000 && !StepIntroFlight(0.016f); ++frame) {
    }
    g_introPreset = 0;
    g_app.frameTime = 0.016f;
    const std::vector<uint32_t> withBlocks = DrawFrame();
    EXPECT_TRUE(D3D9Test_SaveBackBufferPng(
        g_app.g_device, (std::string(KORVANEL_BINARY_DIR) + "/playfield_episode_1.png").c_str()));

    std::vector<D3DXVECTOR3> fronts;
    for (CListNode* n = g_blockField.blocks->head; n; n = n->next) {
        const CBlock* b = static_cast<const CBlock*>(n->data);
        if ((b->colour >> 24) != 0) fronts.push_back(b->position - D3DXVECTOR3(0, 0, 3));
    }
    ASSERT_FALSE(fronts.empty());
    g_blockField.Clear();
    const std::vector<uint32_t> boardOnly = DrawFrame();

    int changed = 0;
    for (const D3DXVECTOR3& front : fronts) {
        const auto [x, y] = Project(front);
        bool differs = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(x + dx, 0, int(width_) - 1),
                          py = std::clamp(y + dy, 0, int(height_) - 1);
                const size_t i = size_t(py) * width_ + size_t(px);
                differs = differs || Differs(withBlocks[i], boardOnly[i]);
            }
        changed += differs ? 1 : 0;
    }
    EXPECT_EQ(int(fronts.size()), changed);
    // The paddle's rows at the bottom of the board hold no block.
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        const auto [px, py] = Project(D3DXVECTOR3(x * g_plane.halfWidth, 6.0f - g_plane.halfHeight, 7.2f));
        const size_t i = size_t(py) * width_ + size_t(px);
        EXPECT_FALSE(Differs(withBlocks[i], boardOnly[i])) << x;
        EXPECT_NE(0xFF000000u, boardOnly[i]) << "the board is drawn there";
    }
}

// Every one of the 26 block meshes, as the game draws it at the play view:
// one block of each in a 10-column field, lit by the game's light. The
// picture (build/contact/blocks.png) is the review page of the block meshes.
TEST_F(PlayfieldRender, EveryBlockMeshShowsItsColourAtThePlayView) {
    dir_.Write("data/levels.ini", "[general]\nmain_levels_directory=levels\\\ndirectory_1=render\\\n");
    std::filesystem::create_directory_symlink(std::filesystem::path(KORVANEL_GAME_DIR) / "graphics",
                                              dir_.root() / "graphics");
    const uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
    std::vector<TestBlock> blocks;
    for (int mesh = 0; mesh < BLOCK_MESH_COUNT; ++mesh) {
        int code = 0;
        while (code < BLOCK_CODE_MAX && LookUpBlockCode(code).mesh != mesh) ++code;
        ASSERT_EQ(mesh, LookUpBlockCode(code).mesh) << "no code draws mesh " << mesh;
        blocks.push_back({.column = uint32_t(mesh % 10), .row = uint32_t(mesh / 10 * 3),
                          .code = uint32_t(code), .colour = colours[mesh / 10]});
    }
    WriteBytes(dir_.root() / "levels/render/level_1.bbl", LittleEndianBytes(LevelFileWords(10, 10, blocks)));

    if (!StartOnGl()) GTEST_SKIP() << "no GL context here";
    FlyInToThePlayView();
    EXPECT_EQ(0, g_app.Frame());

    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(D3D9Test_ReadBackBuffer(g_app.g_device, pixels, width, height));
    std::filesystem::create_directories(std::string(KORVANEL_BINARY_DIR) + "/contact");
    EXPECT_TRUE(D3D9Test_SaveBackBufferPng(g_app.g_device,
                                           (std::string(KORVANEL_BINARY_DIR) + "/contact/blocks.png").c_str()));

    D3DMATRIX view{}, projection{};
    g_app.g_device->GetTransform(D3DTS_VIEW, &view);
    g_app.g_device->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX toScreen = ViewRotation() * D3DXMATRIX(view) * D3DXMATRIX(projection);
    for (const TestBlock& b : blocks) {
        SCOPED_TRACE(::testing::Message() << "code " << b.code);
        // A block shows its colour somewhere inside its cell's front.
        const D3DXVECTOR3 centre = CellCentre(float(b.column), float(b.row), 0, 62, 56, 2);
        int lit = 0;
        for (float dx = -4.5f; dx <= 4.5f; dx += 1.5f)
            for (float dy = -2.0f; dy <= 2.0f; dy += 1.0f) {
                D3DXVECTOR3 world(centre.x + dx, centre.y + dy, centre.z - 3.0f), ndc;
                D3DXVec3TransformCoord(&ndc, &world, &toScreen);
                const int x = std::clamp(int((ndc.x + 1.0f) * 0.5f * float(width)), 0, int(width) - 1);
                const int y = std::clamp(int((1.0f - ndc.y) * 0.5f * float(height)), 0, int(height) - 1);
                lit += LooksLike(pixels[size_t(y) * width + size_t(x)], b.colour);
            }
        EXPECT_GE(lit, 3);
    }
}

// A field of every block code drawn with merged draws gives exactly the
// picture of one GL draw per Direct3D draw. The frames take no time and start
// from the same random state, and the camera has come to rest, so that
// nothing moves between the frames compared.
TEST_F(PlayfieldRender, MergedDrawsGiveTheSamePictureForEveryBlockCode) {
    dir_.Write("data/levels.ini", "[general]\nmain_levels_directory=levels\\\ndirectory_1=render\\\n");
    std::filesystem::create_directory_symlink(std::filesystem::path(KORVANEL_GAME_DIR) / "graphics",
                                              dir_.root() / "graphics");
    const uint32_t colours[4] = {0xFFFF4020, 0xFF20C040, 0x904060FF, 0xFFE0E020};
    std::vector<TestBlock> blocks;
    for (uint32_t code = 0; code < BLOCK_CODE_MAX; ++code)
        blocks.push_back({.column = code % 10,
                          .row = code / 10,
                          .layer = code % 3,
                          .code = code,
                          .colour = colours[code % 4]});
    WriteBytes(dir_.root() / "levels/render/level_1.bbl", LittleEndianBytes(LevelFileWords(10, 10, blocks)));
    if (!StartOnGl()) GTEST_SKIP() << "no GL context here";
    FlyInToThePlayView();
    g_app.frameTime = 0.0f;
    auto frame = [](bool merge) {
        D3D9Test_SetDrawMerging(merge);
        CrtSrand(7);
        EXPECT_EQ(0, g_app.Frame());
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        EXPECT_TRUE(D3D9Test_ReadBackBuffer(g_app.g_device, pixels, width, height));
        return std::pair(pixels, width);
    };
    auto [single, width] = frame(false);
    for (int frames = 0; frames < 100; ++frames) {
        auto next = frame(false).first;
        if (next == single) break;
        single = next;
    }
    const D3D9SceneStats singleStats = D3D9Test_GetSceneStats(g_app.g_device);
    ASSERT_EQ(single, frame(false).first) << "the camera comes to rest";
    const std::vector<uint32_t> merged = frame(true).first;
    const D3D9SceneStats mergedStats = D3D9Test_GetSceneStats(g_app.g_device);

    ASSERT_EQ(single.size(), merged.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < single.size(); ++i)
        if (single[i] != merged[i] && differing++ == 0) first = i;
    EXPECT_EQ(0u, differing) << "first at x " << first % width << ", y " << first / width << ": " << std::hex
                             << merged[first] << " instead of " << single[first];
    EXPECT_EQ(singleStats.draws, mergedStats.draws);
    EXPECT_LT(mergedStats.glDraws, singleStats.glDraws) << "small draws were merged";
}

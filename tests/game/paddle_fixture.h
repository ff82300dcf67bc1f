#pragma once
// Shared by the paddle tests: a scratch game folder with small paddle meshes,
// the null device as g_device, the virtual clock, injected input read by
// g_input, and a paddle of the test's own built from the folder's
// data\rockets.ini.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "game/game_flow.h"
#include "game/paddle.h"
#include "game/playfield_meshes.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_temp_dir.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"

namespace paddle_test {

// Every paddle mesh is a stack of small plates, so that each subset the
// paddle names can be drawn: the body and the missile have two subsets, the
// machines eight. Subset s holds s + 1 plates, so a draw's triangle count
// tells which subset it drew.
inline std::string PlateMesh(int subsets, float halfWidth) {
    playfield_meshes::QuadMesh mesh;
    for (int s = 0; s < subsets; ++s)
        for (int plate = 0; plate <= s; ++plate)
            mesh.Quad({0, 0.01f * static_cast<float>(plate), -0.1f * static_cast<float>(s)}, {0, 0, -1},
                      {0, 1, 0}, halfWidth, 1.0f, s);
    return mesh.Text(subsets);
}

inline void WritePaddleMeshes(const std::filesystem::path& gameDir) {
    const std::filesystem::path scene = gameDir / "graphics/models/scene";
    playfield_meshes::Write(scene / "rocket.x", PlateMesh(2, 12.0f));
    const char* const kinds[5] = {"machine_", "machine_launcher_", "machine_mortar_", "machine_guns_",
                                  "machine_magnet_"};
    for (int style = 1; style <= 3; ++style)
        for (const char* kind : kinds)
            playfield_meshes::Write(scene / ("m_" + std::to_string(style)) /
                                        (std::string(kind) + std::to_string(style) + ".x"),
                                    PlateMesh(8, 8.0f));
    playfield_meshes::Write(scene / "single_missile.x", PlateMesh(2, 1.0f));
    playfield_meshes::Write(scene / "shell.x", PlateMesh(1, 1.0f));
    playfield_meshes::Write(scene / "bullet.x", PlateMesh(1, 0.5f));
}

inline HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

class PaddleTest : public ::testing::Test {
protected:
    static constexpr double START = 500.0; // seconds on the virtual clock

    void SetUp() override {
        DInputTest_Reset();
        Win32Test_SetVirtualClock(START);
        Win32Test_CaptureMessageBoxes(true);
        Win32Test_TakeMessageBoxes();
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        D3D9Test_ResetAdapter();
        ASSERT_EQ(0, g_app.EnumerateDisplayModes());
        ASSERT_EQ(0, g_app.CreateDevice(nullptr));
        ASSERT_EQ(0, g_input.Create(FakeWindow()));
        g_app.g_paddleStyle = 0;
        g_app.g_uiScaleX = g_app.g_uiScaleY = 1.0f;
        g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
        g_plane.halfWidth = g_plane.halfHeight = 63.0f;
        g_introPreset = 0;
        g_endDelay = 0.0f;
        g_score = 0;
        ClearGame();
        WritePaddleMeshes(dir_.root());
    }
    void TearDown() override {
        if (paddle_) paddle_->DestroyDevice();
        paddle_.reset();
        ClearGame();
        g_input.ReleaseMouse();
        g_input.ReleaseKeyboard();
        g_app.ReleaseDevice();
        D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
        DInputTest_Reset();
        Win32Test_TakeMessageBoxes();
        Win32Test_CaptureMessageBoxes(false);
        Win32Test_UseRealClock();
    }

    static void ClearGame() {
        g_blockField.Clear();
        g_explosions.Clear();
        g_bonuses.Clear();
        g_balls.Clear();
        g_balls.ballPlaced = 0;
        g_messages.Clear();
        g_island.towerTime = 0.0f;
        g_island.blockShotReady = 0;
    }

    // A block of the game's field in its cell of the default plane.
    static CBlock* AddBlockAt(float column, float row, float layer, int hits = 1, int bonus = -1) {
        const D3DXVECTOR3 at = CellCentre(column, row, layer, 63.0f, 63.0f, 2.0f);
        CBlock* b = g_blockField.AddBlock(at.x, at.y, at.z);
        b->cell = D3DXVECTOR3(column, row, layer);
        b->hits = hits;
        b->partCount = hits;
        b->bonus = bonus;
        b->SetColour(0xFF3366CC);
        return b;
    }
    static int BlockCount() {
        int n = 0;
        for (CListNode* node = g_blockField.blocks->head; node; node = node->next)
            ++n;
        return n;
    }
    static int BonusCount() {
        int n = 0;
        for (CListNode* node = g_bonuses.bonuses->head; node; node = node->next)
            ++n;
        return n;
    }

    // A paddle read from the folder (write data/rockets.ini first to tune it),
    // its meshes made, standing where a level puts it.
    CPaddle& MakePaddle() {
        paddle_ = std::make_unique<CPaddle>();
        EXPECT_TRUE(paddle_->CreateDevice());
        paddle_->SetPosition(0.0f, paddle_->halfHeight - g_plane.halfHeight + 12.5f, 0.0f);
        return *paddle_;
    }

    // One frame of dt seconds: the clock moves, the input is read, the paddle updates.
    void Frame(float dt = 0.01f) {
        Win32Test_AdvanceVirtualClock(dt);
        g_input.PollKeyboard();
        g_input.PollMouse();
        paddle_->Update(dt);
    }

    static std::vector<Projectile*> Flying(const CPaddle& paddle) {
        std::vector<Projectile*> out;
        for (CListNode* n = paddle.projectiles->head; n; n = n->next)
            out.push_back(static_cast<Projectile*>(n->data));
        return out;
    }
    static std::vector<CExplosion*> Systems(const CExplosionManager& manager) {
        std::vector<CExplosion*> out;
        for (CListNode* n = manager.systems->head; n; n = n->next)
            out.push_back(static_cast<CExplosion*>(n->data));
        return out;
    }

    Win32TempDir dir_;
    std::unique_ptr<CPaddle> paddle_;
};

} // namespace paddle_test

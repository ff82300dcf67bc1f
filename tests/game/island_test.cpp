// The laser towers: where they stand, how the turrets turn, the block fire
// during tower time, the return to rest, and their drawing and meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/explosion_fixture.h"
#include "scene/scenery_meshes.h"

namespace {
D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
    D3DXVec3Normalize(&v, &v);
    return v;
}

void ExpectNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class IslandTest : public NullEffectTest {
protected:
    void SetUp() override {
        NullEffectTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        g_island.DestroyDevice();
        for (IDirect3DTexture9** slot : {&g_font.base, &g_font.base1}) {
            if (*slot) (*slot)->Release();
            *slot = nullptr;
        }
        NullEffectTest::TearDown();
    }
    static void Reset() {
        g_balls.Clear();
        g_balls.ballCount = 0;
        g_lasers.Clear();
        g_blockField.Clear();
        g_plane.FitToField(10, 10);
        g_editor.columns = g_editor.rows = 10;
        g_island.rightAim = g_island.leftAim = D3DXVECTOR3(0, -1, 0);
        g_island.ballShotReady = g_island.blockShotReady = 0;
        g_island.towerTime = 0.0f;
        g_island.targets[0] = g_island.targets[1] = nullptr;
        g_island.spin = 0.0f;
    }
    static CBlock* Block(float x, float y, int hits = 1) {
        CBlock* b = g_blockField.AddBlock(x, y, 0);
        b->position = D3DXVECTOR3(x, y, 0);
        b->hits = hits;
        return b;
    }
    static Ball* AddBall(float x, float y, BYTE inPlay) {
        Ball* ball = new Ball;
        ball->position = D3DXVECTOR3(x, y, 0);
        ball->inPlay = inPlay;
        CListNode* node = new CListNode;
        node->data = ball;
        g_balls.balls.Append(node);
        ++g_balls.ballCount;
        return ball;
    }
    static std::vector<CLaser*> Shots() {
        std::vector<CLaser*> out;
        for (CListNode* n = g_lasers.shots ? g_lasers.shots->head : nullptr; n; n = n->next)
            out.push_back(static_cast<CLaser*>(n->data));
        return out;
    }
    // Points a turret straight at a spot, as if it had finished turning.
    static void AimAt(int tower, const D3DXVECTOR3& spot) {
        const D3DXVECTOR3 aim = Unit(spot - g_island.Pivot(tower));
        (tower == TOWER_RIGHT ? g_island.rightAim : g_island.leftAim) = aim;
    }
};
} // namespace

TEST(TowerTurn, StepsAlongTheTargetDirectionUntilAligned) {
    struct Case {
        const char* name;
        D3DXVECTOR3 aim, target;
        float rate, dt;
        bool aligned;
        D3DXVECTOR3 after;
    };
    const Case cases[] = {
        {"far off: adds rate x dt of the target", {0, -1, 0}, {1, 0, 0}, 5, 0.2f, false, Unit({1, -1, 0})},
        {"within 0.0001 squared: held", {0, -1, 0}, Unit({0.009f, -1, 0}), 5, 0.2f, true, {0, -1, 0}},
        {"just outside: still turning", {0, -1, 0}, Unit({0.011f, -1, 0}), 5, 0.0f, false, {0, -1, 0}},
        {"the aim is normalised either way", {0, -2, 0}, {0, -1, 0}, 5, 0.2f, false, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 aim = c.aim;
        EXPECT_EQ(c.aligned, TurnTowards(aim, c.target, c.rate, c.dt));
        ExpectNear(c.after, aim);
    }
}

TEST_F(IslandTest, PivotsAndMuzzlesFollowTheFieldSize) {
    struct Case {
        int columns, rows;
        D3DXVECTOR3 right;
    };
    // A fitted field of 10 columns is 62 wide each side, one of 20 is 122.
    const Case cases[] = {{10, 10, {75.5f, 25.0f, -18.5f}}, {20, 15, {139.9f, 32.8f, -18.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        g_editor.columns = c.columns;
        g_editor.rows = c.rows;
        g_plane.FitToField(c.columns, c.rows);
        ExpectNear(c.right, g_island.Pivot(TOWER_RIGHT));
        ExpectNear(D3DXVECTOR3(-c.right.x, c.right.y, c.right.z), g_island.Pivot(TOWER_LEFT));
    }
    Reset();
    ExpectNear(D3DXVECTOR3(75.5f, 9.0f, -17.5f), g_island.Muzzle(TOWER_RIGHT)); // at rest: 16 below the pivot
    g_island.leftAim = D3DXVECTOR3(0, 0, -1);
    ExpectNear(D3DXVECTOR3(-75.5f, 25.0f, -33.5f), g_island.Muzzle(TOWER_LEFT));
}

TEST_F(IslandTest, TowerTimeRunsDownAndDisarmsTheBlockFire) {
    Block(0, 0, 0); // a dying block: nothing to shoot, yet the list is not empty
    g_island.towerTime = 0.15f;
    g_island.blockShotReady = 1;
    g_island.Update(0.1f);
    EXPECT_FLOAT_EQ(0.6f, g_island.spin);
    EXPECT_NEAR(0.05f, g_island.towerTime, 1e-6f);
    g_island.Update(0.1f);
    EXPECT_EQ(0.0f, g_island.towerTime);
    EXPECT_EQ(0, g_island.blockShotReady);
}

TEST_F(IslandTest, TheRightTurretShootsTheNearestBlockFirst) {
    Block(-30, 0);                 // nearer the left tower
    CBlock* near1 = Block(40, 10); // nearest the right pivot ...
    Block(40, 40, 0);              // ... but a dying block is never chosen
    Block(40, 10);                 // a tie keeps the earlier block
    g_island.towerTime = 10.0f;
    g_island.blockShotReady = 1;
    AimAt(TOWER_RIGHT, near1->position);
    g_island.Update(0.01f);
    ASSERT_EQ(1, g_lasers.count);
    const CLaser* shot = Shots()[0];
    EXPECT_EQ(near1, shot->target);
    ExpectNear(g_island.Muzzle(TOWER_RIGHT), shot->start);
    ExpectNear(near1->position - shot->start, shot->end);
    EXPECT_EQ(nullptr, g_island.targets[TOWER_RIGHT]);
    EXPECT_EQ(0, g_island.blockShotReady);
    EXPECT_NE(nullptr, g_island.targets[TOWER_LEFT]) << "the left turret chose its block but cannot fire";
    EXPECT_EQ(-30.0f, g_island.targets[TOWER_LEFT]->position.x);
}

TEST_F(IslandTest, BlockFireWithoutAShot) {
    struct Case {
        const char* name;
        bool listEmpty;
        int hits;
        bool zeroHitsWhenAligned;
        float timeAfter;
        int armedAfter;
    };
    const Case cases[] = {
        {"an empty list ends the tower time", true, 1, false, 0.0f, 0},
        {"only dying blocks: no target, time runs on", false, 0, false, 9.99f, 1},
        {"a target that lost its hits costs the shot", false, 1, true, 9.99f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CBlock* b = c.listEmpty ? nullptr : Block(40, 10, c.hits);
        g_island.towerTime = 10.0f;
        g_island.blockShotReady = 1;
        if (b != nullptr) AimAt(TOWER_RIGHT, b->position);
        if (c.zeroHitsWhenAligned) {
            g_island.targets[TOWER_RIGHT] = b;
            b->hits = 0;
        }
        g_island.Update(0.01f);
        EXPECT_EQ(0, g_lasers.count);
        EXPECT_NEAR(c.timeAfter, g_island.towerTime, 1e-5f);
        EXPECT_EQ(c.armedAfter, g_island.blockShotReady);
        EXPECT_EQ(nullptr, g_island.targets[TOWER_RIGHT]);
    }
}

TEST_F(IslandTest, TurretsTurnToTheirBlocksAndBackToRest) {
    CBlock* b = Block(40, -20);
    g_island.towerTime = 0.05f;
    g_island.blockShotReady = 1;
    g_island.Update(0.01f);
    EXPECT_EQ(b, g_island.targets[TOWER_RIGHT]);
    const D3DXVECTOR3 turned = g_island.rightAim;
    EXPECT_LT(turned.x, 0.0f) << "turned inwards, towards the block, at rate 3";
    ExpectNear(Unit(D3DXVECTOR3(0, -1, 0) + Unit(b->position - g_island.Pivot(TOWER_RIGHT)) * 0.03f), turned);

    g_island.blockShotReady = 0;
    g_island.Update(0.01f);
    ExpectNear(turned, g_island.rightAim); // tower time left: the aim is held
    g_island.Update(0.1f);                 // time is up
    EXPECT_EQ(0.0f, g_island.towerTime);
    g_island.Update(0.1f);
    EXPECT_GT(g_island.rightAim.x, turned.x) << "swinging back to (0, -1, 0) at rate 5";
    for (int i = 0; i < 200; ++i)
        g_island.Update(0.1f);
    ExpectNear(D3DXVECTOR3(0, -1, 0), g_island.rightAim, 0.02f);
}

TEST_F(IslandTest, DrawsTurretsAndBasesAndSurvivesMissingMeshes) {
    for (IDirect3DTexture9** slot : {&g_font.base, &g_font.base1})
        ASSERT_EQ(D3D_OK,
                  device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, slot, nullptr));
    g_paddle.InitMaterials();
    device_->BeginScene();
    g_island.Render(); // no meshes: nothing drawn, nothing fails
    EXPECT_TRUE(D3D9Test_GetDrawLog(device_).empty());
    EXPECT_FALSE(g_island.CreateDevice());
    const std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Could't load the island mesh", boxes[0].text);

    scenery_meshes::WriteTowerMeshes(dir_.root());
    ASSERT_TRUE(g_island.CreateDevice());
    device_->EndScene();
    device_->BeginScene();
    g_island.Render();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(12u, log.size()); // four turret parts twice, two base parts twice
    IDirect3DBaseTexture9* const textures[12] = {g_font.base1, g_font.base1, nullptr,      g_font.base,
                                                 g_font.base1, g_font.base1, nullptr,      g_font.base,
                                                 g_font.base1, g_font.base,  g_font.base1, g_font.base};
    // Each turret: dot.x subsets 0, 2, 1, 3; each base: tower.x subsets 0, 1.
    IDirect3DIndexBuffer9 *dot = nullptr, *tower = nullptr;
    ASSERT_EQ(D3D_OK, g_island.dotMesh->GetIndexBuffer(&dot));
    ASSERT_EQ(D3D_OK, g_island.towerMesh->GetIndexBuffer(&tower));
    dot->Release();
    tower->Release();
    const int subsets[12] = {0, 2, 1, 3, 0, 2, 1, 3, 0, 1, 0, 1};
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textures[i], log[i].textures[0]);
        EXPECT_EQ(i < 8 ? dot : tower, log[i].indexBuffer);
        EXPECT_EQ(2u * static_cast<UINT>(subsets[i] + 1), log[i].primitiveCount) << "the subset drawn";
    }
    EXPECT_FLOAT_EQ(0x88 / 255.0f, log[0].material.Diffuse.r) << "the towers' grey";
    EXPECT_FLOAT_EQ(0x22 / 255.0f, log[4].material.Diffuse.g) << "the turret colour stays on";
    // At rest the turrets stand unrotated on their pivots.
    EXPECT_NEAR(1.0f, log[0].world.m[0][0], 1e-5f);
    EXPECT_NEAR(75.5f, log[0].world.m[3][0], 1e-4f);
    EXPECT_NEAR(-75.5f, log[4].world.m[3][0], 1e-4f);
    EXPECT_NEAR(7.5f, log[8].world.m[3][2], 1e-4f);
    EXPECT_NEAR(-1.5f, log[10].world.m[0][0], 1e-5f) << "the right base is turned half round";
}

// Away from rest the two turrets roll the opposite ways: the right one by
// acos(aim y) + pi, the left one by pi - acos(aim y). (At rest both come out
// unrotated, so only a turned aim tells the two rules apart.)
TEST_F(IslandTest, TurnedTurretsRollTowardsTheirAims) {
    for (IDirect3DTexture9** slot : {&g_font.base, &g_font.base1})
        ASSERT_EQ(D3D_OK,
                  device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, slot, nullptr));
    g_paddle.InitMaterials();
    scenery_meshes::WriteTowerMeshes(dir_.root());
    ASSERT_TRUE(g_island.CreateDevice());
    g_viewYaw = g_viewPitch = g_viewRoll = 0.0f;
    // Both look down and inwards at 45 degrees, level with the plane.
    g_island.rightAim = Unit(D3DXVECTOR3(-1, -1, 0));
    g_island.leftAim = Unit(D3DXVECTOR3(1, -1, 0));
    g_island.spin = 0.5f;
    device_->BeginScene();
    g_island.Render();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(12u, log.size());
    const float c = std::sqrt(0.5f);
    // acos(-c) = 3/4 pi: the right turret rolls by 7/4 pi, the left by 1/4 pi.
    EXPECT_NEAR(c, log[0].world.m[0][0], 1e-5f);
    EXPECT_NEAR(-c, log[0].world.m[0][1], 1e-5f);
    EXPECT_NEAR(c, log[4].world.m[0][0], 1e-5f);
    EXPECT_NEAR(c, log[4].world.m[0][1], 1e-5f);
    EXPECT_NEAR(-75.5f, log[4].world.m[3][0], 1e-4f) << "on the left pivot";
    // The rotating part turns by the spin before its offset and the turret's roll.
    D3DXMATRIX spin, offset, expected;
    D3DXMatrixRotationZ(&spin, 0.5f);
    D3DXMatrixTranslation(&offset, 4.1f, 6.2f, 0.0f);
    expected = spin * offset * D3DXMATRIX(log[0].world);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected.m[r][k], log[3].world.m[r][k], 1e-4f) << r << "," << k;
}

TEST_F(IslandTest, WhicheverTurretAlignsFirstMakesBothFireAtTheLostBall) {
    struct Case {
        const char* name;
        int aligned;
    };
    for (const Case& c : {Case{"right", TOWER_RIGHT}, Case{"left", TOWER_LEFT}}) {
        SCOPED_TRACE(c.name);
        Reset();
        AddBall(0, 0, 1);
        const Ball* lost = AddBall(10, -70, 0); // the first ball out of play
        AddBall(-20, -70, 0);
        g_island.ballShotReady = 1;
        AimAt(c.aligned, lost->position);
        const int other = c.aligned == TOWER_RIGHT ? TOWER_LEFT : TOWER_RIGHT;
        const D3DXVECTOR3 alignedMuzzle = g_island.Muzzle(c.aligned);
        const D3DXVECTOR3 otherBefore = g_island.Muzzle(other);
        g_island.Update(0.01f);
        ASSERT_EQ(2, g_lasers.count);
        const std::vector<CLaser*> shots = Shots();
        ExpectNear(alignedMuzzle, shots[0]->start);
        // The right turret turns before the left one is handled: the left
        // fires from where it still rests, the right from where it has turned.
        ExpectNear(other == TOWER_LEFT ? otherBefore : g_island.Muzzle(other), shots[1]->start);
        for (const CLaser* shot : shots) {
            EXPECT_EQ(nullptr, shot->target);
            ExpectNear(lost->position, shot->start + shot->end);
        }
        EXPECT_EQ(0, g_island.ballShotReady);
        g_island.Update(0.01f);
        EXPECT_EQ(2, g_lasers.count) << "once a flag";
    }
}

TEST_F(IslandTest, BothTurretsTurnTowardsALostBallUntilOneIsAligned) {
    const Ball* lost = AddBall(30, -70, 0);
    g_island.ballShotReady = 1;
    int frames = 0;
    while (g_lasers.count == 0 && frames < 1000) {
        g_island.Update(0.02f);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "both started at rest";
    ASSERT_EQ(2, g_lasers.count);
    const D3DXVECTOR3 toBall = Unit(lost->position - g_island.Pivot(TOWER_RIGHT));
    const D3DXVECTOR3 gap = g_island.rightAim - toBall;
    EXPECT_LE(D3DXVec3LengthSq(&gap), 0.0001f) << "the nearer right turret aligned first";
    ExpectNear(g_island.Muzzle(TOWER_RIGHT), Shots()[0]->start);
}

TEST_F(IslandTest, NoLostBallDisarmsTheLostBallFire) {
    struct Case {
        const char* name;
        bool addBall;
    };
    for (const Case& c : {Case{"every ball in play", true}, Case{"no ball at all", false}}) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.addBall) AddBall(0, -70, 1);
        g_island.ballShotReady = 1;
        AimAt(TOWER_RIGHT, D3DXVECTOR3(0, -70, 0));
        g_island.Update(0.01f);
        EXPECT_EQ(0, g_island.ballShotReady);
        EXPECT_EQ(0, g_lasers.count);
    }
}

TEST_F(IslandTest, ATargetTakenByABallGivesWayToTheNextNearest) {
    CBlock* first = Block(40, 10);
    CBlock* second = Block(-40, 10);
    g_island.towerTime = 10.0f;
    g_island.blockShotReady = 1;
    g_island.Update(0.01f); // both turrets choose and start turning
    ASSERT_EQ(first, g_island.targets[TOWER_RIGHT]);
    first->hits = 0; // a ball destroyed it
    const int score = g_score;
    g_blockField.RemoveDestroyedBlock();
    g_score = score;
    EXPECT_EQ(nullptr, g_island.targets[TOWER_RIGHT]) << "the removal forgets it";
    g_island.Update(0.01f);
    EXPECT_EQ(second, g_island.targets[TOWER_RIGHT]);
    EXPECT_EQ(0, g_lasers.count);
}

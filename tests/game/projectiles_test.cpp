#include "game/block_codes.h"
#include "game/paddle_fixture.h"
#include "scene/explosion_manager.h"

namespace {
using paddle_test::PaddleTest;

const D3DXVECTOR3 UP(0.0f, 1.0f, 0.0f);

// A burst keeps its colour in its particles (their alpha is rewritten).
bool BurstColour(const CExplosion* e, D3DCOLOR colour) {
    if (!e->particles || !e->particles->head) return e->colour == colour;
    return (static_cast<const Particle*>(e->particles->head->data)->colour & 0x00FFFFFF) ==
           (colour & 0x00FFFFFF);
}

// Just below a block's bottom edge, touching it at once.
D3DXVECTOR3 Under(const CBlock* b, float gap = 1.0f) {
    return D3DXVECTOR3(b->position.x, b->position.y - 3.0f - gap, b->position.z);
}

std::vector<CExplosion*> BurstsOf(D3DCOLOR colour, int kind) {
    std::vector<CExplosion*> out;
    for (CListNode* n = g_explosions.systems->head; n; n = n->next) {
        CExplosion* e = static_cast<CExplosion*>(n->data);
        if (e->kind == kind && BurstColour(e, colour)) out.push_back(e);
    }
    return out;
}

class Projectiles : public PaddleTest {
protected:
    void SetUp() override {
        PaddleTest::SetUp();
        paddle = &MakePaddle();
    }
    CPaddle* paddle = nullptr;
};

TEST_F(Projectiles, MissileDestroysOneBlockAFrameAndFliesToTheTop) {
    for (int row = 3; row <= 5; ++row)
        AddBlockAt(5, static_cast<float>(row), 0, 1, BONUS_SCORE);
    const CBlock* lowest = static_cast<CBlock*>(g_blockField.blocks->head->next->next->data);
    paddle->Fire(UP, Under(lowest, 3.0f), PROJECTILE_MISSILE);
    std::vector<int> left; // blocks after each frame
    for (int f = 0; f < 200 && !Flying(*paddle).empty(); ++f) {
        paddle->UpdateProjectiles(0.02f); // 1.5 units a frame
        left.push_back(BlockCount());
    }
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(0, left.back());
    for (size_t i = 1; i < left.size(); ++i)
        EXPECT_GE(1, left[i - 1] - left[i]) << "at most one block a frame";
    EXPECT_EQ(3, BonusCount()) << "each destroyed block drops its bonus";
    EXPECT_EQ(3u, BurstsOf(0xFF3366CC, EXPLOSION_BLOCK).size()) << "a burst in the block's colour";
    EXPECT_EQ(1u, BurstsOf(0xFFFF4400, EXPLOSION_BLOCK).size()) << "the orange burst at the top";
    EXPECT_TRUE(Flying(*paddle).empty());
}

TEST_F(Projectiles, EveryKindEndsAtTheTopOfTheField) {
    for (int type : {PROJECTILE_MISSILE, PROJECTILE_SHELL, PROJECTILE_BULLET}) {
        SCOPED_TRACE(type);
        g_explosions.Clear();
        paddle->Fire(UP, D3DXVECTOR3(0.0f, 0.0f, 0.0f), type);
        const float size = Flying(*paddle)[0]->size;
        paddle->UpdateProjectiles((63.0f - size) / Flying(*paddle)[0]->speed * 0.999f);
        ASSERT_EQ(1u, Flying(*paddle).size()) << "still inside";
        paddle->UpdateProjectiles(0.01f);
        EXPECT_TRUE(Flying(*paddle).empty());
        const std::vector<CExplosion*> bursts = BurstsOf(0xFFFF4400, EXPLOSION_BLOCK);
        ASSERT_EQ(1u, bursts.size());
    }
}

TEST_F(Projectiles, BulletsTakeOneHitWithTheRulesOfEachBlock) {
    struct Case {
        const char* name;
        int code, mesh, hits;
        D3DCOLOR colour;
        float dyingTime;
        int expectHits;
        D3DCOLOR expectColour;
        bool expectRemoved;
        BYTE expectWobble;
    };
    const Case cases[] = {
        {"an ordinary block loses a hit", 0, 0, 2, 0xFF3366CC, 0.2f, 1, 0xFF3366CC, false, 0},
        {"the last hit destroys it", 0, 0, 1, 0xFF3366CC, 0.2f, 0, 0, true, 0},
        {"an invisible burning block gains a hit and shows", CODE_FIRE_BIG, 0, 3, 0x00FF0000, 0.2f, 4,
         0x78FF0000, false, 0},
        {"another invisible block loses one and shows", 0, 0, 2, 0x0000FF00, 0.2f, 1, 0x7800FF00, false, 0},
        {"a glassy block keeps its alpha", 0, 0, 2, 0x80FF0000, 0.2f, 1, 0x80FF0000, false, 0},
        {"a faint burning block is not invisible: it loses a hit", CODE_FIRE_BIG, 0, 3, 0x40FF0000, 0.2f, 2,
         0x40FF0000, false, 0},
        {"indestructible blocks wear down and wobble", 0, MESH_INDESTRUCTIBLE, 50, 0xFF888888, 0.2f, 49,
         0xFF888888, false, 1},
        {"a fragile block waiting to burst goes at once", 0, 0, 0, 0xFF3366CC, 0.2f, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGame();
        paddle->Reset();
        CBlock* b = AddBlockAt(4, 6, 0, c.hits, BONUS_SCORE);
        b->code = c.code;
        b->mesh = c.mesh;
        b->dyingTime = c.dyingTime;
        b->angularSpeed = -5.0f;
        b->SetColour(c.colour);
        paddle->Fire(UP, Under(b), PROJECTILE_BULLET);
        paddle->UpdateProjectiles(0.0f);
        EXPECT_TRUE(Flying(*paddle).empty()) << "a bullet stops at its block";
        if (c.expectRemoved) {
            EXPECT_EQ(0, BlockCount());
            EXPECT_EQ(1, BonusCount());
            continue;
        }
        ASSERT_EQ(1, BlockCount());
        EXPECT_EQ(c.expectHits, b->hits);
        EXPECT_EQ(c.expectColour, b->colour);
        EXPECT_EQ(c.expectWobble, b->wobbling);
        EXPECT_FLOAT_EQ(c.expectWobble ? 5.0f : -5.0f, b->angularSpeed);
        EXPECT_EQ(c.mesh == MESH_INDESTRUCTIBLE ? c.hits : c.expectHits, b->partCount);
        EXPECT_EQ(0, BonusCount());
    }
}

TEST_F(Projectiles, MissilesAndShellsDestroyIndestructibleBlocksAtOnce) {
    for (int type : {PROJECTILE_MISSILE, PROJECTILE_SHELL}) {
        SCOPED_TRACE(type);
        ClearGame();
        paddle->Reset();
        CBlock* b = AddBlockAt(4, 6, 0, 50);
        b->mesh = MESH_INDESTRUCTIBLE;
        paddle->Fire(UP, Under(b), type);
        paddle->UpdateProjectiles(0.0f);
        EXPECT_EQ(0, BlockCount());
        EXPECT_EQ(type == PROJECTILE_MISSILE ? 1u : 0u, Flying(*paddle).size()) << "a missile flies on";
    }
}

TEST_F(Projectiles, ShellBlastsTheFourNeighboursAndTheBlockOnTop) {
    CBlock* hit = AddBlockAt(5, 5, 0, 1, BONUS_SCORE);
    const float around[][3] = {{5, 6, 0}, {5, 4, 0}, {6, 5, 0}, {4, 5, 0}, {5, 5, 1}};
    for (const auto& cell : around)
        AddBlockAt(cell[0], cell[1], cell[2], 2, BONUS_SCORE);
    AddBlockAt(4, 4, 0, 1, BONUS_SCORE); // diagonal
    AddBlockAt(6, 6, 0, 1, BONUS_SCORE); // diagonal
    AddBlockAt(6, 5, 1, 1, BONUS_SCORE); // on top of a neighbour
    paddle->Fire(UP, Under(hit), PROJECTILE_SHELL);
    paddle->UpdateProjectiles(0.0f);
    EXPECT_TRUE(Flying(*paddle).empty());
    EXPECT_EQ(3, BlockCount());
    EXPECT_EQ(6, BonusCount());
    for (CListNode* n = g_blockField.blocks->head; n; n = n->next) {
        const CBlock* b = static_cast<CBlock*>(n->data);
        EXPECT_TRUE((b->cell.x == 4 && b->cell.y == 4) || (b->cell.x == 6 && b->cell.y == 6) ||
                    b->cell.z == 1);
    }
}

TEST_F(Projectiles, AFragileBlockTheBlastReachedDropsItsBonusOnce) {
    CBlock* hit = AddBlockAt(5, 5, 0);
    CBlock* fragile = AddBlockAt(4, 5, 0, 1, BONUS_LIFE);
    fragile->code = CODE_FRAGILE_1;
    ApplyBlockCode(fragile);
    paddle->Fire(UP, Under(hit), PROJECTILE_SHELL);
    paddle->UpdateProjectiles(0.0f);
    ASSERT_EQ(1, BlockCount()) << "the fragile block waits out its dying time";
    EXPECT_EQ(1, BonusCount());
    EXPECT_EQ(-1, fragile->bonus);
    paddle->Fire(UP, Under(fragile), PROJECTILE_BULLET);
    paddle->UpdateProjectiles(0.0f);
    EXPECT_TRUE(Flying(*paddle).empty()) << "the bullet took it";
    EXPECT_EQ(1, BonusCount()) << "no second bonus";
}

TEST_F(Projectiles, UpperLayersAreNeverHitDirectly) {
    AddBlockAt(5, 5, 1, 1);
    paddle->Fire(UP, D3DXVECTOR3(CellCentre(5, 5, 1, 63, 63, 2).x, -40.0f, -6.0f), PROJECTILE_BULLET);
    for (int f = 0; f < 100 && !Flying(*paddle).empty(); ++f)
        paddle->UpdateProjectiles(0.01f);
    EXPECT_EQ(1, BlockCount());
    EXPECT_EQ(1u, BurstsOf(0xFFFF4400, EXPLOSION_BLOCK).size()) << "it left at the top";
}

TEST_F(Projectiles, AHittingShellStopsItsOwnMortarEmitter) {
    // Two shells with their emitters, made in pairs; only the later one
    // meets a block, yet the earlier one is counted.
    CBlock* b = AddBlockAt(8, 8, 0, 1);
    paddle->Fire(UP, D3DXVECTOR3(-40.0f, -50.0f, 0.0f), PROJECTILE_SHELL);
    paddle->effects.Add(g_app.g_device, -20.0f, -25.0f, 0.0f, 0xFF0044FF, EMITTER_MORTAR, 0);
    paddle->Fire(UP, Under(b), PROJECTILE_SHELL);
    paddle->effects.Add(g_app.g_device, b->position.x * 0.5f, -10.0f, 0.0f, 0xFF0044FF, EMITTER_MORTAR, 0);
    const std::vector<CExplosion*> emitters = Systems(paddle->effects);
    ASSERT_EQ(2u, emitters.size());
    ASSERT_GT(emitters[0]->startTime, 0.0f);

    paddle->UpdateProjectiles(0.0f);
    EXPECT_GT(emitters[0]->startTime, 0.0f) << "the flying shell's emitter runs on";
    EXPECT_EQ(EMITTER_STOPPED, emitters[1]->startTime);

    // A frame without a hit stops none; past half the field height it stops.
    paddle->UpdateProjectiles(0.1f);
    EXPECT_GT(emitters[0]->startTime, 0.0f);
    EXPECT_FLOAT_EQ(-25.0f + 7.5f, emitters[0]->position.y) << "it rises at half the shell's speed";
    paddle->UpdateProjectiles(0.7f);
    EXPECT_EQ(EMITTER_STOPPED, emitters[0]->startTime);
}

TEST_F(Projectiles, EachEventPlaysItsSound) {
    dir_.Write("data/audio.ini", "[general]\nsounds_directory=sounds\\\n");
    dir_.MakeDir("sounds");
    ASSERT_TRUE(g_audio.InitSounds(nullptr));
    struct Case {
        const char* name;
        int type;
        bool block;   // a block right above the muzzle
        int hits;     // of that block
        bool flyOut;  // fly on to the top of the field
        int sound;    // the last sound of the event
    };
    const Case cases[] = {
        {"a missile fired", PROJECTILE_MISSILE, false, 0, false, SOUND_MISSILE_FIRED},
        {"a shell fired", PROJECTILE_SHELL, false, 0, false, SOUND_SHELL_FIRED},
        {"bullets fired", PROJECTILE_BULLET, false, 0, false, SOUND_BULLET_FIRED},
        {"a missile leaves at the top", PROJECTILE_MISSILE, false, 0, true, SOUND_PROJECTILE_OUT},
        {"a shell leaves at the top", PROJECTILE_SHELL, false, 0, true, SOUND_PROJECTILE_OUT},
        {"a bullet leaves at the top", PROJECTILE_BULLET, false, 0, true, SOUND_BALL_LOST},
        {"a bullet takes a hit", PROJECTILE_BULLET, true, 2, false, SOUND_BLOCK_HIT},
        {"a bullet destroys its block", PROJECTILE_BULLET, true, 1, false, SOUND_BALL_LOST},
        {"a missile destroys its block", PROJECTILE_MISSILE, true, 1, false, SOUND_BALL_LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGame();
        paddle->Reset();
        g_audio.lastSoundId = -1;
        g_audio.lastSoundTime = 0.0;
        D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
        if (c.block) at = Under(AddBlockAt(4, 6, 0, c.hits));
        paddle->Fire(UP, at, c.type);
        Win32Test_AdvanceVirtualClock(1.0); // past the repeat guard of the same sound
        if (c.block) paddle->UpdateProjectiles(0.0f);
        if (c.flyOut) paddle->UpdateProjectiles(1.0f);
        EXPECT_EQ(c.sound, g_audio.lastSoundId);
    }
    g_audio.Shutdown();
}

// A missile or bullet that destroys a block runs the block field's update
// once more in that frame: a fragile block waiting to burst elsewhere counts
// its dying time down once for each such kill.
TEST_F(Projectiles, AKillByAMissileOrBulletUpdatesTheBlockFieldOnceMore) {
    struct Case {
        const char* name;
        std::vector<int> types; // one projectile under each of the first blocks
        int hits;               // of each of those blocks
        int extraUpdates;
    };
    const Case cases[] = {
        {"a missile kill", {PROJECTILE_MISSILE}, 1, 1},
        {"a bullet kill", {PROJECTILE_BULLET}, 1, 1},
        {"two bullets, two kills", {PROJECTILE_BULLET, PROJECTILE_BULLET}, 1, 2},
        {"a bullet that only takes a hit", {PROJECTILE_BULLET}, 2, 0},
        {"a shell kill", {PROJECTILE_SHELL}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGame();
        paddle->Reset();
        std::vector<CBlock*> targets;
        for (size_t i = 0; i < c.types.size(); ++i)
            targets.push_back(AddBlockAt(2.0f + 2.0f * static_cast<float>(i), 6, 0, c.hits));
        CBlock* fragile = AddBlockAt(9, 2, 0, 0);
        fragile->mesh = MESH_FRAGILE_1;
        fragile->dyingTime = 0.5f;
        for (size_t i = 0; i < c.types.size(); ++i)
            paddle->Fire(UP, Under(targets[i], 0.5f), c.types[i]);
        paddle->UpdateProjectiles(0.01f); // still touching its block after the move
        EXPECT_NEAR(0.5f - 0.01f * static_cast<float>(c.extraUpdates), fragile->dyingTime, 1e-6f);
        EXPECT_EQ(c.hits == 1 ? 1 : static_cast<int>(c.types.size()) + 1, BlockCount())
            << "one removal call per kill";
    }
}

// A bullet's hit on a burning three-hit block shows in the block's fire: the
// block field's n-th burning block owns the n-th fire emitter.
TEST_F(Projectiles, ABulletWoundingABurningBlockGrowsItsFire) {
    CBlock* burning = AddBlockAt(4, 6, 0, 3);
    burning->code = CODE_FIRE_BIG;
    ASSERT_TRUE(AddBlockFire(g_explosions, g_app.g_device, *burning));
    CExplosion* fire = Systems(g_explosions).back();
    const float calm = fire->speed1;
    ASSERT_NE(40.0f, calm);
    paddle->Fire(UP, Under(burning), PROJECTILE_BULLET);
    paddle->UpdateProjectiles(0.0f);
    EXPECT_EQ(2, burning->hits);
    EXPECT_FLOAT_EQ(40.0f, fire->speed1) << "two hits left";
}

// Shells still flying after the first hit of the frame are not counted: the
// first shell hits, so its own emitter (the first running one) stops, not the
// emitter of the shell behind it.
TEST_F(Projectiles, ShellsAfterTheHittingOneAreNotCounted) {
    CBlock* b = AddBlockAt(8, 8, 0, 1);
    paddle->Fire(UP, Under(b), PROJECTILE_SHELL);
    paddle->effects.Add(g_app.g_device, b->position.x * 0.5f, -10.0f, 0.0f, 0xFF0044FF, EMITTER_MORTAR, 0);
    paddle->Fire(UP, D3DXVECTOR3(-40.0f, -50.0f, 0.0f), PROJECTILE_SHELL);
    paddle->effects.Add(g_app.g_device, -20.0f, -25.0f, 0.0f, 0xFF0044FF, EMITTER_MORTAR, 0);
    const std::vector<CExplosion*> emitters = Systems(paddle->effects);
    ASSERT_EQ(2u, emitters.size());
    paddle->UpdateProjectiles(0.0f);
    EXPECT_EQ(EMITTER_STOPPED, emitters[0]->startTime);
    EXPECT_GT(emitters[1]->startTime, 0.0f);
}

// The launcher's emitter rises at half the missile's speed, stopped or not.
TEST_F(Projectiles, TheLauncherEmitterRisesAtHalfTheMissilesSpeed) {
    paddle->effects.Add(g_app.g_device, 0.0f, -25.0f, 0.0f, 0xFFFF7700, EMITTER_LAUNCHER, 0);
    CExplosion* emitter = Systems(paddle->effects)[0];
    paddle->UpdateProjectiles(0.2f);
    EXPECT_FLOAT_EQ(-25.0f + 7.5f, emitter->position.y);
    emitter->startTime = EMITTER_STOPPED;
    paddle->UpdateProjectiles(0.2f);
    EXPECT_FLOAT_EQ(-25.0f + 15.0f, emitter->position.y) << "a stopped one rises too";
}

TEST_F(Projectiles, ResetAndDestroyDeviceDropEverything) {
    paddle->Fire(UP, D3DXVECTOR3(0, 0, 0), PROJECTILE_MISSILE);
    paddle->effects.Add(g_app.g_device, 0, 0, 0, 0xFFFF7700, EMITTER_LAUNCHER, 0);
    paddle->Reset();
    EXPECT_TRUE(Flying(*paddle).empty());
    EXPECT_TRUE(Systems(paddle->effects).empty());
    paddle->Fire(UP, D3DXVECTOR3(0, 0, 0), PROJECTILE_SHELL);
    EXPECT_TRUE(paddle->DestroyDevice());
    EXPECT_EQ(nullptr, paddle->projectiles);
    paddle->UpdateProjectiles(0.1f); // nothing left to walk
    paddle->RenderProjectiles();
    paddle->Fire(UP, D3DXVECTOR3(0, 0, 0), PROJECTILE_BULLET); // used again: a new list
    EXPECT_EQ(1u, Flying(*paddle).size());
}

} // namespace

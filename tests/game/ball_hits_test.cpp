#include "game/ball_fixture.h"
#include "game/ball_hits.h"
#include "scene/explosion_manager.h"

namespace {
// Cell (5, 5) of the default field: x = 5, y = 28; its underside is at y = 25.
constexpr float CX = 5.0f, CY = 28.0f;
constexpr float BELOW = CY - 3.0f - 2.0f; // a small ball 0.5 into the underside

class BallHits : public PlayTest {
protected:
    // One frame of a ball striking the block at (5, 5) from below.
    Ball* StrikeFromBelow(float z = 0.0f) {
        Ball* ball = AddBall({CX, BELOW, z}, {0, 1, 0});
        HitBlocks(*ball);
        return ball;
    }
    static int CountKind(int kind) {
        int n = 0;
        for (CExplosion* e : Explosions())
            n += e->kind == kind;
        return n;
    }
};
} // namespace

TEST(BlockFace, TheLeastPositiveDepthWinsAndTiesGoToTheLowerFace) {
    CBlock block; // at the origin: x -6..6, y -3..3
    struct Case {
        const char* name;
        float x, y, r;
        int face;
    };
    const Case cases[] = {
        {"left and underside equally deep", -6.5f, -3.5f, 1, 0},
        {"left shallower", -6.7f, -3.5f, 1, 0},
        {"underside shallower", -6.5f, -3.8f, 1, 2},
        {"right and top equally deep", 6.5f, 3.5f, 1, 1},
        {"top shallower than right", 6.3f, 3.8f, 1, 3},
        {"inside near the underside", 0.0f, -3.5f, 1, 2},
        {"beside the left face at mid-height: the underside's test", -7.0f, 0.0f, 1, 2},
        {"only touching the corner has no depth", -7.0f, -4.0f, 1, -1},
        {"far away", 20.0f, 0.0f, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.face, BlockFaceHit(c.x, c.y, c.r, block));
    }
}

TEST_F(BallHits, ASmallBlueBallBouncesOffAndDestroysAOneHitBlock) {
    Block(5, 5, 0, 1, 1, 0xFF3366FF)->bonus = 4;
    Ball* ball = StrikeFromBelow();
    EXPECT_FLOAT_EQ(CY - 3.0f - 1.05f * 2.5f, ball->position.y);
    EXPECT_EQ(D3DXVECTOR3(0, -1, 0), ball->direction);
    EXPECT_TRUE(Blocks().empty()) << "removed in the same frame";
    EXPECT_EQ(10, g_score);
    EXPECT_EQ(1, FallingBonuses()) << "its bonus drops";
    EXPECT_EQ(0, g_blockField.GetCell(5, 5, 0));
    const std::vector<CExplosion*> bursts = Explosions();
    ASSERT_EQ(2u, bursts.size());
    EXPECT_EQ(0x3366FFu, BurstColour(bursts[0])) << "the block's own burst";
    EXPECT_EQ(0xFFBB00u, BurstColour(bursts[1])) << "then the removal's orange one";
}

// A small ball half a unit into one face of a block is pushed out of that
// face; it is turned back only when it was heading into the block.
TEST_F(BallHits, AFaceTurnsOnlyABallHeadingIntoIt) {
    const float out = 1.05f * 2.5f;
    struct Case {
        const char* name;
        float x, y;
        D3DXVECTOR3 d;
        float expectX, expectY;
        D3DXVECTOR3 expectD;
    };
    const Case cases[] = {
        {"left face, heading in", CX - 8.0f, CY, {0.6f, 0.8f, 0}, CX - 6 - out, CY, {-0.6f, 0.8f, 0}},
        {"left face, heading away", CX - 8.0f, CY, {-0.6f, 0.8f, 0}, CX - 6 - out, CY, {-0.6f, 0.8f, 0}},
        {"right face, heading in", CX + 8.0f, CY, {-0.6f, 0.8f, 0}, CX + 6 + out, CY, {0.6f, 0.8f, 0}},
        {"right face, heading away", CX + 8.0f, CY, {0.6f, 0.8f, 0}, CX + 6 + out, CY, {0.6f, 0.8f, 0}},
        {"underside, heading in", CX, CY - 5.0f, {0.6f, 0.8f, 0}, CX, CY - 3 - out, {0.6f, -0.8f, 0}},
        {"underside, heading away", CX, CY - 5.0f, {0.6f, -0.8f, 0}, CX, CY - 3 - out, {0.6f, -0.8f, 0}},
        {"top, heading in", CX, CY + 5.0f, {0.6f, -0.8f, 0}, CX, CY + 3 + out, {0.6f, 0.8f, 0}},
        {"top, heading away", CX, CY + 5.0f, {0.6f, 0.8f, 0}, CX, CY + 3 + out, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        Block(5, 5, 0, 1, 6);
        Ball* ball = AddBall({c.x, c.y, 0}, c.d);
        HitBlocks(*ball);
        EXPECT_FLOAT_EQ(c.expectX, ball->position.x);
        EXPECT_FLOAT_EQ(c.expectY, ball->position.y);
        EXPECT_EQ(c.expectD, ball->direction);
    }
}

TEST_F(BallHits, AnIndestructibleBlockWobblesAndTakesFiftySmallBlueHits) {
    CBlock* block = Block(5, 5, 0, CODE_INDESTRUCTIBLE, 50);
    ASSERT_EQ(MESH_INDESTRUCTIBLE, block->mesh);
    block->angularSpeed = -5.0f;
    StrikeFromBelow();
    EXPECT_EQ(49, block->hits);
    EXPECT_EQ(1, block->partCount) << "it shows no parts per hit";
    EXPECT_EQ(1, block->wobbling);
    EXPECT_EQ(5.0f, block->angularSpeed);
    for (int i = 0; i < 48; ++i) {
        g_balls.Clear();
        StrikeFromBelow();
    }
    ASSERT_EQ(1u, Blocks().size());
    g_balls.Clear();
    StrikeFromBelow();
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(50, g_score);
}

TEST_F(BallHits, BigAndRedBallsDestroyAnyBlockAtOnce) {
    struct Case {
        const char* name;
        BYTE kind;
        int code, hits;
        bool bounces;
    };
    const Case cases[] = {
        {"big blue on indestructible", BALL_BIG_BLUE, CODE_INDESTRUCTIBLE, 50, false},
        {"small red on three hits", BALL_SMALL_RED, 59, 3, true},
        {"big red on two hits", BALL_BIG_RED, 6, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        g_balls.kind = c.kind;
        Block(5, 5, 0, c.code, c.hits);
        Ball* ball = StrikeFromBelow();
        EXPECT_TRUE(Blocks().empty());
        EXPECT_EQ(c.bounces ? -1.0f : 1.0f, ball->direction.y);
        EXPECT_EQ(1, CountKind(EXPLOSION_BLOCK)) << "only the removal's burst";
    }
}

TEST_F(BallHits, ABigBallPloughsThroughARowOneBlockAFrame) {
    g_balls.kind = BALL_BIG_BLUE;
    for (int column = 4; column <= 6; ++column)
        Block(column, 5, 0);
    Ball* ball = AddBall({-25, CY, 0}, {1, 0, 0});
    ball->radius = 3.5f;
    ball->speed = 100.0f;
    size_t left = Blocks().size();
    for (int frame = 0; frame < 12; ++frame) {
        ball->Update(0.05f);
        EXPECT_LE(left - Blocks().size(), 1u) << "frame " << frame;
        left = Blocks().size();
    }
    EXPECT_EQ(0u, left);
    EXPECT_EQ(D3DXVECTOR3(1, 0, 0), ball->direction);
}

TEST_F(BallHits, ARedBallTakesTheNeighboursButNotTheBlockBehind) {
    g_balls.kind = BALL_SMALL_RED;
    Block(5, 5, 1);
    const D3DXVECTOR3 neighbours[] = {{4, 5, 1}, {6, 5, 1}, {5, 4, 1}, {5, 6, 1}, {5, 5, 2}};
    for (const D3DXVECTOR3& n : neighbours)
        Block(int(n.x), int(n.y), int(n.z), CODE_INDESTRUCTIBLE, 50)->bonus = 2;
    CBlock* behind = Block(5, 5, 0);
    CBlock* diagonal = Block(6, 6, 1);
    Ball* ball = StrikeFromBelow(-6.0f);
    EXPECT_EQ(-1.0f, ball->direction.y) << "a small red ball bounces";
    EXPECT_EQ((std::vector<CBlock*>{behind, diagonal}), Blocks());
    EXPECT_EQ(10 + 5 * 50, g_score);
    EXPECT_EQ(5, FallingBonuses()) << "every neighbour drops its bonus";
}

TEST_F(BallHits, InvisibleBlocksAreRevealedByTheirFirstHit) {
    struct Case {
        const char* name;
        int code;
        int hitsAfter;
    };
    const Case cases[] = {{"fire block gets its third hit back", CODE_FIRE_BIG, 3},
                          {"another code loses one hit", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        CBlock* block = Block(5, 5, 0, c.code, 2, 0x00112233);
        StrikeFromBelow();
        EXPECT_EQ(c.hitsAfter, block->hits);
        EXPECT_EQ(c.hitsAfter, block->partCount);
        EXPECT_EQ(0x78112233u, block->colour);
        EXPECT_FLOAT_EQ(0x78 / 255.0f, block->material.Diffuse.a);
        EXPECT_EQ(1u, Blocks().size());
    }
}

// Each hit a burning three-hit block takes shows in its fire.
TEST_F(BallHits, HitsOnABurningBlockGrowItsFire) {
    CBlock* burning = Block(5, 5, 0, CODE_FIRE_BIG, 3);
    ASSERT_TRUE(AddBlockFire(g_explosions, g_app.g_device, *burning));
    CExplosion* fire = Explosions().back();
    ASSERT_NE(40.0f, fire->speed1);
    StrikeFromBelow();
    EXPECT_EQ(2, burning->hits);
    EXPECT_FLOAT_EQ(40.0f, fire->speed1) << "two hits left";
    g_balls.Clear();
    StrikeFromBelow();
    EXPECT_EQ(1, burning->hits);
    EXPECT_FLOAT_EQ(80.0f, fire->speed1) << "one hit left";
    EXPECT_FLOAT_EQ(25.0f, fire->startSize);
}

TEST_F(BallHits, AFragileBlockGoesAtOnceAndItsFragileNeighbourWaits) {
    Block(5, 5, 0, CODE_FRAGILE_1);
    CBlock* fragile = Block(4, 5, 0, CODE_FRAGILE_2);
    Block(6, 5, 0);
    ASSERT_EQ(MESH_FRAGILE_1, Blocks()[0]->mesh);
    StrikeFromBelow();
    EXPECT_EQ((std::vector<CBlock*>{fragile}), Blocks());
    EXPECT_EQ(0, fragile->hits);
    EXPECT_FLOAT_EQ(0.2f, fragile->dyingTime);
}

TEST_F(BallHits, AFragileNeighbourHitAgainWhileItWaitsDropsItsBonusOnce) {
    g_balls.kind = BALL_SMALL_RED;
    Block(5, 5, 0);
    CBlock* fragile = Block(4, 5, 0, CODE_FRAGILE_1);
    fragile->bonus = BONUS_LIFE;
    StrikeFromBelow();
    ASSERT_EQ((std::vector<CBlock*>{fragile}), Blocks()) << "the neighbour waits out its dying time";
    EXPECT_EQ(1, FallingBonuses());
    EXPECT_EQ(-1, fragile->bonus) << "its bonus has gone";
    g_balls.kind = BALL_SMALL_BLUE;
    AddBall({CX - 12.0f, BELOW, 0}, {0, 1, 0});
    HitBlocks(*Balls().back());
    EXPECT_EQ(1, FallingBonuses()) << "the second hit drops nothing";
}

// A block destroyed beside a fragile block that already waits to burst
// leaves it waiting: it burst once, when the first spread reached it.
TEST_F(BallHits, ASpreadPassesOverAFragileNeighbourThatAlreadyWaits) {
    g_balls.kind = BALL_SMALL_RED;
    constexpr D3DCOLOR GREEN = 0xFF20E040;
    Block(5, 5, 0);
    CBlock* fragile = Block(4, 5, 0, CODE_FRAGILE_1, 1, GREEN);
    auto greenBursts = [] {
        int n = 0;
        for (CExplosion* e : Explosions())
            n += BurstColour(e) == (GREEN & 0x00FFFFFF);
        return n;
    };
    StrikeFromBelow();
    ASSERT_EQ((std::vector<CBlock*>{fragile}), Blocks());
    ASSERT_EQ(1, greenBursts());
    Block(5, 5, 0); // another block where the first one stood
    g_balls.Clear();
    StrikeFromBelow();
    EXPECT_EQ((std::vector<CBlock*>{fragile}), Blocks());
    EXPECT_EQ(1, greenBursts()) << "it does not burst a second time";
    EXPECT_FLOAT_EQ(0.2f, fragile->dyingTime) << "it still waits out its dying time";
}

TEST_F(BallHits, OnlyTheFirstBlockInListOrderIsHit) {
    for (bool rightFirst : {false, true}) {
        SCOPED_TRACE(rightFirst ? "right block listed first" : "left block listed first");
        ResetGame();
        Block(rightFirst ? 6 : 5, 5, 0);
        CBlock* b = Block(rightFirst ? 5 : 6, 5, 0);
        Ball* ball = AddBall({11, BELOW, 0}, {0, 1, 0}); // under the seam of the two
        HitBlocks(*ball);
        EXPECT_EQ((std::vector<CBlock*>{b}), Blocks());
    }
}

TEST_F(BallHits, BlocksOutOfDepthOrWithoutDyingTimeAreNeverHit) {
    struct Case {
        const char* name;
        float ballZ;
        float dyingTime;
        bool hit;
    };
    const Case cases[] = {
        {"6 in front of the block", 0.0f, 0.2f, false},
        {"5.9 in front of the block", -0.1f, 0.2f, true},
        {"dying time 0", -6.0f, 0.0f, false},
        {"dying time below 0", -6.0f, -0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        Block(5, 5, 1)->dyingTime = c.dyingTime;
        StrikeFromBelow(c.ballZ);
        EXPECT_EQ(c.hit ? 0u : 1u, Blocks().size());
    }
}

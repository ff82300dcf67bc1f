#include <cmath>

#include "game/ball_fixture.h"
#include "game/ball_hits.h"

namespace {
constexpr float EPS = 1e-4f;

D3DXVECTOR3 Unit(float x, float y, float z = 0.0f) {
    const float n = std::sqrt(x * x + y * y + z * z);
    return D3DXVECTOR3(x / n, y / n, z / n);
}

void ExpectNear(const D3DXVECTOR3& want, const D3DXVECTOR3& got, float eps = EPS) {
    EXPECT_NEAR(want.x, got.x, eps);
    EXPECT_NEAR(want.y, got.y, eps);
    EXPECT_NEAR(want.z, got.z, eps);
}

class BallMotion : public PlayTest {};
} // namespace

TEST_F(BallMotion, ReflectMirrorsAboutTheWallAndTurnsHeadOnBallsBack) {
    struct Case {
        const char* name;
        D3DXVECTOR3 d;
        float n[3];
        D3DXVECTOR3 expect;
    };
    const Case cases[] = {
        {"slanting at the top wall", {0.6f, 0.8f, 0}, {0, -1, 0}, {0.6f, -0.8f, 0}},
        {"straight at the top wall", {0, 1, 0}, {0, -1, 0}, {0, -1, 0}},
        {"slanting at the right wall", {0.6f, -0.8f, 0}, {-1, 0, 0}, {-0.6f, -0.8f, 0}},
        {"slanting at the left wall", {-0.8f, 0.6f, 0}, {1, 0, 0}, {0.8f, 0.6f, 0}},
        {"nearly head-on still turns back", {0.002f, 0.999998f, 0}, {0, -1, 0}, {-0.002f, -0.999998f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ball ball;
        ball.direction = c.d;
        ball.Reflect(c.n);
        ExpectNear(c.expect, ball.direction);
    }
}

TEST_F(BallMotion, WallsBackTheBallOutAndReflectIt) {
    Ball* ball = AddBall({0, 61, 0}, {0.6f, 0.8f, 0});
    ball->Update(0.0f);
    // Backed out in steps of 0.005 x 80 until 2.5 clear of the wall, then mirrored.
    ExpectNear({-0.48f, 60.36f, 0}, ball->position);
    ExpectNear({0.6f, -0.8f, 0}, ball->direction);
    EXPECT_EQ(1, ball->inPlay);
}

TEST_F(BallMotion, ABallRunningAlmostLevelIsTippedUpTheField) {
    Ball* ball = AddBall({61, 0, 0}, Unit(0.999f, 0.045f));
    ball->Update(0.0f);
    const D3DXVECTOR3 tipped = Unit(0.999f / std::sqrt(0.999f * 0.999f + 0.045f * 0.045f) * 1.0f,
                                    0.045f / std::sqrt(0.999f * 0.999f + 0.045f * 0.045f) + 0.1f);
    ExpectNear({-tipped.x, tipped.y, 0}, ball->direction);

    // Below the threshold the wall only mirrors it.
    ResetGame();
    const D3DXVECTOR3 flat = Unit(0.993f, std::sqrt(1.0f - 0.993f * 0.993f));
    ball = AddBall({61, 0, 0}, flat);
    ball->Update(0.0f);
    ExpectNear({-flat.x, flat.y, 0}, ball->direction);
}

TEST_F(BallMotion, AHeldBallCarriedIntoASideWallIsReleased) {
    Ball* ball = AddBall({55, PADDLE_Y + 5, 0}, {0.25f, -1, 0}, 1);
    g_paddle.velocityX = 6.0f;
    ball->Update(0.01f);
    EXPECT_EQ(61.0f, ball->position.x) << "moved with the paddle";
    EXPECT_EQ(1, ball->held) << "still short of the wall";
    ball->Update(0.01f);
    EXPECT_EQ(0, ball->held);
    EXPECT_LT(ball->direction.x, 0.0f);
}

TEST_F(BallMotion, TheBottomWallLosesTheBallAndArmsTheTowers) {
    Ball* ball = AddBall({0, -61, 0}, {0, -1, 0});
    g_paddle.position.x = 40.0f;
    ball->Update(0.0f);
    EXPECT_EQ(0, ball->inPlay);
    EXPECT_EQ(50.0f, ball->speed);
    EXPECT_EQ(1, g_island.ballShotReady);
    EXPECT_NEAR(-60.2f, ball->position.y, EPS) << "backed out while it was in play";
    ExpectNear(Unit(0, -1, -0.3f), ball->direction);

    // Lost: touching the wall again only resets the speed.
    ball->speed = 20.0f;
    ball->position.y = -61.0f;
    const D3DXVECTOR3 before = ball->position;
    ball->Update(0.0f);
    EXPECT_EQ(50.0f, ball->speed);
    ExpectNear(before, ball->position);
}

TEST_F(BallMotion, ABallPastTheBottomInOneFrameIsPutBackAndNotLost) {
    Ball* ball = AddBall({0, -64, 0}, {0, -1, 0});
    ball->Update(0.0f);
    EXPECT_EQ(1, ball->inPlay);
    EXPECT_FLOAT_EQ(-63.0f + 1.05f * 2.5f, ball->position.y);
    EXPECT_GT(ball->direction.y, 0.0f);
}

// A ball found on or past a side of the field is put back inside and turned
// inwards, but only a ball still heading out is turned: one already heading
// back in keeps its direction.
TEST_F(BallMotion, TheFieldClampsTurnOnlyABallHeadingOut) {
    const float in = 63.0f - 1.05f * 2.5f;
    struct Case {
        const char* name;
        D3DXVECTOR3 at, d;
        D3DXVECTOR3 expectAt, expectD;
    };
    const Case cases[] = {
        {"right side heading out", {63, 0, 0}, {0.6f, 0.8f, 0}, {in, 0, 0}, {-0.6f, 0.8f, 0}},
        {"right side heading in", {63, 0, 0}, {-0.6f, 0.8f, 0}, {in, 0, 0}, {-0.6f, 0.8f, 0}},
        {"left side heading out", {-63, 0, 0}, {-0.6f, 0.8f, 0}, {-in, 0, 0}, {0.6f, 0.8f, 0}},
        {"left side heading in", {-63, 0, 0}, {0.6f, -0.8f, 0}, {-in, 0, 0}, {0.6f, -0.8f, 0}},
        {"top heading out", {0, 63, 0}, {0.6f, 0.8f, 0}, {0, in, 0}, {0.6f, -0.8f, 0}},
        {"top heading in", {0, 63, 0}, {0.6f, -0.8f, 0}, {0, in, 0}, {0.6f, -0.8f, 0}},
        {"bottom heading in", {30, -63, 0}, {0.6f, 0.8f, 0}, {30, -in, 0}, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        Ball* ball = AddBall(c.at, c.d);
        ball->Update(0.0f);
        ExpectNear(c.expectAt, ball->position);
        ExpectNear(c.expectD, ball->direction);
    }
    // A lost ball is left below the bottom to fall away.
    ResetGame();
    Ball* lost = AddBall({30, -64, 0}, {0, -1, 0});
    lost->inPlay = 0;
    lost->Update(0.0f);
    EXPECT_FLOAT_EQ(-64.0f, lost->position.y);
    EXPECT_LT(lost->direction.y, 0.0f);
}

TEST_F(BallMotion, ALostBallFallsAndRunsDownToRest) {
    Ball* ball = AddBall({0, 0, -1}, {0, -1, 0});
    ball->inPlay = 0;
    ball->speed = 5.0f;
    ball->direction = Unit(1, 0, -0.5f);
    ball->Update(0.1f);
    EXPECT_FLOAT_EQ(2.0f, ball->speed);
    EXPECT_GT(ball->direction.z, Unit(1, 0, -0.5f).z) << "pulled towards the board";
    ball->Update(0.1f);
    EXPECT_FLOAT_EQ(-1.0f, ball->speed) << "slightly below 0 for one frame";
    ball->Update(0.1f);
    EXPECT_EQ(0.0f, ball->speed);

    // Below the board it turns back up.
    ball->position = D3DXVECTOR3(0, 0, 0.5f);
    ball->direction = Unit(0, 0, 1);
    ball->Update(0.1f);
    EXPECT_LT(ball->direction.z, 0.0f);
}

TEST_F(BallMotion, ALostBallsTrailDriftsAtItsOwnPace) {
    for (BYTE inPlay : {BYTE(1), BYTE(0)}) {
        SCOPED_TRACE(inPlay ? "in play" : "lost");
        g_balls.Clear();
        Ball* ball = AddBall({0, 0, 0}, {0, 1, 0});
        ASSERT_NE(nullptr, ball->trace.particles->head);
        ball->trace.Update(0.0f, D3DXVECTOR3(0, 5, 0)); // the chain stretches out behind the ball
        const Particle* first = static_cast<const Particle*>(ball->trace.particles->head->data);
        ASSERT_FLOAT_EQ(4.0f, first->position.y);
        ball->inPlay = inPlay;
        ball->speed = 0.0f;
        ball->position = D3DXVECTOR3(0, 4.5f, 0);
        ball->Update(0.1f);
        // A ball at rest leaves its trail be; a lost one's trail steps 30 x dt.
        EXPECT_FLOAT_EQ(inPlay ? 4.0f : 4.0f + 0.5f * 3.0f, first->position.y);
    }
}

TEST_F(BallMotion, ThePaddleAimsTheBallByWhereItStruck) {
    struct Case {
        const char* name;
        float offset; // from the paddle's centre
    };
    const Case cases[] = {{"centre", 0.0f}, {"right half", 4.0f}, {"left end", -10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_balls.Clear();
        g_paddle.bounceDir = 0;
        Ball* ball = AddBall({c.offset, PADDLE_Y + 1.4f + 2.0f, 0}, {0, -1, 0});
        ball->unaimed = 0;
        ball->Update(0.0f);
        // Along the line from 16 below the paddle's centre through the ball.
        ExpectNear(Unit(c.offset, 16.0f + 3.4f), ball->direction);
        EXPECT_EQ(-1, g_paddle.bounceDir);
        EXPECT_EQ(0, ball->held);
    }
}

TEST_F(BallMotion, TheFirstPaddleContactOnlyBacksTheBallOut) {
    Ball* ball = AddBall({0, PADDLE_Y + 1.4f + 2.0f, 0}, {0.25f, -1, 0});
    ball->Update(0.0f);
    ExpectNear(Unit(0.25f, -1), ball->direction);
    EXPECT_EQ(0, ball->unaimed);
    EXPECT_GT(ball->position.y, PADDLE_Y + 1.4f + 2.5f) << "clear of the paddle";
}

TEST_F(BallMotion, TheMagnetHoldsTheBallWhereItGotThatFrame) {
    g_paddle.magnetOn = 1;
    Ball* ball = AddBall({0, PADDLE_Y + 3.4f, 0}, {0, -1, 0});
    ball->unaimed = 0;
    ball->Update(0.01f);
    EXPECT_EQ(1, ball->held);
    EXPECT_NEAR(PADDLE_Y + 5.0f, ball->position.y, EPS) << "backed out to 4.2 above, then one move";
    ball->Update(0.01f);
    EXPECT_NEAR(PADDLE_Y + 5.0f, ball->position.y, EPS) << "held";
    g_balls.SetHeldAll(BALLS_RELEASE);
    ball->Update(0.01f);
    EXPECT_NEAR(PADDLE_Y + 5.8f, ball->position.y, EPS);
}

TEST_F(BallMotion, BackOutOfAStillBallGivesUpAndFallsBack) {
    Ball ball;
    ball.speed = 0.0f;
    ball.direction = D3DXVECTOR3(0, -1, 0);
    ball.position = D3DXVECTOR3(64, -63, 0);
    const CollisionRect rect{64, -66.4f, 0, 12, 1.4f};
    ball.BackOut(BACKOUT_EDGE, rect); // the wrong shape for the mode does nothing
    EXPECT_EQ(64.0f, ball.position.x);
    ball.BackOut(BACKOUT_RECT, rect);
    EXPECT_FLOAT_EQ(63.0f - 1.2f * 2.5f, ball.position.x);
    EXPECT_EQ(-63.0f, ball.position.y);
    EXPECT_EQ(0, ball.inPlay);
    EXPECT_EQ(1, g_island.ballShotReady) << "lost as at the bottom wall: the towers take it";
}

TEST_F(BallMotion, BallsAndBlocksSoundTheirEvents) {
    dir_.Write("data/audio.ini", "[general]\nsounds_directory=sounds\\\n");
    dir_.MakeDir("sounds");
    ASSERT_TRUE(g_audio.InitSounds(nullptr));
    struct Case {
        const char* name;
        void (*act)();
        int sound; // -1: none
    };
    const Case cases[] = {
        {"a wall",
         [] {
             AddBall({0, 61, 0}, {0, 1, 0})->Update(0.0f);
         },
         SOUND_WALL_HIT},
        {"the paddle",
         [] {
             AddBall({0, PADDLE_Y + 3.4f, 0}, {0, -1, 0})->Update(0.0f);
         },
         SOUND_PADDLE_HIT},
        {"a block that keeps a hit",
         [] {
             Block(5, 5, 0, 6, 2);
             HitBlocks(*AddBall({5, 23, 0}, {0, 1, 0}));
         },
         SOUND_BLOCK_HIT},
        {"a block taken out of the field",
         [] {
             Block(5, 5, 0, 1, 0);
             g_blockField.RemoveDestroyedBlock();
         },
         SOUND_BALL_LOST},
        {"a block landing",
         [] {
             Block(5, 5, 1);
             g_blockField.UpdateFalling(1.0f);
         },
         SOUND_BLOCK_LANDED},
        {"a ball put on the paddle",
         [] {
             AddBall({0, 0, 0}, {0.25f, -1, 0}, 1);
         },
         SOUND_BALL_READY},
        {"a lost ball removed",
         [] {
             AddBall({0, 0, 0}, {0, 1, 0})->inPlay = 0;
             g_balls.RemoveLostBall();
         },
         SOUND_BALL_LOST},
        {"a lost ball on the bottom wall again",
         [] {
             Ball* ball = AddBall({0, -61, 0}, {0, -1, 0});
             ball->inPlay = 0;
             ball->Update(0.0f);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        g_audio.lastSoundId = -1;
        g_audio.lastSoundTime = 0.0;
        c.act();
        EXPECT_EQ(c.sound, g_audio.lastSoundId);
    }
    g_audio.Shutdown();
}

#include "game/level_file_builder.h"
#include "game/paddle_fixture.h"

namespace {
using paddle_test::PaddleTest;

TEST_F(PaddleTest, TuningComesFromRocketsIniInTenths) {
    struct Case {
        const char* name;
        const char* ini; // nullptr: no file
        float halfHeight, baseHalfWidth, widthStep, maxHalfWidth, minHalfWidth, changeSpeed, reverseDuration;
    };
    const Case cases[] = {
        {"no file gives the defaults", nullptr, 1.4f, 12.0f, 2.0f, 20.0f, 4.0f, 20.0f, 10.0f},
        {"every key",
         "[config]\nheight=20\nbase_width=100\ndelta_width=10\nmax_width=300\nmin_width=50\n"
         "change_speed=5\ndelta_time=55\n",
         2.0f, 10.0f, 1.0f, 30.0f, 5.0f, 0.5f, 5.5f},
        {"a missing key keeps its default", "[config]\nbase_width=80\n", 1.4f, 8.0f, 2.0f, 20.0f, 4.0f, 20.0f,
         10.0f},
        {"a width or step of 0 takes its default", "[config]\nbase_width=0\ndelta_width=0\n", 1.4f, 12.0f,
         2.0f, 20.0f, 4.0f, 20.0f, 10.0f},
        {"section and keys ignore case", "[CONFIG]\nHeight=30\n", 3.0f, 12.0f, 2.0f, 20.0f, 4.0f, 20.0f,
         10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_.root() / "data/rockets.ini");
        if (c.ini) dir_.Write("data/rockets.ini", c.ini);
        const CPaddle paddle;
        EXPECT_FLOAT_EQ(c.halfHeight, paddle.halfHeight);
        EXPECT_FLOAT_EQ(c.baseHalfWidth, paddle.baseHalfWidth);
        EXPECT_FLOAT_EQ(c.baseHalfWidth, paddle.halfWidth);
        EXPECT_FLOAT_EQ(c.widthStep, paddle.widthStep);
        EXPECT_FLOAT_EQ(c.maxHalfWidth, paddle.maxHalfWidth);
        EXPECT_FLOAT_EQ(c.minHalfWidth, paddle.minHalfWidth);
        EXPECT_FLOAT_EQ(c.changeSpeed, paddle.changeSpeed);
        EXPECT_FLOAT_EQ(c.reverseDuration, paddle.reverseDuration);
        EXPECT_EQ(std::filesystem::canonical(dir_.root()), std::filesystem::current_path())
            << "the current directory comes back";
    }
    // A negative value is read unsigned and turns huge.
    dir_.Write("data/rockets.ini", "[config]\nmax_width=-10\n");
    EXPECT_GT(CPaddle().maxHalfWidth, 4.0e8f);
}

TEST_F(PaddleTest, PaletteAndMeshesAreReadyAfterCreateDevice) {
    CPaddle& paddle = MakePaddle();
    EXPECT_EQ(19, paddle.meshes.nextId);
    EXPECT_EQ(20, paddle.effects.glowCapacity);
    struct Case {
        int index;
        D3DCOLOR colour;
    };
    const Case cases[] = {{0, 0xFFFFDD00},  {4, 0xFF008800},  {6, 0xFFFF2200},  {9, 0x88FF2200},
                          {10, 0xFFFFFF00}, {14, 0xFF00FF00}, {17, 0xFFBBBBFF}, {25, 0x8800FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const D3DMATERIAL9& m = paddle.materials[c.index];
        EXPECT_FLOAT_EQ(static_cast<float>(c.colour >> 24) / 255.0f, m.Diffuse.a);
        EXPECT_FLOAT_EQ(static_cast<float>((c.colour >> 16) & 0xFF) / 255.0f, m.Diffuse.r);
        EXPECT_FLOAT_EQ(static_cast<float>(c.colour & 0xFF) / 255.0f, m.Ambient.b);
        EXPECT_FLOAT_EQ(1.0f, m.Specular.g);
        EXPECT_FLOAT_EQ(100.0f, m.Power);
    }
}

TEST_F(PaddleTest, RestoreKeepsRunningEmittersOnTheNewDevice) {
    CPaddle& paddle = MakePaddle();
    paddle.effects.Add(g_app.g_device, 0, 0, 0, 0xFFFF7700, EMITTER_LAUNCHER, 0);
    ASSERT_EQ(1u, Systems(paddle.effects).size());
    IDirect3DVertexBuffer9* old = Systems(paddle.effects)[0]->vertexBuffer;
    ASSERT_NE(nullptr, old);
    old->AddRef(); // kept alive so that a new buffer cannot take its place
    g_app.ReleaseDevice();
    ASSERT_EQ(0, g_app.CreateDevice(nullptr));
    EXPECT_TRUE(paddle.RestoreDevice());
    const CExplosion* emitter = Systems(paddle.effects)[0];
    EXPECT_NE(nullptr, emitter->vertexBuffer);
    EXPECT_NE(old, emitter->vertexBuffer) << "a buffer of the new device";
    old->Release();
    EXPECT_NE(nullptr, paddle.effects.glowBuffer);
    g_app.g_device->BeginScene();
    paddle.Render(0.0f);
    g_app.g_device->EndScene();
    EXPECT_EQ(4u, D3D9Test_GetDrawLog(g_app.g_device).size()) << "the meshes draw again";
}

TEST_F(PaddleTest, ALoadedLevelPutsThePaddleAboveTheBottomWall) {
    WriteBytes(dir_.root() / "levels/t/level_1.bbl", LittleEndianBytes(LevelFileWords(8, 14, {TestBlock{}})));
    g_paddle.position = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
    ASSERT_TRUE(g_files.LoadLevel("levels\\t\\", 0));
    EXPECT_FLOAT_EQ(3.0f * (14 + 8) + 2.0f, g_plane.halfHeight);
    EXPECT_FLOAT_EQ(0.0f, g_paddle.position.x);
    EXPECT_FLOAT_EQ(g_paddle.halfHeight - g_plane.halfHeight + 12.5f, g_paddle.position.y);
    EXPECT_FLOAT_EQ(0.0f, g_paddle.position.z);
    g_plane.FitToField(10, 10);
}

// Width steps are refused by a count compared with quotients of the current
// width: with the defaults the paddle ranges over half widths 8 to 18.
TEST_F(PaddleTest, WidthStepsAnimateAndStopAtTheirQuotientBounds) {
    struct Case {
        const char* name;
        std::vector<bool> steps; // one a frame, each animated to its end
        int expectSteps;
        float expectHalfWidth;
    };
    const Case cases[] = {
        {"six wider end at 18", {true, true, true, true, true, true}, 3, 18.0f},
        {"three narrower end at 8", {false, false, false}, -2, 8.0f},
        {"back and forth", {true, false, false}, -1, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPaddle& paddle = MakePaddle();
        for (bool wider : c.steps) {
            paddle.StepWidth(wider);
            for (int f = 0; f < 20; ++f)
                Frame(0.01f);
        }
        EXPECT_EQ(c.expectSteps, paddle.widthSteps);
        EXPECT_FLOAT_EQ(c.expectHalfWidth, paddle.halfWidth);
        EXPECT_FLOAT_EQ(c.expectHalfWidth / 12.0f, paddle.widthScale);
        EXPECT_FLOAT_EQ(0.0f, paddle.pendingScale);
    }
}

TEST_F(PaddleTest, TwoStepsBeforeTheAnimationPassTheBound) {
    CPaddle& paddle = MakePaddle();
    paddle.StepWidth(true);
    paddle.StepWidth(true);
    for (int f = 0; f < 20; ++f)
        Frame();
    ASSERT_FLOAT_EQ(16.0f, paddle.halfWidth);
    paddle.StepWidth(true); // both tested against half width 16
    paddle.StepWidth(true);
    EXPECT_EQ(4, paddle.widthSteps);
    Frame(0.005f); // part of the way: the width grows by dt x speed x base
    EXPECT_FLOAT_EQ(16.0f + 0.1f * 12.0f, paddle.halfWidth);
    for (int f = 0; f < 30; ++f)
        Frame();
    EXPECT_FLOAT_EQ(20.0f, paddle.halfWidth);
}

TEST_F(PaddleTest, ControlsMoveByKeysAndMouseAndReverse) {
    struct Case {
        const char* name;
        BYTE key;    // held for the frame, 0 none
        LONG mouseX; // counts of mouse motion
        bool rightButton;
        float reverseTime;
        float expectX;
    };
    // 0.1 s frames, key speed 200, mouse factor 0.5.
    const Case cases[] = {
        {"right arrow", DIK_RIGHT, 0, false, 0.0f, 20.0f},
        {"left arrow", DIK_LEFT, 0, false, 0.0f, -20.0f},
        {"mouse, no frame time in it", 0, 10, false, 0.0f, 5.0f},
        {"right button turns the view instead", 0, 10, true, 0.0f, 0.0f},
        {"reversed keys", DIK_RIGHT, 0, false, 5.0f, -20.0f},
        {"reversed mouse", 0, 10, false, 5.0f, -5.0f},
        {"normal again the frame the time runs out", DIK_RIGHT, 0, false, 0.05f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPaddle& paddle = MakePaddle();
        paddle.reverseTime = c.reverseTime;
        if (c.key) DInputTest_SetKey(c.key, true);
        if (c.rightButton) DInputTest_SetButton(1, true);
        if (c.mouseX) DInputTest_MoveMouse(c.mouseX, 0);
        Frame(0.1f);
        EXPECT_FLOAT_EQ(c.expectX, paddle.position.x);
        EXPECT_FLOAT_EQ(c.expectX, paddle.velocityX);
        DInputTest_Reset();
        Frame(0.0f);
    }
}

TEST_F(PaddleTest, ClampHoldsTheFieldEvenWithoutMovement) {
    CPaddle& paddle = MakePaddle();
    DInputTest_SetKey(DIK_RIGHT, true);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(63.0f - 12.0f, paddle.position.x) << "stops at the right wall";
    DInputTest_Reset();
    g_introPreset = 2; // an intro flight: no movement, still the clamp
    DInputTest_SetKey(DIK_LEFT, true);
    paddle.halfWidth = 70.0f; // wider than the field: the right bound wins
    Frame(0.1f);
    EXPECT_FLOAT_EQ(63.0f - 70.0f, paddle.position.x);
    EXPECT_FLOAT_EQ(-7.0f - 51.0f, paddle.velocityX);
    g_introPreset = 0;
}

TEST_F(PaddleTest, GunsFireAPairAtOnceThenWithTheKeyRepeat) {
    CPaddle& paddle = MakePaddle();
    paddle.weapon = WEAPON_GUNS;
    paddle.ammo = 20;
    g_plane.halfHeight = 100000.0f; // the bullets never leave
    DInputTest_SetKey(DIK_SPACE, true);
    std::vector<int> shots; // frame numbers of 10 ms frames that fired
    for (int f = 0; f < 200 && paddle.weapon != WEAPON_NONE; ++f) {
        const int before = paddle.ammo;
        Frame(0.01f);
        if (paddle.ammo != before) shots.push_back(f);
    }
    ASSERT_EQ(20u, shots.size());
    EXPECT_EQ(0, shots[0]) << "at once";
    EXPECT_NEAR(50, shots[1], 1) << "again after 0.5 s";
    EXPECT_NEAR(5, shots[2] - shots[1], 1) << "then about every 0.05 s";
    EXPECT_EQ(WEAPON_NONE, paddle.weapon);
    EXPECT_EQ(0, paddle.ammo);
    const std::vector<Projectile*> bullets = Flying(paddle);
    ASSERT_EQ(40u, bullets.size());
    EXPECT_EQ(PROJECTILE_BULLET, bullets[0]->type);
    EXPECT_FLOAT_EQ(-10.5f, bullets[0]->position.x);
    EXPECT_FLOAT_EQ(10.5f, bullets[1]->position.x);
    EXPECT_FLOAT_EQ(150.0f, bullets[0]->speed);
    EXPECT_FLOAT_EQ(2.0f, bullets[0]->size);
}

TEST_F(PaddleTest, EachWeaponLaunchesItsProjectileAndEmitter) {
    struct Case {
        const char* name;
        int weapon;
        int projectileType; // -1 none
        float x, y, z;      // launch place relative to the paddle centre
        float speed, size;
        int emitterKind; // -1 none
        D3DCOLOR emitterColour;
        float emitterY; // relative, at half scale: (paddle y + this) / 2
        int recoilDir;
        int bounceDir;
    };
    const Case cases[] = {
        {"launcher", WEAPON_LAUNCHER, PROJECTILE_MISSILE, 0, 3.8f, -1, 75, 4, EMITTER_LAUNCHER, 0xFFFF7700,
         -13.3f, 0, 0},
        {"mortar", WEAPON_MORTAR, PROJECTILE_SHELL, 0, 8.5f, -3, 150, 2, EMITTER_MORTAR, 0xFF0044FF, 7.5f, -1,
         -1},
        {"magnet never fires", WEAPON_MAGNET, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPaddle& paddle = MakePaddle();
        paddle.weapon = c.weapon;
        paddle.ammo = c.weapon == WEAPON_MAGNET ? 0 : 2;
        const D3DXVECTOR3 at = paddle.position;
        DInputTest_SetButton(0, true);
        Win32Test_AdvanceVirtualClock(0.0);
        g_input.PollKeyboard();
        g_input.PollMouse();
        paddle.Update(0.0f); // no time: nothing moves after the launch
        const std::vector<Projectile*> flying = Flying(paddle);
        const std::vector<CExplosion*> emitters = Systems(paddle.effects);
        if (c.projectileType < 0) {
            EXPECT_TRUE(flying.empty());
            EXPECT_TRUE(emitters.empty());
        } else {
            ASSERT_EQ(1u, flying.size());
            EXPECT_EQ(c.projectileType, flying[0]->type);
            EXPECT_FLOAT_EQ(at.y + c.y, flying[0]->position.y);
            EXPECT_FLOAT_EQ(at.z + c.z, flying[0]->position.z);
            EXPECT_FLOAT_EQ(c.speed, flying[0]->speed);
            EXPECT_FLOAT_EQ(c.size, flying[0]->size);
            EXPECT_FLOAT_EQ(1.0f, flying[0]->direction.y);
            ASSERT_EQ(1u, emitters.size());
            EXPECT_EQ(c.emitterKind, emitters[0]->kind);
            EXPECT_EQ(c.emitterColour, emitters[0]->colour);
            EXPECT_FLOAT_EQ((at.y + c.emitterY) * 0.5f, emitters[0]->position.y);
            EXPECT_EQ(1, paddle.ammo);
        }
        EXPECT_EQ(c.recoilDir, paddle.recoilDir);
        EXPECT_EQ(c.bounceDir, paddle.bounceDir);
        DInputTest_Reset();
        Frame(0.0f); // the button is seen up before the next case presses it
        paddle.effects.Clear();
    }
}

TEST_F(PaddleTest, APressFiresALoadedWeaponOrElseReleasesTheHeldBalls) {
    struct Case {
        const char* name;
        int weapon, ammo;
        bool click; // else the space bar
        BYTE expectHeld;
        int expectAmmo;
    };
    const Case cases[] = {
        {"guns fire on a click", WEAPON_GUNS, 5, true, 1, 4},
        {"the mortar fires on space", WEAPON_MORTAR, 5, false, 1, 4},
        {"no weapon: a click releases", WEAPON_NONE, 0, true, 0, 0},
        {"the magnet: space releases", WEAPON_MAGNET, 0, false, 0, 0},
    };
    g_plane.halfHeight = 100000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPaddle& paddle = MakePaddle();
        paddle.weapon = c.weapon;
        paddle.ammo = c.ammo;
        g_balls.Clear();
        g_balls.AddBall(D3DXVECTOR3(0, 1, 0), paddle.position, 1);
        if (c.click)
            DInputTest_SetButton(0, true);
        else
            DInputTest_SetKey(DIK_SPACE, true);
        Frame(0.0f);
        ASSERT_NE(nullptr, g_balls.balls.head);
        EXPECT_EQ(c.expectHeld, static_cast<Ball*>(g_balls.balls.head->data)->held);
        EXPECT_EQ(c.expectAmmo, paddle.ammo);
        DInputTest_Reset();
        Frame(0.0f);
    }
}

TEST_F(PaddleTest, MortarRecoilAndBounceRunTheirCourse) {
    CPaddle& paddle = MakePaddle();
    paddle.weapon = WEAPON_MORTAR;
    paddle.ammo = 5;
    g_plane.halfHeight = 100000.0f;
    DInputTest_SetKey(DIK_SPACE, true);
    Frame(0.0f);
    DInputTest_Reset();
    float lowestRecoil = 0.0f, lowestBounce = 0.0f;
    int frames = 0, recoilFrames = 0;
    while ((paddle.recoilDir != 0 || paddle.bounceDir != 0) && frames < 1000) {
        Frame(0.01f);
        lowestRecoil = std::min(lowestRecoil, paddle.recoil);
        lowestBounce = std::min(lowestBounce, paddle.bounce);
        ++frames;
        if (paddle.recoilDir != 0) recoilFrames = frames + 1;
    }
    EXPECT_NEAR(-2.0f, lowestRecoil, 0.31f) << "the barrel goes down about 2 units";
    EXPECT_NEAR(-1.0f, lowestBounce, 0.06f);
    EXPECT_FLOAT_EQ(0.0f, paddle.recoil);
    EXPECT_FLOAT_EQ(0.0f, paddle.bounce);
    EXPECT_FLOAT_EQ(10.0f, paddle.recoilSpeed) << "it comes back slower";
    EXPECT_NEAR(7 + 20, recoilFrames, 2) << "0.07 s down at 30, 0.2 s back at 10";
    EXPECT_NEAR(40, frames, 1) << "the dip lasts 0.4 s";
}

TEST_F(PaddleTest, MagnetRunsOutAfterItsTime) {
    CPaddle& paddle = MakePaddle();
    paddle.magnetOn = 1;
    paddle.weapon = WEAPON_MAGNET;
    paddle.magnetTime = 0.25f;
    g_balls.AddBall(D3DXVECTOR3(0, 1, 0), paddle.position, 1);
    Frame(0.2f);
    EXPECT_EQ(1, static_cast<Ball*>(g_balls.balls.head->data)->held);
    EXPECT_EQ(1, paddle.magnetOn);
    EXPECT_NEAR(0.05f, paddle.magnetTime, 1e-6f);
    Frame(0.1f);
    EXPECT_EQ(0, paddle.magnetOn);
    EXPECT_FLOAT_EQ(0.0f, paddle.magnetTime);
    EXPECT_EQ(WEAPON_NONE, paddle.weapon);
    EXPECT_EQ(0, static_cast<Ball*>(g_balls.balls.head->data)->held) << "the held ball goes";
}

} // namespace

// The explosion manager: creating by kind, stepping, retiring one finished
// system a frame, the fire retune, and the draw pass on the null device.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/ball_manager.h"
#include "game/block_codes.h"
#include "scene/explosion_fixture.h"

namespace {
const char* const SHORT_LIVES = "[explosion]\nnumber=8\ntime_live=5\n"
                                "[explosion_2]\nnumber=6\ntime_live=5\n"
                                "[explosion_3]\nnumber=4\ntime_live=5\n"
                                "[emitter]\nnumber=10\ntime_live=5\ntime_generate=1\n"
                                "[emitter_1]\nnumber=10\ntime_live=5\ntime_generate=1\n"
                                "[emitter_2]\nnumber=10\ntime_live=5\ntime_generate=1\n";

class ExplosionManagerTest : public NullEffectTest {
protected:
    void SetUp() override {
        NullEffectTest::SetUp();
        WriteIni(SHORT_LIVES);
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const CExplosion* e : Systems(manager))
            kinds.push_back(e->kind);
        return kinds;
    }
    CExplosionManager manager;
};

DWORD Bits(float f) {
    return std::bit_cast<DWORD>(f);
}
} // namespace

TEST_F(ExplosionManagerTest, AddMakesBurstsAndEmittersInListOrder) {
    EXPECT_TRUE(manager.Add(device_, 1, 2, 3, 0xFFFF0000, EXPLOSION_BLOCK, 2));
    EXPECT_TRUE(manager.Add(device_, 4, 5, 6, 0xFF00FF00, EMITTER_LAUNCHER, 0));
    EXPECT_TRUE(manager.Add(device_, 7, 8, 9, 0xFF0000FF, EXPLOSION_BONUS, 0));
    const std::vector<CExplosion*> s = Systems(manager);
    ASSERT_EQ((std::vector<int>{EXPLOSION_BLOCK, EMITTER_LAUNCHER, EXPLOSION_BONUS}), Kinds());
    EXPECT_EQ(8, s[0]->count);
    EXPECT_EQ(0, s[1]->count);
    EXPECT_EQ(10, s[1]->capacity);
    EXPECT_EQ(0xFF00FF00u, s[1]->colour);
    EXPECT_EQ(4, s[2]->count);
    EXPECT_EQ(2, s[0]->texture);
    EXPECT_FLOAT_EQ(5.0f, s[1]->position.y);
    EXPECT_TRUE(Win32Test_TakeMessageBoxes().empty());
}

TEST_F(ExplosionManagerTest, AddThatCannotMakeItsBufferShowsTheMessage) {
    struct Case {
        const char* name;
        const char* ini;
        bool device;
    };
    const Case cases[] = {
        {"no device", SHORT_LIVES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        EXPECT_FALSE(manager.Add(c.device ? device_ : nullptr, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2));
        const std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Can't create explosion", boxes[0].text);
        EXPECT_EQ("Korvanel", boxes[0].caption);
        EXPECT_EQ(nullptr, boxes[0].owner);
        EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].type);
        EXPECT_TRUE(Kinds().empty());
    }
}

// Several systems that finish together leave one a frame, first in list
// order first; a running emitter never finishes.
TEST_F(ExplosionManagerTest, FinishedSystemsLeaveOneAFrame) {
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_BLOCK_FIRE, 1);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BALL_CHANGE, 0);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BONUS, 0);
    Advance(0.25);
    manager.Update(0.25f);
    EXPECT_EQ(4u, Kinds().size()) << "nothing has finished yet";
    EXPECT_EQ(1, Systems(manager)[1]->count) << "the emitter was stepped";

    Advance(0.3); // every burst is past its 0.5 s
    const std::vector<std::vector<int>> after = {
        {EMITTER_BLOCK_FIRE, EXPLOSION_BALL_CHANGE, EXPLOSION_BONUS},
        {EMITTER_BLOCK_FIRE, EXPLOSION_BONUS},
        {EMITTER_BLOCK_FIRE},
        {EMITTER_BLOCK_FIRE},
    };
    for (const std::vector<int>& kinds : after) {
        Advance(0.01);
        manager.Update(0.01f);
        EXPECT_EQ(kinds, Kinds());
    }
}

TEST_F(ExplosionManagerTest, StoppedEmittersLeaveAtOnceButMortarTrailsFadeFirst) {
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_MORTAR, 0);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_BLOCK_FIRE, 1);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_LAUNCHER, 0);
    manager.Update(0.0f);
    for (CExplosion* e : Systems(manager))
        e->startTime = EMITTER_STOPPED;
    Advance(0.1);
    manager.Update(0.1f);
    EXPECT_EQ((std::vector<int>{EMITTER_MORTAR, EMITTER_LAUNCHER}), Kinds());
    Advance(0.1);
    manager.Update(0.1f);
    EXPECT_EQ((std::vector<int>{EMITTER_MORTAR}), Kinds()) << "its particle still lives";
    EXPECT_EQ(1, Systems(manager)[0]->count);
    Advance(0.4); // the particle's 0.5 s are over
    manager.Update(0.4f);
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(ExplosionManagerTest, ClearAndDestroyLeaveAManagerThatWorksAgain) {
    ASSERT_TRUE(manager.CreateGlowBuffer(device_));
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_BLOCK_FIRE, 1);
    manager.Clear();
    EXPECT_TRUE(Kinds().empty());
    EXPECT_TRUE(manager.DestroyDevice());
    EXPECT_EQ(nullptr, manager.glowBuffer);
    manager.Update(0.1f);
    EXPECT_FALSE(manager.Render(device_)) << "no glow buffer";
    EXPECT_TRUE(manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2));
    EXPECT_EQ(1u, Kinds().size());
}

TEST_F(ExplosionManagerTest, RestoreGivesEverySystemAndTheGlowANewBuffer) {
    ASSERT_TRUE(manager.CreateGlowBuffer(device_));
    EXPECT_EQ(20, manager.glowCapacity);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2);
    manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_BLOCK_FIRE, 1);
    const std::vector<CExplosion*> s = Systems(manager);
    EXPECT_TRUE(manager.RestoreDevice(device_));
    for (const CExplosion* e : s)
        ASSERT_NE(nullptr, e->vertexBuffer);
    D3DVERTEXBUFFER_DESC burst{}, emitter{}, glow{};
    s[0]->vertexBuffer->GetDesc(&burst);
    s[1]->vertexBuffer->GetDesc(&emitter);
    manager.glowBuffer->GetDesc(&glow);
    EXPECT_EQ(8u * 20u, burst.Size);
    EXPECT_EQ(10u * 20u, emitter.Size) << "room for the emitter's capacity";
    EXPECT_EQ(400u, glow.Size);
    EXPECT_EQ(0x258u, static_cast<unsigned>(burst.Usage));
    EXPECT_EQ(0x62u, static_cast<unsigned>(burst.FVF));
    EXPECT_EQ(D3DPOOL_DEFAULT, burst.Pool);
}

// The n-th block of code 58 or 66 owns the n-th block-fire emitter; the first
// three-hit block with one or two hits left is retuned, and only that one.
TEST_F(ExplosionManagerTest, RetuneGrowsTheFireOfTheFirstWoundedThreeHitBlock) {
    WriteIni("[emitter]\nnumber=10\nspeed_1=10\nstart_size=9\nk_1=30\nk_2=25\n"
             "[emitter_3]\nnumber=10\nspeed_1=15\nstart_size=8\nk_1=30\nk_2=10\n");
    g_blockField.Clear();
    struct Placed {
        int code, hits;
    };
    const Placed blocks[] = {
        {CODE_FIRE_SMALL, 1}, {1, 1}, {CODE_FIRE_BIG, 3}, {CODE_FIRE_BIG, 2}, {CODE_FIRE_BIG, 1}};
    for (const Placed& p : blocks) {
        CBlock* b = g_blockField.AddBlock(0, 0, 0);
        b->code = p.code;
        b->hits = p.hits;
        if (p.code == CODE_FIRE_SMALL || p.code == CODE_FIRE_BIG) AddBlockFire(manager, device_, *b);
        manager.Add(device_, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 2); // bursts between do not count
    }
    std::vector<CExplosion*> fires;
    for (CExplosion* e : Systems(manager))
        if (e->kind == EMITTER_BLOCK_FIRE) fires.push_back(e);
    ASSERT_EQ(4u, fires.size());

    manager.RetuneBlockEmitters();
    EXPECT_FLOAT_EQ(10.0f, fires[0]->speed1);
    EXPECT_FLOAT_EQ(15.0f, fires[1]->speed1) << "three hits left: unchanged";
    EXPECT_FLOAT_EQ(40.0f, fires[2]->speed1);
    EXPECT_FLOAT_EQ(15.0f, fires[3]->speed1) << "the retune stops at the first";

    CBlock* wounded = static_cast<CBlock*>(g_blockField.blocks->head->next->next->next->data);
    wounded->hits = 1;
    manager.RetuneBlockEmitters();
    EXPECT_FLOAT_EQ(80.0f, fires[2]->speed1);
    EXPECT_FLOAT_EQ(25.0f, fires[2]->startSize);
    EXPECT_FLOAT_EQ(1.0f, fires[2]->k1) << "k_1 takes k_2";
    g_blockField.Clear();
}

TEST_F(ExplosionManagerTest, BlockFireStandsAtHalfTheBlockWithItsSprite) {
    CBlock small, big, plain;
    small.code = CODE_FIRE_SMALL;
    big.code = CODE_FIRE_BIG;
    small.position = big.position = plain.position = D3DXVECTOR3(12, -6, -18);
    small.colour = 0xFF00FF00;
    EXPECT_TRUE(AddBlockFire(manager, device_, small));
    EXPECT_TRUE(AddBlockFire(manager, device_, big));
    EXPECT_FALSE(AddBlockFire(manager, device_, plain));
    const std::vector<CExplosion*> s = Systems(manager);
    ASSERT_EQ(2u, s.size());
    EXPECT_EQ(1, s[0]->texture);
    EXPECT_EQ(2, s[1]->texture);
    EXPECT_EQ(0xFF00FF00u, s[0]->colour);
    EXPECT_FLOAT_EQ(6.0f, s[0]->position.x);
    EXPECT_FLOAT_EQ(-3.0f, s[0]->position.y);
    EXPECT_FLOAT_EQ(-11.5f, s[0]->position.z);
}

// One point list per system with additive point-sprite states, its own sprite
// and its translation turned by the view; afterwards the usual states again.
TEST_F(ExplosionManagerTest, RenderDrawsEverySystemAsAdditivePointSprites) {
    MakeSprites();
    ASSERT_TRUE(manager.CreateGlowBuffer(device_));
    g_viewYaw = 0.3f;
    manager.Add(device_, 1, 2, 3, 0xFFFF0000, EXPLOSION_SPARK, 2);
    manager.Add(device_, 4, 5, 6, 0xFF00FF00, EMITTER_BLOCK_FIRE, 1);
    manager.Add(device_, 0, 0, 0, 0xFF00FF00, EMITTER_LAUNCHER, 0);
    Advance(0.1);
    manager.Update(0.1f);
    std::vector<CExplosion*> s = Systems(manager);
    s[2]->FreeParticles(); // an emitter with nothing alive draws nothing
    s[2]->count = 0;

    ASSERT_EQ(D3D_OK, device_->BeginScene());
    EXPECT_TRUE(manager.Render(device_));
    device_->EndScene();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(2u, log.size()) << "no balls: no glow points";

    const UINT counts[] = {8, 1};
    IDirect3DTexture9* sprites[] = {g_font.sprites[2], g_font.sprites[1]};
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        const D3D9DrawRecord& d = log[i];
        EXPECT_EQ(D3DPT_POINTLIST, d.primitiveType);
        EXPECT_EQ(counts[i], d.primitiveCount);
        EXPECT_EQ(0x62u, d.fvf);
        EXPECT_EQ(20u, d.stride);
        EXPECT_EQ(s[i]->vertexBuffer, d.vertexBuffer);
        EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(sprites[i]), d.textures[0]);
        EXPECT_EQ(static_cast<DWORD>(FALSE), d.renderStates[D3DRS_ZWRITEENABLE]);
        EXPECT_EQ(static_cast<DWORD>(TRUE), d.renderStates[D3DRS_ZENABLE]) << "the depth test stays on";
        EXPECT_EQ(static_cast<DWORD>(TRUE), d.renderStates[D3DRS_ALPHABLENDENABLE]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), d.renderStates[D3DRS_SRCBLEND]);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ONE), d.renderStates[D3DRS_DESTBLEND]);
        EXPECT_EQ(static_cast<DWORD>(FALSE), d.renderStates[D3DRS_LIGHTING]);
        EXPECT_EQ(static_cast<DWORD>(D3DSHADE_FLAT), d.renderStates[D3DRS_SHADEMODE]);
        EXPECT_EQ(static_cast<DWORD>(TRUE), d.renderStates[D3DRS_POINTSPRITEENABLE]);
        EXPECT_EQ(static_cast<DWORD>(TRUE), d.renderStates[D3DRS_POINTSCALEENABLE]);
        EXPECT_EQ(Bits(0.04f), d.renderStates[D3DRS_POINTSIZE]);
        EXPECT_EQ(Bits(3.5f), d.renderStates[D3DRS_POINTSCALE_C]);
        EXPECT_EQ(Bits(0.0f), d.renderStates[D3DRS_POINTSCALE_A]);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), d.stage0[D3DTSS_COLOROP]);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), d.stage0[D3DTSS_ALPHAOP]);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_DISABLE), d.stage1[D3DTSS_COLOROP]);

        D3DXMATRIX spin, move;
        D3DXMatrixRotationYawPitchRoll(&spin, 0.0f, 0.0f, s[i]->roll);
        D3DXMatrixTranslation(&move, s[i]->position.x, s[i]->position.y, s[i]->position.z);
        const D3DXMATRIX expected = spin * move * ViewRotation();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(expected.m[r][c], d.world.m[r][c], 1e-5f);
    }
    EXPECT_GT(s[0]->roll, 0.0f) << "sparks spin";

    // The vertices are the particles in list order.
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, s[0]->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY));
    const ParticleVertex* v = static_cast<const ParticleVertex*>(data);
    const std::vector<Particle*> p = Particles(*s[0]);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_FLOAT_EQ(p[i]->position.x, v[i].x);
        EXPECT_FLOAT_EQ(p[i]->position.z, v[i].z);
        EXPECT_FLOAT_EQ(p[i]->size, v[i].size);
        EXPECT_EQ(p[i]->colour, v[i].colour);
    }
    s[0]->vertexBuffer->Unlock();

    DWORD value = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> restored[] = {
        {D3DRS_ZENABLE, TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_POINTSPRITEENABLE, FALSE},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    };
    for (const auto& [state, expected] : restored) {
        device_->GetRenderState(state, &value);
        EXPECT_EQ(expected, value) << state;
    }
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device_->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound);
}

TEST_F(ExplosionManagerTest, RenderWithoutAGlowBufferStillDrawsAndRestores) {
    manager.Add(device_, 0, 0, 0, 0xFFFF0000, EXPLOSION_BLOCK, 2);
    Advance(0.01);
    manager.Update(0.01f);
    ASSERT_EQ(D3D_OK, device_->BeginScene());
    EXPECT_FALSE(manager.Render(device_));
    device_->EndScene();
    EXPECT_EQ(1u, D3D9Test_GetDrawLog(device_).size());
    DWORD value = 0;
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(static_cast<DWORD>(FALSE), value);
}

TEST_F(ExplosionManagerTest, EveryBallGetsAGlowPointUpToOneFewerThanTheBuffer) {
    MakeSprites();
    ASSERT_TRUE(manager.CreateGlowBuffer(device_));
    struct Case { const char* name; int balls; UINT points; };
    const Case cases[] = {{"one ball", 1, 1}, {"nineteen", 19, 19}, {"more than fit", 25, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.balls; ++i) {
            Ball* ball = new Ball;
            ball->position = D3DXVECTOR3(static_cast<float>(i), 2.0f, 0.0f);
            ball->inPlay = static_cast<BYTE>(i % 2); // lost balls glow too
            CListNode* node = new CListNode;
            node->data = ball;
            g_balls.balls.Append(node);
        }
        ASSERT_EQ(D3D_OK, device_->BeginScene());
        EXPECT_TRUE(manager.Render(device_));
        device_->EndScene();
        const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ(D3DPT_POINTLIST, log[0].primitiveType);
        EXPECT_EQ(c.points, log[0].primitiveCount);
        EXPECT_EQ(FALSE, log[0].renderStates[D3DRS_ZENABLE]) << "the glow is drawn over everything";
        g_balls.Clear();
    }
}

TEST_F(ExplosionManagerTest, TheArrivalEffectLetsThePaddleMoveShortlyBeforeItEnds) {
    WriteIni("[explosion_1]\nnumber=6\ntime_live=10\n"); // a one-second arrival
    manager.Add(device_, 0, 0, 0, 0xFF0044FF, EXPLOSION_BALL_SPAWN, 1);
    g_balls.ballPlaced = 1;
    Advance(0.6);
    manager.Update(0.6f);
    EXPECT_EQ(1, g_balls.ballPlaced) << "0.4 s still to run";
    Advance(0.2);
    manager.Update(0.2f);
    EXPECT_EQ(0, g_balls.ballPlaced) << "within its last 0.3 s";
    EXPECT_EQ(1u, Systems(manager).size()) << "the effect itself runs on";
}

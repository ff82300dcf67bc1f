// Laser shots: settings by target and colour variant, the beam's flight, the
// arrival at a lost ball or a block (with the reveal of invisible blocks
// behind it), ageing out one shot a frame, and the point-sprite pass.
#include <gtest/gtest.h>

#include <vector>

#include "game/block_codes.h"
#include "scene/explosion_fixture.h"

namespace {
class LaserTest : public NullEffectTest {
protected:
    void SetUp() override {
        NullEffectTest::SetUp();
        ResetWorld();
    }
    void TearDown() override {
        ResetWorld();
        NullEffectTest::TearDown();
    }
    static void ResetWorld() {
        g_balls.Clear();
        g_balls.ballCount = 0;
        g_lasers.Clear();
        g_lasers.colourVariant = 0;
        g_explosions.Clear();
        g_blockField.Clear();
        g_island.ballShotReady = g_island.blockShotReady = 0;
        g_island.towerTime = 0.0f;
    }
    void WriteLaser(const std::string& text) { dir_.Write("data/laser.ini", text); }
    static std::vector<CLaser*> Shots() {
        std::vector<CLaser*> out;
        for (CListNode* n = g_lasers.shots ? g_lasers.shots->head : nullptr; n; n = n->next)
            out.push_back(static_cast<CLaser*>(n->data));
        return out;
    }
    static CBlock* Block(float column, float row, float layer, D3DCOLOR colour, int hits = 1) {
        CBlock* b = g_blockField.AddBlock(column, row, layer);
        b->cell = D3DXVECTOR3(column, row, layer);
        b->position = D3DXVECTOR3(column * 12.0f, row * 6.0f, layer * -6.0f);
        b->SetColour(colour);
        b->hits = hits;
        return b;
    }
    // A quick shot: 10 units at 100 units a second, three points one apart.
    void WriteQuickShots() {
        WriteLaser(
            "[config]\nnumber=3\nspeed=1000\ndistance=1\n[config_1]\nnumber=3\nspeed=1000\ndistance=1\n");
    }
    static void Fly(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) {
            Advance(dt);
            g_lasers.Update(dt);
        }
    }
};
} // namespace

TEST_F(LaserTest, SettingsFollowTheTargetAndTheColourVariant) {
    WriteLaser(
        "[config]\nnumber=4\nspeed=55\ntime_live=9\nstart_color=-16776961\nstart_color_2=-1\n"
        "[config_1]\nnumber=5\nstart_color=-65536\nstart_color_1=-16711936\nstart_color_2=-16776961\n");
    CBlock* block = Block(0, 0, 0, 0xFFFFFFFF);
    struct Case {
        const char* name;
        CBlock* target;
        int variant;
        int count;
        float green, blue;
    };
    const Case cases[] = {
        {"lost ball, variant ignored", nullptr, 2, 4, 0.0f, 1.0f},
        {"block, plain keys", block, 0, 5, 0.0f, 0.0f},
        {"block, _1 keys", block, 1, 5, 1.0f, 0.0f},
        {"block, _2 keys", block, 2, 5, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_lasers.colourVariant = c.variant;
        ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 1, 0, 0, c.target));
        const CLaser* shot = Shots().back();
        EXPECT_EQ(c.count, shot->count);
        EXPECT_EQ(static_cast<size_t>(c.count), Particles(*shot).size());
        EXPECT_FLOAT_EQ(c.green, shot->startColour[1]);
        EXPECT_FLOAT_EQ(c.blue, shot->startColour[2]);
        EXPECT_EQ(c.target, shot->target);
    }
    EXPECT_EQ(4, g_lasers.count);
    const CLaser* first = Shots()[0];
    EXPECT_FLOAT_EQ(5.5f, first->speed);
    EXPECT_FLOAT_EQ(0.9f, first->timeLive);
    const CLaser* defaults = Shots()[1];
    EXPECT_FLOAT_EQ(10.0f, defaults->speed);
    EXPECT_FLOAT_EQ(0.6f, defaults->timeLive);
    EXPECT_FLOAT_EQ(5.0f, defaults->endSize);
    EXPECT_EQ(0xFFFF0000u, Particles(*defaults)[0]->colour);
    EXPECT_FLOAT_EQ(static_cast<float>(START), first->startTime);
}

TEST_F(LaserTest, TheBeamGrowsBehindItsHeadAndRunsIntoTheEnd) {
    WriteQuickShots();
    CLaser shot;
    ASSERT_TRUE(shot.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), nullptr, 0));
    EXPECT_FLOAT_EQ(1.0f, shot.direction.x);
    const std::vector<Particle*> p = Particles(shot);
    shot.Update(0.05f);
    EXPECT_FLOAT_EQ(5.0f, p[0]->position.x);
    EXPECT_FLOAT_EQ(4.0f, p[1]->position.x);
    EXPECT_FLOAT_EQ(3.0f, p[2]->position.x);
    shot.Update(0.05f); // the head reaches 10
    EXPECT_FLOAT_EQ(8.0f, p[2]->position.x);
    shot.Update(0.01f); // the head is home: the rest run in at the shot's speed
    EXPECT_FLOAT_EQ(10.0f, p[1]->position.x) << "stopped on the end";
    EXPECT_FLOAT_EQ(9.0f, p[2]->position.x);
    EXPECT_EQ(0, g_island.ballShotReady);
    EXPECT_FLOAT_EQ(static_cast<float>(START), shot.startTime);
    shot.Update(0.01f);
    // Arrived at a lost ball: an orange spark at the end, the towers re-armed,
    // and the shot expired from now on.
    EXPECT_EQ(1, g_island.ballShotReady);
    EXPECT_FLOAT_EQ(static_cast<float>(START) - shot.timeLive - 1.0f, shot.startTime);
    const std::vector<CExplosion*> sparks = Systems(g_explosions);
    ASSERT_EQ(1u, sparks.size());
    EXPECT_EQ(EXPLOSION_SPARK, sparks[0]->kind);
    EXPECT_EQ(2, sparks[0]->texture);
    EXPECT_FLOAT_EQ(10.0f, sparks[0]->position.x);
    EXPECT_EQ(0xFF4400u, Particles(*sparks[0])[0]->colour & 0xFFFFFF);

    // Listed, an arrived shot leaves in the same manager update.
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 10, 0, 0, nullptr));
    Fly(3);
    EXPECT_EQ(0, g_lasers.count);
}

TEST_F(LaserTest, ArrivalAtABlock) {
    WriteQuickShots();
    struct Case {
        const char* name;
        bool listed;
        int hits;
        float towerTime;
        int rearmed;
    };
    const Case cases[] = {
        {"destroyed, towers idle", true, 1, 0.0f, 0},
        {"indestructible too, tower time left", true, 99, 4.0f, 1},
        {"taken by a ball meanwhile", false, 1, 4.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_blockField.Clear();
        g_explosions.Clear();
        g_island.blockShotReady = 0;
        g_island.towerTime = c.towerTime;
        CBlock stray;
        stray.hits = c.hits;
        CBlock* target = c.listed ? Block(1, 0, 0, 0xFF3366CC, c.hits) : &stray;
        ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 12, 0, 0, target));
        Fly(4);
        EXPECT_EQ(0, g_lasers.count);
        EXPECT_EQ(c.rearmed, g_island.blockShotReady);
        const std::vector<CExplosion*> bursts = Systems(g_explosions);
        if (!c.listed) {
            EXPECT_TRUE(bursts.empty());
            EXPECT_EQ(c.hits, stray.hits);
            continue;
        }
        EXPECT_EQ(nullptr, g_blockField.blocks->head) << "destroyed and taken out of the field";
        ASSERT_EQ(2u, bursts.size()) << "the shot's burst, then the removal's";
        EXPECT_EQ(EXPLOSION_BLOCK, bursts[0]->kind);
        EXPECT_FLOAT_EQ(12.0f, bursts[0]->position.x);
        EXPECT_EQ(0x3366CCu, Particles(*bursts[0])[0]->colour & 0xFFFFFF);
    }
}

// A fragile block stays listed while it waits to burst, and a second shot may
// still reach it.
TEST_F(LaserTest, AFragileTargetDropsItsBonusOnce) {
    WriteQuickShots();
    g_bonuses.Clear();
    CBlock* fragile = Block(1, 0, 0, 0xFF3366CC);
    fragile->code = CODE_FRAGILE_1;
    ApplyBlockCode(fragile);
    fragile->bonus = BONUS_LIFE;
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 12, 0, 0, fragile));
        Fly(4);
        ASSERT_EQ(fragile, g_blockField.blocks->head ? g_blockField.blocks->head->data : nullptr);
        EXPECT_EQ(-1, fragile->bonus);
        ASSERT_NE(nullptr, g_bonuses.bonuses->head);
        EXPECT_EQ(nullptr, g_bonuses.bonuses->head->next) << "one bonus fell";
    }
    g_bonuses.Clear();
}

TEST_F(LaserTest, RevealWalkBehindTheTarget) {
    constexpr D3DCOLOR HIDDEN = 0x00123456, SHOWN = 0xFF654321, REVEALED = 0x78123456;
    struct Layer {
        float layer;
        D3DCOLOR colour;
        D3DCOLOR after;
    };
    struct Case {
        const char* name;
        float targetLayer;
        std::vector<Layer> others;
    };
    const Case cases[] = {
        {"hidden on 1, nothing on 0", 2, {{1, HIDDEN, REVEALED}}},
        {"a gap is skipped", 3, {{1, HIDDEN, REVEALED}}},
        {"hidden blocks down to the plane",
         3,
         {{2, HIDDEN, REVEALED}, {1, HIDDEN, REVEALED}, {0, HIDDEN, REVEALED}}},
        {"a visible block ends the walk", 3, {{2, HIDDEN, REVEALED}, {1, SHOWN, SHOWN}, {0, HIDDEN, HIDDEN}}},
        {"a visible block in front prevents it", 1, {{0, HIDDEN, HIDDEN}, {4, SHOWN, SHOWN}}},
        {"a hidden block in front does not", 1, {{0, HIDDEN, REVEALED}, {4, HIDDEN, HIDDEN}}},
        {"a target on the plane has nothing behind", 0, {{1, HIDDEN, HIDDEN}}},
    };
    WriteQuickShots();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_blockField.Clear();
        CBlock* target = Block(2, 3, c.targetLayer, SHOWN);
        std::vector<CBlock*> others;
        for (const Layer& l : c.others)
            others.push_back(Block(2, 3, l.layer, l.colour, 5));
        Block(3, 3, c.targetLayer - 1, HIDDEN); // another column is never touched
        ASSERT_TRUE(g_lasers.Fire(device_, 24, 18, 0, 24, 28, 0, target));
        Fly(4);
        for (size_t i = 0; i < others.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.others[i].after, others[i]->colour);
            EXPECT_EQ(c.others[i].after == REVEALED ? 1 : 5, others[i]->hits);
            if (c.others[i].after == REVEALED) {
                EXPECT_FLOAT_EQ(0x78 / 255.0f, others[i]->material.Diffuse.a);
            }
        }
    }
}

TEST_F(LaserTest, ShotsAgeOutOneAFrameWhetherOrNotTheyArrived) {
    WriteLaser("[config]\nnumber=2\nspeed=1\n"); // 0.1 units a second: never arrives in time
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 50, 0, 0, nullptr));
    Fly(1, 0.5f);
    EXPECT_EQ(3, g_lasers.count) << "younger than 0.6 s";
    Fly(1, 0.2f);
    EXPECT_EQ(2, g_lasers.count) << "one expired shot leaves per update";
    g_lasers.RemoveExpired();
    g_lasers.RemoveExpired();
    g_lasers.RemoveExpired();
    EXPECT_EQ(0, g_lasers.count);
    EXPECT_TRUE(Shots().empty());
    EXPECT_EQ(0, g_island.ballShotReady) << "no arrival, no effect";
    EXPECT_TRUE(Systems(g_explosions).empty());

    WriteLaser("[config]\nnumber=0\n"); // a beam of no points never arrives, it only expires
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 0, 0, 0, nullptr));
    Fly(1, 0.5f);
    EXPECT_EQ(1, g_lasers.count);
    EXPECT_EQ(0, g_island.ballShotReady);
    device_->BeginScene();
    EXPECT_TRUE(g_lasers.Render(device_));
    EXPECT_TRUE(D3D9Test_GetDrawLog(device_).empty());
    Fly(1, 0.2f);
    EXPECT_EQ(0, g_lasers.count);
}

TEST_F(LaserTest, AShotWithoutItsBufferIsRefused) {
    WriteQuickShots();
    EXPECT_FALSE(g_lasers.Fire(nullptr, 0, 0, 0, 1, 0, 0, nullptr)); // no device, no buffer
    EXPECT_EQ(0, g_lasers.count);
    EXPECT_TRUE(Shots().empty());
    const std::vector<Win32TestMessageBox> boxes = Win32Test_TakeMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Can't create explosion", boxes[0].text);
    EXPECT_EQ("Korvanel", boxes[0].caption);
}

// A shot that is made sounds; a refused one is silent.
TEST_F(LaserTest, ANewShotPlaysTheLaserSound) {
    dir_.Write("data/audio.ini", "[general]\nsounds_directory=sounds\\\n");
    dir_.MakeDir("sounds");
    ASSERT_TRUE(g_audio.InitSounds(nullptr));
    g_audio.lastSoundId = -1;
    WriteQuickShots();
    EXPECT_FALSE(g_lasers.Fire(nullptr, 0, 0, 0, 1, 0, 0, nullptr));
    Win32Test_TakeMessageBoxes();
    EXPECT_EQ(-1, g_audio.lastSoundId);
    WriteQuickShots();
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 1, 0, 0, nullptr));
    EXPECT_EQ(SOUND_LASER, g_audio.lastSoundId);
    g_audio.Shutdown();
}

TEST_F(LaserTest, DrawsEveryShotAsAdditivePointSprites) {
    MakeSprites();
    WriteQuickShots();
    ASSERT_TRUE(g_lasers.Fire(device_, 1, 2, 3, 10, 0, 0, nullptr));
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, -10, 0, 0, nullptr));
    device_->BeginScene();
    EXPECT_TRUE(g_lasers.Render(device_));
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(2u, log.size());
    for (const D3D9DrawRecord& d : log) {
        EXPECT_EQ(D3DPT_POINTLIST, d.primitiveType);
        EXPECT_EQ(3u, d.primitiveCount);
        EXPECT_EQ(g_font.sprites[0], d.textures[0]);
        EXPECT_EQ(TRUE, d.renderStates[D3DRS_POINTSPRITEENABLE]);
        EXPECT_EQ(D3DBLEND_ONE, d.renderStates[D3DRS_DESTBLEND]);
        EXPECT_EQ(FALSE, d.renderStates[D3DRS_ZWRITEENABLE]);
        EXPECT_EQ(FALSE, d.renderStates[D3DRS_LIGHTING]);
    }
    EXPECT_FLOAT_EQ(1.0f, log[0].world.m[3][0]); // the first shot's start
    EXPECT_FLOAT_EQ(3.0f, log[0].world.m[3][2]);
    DWORD state = 0;
    device_->GetRenderState(D3DRS_POINTSPRITEENABLE, &state);
    EXPECT_EQ(FALSE, state);
    device_->GetRenderState(D3DRS_LIGHTING, &state);
    EXPECT_EQ(TRUE, state);

    EXPECT_TRUE(g_lasers.RestoreDevice(device_));
    for (const CLaser* s : Shots())
        EXPECT_NE(nullptr, s->vertexBuffer);
    EXPECT_TRUE(g_lasers.Clear());
    EXPECT_EQ(0, g_lasers.count);
}

TEST_F(LaserTest, TheSecondOfAPairAtALostBallRemovesIt) {
    WriteLaser("[config]\nnumber=2\nspeed=1\n");
    for (BYTE inPlay : {1, 0}) {
        Ball* ball = new Ball;
        ball->inPlay = inPlay;
        CListNode* node = new CListNode;
        node->data = ball;
        g_balls.balls.Append(node);
        ++g_balls.ballCount;
    }
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 50, 0, 0, nullptr));
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 50, 0, 0, nullptr));
    Fly(1, 0.7f);
    EXPECT_EQ(1, g_lasers.count);
    EXPECT_EQ(2, g_balls.ballCount) << "the count was even";
    Fly(1, 0.01f);
    EXPECT_EQ(0, g_lasers.count);
    ASSERT_EQ(1, g_balls.ballCount) << "the ball out of play is gone";
    EXPECT_EQ(1, static_cast<Ball*>(g_balls.balls.head->data)->inPlay);

    static_cast<Ball*>(g_balls.balls.head->data)->inPlay = 0;
    WriteLaser("[config_1]\nnumber=2\nspeed=1\n");
    ASSERT_TRUE(g_lasers.Fire(device_, 0, 0, 0, 50, 0, 0, Block(0, 0, 0, 0xFFFFFFFF)));
    Fly(1, 0.7f);
    EXPECT_EQ(0, g_lasers.count);
    EXPECT_EQ(1, g_balls.ballCount) << "a block shot never takes a ball, whatever the count";
}

// Ball trails: their styles from balls.ini, the graded points, the follow
// rule and the point list they draw.
#include <gtest/gtest.h>

#include <vector>

#include "scene/explosion_fixture.h"
#include "scene/trace.h"

namespace {
class TraceTest : public NullEffectTest {
protected:
    void WriteBalls(const std::string& text) { dir_.Write("data/balls.ini", text); }
    static D3DXVECTOR3 At(const CTrace& t, size_t i) { return t.origin + Particles(t)[i]->position; }
};

void ExpectNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}
} // namespace

TEST_F(TraceTest, DefaultStyleRunsFromYellowToNearlyRed) {
    CTrace trace; // no balls.ini here: every key takes its default
    EXPECT_EQ(10, trace.count);
    ASSERT_TRUE(trace.Init(device_, D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 1, 0)));
    const std::vector<Particle*> p = Particles(trace);
    ASSERT_EQ(10u, p.size());
    struct Case {
        size_t index;
        D3DCOLOR colour;
        float size;
    };
    for (const Case& c :
         {Case{0, 0xFFFFFF00, 12.0f}, Case{5, 0xFFFF8000, 15.0f}, Case{9, 0xFFFF1A00, 17.4f}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.colour, p[c.index]->colour);
        EXPECT_FLOAT_EQ(c.size, p[c.index]->size);
        ExpectNear(D3DXVECTOR3(1, 2, 3), At(trace, c.index));
        EXPECT_EQ(1.0f, p[c.index]->direction.y);
    }
}

TEST_F(TraceTest, EachKindReadsItsOwnSection) {
    WriteBalls("[trace]\nnumber=3\n[trace_2]\nnumber=4\ndistance=2\nstart_size=6\nend_size=2\n"
               "start_color=-16776961\nend_color=16711680\n");
    struct Case {
        int style;
        int count;
        float distance;
        float startSize;
    };
    const Case cases[] = {{0, 3, 1.0f, 12.0f},
                          {2, 4, 2.0f, 6.0f},
                          {3, 10, 1.0f, 12.0f},
                          {9, 3, 1.0f, 12.0f}}; // outside 0..3 reads the first style
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CTrace trace;
        trace.LoadStyle(c.style);
        EXPECT_EQ(c.count, trace.count);
        EXPECT_EQ(c.distance, trace.distance);
        EXPECT_EQ(c.startSize, trace.startSize);
    }
    CTrace blue;
    blue.LoadStyle(2);
    ASSERT_TRUE(blue.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)));
    // 0xFF0000FF at the ball towards 0x00FF0000 (transparent red) at t = 3/4.
    EXPECT_EQ(0xFF0000FFu, Particles(blue)[0]->colour);
    EXPECT_EQ(0x40BF0040u, Particles(blue)[3]->colour);
    EXPECT_FLOAT_EQ(3.0f, Particles(blue)[3]->size);
}

TEST_F(TraceTest, PointsFollowTheirLeadersAtTheSpacing) {
    CTrace trace;
    ASSERT_TRUE(trace.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)));
    trace.Update(1.0f, D3DXVECTOR3(0.5f, 0, 0));
    ExpectNear(D3DXVECTOR3(0, 0, 0), At(trace, 0)); // within the spacing and near the origin: resting
    trace.Update(0.0f, D3DXVECTOR3(3, 0, 0));
    ExpectNear(D3DXVECTOR3(2, 0, 0), At(trace, 0));
    ExpectNear(D3DXVECTOR3(1, 0, 0), At(trace, 1));
    for (size_t i = 2; i < 10; ++i)
        ExpectNear(D3DXVECTOR3(0, 0, 0),
                   At(trace, i)); // close to their leader; a ball of speed 0 pulls nothing
    trace.Update(0.0f, D3DXVECTOR3(5, 4, 0));
    ExpectNear(D3DXVECTOR3(4.4f, 3.2f, 0), At(trace, 0)); // one unit short, on the line to where it was
}

TEST_F(TraceTest, CloseReachingPointsDriftIntoTheBallAtHalfItsStep) {
    WriteBalls("[trace]\nnumber=3\ndistance=10\n");
    CTrace trace;
    trace.LoadStyle(0);
    ASSERT_TRUE(trace.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0)));
    trace.Update(30.0f * 0.1f, D3DXVECTOR3(0, -5, 0)); // a lost ball's step: 30 x dt
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(D3DXVECTOR3(0, -1.5f, 0), At(trace, i)); // 15 units a second
        ExpectNear(D3DXVECTOR3(0, -0.5f, 0), Particles(trace)[i]->direction);
    }
    trace.Update(3.0f, D3DXVECTOR3(0, -1.5f, 0)); // a point already on the ball stays on it
    ExpectNear(D3DXVECTOR3(0, -1.5f, 0), At(trace, 0));
}

TEST_F(TraceTest, DrawsItsPointsAroundItsOrigin) {
    g_viewPitch = 0.5f;
    CTrace trace;
    ASSERT_TRUE(trace.Init(device_, D3DXVECTOR3(4, 5, 6), D3DXVECTOR3(0, 0, 0)));
    device_->BeginScene();
    EXPECT_TRUE(trace.Render(device_));
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(device_);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(D3DPT_POINTLIST, log[0].primitiveType);
    EXPECT_EQ(10u, log[0].primitiveCount);
    EXPECT_EQ(PARTICLE_FVF, log[0].fvf);
    EXPECT_EQ(20u, log[0].stride);
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 4, 5, 6);
    const D3DXMATRIX world = translation * ViewRotation();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(world.m[i / 4][i % 4], log[0].world.m[i / 4][i % 4], 1e-5f);
}

TEST_F(TraceTest, EmptyOrUnbuiltTrailsDrawNothing) {
    WriteBalls("[trace]\nnumber=0\n");
    CTrace empty;
    ASSERT_TRUE(empty.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)));
    device_->BeginScene();
    EXPECT_TRUE(empty.Render(device_));
    EXPECT_TRUE(D3D9Test_GetDrawLog(device_).empty());

    CTrace broken; // its buffer cannot be made without a device
    EXPECT_FALSE(broken.Init(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(Particles(broken).empty());
    broken.Update(5.0f, D3DXVECTOR3(9, 9, 9));
    EXPECT_FALSE(broken.Render(device_));

    CTrace released;
    ASSERT_TRUE(released.Init(device_, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(released.Release());
    EXPECT_EQ(0, released.count);
    EXPECT_EQ(nullptr, released.vertexBuffer);
    EXPECT_TRUE(Particles(released).empty());
    EXPECT_TRUE(released.RestoreDevice()) << "a trail of no points still gets its buffer back";
}

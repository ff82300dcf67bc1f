// The 26 block meshes. Each fills one cell of 12 x 6 x 6 units centred on the
// origin, with a little air to its neighbours (the body is about
// 11.6 x 5.6 x 5.6): blocks are blended without sorting, so touching faces
// would flicker. -z is the front the player sees, -y faces the paddle.
#include <cmath>

#include "models.h"

using kit::Mesh;
using kit::Transform;
using kit::Vec2;
using namespace shapes;

namespace {

constexpr double kHx = 5.8, kHy = 2.8, kHz = 2.8;  // half extents of a full body
constexpr double kBevel = 0.35;

// A block covers about 40 x 20 pixels in play, so its rounded edges are a
// pixel or two wide: one chamfer with smooth normals catches the light as a
// finer rounding would, and a full field of 8000 blocks stays cheap to draw.
constexpr int kStudSides = 10;

// subset 0 takes the block's colour; 1 and 2 are the armour shells lost as
// the hits go (the game draws them light blue and green)
std::vector<kit::Material> BlockMaterials(int subsets) {
    std::vector<kit::Material> m = {kit::Colour(0xC8C8C8, 0.15)};
    if (subsets > 1) m.push_back(kit::Colour(0xBBBBFF, 0.15));
    if (subsets > 2) m.push_back(kit::Colour(0x00FF00, 0.15));
    for (auto& x : m) x.power = 100;
    return m;
}

Model Block(int n, Mesh mesh, int subsets = 1) {
    return {"blocks/block_" + std::to_string(n) + ".x", std::move(mesh), BlockMaterials(subsets), false};
}

Mesh Body(double hx = kHx, double hy = kHy, double hz = kHz, double r = 0.55) {
    return kit::ChamferBox(hx, hy, hz, r);
}

// The armour bands and plates laid over a body.
Mesh Band(double hx, double hy, double hz, double r) { return kit::ChamferBox(hx, hy, hz, r); }

// An outline seen from the front (x-y), as deep as the cell.
Mesh FrontProfile(const std::vector<Vec2>& outline) { return kit::Extrude(outline, -kHz, kHz, kBevel); }

// An outline of the side section (outline x = depth z, outline y = y), as long
// as the cell.
Mesh SideProfile(const std::vector<Vec2>& outline) {
    Mesh m;
    m.Append(kit::Extrude(outline, -kHx, kHx, kBevel), SwapXZ(), 0);
    return m;
}

// A prism about the x axis from a lathe profile of (radius, x) pairs.
Mesh AboutX(const std::vector<Vec2>& profile, int sides, bool faceted, double start = 0) {
    Mesh m;
    m.Append(kit::Lathe(profile, sides, !faceted, faceted, start), Transform::RotateZ(-kPi / 2), 0);
    return m;
}

// Corners with their own radii: top-right, top-left, bottom-left, bottom-right.
std::vector<Vec2> Corners(double hx, double hy, const double r[4]) {
    std::vector<Vec2> p;
    const double sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int c = 0; c < 4; ++c) {
        auto a = kit::Arc(sx[c] * (hx - r[c]), sy[c] * (hy - r[c]), r[c], c * kPi / 2, (c + 1) * kPi / 2, 6);
        p.insert(p.end(), a.begin(), a.end());
    }
    return p;
}

Mesh Rivet(double r) { return kit::Sphere(r, 4, 2); }  // a pixel across in play

// A fire bowl: a ring with a shallow dish, modelled lying in the x-z plane
// around the +y axis, its rim at height 0.
Mesh FireBowl(double radius) {
    Mesh m;
    m.Append(kit::Tube(kit::Circle(0, 0, radius, 12), 0.35, 4, true), Transform::RotateX(kPi / 2), 0);
    m.Append(kit::Sphere(1, 10, 5), Transform::Scale(radius * 0.85, 0.35, radius * 0.85).Then(At(0, -0.15, 0)), 0);
    return m;
}

}  // namespace

std::vector<Model> BlockModels() {
    std::vector<Model> out;
    // 1: the plain brick
    out.push_back(Block(1, Body()));
    // 2: a ramp rising to the right
    out.push_back(Block(2, FrontProfile({{-kHx, -kHy}, {kHx, -kHy}, {kHx, kHy}, {-kHx, -0.6}})));
    // 3: one big rounded corner
    {
        const double r[4] = {2.6, 0.45, 0.45, 0.45};
        out.push_back(Block(3, FrontProfile(Corners(kHx, kHy, r))));
    }
    // 4: a slanted end
    out.push_back(Block(4, FrontProfile({{-kHx, -kHy}, {kHx, -kHy}, {2.6, kHy}, {-kHx, kHy}})));
    // 5: a step
    out.push_back(Block(5, FrontProfile({{-kHx, -kHy}, {kHx, -kHy}, {kHx, 0.2}, {0.4, 0.2}, {0.4, kHy}, {-kHx, kHy}})));
    // 6: a half-round end on the left
    {
        std::vector<Vec2> p = {{kHx, -kHy}, {kHx, kHy}};
        auto arc = kit::Arc(-kHx + kHy, 0, kHy, kPi / 2, 3 * kPi / 2, 12);
        p.insert(p.end(), arc.begin(), arc.end());
        out.push_back(Block(6, FrontProfile(p)));
    }
    // 7: two hits: a core inside three armour bands
    {
        Mesh m;
        m.Append(Body(5.2, 2.3, 2.3, 0.5), 0);
        for (double x : {-4.9, 0.0, 4.9}) m.Append(Band(0.85, kHy, kHz, 0.35), At(x, 0, 0), 1);
        out.push_back(Block(7, std::move(m), 2));
    }
    // 8: a pill
    out.push_back(Block(8, kit::RoundedBox(kHx, kHy, kHz, 2.6, 2)));
    // 9: a slab with two tiles on its front
    {
        Mesh m;
        m.Append(Body(kHx, kHy, 2.3), At(0, 0, 0.5), 0);
        for (double x : {-2.95, 2.95}) m.Append(Band(2.65, 2.4, 0.5, 0.3), At(x, 0, -2.25), 0);
        out.push_back(Block(9, std::move(m)));
    }
    // 10: deep chamfers
    {
        Mesh m = kit::RoundedBox(kHx, kHy, kHz, 1.4, 1);
        m.Flatten();
        out.push_back(Block(10, std::move(m)));
    }
    // 11: a hexagonal bar
    {
        Mesh m;
        m.Append(kit::Extrude(kit::Circle(0, 0, 2.9, 6, kPi / 6), -kHx, kHx, 0.4), SwapXZ(), 0);
        out.push_back(Block(11, std::move(m)));
    }
    // 12: a slab with a raised plate on the upper front
    {
        Mesh m;
        m.Append(Body(kHx, kHy, 2.2), At(0, 0, 0.6), 0);
        m.Append(Band(4.8, 1.5, 0.75, 0.35), At(0, 0.8, -2.0), 0);
        out.push_back(Block(12, std::move(m)));
    }
    // 13: three studs on top
    {
        Mesh m;
        m.Append(Body(kHx, 2.2, kHz, 0.45), At(0, -0.6, 0), 0);
        for (double x : {-3.8, 0.0, 3.8})
            m.Append(kit::Lathe({{0, 0}, {1.15, 0}, {1.15, 0.95}, {0.95, 1.2}, {0, 1.2}}, kStudSides, true), At(x, 1.5, 0), 0);
        out.push_back(Block(13, std::move(m)));
    }
    // 14: a brazier: the fire bowl sits on the front
    {
        Mesh m;
        m.Append(Body(kHx, kHy, 2.3), At(0, 0, 0.5), 0);
        m.Append(FireBowl(1.9), YToFront().Then(At(0, 0, -2.25)), 0);
        for (double x : {-4.3, 4.3}) m.Append(Band(0.7, 2.3, 0.45, 0.25), At(x, 0, -2.1), 0);
        out.push_back(Block(14, std::move(m)));
    }
    // 15: spins about x, so it is an octagonal spool that stays within radius 3
    out.push_back(Block(15, AboutX({{0, -kHx}, {2.9, -kHx}, {2.9, -4.5}, {2.2, -4.1}, {2.2, -1.2}, {2.9, -0.8},
                                    {2.9, 0.8}, {2.2, 1.2}, {2.2, 4.1}, {2.9, 4.5}, {2.9, kHx}, {0, kHx}},
                                   8, true, kPi / 8)));
    // 16: two halves that slide apart in depth; each is at most 1.5 deep from
    // its centre so that both stay in the cell over the whole swing
    {
        Mesh m;
        m.Append(Band(kHx, kHy, 0.72, 0.35), At(0, 0, -0.75), 0);
        m.Append(Band(5.4, 2.4, 0.72, 0.35), At(0, 0, 0.75), 1);
        Model b = Block(16, std::move(m), 2);
        b.materials[1] = b.materials[0];  // both halves wear the block colour
        out.push_back(std::move(b));
    }
    // 17: a wedge sloping down to the front
    out.push_back(Block(17, SideProfile({{-kHz, -kHy}, {kHz, -kHy}, {kHz, kHy}, {0.0, kHy}, {-kHz, -0.2}})));
    // 18: a quarter round
    {
        std::vector<Vec2> p = {{-kHz, -kHy}, {kHz, -kHy}};
        auto arc = kit::Arc(kHz, -kHy, 2 * kHz, kPi / 2, kPi, 14);
        p.insert(p.end(), arc.begin(), arc.end() - 1);
        out.push_back(Block(18, SideProfile(p)));
    }
    // 19: a slab with three diamond studs on its front
    {
        Mesh m;
        m.Append(Body(kHx, kHy, 2.2), At(0, 0, 0.6), 0);
        m.Append(kit::Lathe({{0, 0}, {2.2, 0}, {0, 1.2}}, 4, false, true), YToFront().Then(At(0, 0, -1.55)), 0);
        for (double x : {-3.9, 3.9})
            m.Append(kit::Lathe({{0, 0}, {1.5, 0}, {0, 0.9}}, 4, false, true), YToFront().Then(At(x, 0, -1.55)), 0);
        out.push_back(Block(19, std::move(m)));
    }
    // 20: three hits: a core, an inner pair of bands and an outer set of bands
    {
        Mesh m;
        m.Append(Body(5.0, 2.1, 2.1, 0.5), 0);
        for (double x : {-2.6, 2.6}) m.Append(Band(0.7, 2.45, 2.45, 0.3), At(x, 0, 0), 1);
        for (double x : {-5.05, 0.0, 5.05}) m.Append(Band(0.7, kHy, kHz, 0.3), At(x, 0, 0), 2);
        out.push_back(Block(20, std::move(m), 3));
    }
    // 21: a hexagonal crystal
    out.push_back(Block(21, AboutX({{0, -kHx}, {2.6, -3.4}, {2.6, 3.4}, {0, kHx}}, 6, true)));
    // 22: a rounder, eight-sided crystal
    out.push_back(Block(22, AboutX({{0, -kHx}, {1.8, -4.8}, {2.8, -1.6}, {2.8, 1.6}, {1.8, 4.8}, {0, kHx}}, 8, true,
                                   kPi / 8)));
    // 23: riveted metal
    {
        Mesh m;
        m.Append(Body(5.7, 2.7, 2.55, 0.3), 0);
        for (double x : {-5.0, -1.7, 1.7, 5.0})
            for (double y : {-2.0, 2.0}) m.Append(Rivet(0.35), At(x, y, -2.5), 0);
        for (double x : {-5.0, -1.7, 1.7, 5.0}) m.Append(Rivet(0.35), At(x, -2.65, -1.2), 0);
        m.Append(Band(5.3, 0.35, 0.2, 0.15), At(0, 0, -2.6), 0);
        out.push_back(Block(23, std::move(m)));
    }
    // 24: an arch
    {
        std::vector<Vec2> p = {{-kHx, -kHy}};
        auto arc = kit::Arc(0, -kHy, 2.4, kPi, 0, 14);
        p.insert(p.end(), arc.begin(), arc.end());
        p.insert(p.end(), {{kHx, -kHy}, {kHx, kHy}, {-kHx, kHy}});
        out.push_back(Block(24, FrontProfile(p)));
    }
    // 25: three hits and a fire bowl on +y (the game turns that side to the front)
    {
        Mesh m;
        m.Append(Body(5.0, 2.1, 2.1, 0.5), 0);
        m.Append(FireBowl(1.5), At(0, 2.3, 0), 0);
        for (double x : {-2.9, 2.9}) m.Append(Band(0.7, 2.45, 2.45, 0.3), At(x, 0, 0), 1);
        for (double x : {-5.05, 5.05}) m.Append(Band(0.7, kHy, kHz, 0.3), At(x, 0, 0), 2);
        out.push_back(Block(25, std::move(m), 3));
    }
    // 26: an L section
    out.push_back(Block(26, SideProfile({{-kHz, -kHy}, {kHz, -kHy}, {kHz, kHy}, {0.2, kHy}, {0.2, 0.0}, {-kHz, 0.0}})));
    return out;
}

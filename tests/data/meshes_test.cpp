// The generated meshes: every file reads back under the strict text format,
// carries the subsets and pictures the drawing code uses, and has the sizes,
// origins and orientations the game places it by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/x_text_reader.h"
#include "platform/d3dx9_test_support.h"

using xtext::ReadXText;
using xtext::XMaterial;
using xtext::XMesh;

namespace {

namespace fs = std::filesystem;
using Vec = std::array<double, 3>;

const std::string kModels = std::string(KORVANEL_GAME_DIR) + "/graphics/models/";

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Every file is read once for all tests.
const XMesh& Load(const std::string& rel) {
    static std::map<std::string, XMesh> cache;
    static std::map<std::string, std::string> errors;
    auto it = cache.find(rel);
    if (it != cache.end()) return it->second;
    XMesh mesh;
    std::string error;
    std::string text = ReadAll(kModels + rel);
    if (text.empty()) error = "missing or empty";
    else ReadXText(text, mesh, error);
    errors[rel] = error;
    EXPECT_EQ("", error) << rel;
    return cache[rel] = mesh;
}

struct Box {
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    void Add(const Vec& p) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
};

// The extents of one subset's faces, or of the whole mesh for subset -1;
// only the corners that pass keep, when given.
template <typename Keep>
Box Extents(const XMesh& m, int subset, Keep keep) {
    Box b;
    for (size_t f = 0; f < m.faces.size(); ++f)
        if (subset < 0 || m.faceMaterial[f] == subset)
            for (int v : m.faces[f])
                if (keep(m.positions[v])) b.Add(m.positions[v]);
    return b;
}
Box Extents(const XMesh& m, int subset = -1) {
    return Extents(m, subset, [](const std::array<double, 3>&) { return true; });
}

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct FileCase {
    std::string file;
    int materials;                      // subsets in the material list
    std::vector<int> used;              // subsets the game draws: each must have faces
    std::vector<std::string> textures;  // picture per material, all empty when untextured
};

std::vector<FileCase> AllFiles() {
    std::vector<FileCase> c;
    for (int n = 1; n <= 26; ++n) {
        int subsets = (n == 7 || n == 16) ? 2 : (n == 20 || n == 25) ? 3 : 1;
        std::vector<int> used;
        for (int s = 0; s < subsets; ++s) used.push_back(s);
        c.push_back({"blocks/block_" + std::to_string(n) + ".x", subsets, used, {}});
    }
    for (int n = 1; n <= 3; ++n) c.push_back({"bonuses/frame_" + std::to_string(n) + ".x", 1, {0}, {}});
    for (int n = 1; n <= 18; ++n) c.push_back({"bonuses/bonus_" + std::to_string(n) + ".x", 1, {0}, {}});
    c.push_back({"bonuses/missiles.x", 2, {0, 1}, {}});
    c.push_back({"bonuses/shells.x", 2, {0, 1}, {}});
    c.push_back({"scene/ball_1.x", 1, {0}, {"ball.jpg"}});
    c.push_back({"scene/ball_2.x", 1, {0}, {"ball.jpg"}});
    c.push_back({"scene/rocket.x", 1, {0}, {}});
    c.push_back({"scene/single_missile.x", 2, {0, 1}, {}});
    c.push_back({"scene/shell.x", 1, {0}, {}});
    c.push_back({"scene/bullet.x", 1, {0}, {}});
    c.push_back({"scene/dot.x", 4, {0, 1, 2, 3}, {"base_1.jpg", "", "base_1.jpg", "base.jpg"}});
    c.push_back({"scene/tower.x", 2, {0, 1}, {"base_1.jpg", "base.jpg"}});
    c.push_back({"scene/plane.x", 2, {0, 1}, {"base_1.jpg", "plane.jpg"}});
    c.push_back({"scene/skybox_cube.x", 6, {0, 1, 2, 3, 4, 5}, {"1.jpg", "1.jpg", "1.jpg", "1.jpg", "2.jpg", "1.jpg"}});
    c.push_back({"scene/mortar_icon.x", 2, {0, 1}, {}});
    c.push_back({"scene/guns_icon.x", 2, {0, 1}, {}});
    c.push_back({"scene/rocket_launcher_icon.x", 3, {0, 1, 2}, {}});
    c.push_back({"scene/magnete_icon.x", 4, {0, 1, 2, 3}, {}});
    c.push_back({"scene/bot_icon.x", 4, {0, 1, 2, 3}, {}});
    c.push_back({"scene/direction_icon.x", 2, {0, 1}, {}});
    c.push_back({"scene/shadow.x", 1, {0}, {"shadow.png"}});
    for (int s = 1; s <= 3; ++s) {
        std::string dir = "scene/m_" + std::to_string(s) + "/", suffix = "_" + std::to_string(s) + ".x";
        c.push_back({dir + "machine" + suffix, 3, {0, 1, 2}, {}});
        c.push_back({dir + "machine_launcher" + suffix, 4, {0, 2, 3}, {}});
        c.push_back({dir + "machine_mortar" + suffix, 5, {0, 2, 3, 4}, {}});
        c.push_back({dir + "machine_guns" + suffix, 6, {0, 2, 3, 4, 5}, {}});
        c.push_back({dir + "machine_magnet" + suffix, 8, {0, 1, 3, 4, 5, 6, 7}, {}});
    }
    return c;
}

TEST(Meshes, EveryFileHasTheSubsetsAndPicturesTheGameDraws) {
    const std::vector<FileCase> files = AllFiles();
    ASSERT_EQ(81u, files.size());
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.file);
        const XMesh& m = Load(c.file);
        ASSERT_EQ(static_cast<size_t>(c.materials), m.materials.size());
        ASSERT_EQ(m.faces.size(), m.faceMaterial.size());
        std::vector<int> perSubset(c.materials, 0);
        for (int a : m.faceMaterial) {
            ASSERT_GE(a, 0);
            ASSERT_LT(a, c.materials);
            ++perSubset[a];
        }
        for (int s : c.used) EXPECT_GT(perSubset[s], 0) << "subset " << s;
        bool textured = !c.textures.empty();
        for (int i = 0; i < c.materials; ++i)
            EXPECT_EQ(textured ? c.textures[i] : "", m.materials[i].texture) << "material " << i;
        // texture coordinates exactly where a picture is laid on the mesh
        EXPECT_EQ(textured ? m.positions.size() : 0u, m.uvs.size());
    }
}

TEST(Meshes, EveryFileIsAClosedListOfLitClockwiseTriangles) {
    for (const FileCase& c : AllFiles()) {
        SCOPED_TRACE(c.file);
        const XMesh& m = Load(c.file);
        ASSERT_FALSE(m.positions.empty());
        ASSERT_FALSE(m.faces.empty());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0 : 0.0, m.frameMatrix[i]);
        ASSERT_EQ(m.positions.size(), m.normals.size());
        ASSERT_EQ(m.faces.size(), m.normalFaces.size());
        for (const Vec& n : m.normals) ASSERT_NEAR(1.0, std::sqrt(Dot(n, n)), 2e-6);
        int wrongWay = 0;
        for (size_t f = 0; f < m.faces.size(); ++f) {
            Vec sum{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(static_cast<size_t>(m.faces[f][k]), m.positions.size());
                ASSERT_LT(static_cast<size_t>(m.normalFaces[f][k]), m.normals.size());
                for (int j = 0; j < 3; ++j) sum[j] += m.normals[m.normalFaces[f][k]][j];
            }
            const auto& p = m.positions;
            Vec n = Cross(Sub(p[m.faces[f][1]], p[m.faces[f][0]]), Sub(p[m.faces[f][2]], p[m.faces[f][0]]));
            // clockwise seen from the side the normals light: the left-handed
            // cross product of the edges points the same way
            if (std::sqrt(Dot(n, n)) > 1e-5 && Dot(n, sum) <= 0) ++wrongWay;
        }
        EXPECT_EQ(0, wrongWay);
    }
}

// Blocks are drawn half-transparent and everything else is seen from all
// sides while it turns: every shape is closed, each edge shared by two
// faces that run along it in opposite directions. Corners closer than 1e-5
// count as one.
TEST(Meshes, ShapesAreClosedAndConsistentlyWound) {
    for (const FileCase& c : AllFiles()) {
        // flat on purpose: the drop shadow and the board with its frame
        if (c.file == "scene/shadow.x" || c.file == "scene/plane.x") continue;
        SCOPED_TRACE(c.file);
        const XMesh& m = Load(c.file);
        std::map<std::array<long long, 3>, int> weld;
        std::vector<int> id(m.positions.size());
        for (size_t v = 0; v < m.positions.size(); ++v) {
            std::array<long long, 3> key;
            for (int k = 0; k < 3; ++k) key[k] = std::llround(m.positions[v][k] * 1e5);
            id[v] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
        }
        std::map<std::pair<int, int>, int> edges;  // directed edge -> uses
        for (const auto& f : m.faces)
            for (int k = 0; k < 3; ++k) {
                int a = id[f[k]], b = id[f[(k + 1) % 3]];
                if (a != b) ++edges[{a, b}];
            }
        int open = 0;
        for (const auto& [e, uses] : edges) {
            auto back = edges.find({e.second, e.first});
            if (uses != (back == edges.end() ? 0 : back->second)) ++open;
        }
        EXPECT_EQ(0, open) << "edges without a matching opposite edge";
    }
}

TEST(Meshes, ReaderRefusesWhatTheFormatDoesNotAllow) {
    const std::string frame = "xof 0303txt 0032\nFrame f {\n FrameTransformMatrix {\n"
                              "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n }\n Mesh m {\n";
    const std::string tri = "3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n";
    const std::string tail = " }\n}\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"a bare triangle", frame + tri + tail, true},
        {"wrong header", "xof 0302bin 0032\n" + frame.substr(17) + tri + tail, false},
        {"comma after the last vector", frame + "3;\n0;0;0;,\n1;0;0;,\n0;1;0;,\n1;\n3;0,1,2;;\n" + tail, false},
        {"vertex colours", frame + tri + "MeshVertexColors {\n3;\n0;1;1;1;1;;,\n1;1;1;1;1;;,\n2;1;1;1;1;;;\n}\n" + tail, false},
        {"material without its final colour mark",
         frame + tri + "MeshMaterialList {\n1;\n1;\n0;;\nMaterial {\n1;1;1;1;\n0;\n0;0;0;;\n0;0;0;;\n}\n}\n" + tail, false},
        {"a material list",
         frame + tri + "MeshMaterialList {\n1;\n1;\n0;;\nMaterial {\n1;1;1;1;;\n0;\n0;0;0;;\n0;0;0;;\n}\n}\n" + tail, true},
        {"truncated", (frame + tri).substr(0, frame.size() + 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMesh m;
        std::string error;
        EXPECT_EQ(c.ok, ReadXText(c.text, m, error)) << error;
    }
}

TEST(Meshes, BlocksFillOneCellAndStayInItWhateverTheirMotion) {
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE("block_" + std::to_string(n));
        Box b = Extents(Load("blocks/block_" + std::to_string(n) + ".x"));
        const Vec half{6, 3, 3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(b.lo[k], -half[k]);
            EXPECT_LE(b.hi[k], half[k]);
            // most of the cell (the sliding halves of block_16 are thinner)
            EXPECT_GT(b.hi[k] - b.lo[k], k == 2 ? 2.5 : 1.6 * half[k]) << "axis " << k;
        }
    }
    Box plain = Extents(Load("blocks/block_1.x"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(k == 0 ? 5.8 : 2.8, plain.hi[k], 1e-6);
        EXPECT_NEAR(k == 0 ? -5.8 : -2.8, plain.lo[k], 1e-6);
    }
    // block_15 spins about x
    for (const Vec& p : Load("blocks/block_15.x").positions) EXPECT_LE(std::hypot(p[1], p[2]), 3.0 + 1e-9);
    // block_16's halves slide by +swing and -swing, swing in -1.5 .. 0.5
    const XMesh& pump = Load("blocks/block_16.x");
    for (int part = 0; part < 2; ++part) {
        Box b = Extents(pump, part);
        for (double swing : {-1.5, 0.5}) {
            double dz = part == 0 ? swing : -swing;
            EXPECT_GE(b.lo[2] + dz, -3.0) << "part " << part;
            EXPECT_LE(b.hi[2] + dz, 3.0) << "part " << part;
        }
    }
    // the armour of the hit-counting blocks lies outside their core
    for (const char* file : {"blocks/block_7.x", "blocks/block_20.x", "blocks/block_25.x"}) {
        SCOPED_TRACE(file);
        const XMesh& m = Load(file);
        Box core = Extents(m, 0);
        for (int s = 1; s < static_cast<int>(m.materials.size()); ++s) {
            Box shell = Extents(m, s);
            EXPECT_GT(shell.hi[1], core.hi[1] - 0.7) << "subset " << s;
            EXPECT_GT(shell.hi[2], core.hi[2]) << "subset " << s;
        }
    }
    // block_25 is drawn turned with its +y side to the front: the fire bowl is there
    Box fire = Extents(Load("blocks/block_25.x"), 0);
    EXPECT_GT(fire.hi[1], 2.5);
}

// A level may fill all 8000 cells, and every block is drawn every frame, so
// the block meshes keep to a triangle budget: fine detail below a pixel or
// two at the play view is not modelled.
TEST(Meshes, BlocksKeepToTheirTriangleBudget) {
    constexpr size_t kMostForOneBlock = 400;
    constexpr size_t kMostForAllBlocks = 4000;  // an average block near 150
    size_t total = 0;
    for (int n = 1; n <= 26; ++n) {
        const std::string rel = "blocks/block_" + std::to_string(n) + ".x";
        const size_t triangles = Load(rel).faces.size();
        EXPECT_LE(triangles, kMostForOneBlock) << rel;
        total += triangles;
    }
    EXPECT_LE(total, kMostForAllBlocks);
}

TEST(Meshes, SizesAndOriginsTheGamePlacesThemBy) {
    struct Case {
        const char* file;
        int subset;  // -1: the whole mesh
        Vec lo, hi;
        double tolerance;
    };
    const Case cases[] = {
        // the paddle body is the 24 x 2.8 rectangle the ball bounces off
        {"scene/rocket.x", -1, {-12, -1.4, -2.5}, {12, 1.4, 2.5}, 1e-6},
        // the board fills the play area in the mesh's z = 0 plane
        {"scene/plane.x", 1, {-31.5, -31.5, 0}, {31.5, 31.5, 0}, 1e-6},
        // the drop shadow: a 10 x 10 quad on the origin
        {"scene/shadow.x", -1, {-5, -5, 0}, {5, 5, 0}, 1e-6},
        // the skybox: half size 2, holding the camera
        {"scene/skybox_cube.x", -1, {-2, -2, -2}, {2, 2, 2}, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " subset " + std::to_string(c.subset));
        Box b = Extents(Load(c.file), c.subset);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.lo[k], b.lo[k], c.tolerance) << "axis " << k;
            EXPECT_NEAR(c.hi[k], b.hi[k], c.tolerance) << "axis " << k;
        }
    }
    // the frame stands outside the board, reaches the ball plane (mesh z
    // -3.6 is world z 0) and leaves the bottom edge open for the balls
    const XMesh& plane = Load("scene/plane.x");
    Box frame = Extents(plane, 0);
    EXPECT_GE(frame.lo[2], -3.6 - 1e-6);
    EXPECT_LE(frame.lo[2], -3.0);
    Box overBoard = Extents(plane, 0, [](const Vec& p) { return std::fabs(p[0]) < 31.5 - 1e-6; });
    EXPECT_GE(overBoard.lo[1], 31.5 - 1e-6);
    // the shadow quad shows the whole blot picture facing the light
    const XMesh& shadow = Load("scene/shadow.x");
    for (size_t v = 0; v < shadow.positions.size(); ++v) {
        EXPECT_EQ(-1.0, shadow.normals[v][2]);
        EXPECT_EQ((shadow.positions[v][0] + 5) / 10, shadow.uvs[v][0]);
        EXPECT_EQ((5 - shadow.positions[v][1]) / 10, shadow.uvs[v][1]);
    }
    // the tower stands on its foot at z 0, reaches the turret at -13 and
    // keeps within 4 units of its axis
    Box tower = Extents(Load("scene/tower.x"));
    EXPECT_NEAR(0.0, tower.hi[2], 1e-6);
    EXPECT_NEAR(-13.0, tower.lo[2], 1e-6);
    for (int k = 0; k < 2; ++k) {
        EXPECT_LE(std::max(-tower.lo[k], tower.hi[k]), 4.0);
        EXPECT_GE(std::max(-tower.lo[k], tower.hi[k]), 3.0);
    }
    // the turret's barrel points along -y with its muzzle at (0, -16, 1)
    const XMesh& turret = Load("scene/dot.x");
    Box muzzle = Extents(turret, 2, [](const Vec& p) { return p[1] < -15.0; });
    EXPECT_NEAR(-16.0, muzzle.lo[1], 1e-6);
    EXPECT_NEAR(0.0, (muzzle.lo[0] + muzzle.hi[0]) / 2, 1e-6);
    EXPECT_NEAR(1.0, (muzzle.lo[2] + muzzle.hi[2]) / 2, 1e-6);
    // the rotor is modelled on its own origin
    Box rotor = Extents(turret, 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(0.0, (rotor.lo[k] + rotor.hi[k]) / 2, 0.05) << "axis " << k;
    // the missile: nose at its origin, body reaching about 16 down
    Box missile = Extents(Load("scene/single_missile.x"));
    EXPECT_GE(missile.hi[1], 0.0);
    EXPECT_LE(missile.hi[1], 1.0);
    EXPECT_NEAR(-16.0, missile.lo[1], 1.0);
    // balls are spheres of the radii the ball settings use; shells and bullets
    // fit their collision radius
    struct Radius {
        const char* file;
        double radius;
        bool exact;
    };
    for (const Radius& r : {Radius{"scene/ball_1.x", 2.5, true}, Radius{"scene/ball_2.x", 3.5, true},
                            Radius{"scene/shell.x", 2.0, false}, Radius{"scene/bullet.x", 2.0, false}}) {
        SCOPED_TRACE(r.file);
        for (const Vec& p : Load(r.file).positions) {
            double d = std::sqrt(Dot(p, p));
            if (r.exact) ASSERT_NEAR(r.radius, d, 1e-5);
            else ASSERT_LE(d, r.radius);
        }
    }
}

TEST(Meshes, MachinesCarryTheirWeaponsWhereTheShotsLeave) {
    for (int s = 1; s <= 3; ++s) {
        std::string dir = "scene/m_" + std::to_string(s) + "/", n = std::to_string(s);
        SCOPED_TRACE("style " + n);
        for (const char* part : {"machine_", "machine_launcher_", "machine_mortar_", "machine_guns_", "machine_magnet_"}) {
            // the bottom wall runs 7.7 below the machine's origin
            EXPECT_GE(Extents(Load(dir + part + n + ".x")).lo[1], -7.7) << part;
        }
        // the base plate (drawn 0.6 higher) tucks under the body, whose bottom is at 4.8
        Box base = Extents(Load(dir + "machine_" + n + ".x"), 1);
        EXPECT_NEAR(4.8, base.hi[1] + 0.6, 0.25);
        // mortar mouth at (0, 14.7, -3)
        Box barrel = Extents(Load(dir + "machine_mortar_" + n + ".x"), 4);
        EXPECT_NEAR(14.7, barrel.hi[1], 1e-6);
        EXPECT_NEAR(-3.0, (barrel.lo[2] + barrel.hi[2]) / 2, 1e-6);
        EXPECT_NEAR(0.0, (barrel.lo[0] + barrel.hi[0]) / 2, 1e-6);
        // gun tips at (+-10.5, 11.7, -2.7)
        const XMesh& guns = Load(dir + "machine_guns_" + n + ".x");
        Box barrels = Extents(guns, 3);
        EXPECT_NEAR(11.7, barrels.hi[1], 1e-6);
        EXPECT_NEAR(0.0, (barrels.lo[0] + barrels.hi[0]) / 2, 1e-6);
        Box right = Extents(guns, 3, [](const Vec& p) { return p[0] > 0 && p[1] > 11.0; });
        EXPECT_NEAR(10.5, (right.lo[0] + right.hi[0]) / 2, 1e-6);
        EXPECT_NEAR(-2.7, (right.lo[2] + right.hi[2]) / 2, 1e-6);
        // the magnet's turning parts turn about the z axis through the origin
        const XMesh& magnet = Load(dir + "machine_magnet_" + n + ".x");
        for (int t = 4; t <= 7; ++t) {
            Box b = Extents(magnet, t);
            EXPECT_LE(std::max(std::fabs(b.lo[0]), std::fabs(b.hi[0])), 5.0) << "subset " << t;
            EXPECT_LE(std::max(std::fabs(b.lo[1]), std::fabs(b.hi[1])), 5.0) << "subset " << t;
        }
        Box hub = Extents(magnet, 4);
        EXPECT_NEAR(0.0, (hub.lo[0] + hub.hi[0]) / 2, 0.4);
    }
}

TEST(Meshes, BonusBodiesFitTheirFramesAtTheLargestPulse) {
    // the frame's opening: the inner edge of the ring on each axis
    auto opening = [](const XMesh& frame) {
        double ox = 1e9, oy = 1e9;
        for (const Vec& p : frame.positions) {
            if (std::fabs(p[1]) < 0.3) ox = std::min(ox, std::fabs(p[0]));
            if (std::fabs(p[0]) < 0.3) oy = std::min(oy, std::fabs(p[1]));
        }
        return std::array<double, 2>{ox, oy};
    };
    Box ring = Extents(Load("bonuses/frame_1.x")), flat = Extents(Load("bonuses/frame_2.x"));
    EXPECT_NEAR(9.0, ring.hi[0] - ring.lo[0], 0.5);
    EXPECT_NEAR(8.0, ring.hi[1] - ring.lo[1], 0.5);
    EXPECT_NEAR(12.0, flat.hi[0] - flat.lo[0], 0.5);
    EXPECT_NEAR(5.0, flat.hi[1] - flat.lo[1], 0.5);
    struct Case {
        int kind;
        const char* body;
        const char* frame;  // nullptr: drawn without a frame
        double maxHalfX, maxHalfY;
    };
    const Case cases[] = {
        {0, "bonus_1.x", "frame_2.x", 0, 0},   {1, "bonus_2.x", "frame_2.x", 0, 0},
        {2, "bonus_3.x", "frame_2.x", 0, 0},   {3, "bonus_4.x", "frame_2.x", 0, 0},
        {4, "bonus_5.x", "frame_1.x", 0, 0},   {5, "bonus_6.x", "frame_1.x", 0, 0},
        {6, "bonus_7.x", nullptr, 4.5, 4.5},   {7, "bonus_8.x", "frame_1.x", 0, 0},
        {8, "bonus_9.x", "frame_1.x", 0, 0},   {9, "bonus_10.x", "frame_1.x", 0, 0},
        {10, "bonus_11.x", "frame_1.x", 0, 0}, {11, "missiles.x", nullptr, 6.5, 4.5},
        {12, "bonus_12.x", "frame_1.x", 0, 0}, {13, "bonus_13.x", "frame_2.x", 0, 0},
        {14, "shells.x", nullptr, 5.5, 3.5},   {15, "bonus_14.x", "frame_1.x", 0, 0},
        {16, "bonus_15.x", "frame_1.x", 0, 0}, {17, "bonus_16.x", "frame_2.x", 0, 0},
        {18, "bonus_17.x", "frame_1.x", 0, 0}, {19, "bonus_18.x", "frame_1.x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + c.body);
        Box b = Extents(Load(std::string("bonuses/") + c.body));
        double hx = std::max(-b.lo[0], b.hi[0]), hy = std::max(-b.lo[1], b.hi[1]);
        double limitX = c.maxHalfX, limitY = c.maxHalfY;
        if (c.frame) {
            auto o = opening(Load(std::string("bonuses/") + c.frame));
            limitX = 0.9 * o[0] / 1.1;
            limitY = 0.9 * o[1] / 1.1;
        }
        EXPECT_LE(hx, limitX);
        EXPECT_LE(hy, limitY);
        // big enough to read on the help page, small enough for its rows
        EXPECT_GT(std::max(hx, hy), 1.2);
        EXPECT_LE(b.hi[1] - b.lo[1], 10.0);
    }
    for (const char* icon : {"mortar_icon.x", "guns_icon.x", "rocket_launcher_icon.x", "magnete_icon.x", "bot_icon.x",
                             "direction_icon.x"}) {
        SCOPED_TRACE(icon);
        Box b = Extents(Load(std::string("scene/") + icon));
        double size = std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
        EXPECT_GE(size, 7.0);
        EXPECT_LE(size, 12.0);
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(b.lo[k] + b.hi[k]) / 2, 1.5) << "axis " << k;
    }
}

TEST(Meshes, SkyboxIsSeenFromInsideWithItsMainPictureBehindTheBoard) {
    const XMesh& m = Load("scene/skybox_cube.x");
    // the face each subset lies on: axis and side
    const int axis[6] = {0, 1, 0, 1, 2, 2};
    const double side[6] = {-2, 2, 2, -2, 2, -2};
    for (size_t f = 0; f < m.faces.size(); ++f) {
        int s = m.faceMaterial[f];
        SCOPED_TRACE("subset " + std::to_string(s));
        Vec centre{0, 0, 0};
        for (int v : m.faces[f]) {
            ASSERT_NEAR(side[s], m.positions[v][axis[s]], 1e-6);
            for (int k = 0; k < 3; ++k) centre[k] += m.positions[v][k] / 3;
        }
        const auto& p = m.positions;
        Vec n = Cross(Sub(p[m.faces[f][1]], p[m.faces[f][0]]), Sub(p[m.faces[f][2]], p[m.faces[f][0]]));
        EXPECT_LT(Dot(n, centre), 0);  // clockwise seen from the middle
    }
    // every face shows its whole picture, upright for a viewer facing +z
    for (size_t f = 0; f < m.faces.size(); ++f)
        for (int v : m.faces[f])
            for (double t : m.uvs[v]) {
                EXPECT_GE(t, 0.0);
                EXPECT_LE(t, 1.0);
            }
    for (size_t v = 0; v < m.positions.size(); ++v)
        if (m.positions[v][2] == 2.0 && std::fabs(m.positions[v][0]) < 2 && std::fabs(m.positions[v][1]) < 2) {
            // on the face ahead: u grows to the right (+x), v downwards (-y)
            EXPECT_NEAR((m.positions[v][0] + 2) / 4, m.uvs[v][0], 1e-6);
            EXPECT_NEAR((2 - m.positions[v][1]) / 4, m.uvs[v][1], 1e-6);
        }
}

TEST(Meshes, GeneratorWritesTheSameBytesEveryTime) {
    fs::path dir = fs::path(KORVANEL_BINARY_DIR) / "test_tmp" / "meshes_again";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string tool = std::string(KORVANEL_BINARY_DIR) + "/tools/korvanel_meshes";
    ASSERT_EQ(0, std::system(("\"" + tool + "\" \"" + dir.string() + "\"").c_str()));
    int compared = 0;
    for (const FileCase& c : AllFiles()) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ReadAll(kModels + c.file), ReadAll((dir / c.file).string()));
        ++compared;
    }
    EXPECT_EQ(81, compared);
    fs::remove_all(dir);
}

}  // namespace

// The game loads these files with the platform's own .x loader: it must find
// the same subsets, with faces in every subset the game draws.
TEST(Meshes, PlatformLoaderFindsTheSubsetsTheGameDraws) {
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    for (const FileCase& c : AllFiles()) {
        SCOPED_TRACE(c.file);
        ID3DXMesh* mesh = nullptr;
        LPD3DXBUFFER materials = nullptr;
        DWORD count = 0;
        ASSERT_EQ(D3D_OK, D3DXLoadMeshFromXA((kModels + c.file).c_str(), D3DXMESH_SYSTEMMEM, device.get(), nullptr,
                                             &materials, nullptr, &count, &mesh));
        EXPECT_EQ(static_cast<DWORD>(c.materials), count);
        DWORD size = 0;
        mesh->GetAttributeTable(nullptr, &size);
        std::vector<D3DXATTRIBUTERANGE> table(size);
        if (size) mesh->GetAttributeTable(table.data(), &size);
        for (int s : c.used) {
            bool drawn = std::any_of(table.begin(), table.end(),
                                     [&](const D3DXATTRIBUTERANGE& r) { return r.AttribId == DWORD(s) && r.FaceCount > 0; });
            EXPECT_TRUE(drawn) << "subset " << s;
        }
        mesh->Release();
        if (materials) materials->Release();
    }
}

#pragma once
// A small modelling kit for the game's meshes: parts are built from a few
// primitives (rounded boxes, surfaces of revolution, extruded outlines, tubes
// along a path, spheres), moved into place and tagged with the subset the game
// draws them in. Axes are the game's: +x right, +y up the field, -z towards the
// viewer; front faces wind clockwise seen from outside (left-handed).
#include <string>
#include <vector>

namespace kit {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
struct Vec2 {
    double x = 0, y = 0;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double s);
double Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalize(Vec3 a);

// An affine transform: p' = m * p + t. Normals use the inverse transpose.
struct Transform {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    static Transform Translate(double x, double y, double z);
    static Transform Scale(double x, double y, double z);
    static Transform RotateX(double angle);  // +y turns towards +z
    static Transform RotateY(double angle);  // +z turns towards +x
    static Transform RotateZ(double angle);  // +x turns towards +y
    // this applied first, then next
    Transform Then(const Transform& next) const;
    Vec3 Point(Vec3 p) const;
    Vec3 Normal(Vec3 n) const;
};

struct Vertex {
    Vec3 position;
    Vec3 normal;  // unit length, pointing out of the visible side
    Vec2 uv;
};

struct Face {
    int v[3];
    int material;
};

// One mesh: vertices with their own normals and texture coordinates, and
// triangles tagged with the subset (material index) they belong to.
class Mesh {
public:
    int AddVertex(Vec3 position, Vec3 normal, Vec2 uv = {});
    // Adds a triangle and turns it so that its clockwise side faces the way
    // its vertex normals point.
    void AddTriangle(int a, int b, int c);
    // a, b, c, d around a quad
    void AddQuad(int a, int b, int c, int d);
    // Appends another mesh moved by a transform, its faces in subset material.
    void Append(const Mesh& part, const Transform& where, int material);
    void Append(const Mesh& part, int material) { Append(part, Transform{}, material); }
    // Box-projected texture coordinates: each vertex takes the two axes across
    // its dominant normal, scaled by 1/tile.
    void BoxMapUV(double tile);
    // Turns every face and normal inwards (for the inside of a room).
    void Invert();
    // Gives every face its own corners with the face's own normal, for hard
    // facets.
    void Flatten();

    std::vector<Vertex> vertices;
    std::vector<Face> faces;
};

// A box with rounded edges and corners, centred on the origin: half extents
// hx, hy, hz, edge radius r, bevelSteps steps around each edge (1 = a flat
// chamfer).
Mesh RoundedBox(double hx, double hy, double hz, double r, int bevelSteps = 3);

// The cheapest box that still catches the light on its edges: six faces
// inset by r, one flat chamfer along each edge and a triangle at each corner
// (44 triangles, 24 vertices). Every vertex keeps its face's normal, so the
// shading turns smoothly across a chamfer as it would across a rounding.
Mesh ChamferBox(double hx, double hy, double hz, double r);

// A surface of revolution about the y axis. profile holds (radius, y) pairs
// from one end to the other; a radius of 0 closes the end in a point. The ends
// are closed with flat caps when their radius is not 0. faceted: flat sides
// around the axis (segments sides); smooth: the profile is shaded as one curve,
// else every profile segment gets its own normal.
Mesh Lathe(const std::vector<Vec2>& profile, int segments, bool smooth, bool faceted = false,
           double startAngle = 0);

// A sphere of the given radius with longitude/latitude texture coordinates
// (u around from -x through +z, v from the top (+y) to the bottom).
Mesh Sphere(double radius, int slices, int stacks);

// An outline in the x-y plane (any simple polygon, either turn) extruded from
// z0 to z1 (z0 < z1) with a chamfer of size bevel on both caps.
Mesh Extrude(const std::vector<Vec2>& outline, double z0, double z1, double bevel);

// A round tube of radius r along a path in the x-y plane (z = 0). closed: the
// path is a loop; otherwise both ends get flat caps.
Mesh Tube(const std::vector<Vec2>& path, double r, int sides, bool closed);

// A flat rectangle in the z = 0 plane facing -z, x from -hx to hx and y from
// -hy to hy, cut into nx by ny cells, u from 0 (left) to 1 (right), v from 0
// (top, +y) to 1 (bottom).
Mesh Quad(double hx, double hy, int nx = 1, int ny = 1);

// Outline helpers (counter-clockwise in the x-y plane).
std::vector<Vec2> Circle(double cx, double cy, double r, int n, double startAngle = 0);
std::vector<Vec2> Arc(double cx, double cy, double r, double from, double to, int n);
std::vector<Vec2> RoundedRect(double hx, double hy, double r, int stepsPerCorner);

}  // namespace kit

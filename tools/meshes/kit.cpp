#include "kit.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Neighbouring faces meeting at less than this angle are shaded as one curve.
constexpr double kCreaseCos = 0.80;  // about 37 degrees
}  // namespace

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalize(Vec3 a) {
    double l = Length(a);
    return l > 1e-12 ? a * (1.0 / l) : Vec3{0, 0, -1};
}

// --- transforms ---------------------------------------------------------------

Transform Transform::Translate(double x, double y, double z) {
    Transform t;
    t.t = {x, y, z};
    return t;
}
Transform Transform::Scale(double x, double y, double z) {
    Transform t;
    t.m[0][0] = x;
    t.m[1][1] = y;
    t.m[2][2] = z;
    return t;
}
Transform Transform::RotateX(double a) {
    Transform t;
    double c = std::cos(a), s = std::sin(a);
    t.m[1][1] = c;
    t.m[1][2] = -s;
    t.m[2][1] = s;
    t.m[2][2] = c;
    return t;
}
Transform Transform::RotateY(double a) {
    Transform t;
    double c = std::cos(a), s = std::sin(a);
    t.m[0][0] = c;
    t.m[0][2] = s;
    t.m[2][0] = -s;
    t.m[2][2] = c;
    return t;
}
Transform Transform::RotateZ(double a) {
    Transform t;
    double c = std::cos(a), s = std::sin(a);
    t.m[0][0] = c;
    t.m[0][1] = -s;
    t.m[1][0] = s;
    t.m[1][1] = c;
    return t;
}
Transform Transform::Then(const Transform& next) const {
    Transform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += next.m[i][k] * m[k][j];
            r.m[i][j] = s;
        }
    r.t = next.Point(t);
    return r;
}
Vec3 Transform::Point(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
}
Vec3 Transform::Normal(Vec3 n) const {
    // cofactor matrix = det * inverse transpose; the determinant's size drops
    // out in the normalisation, its sign does not.
    double c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    double det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    Vec3 r{c[0][0] * n.x + c[0][1] * n.y + c[0][2] * n.z, c[1][0] * n.x + c[1][1] * n.y + c[1][2] * n.z,
           c[2][0] * n.x + c[2][1] * n.y + c[2][2] * n.z};
    return Normalize(det < 0 ? r * -1.0 : r);
}

// --- mesh -----------------------------------------------------------------------

int Mesh::AddVertex(Vec3 position, Vec3 normal, Vec2 uv) {
    vertices.push_back({position, Normalize(normal), uv});
    return static_cast<int>(vertices.size()) - 1;
}

void Mesh::AddTriangle(int a, int b, int c) {
    const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
    Vec3 n = Cross(vb.position - va.position, vc.position - va.position);
    if (Length(n) < 1e-9) return;  // no area: nothing to see
    Vec3 want = va.normal + vb.normal + vc.normal;
    if (Dot(n, want) < 0) std::swap(b, c);
    faces.push_back({{a, b, c}, 0});
}

void Mesh::AddQuad(int a, int b, int c, int d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void Mesh::Append(const Mesh& part, const Transform& where, int material) {
    int base = static_cast<int>(vertices.size());
    for (const Vertex& v : part.vertices)
        vertices.push_back({where.Point(v.position), where.Normal(v.normal), v.uv});
    for (const Face& f : part.faces) {
        size_t before = faces.size();
        AddTriangle(base + f.v[0], base + f.v[1], base + f.v[2]);
        if (faces.size() > before) faces.back().material = material;
    }
}

void Mesh::BoxMapUV(double tile) {
    std::vector<Vertex> out;
    for (Face& f : faces) {
        Vec3 n = Cross(vertices[f.v[1]].position - vertices[f.v[0]].position,
                       vertices[f.v[2]].position - vertices[f.v[0]].position);
        double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        for (int& i : f.v) {
            Vertex v = vertices[i];
            Vec3 p = v.position;
            if (ax >= ay && ax >= az)
                v.uv = {p.z / tile, -p.y / tile};
            else if (ay >= az)
                v.uv = {p.x / tile, p.z / tile};
            else
                v.uv = {p.x / tile, -p.y / tile};
            out.push_back(v);
            i = static_cast<int>(out.size()) - 1;
        }
    }
    vertices = out;
}

void Mesh::Flatten() {
    std::vector<Vertex> out;
    for (Face& f : faces) {
        Vec3 n = Normalize(Cross(vertices[f.v[1]].position - vertices[f.v[0]].position,
                                 vertices[f.v[2]].position - vertices[f.v[0]].position));
        for (int& i : f.v) {
            Vertex v = vertices[i];
            v.normal = n;
            out.push_back(v);
            i = static_cast<int>(out.size()) - 1;
        }
    }
    vertices = out;
}

void Mesh::Invert() {
    for (Vertex& v : vertices) v.normal = v.normal * -1.0;
    for (Face& f : faces) std::swap(f.v[1], f.v[2]);
}

// --- primitives -------------------------------------------------------------------

namespace {

// Grid coordinates along one axis of a rounded box: the bevel band at each end
// is cut into steps, the flat middle is one span.
std::vector<double> BoxAxis(double h, double r, int steps) {
    double inner = h - r;
    std::vector<double> a;
    for (int k = 0; k <= steps; ++k) a.push_back(-h + r * k / steps);
    if (inner > 1e-9) a.push_back(inner);
    for (int k = 1; k <= steps; ++k) a.push_back(inner + r * k / steps);
    return a;
}

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

Mesh RoundedBox(double hx, double hy, double hz, double r, int steps) {
    r = std::min({r, hx, hy, hz});
    const double h[3] = {hx, hy, hz};
    const double in[3] = {hx - r, hy - r, hz - r};
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        std::vector<double> us = BoxAxis(h[ua], r, steps), vs = BoxAxis(h[va], r, steps);
        for (int side = -1; side <= 1; side += 2) {
            int base = static_cast<int>(mesh.vertices.size());
            for (double v : vs)
                for (double u : us) {
                    double q[3];
                    q[axis] = side * h[axis];
                    q[ua] = u;
                    q[va] = v;
                    double c[3], d[3];
                    for (int i = 0; i < 3; ++i) {
                        c[i] = Clamp(q[i], -in[i], in[i]);
                        d[i] = q[i] - c[i];
                    }
                    Vec3 dir = Normalize({d[0], d[1], d[2]});
                    Vec3 p{c[0] + dir.x * r, c[1] + dir.y * r, c[2] + dir.z * r};
                    if (r <= 0) p = {q[0], q[1], q[2]};
                    mesh.AddVertex(p, dir);
                }
            int nu = static_cast<int>(us.size());
            for (int j = 0; j + 1 < static_cast<int>(vs.size()); ++j)
                for (int i = 0; i + 1 < nu; ++i)
                    mesh.AddQuad(base + j * nu + i, base + j * nu + i + 1, base + (j + 1) * nu + i + 1,
                                 base + (j + 1) * nu + i);
        }
    }
    return mesh;
}

Mesh ChamferBox(double hx, double hy, double hz, double r) {
    r = std::min({r, hx, hy, hz});
    const double h[3] = {hx, hy, hz};
    Mesh mesh;
    // at[f][x][y][z]: the corner towards signs x, y, z (0 = -, 1 = +) of the
    // face across axis f
    int at[3][2][2][2];
    for (int f = 0; f < 3; ++f)
        for (int sx = 0; sx < 2; ++sx)
            for (int sy = 0; sy < 2; ++sy)
                for (int sz = 0; sz < 2; ++sz) {
                    const int s[3] = {sx, sy, sz};
                    double p[3], n[3] = {0, 0, 0};
                    for (int i = 0; i < 3; ++i) {
                        const double sign = s[i] ? 1.0 : -1.0;
                        p[i] = sign * (i == f ? h[i] : h[i] - r);
                        if (i == f) n[i] = sign;
                    }
                    at[f][sx][sy][sz] = mesh.AddVertex({p[0], p[1], p[2]}, {n[0], n[1], n[2]});
                }
    auto corner = [&](int f, const int s[3]) { return at[f][s[0]][s[1]][s[2]]; };
    for (int f = 0; f < 3; ++f) {
        const int u = (f + 1) % 3, v = (f + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            int s[4][3];
            const int round[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                s[k][f] = side;
                s[k][u] = round[k][0];
                s[k][v] = round[k][1];
            }
            mesh.AddQuad(corner(f, s[0]), corner(f, s[1]), corner(f, s[2]), corner(f, s[3]));
        }
        // the four chamfers along axis f, each between the faces across u and v
        for (int su = 0; su < 2; ++su)
            for (int sv = 0; sv < 2; ++sv) {
                int lo[3], hi[3];
                lo[f] = 0, hi[f] = 1;
                lo[u] = hi[u] = su;
                lo[v] = hi[v] = sv;
                mesh.AddQuad(corner(u, lo), corner(u, hi), corner(v, hi), corner(v, lo));
            }
    }
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy)
            for (int sz = 0; sz < 2; ++sz) {
                const int s[3] = {sx, sy, sz};
                mesh.AddTriangle(corner(0, s), corner(1, s), corner(2, s));
            }
    return mesh;
}

Mesh Lathe(const std::vector<Vec2>& profile, int segments, bool smooth, bool faceted, double startAngle) {
    Mesh mesh;
    std::vector<Vec2> prof = profile;
    if (prof.front().x > 1e-9) prof.insert(prof.begin(), {0, prof.front().y});
    if (prof.back().x > 1e-9) prof.push_back({0, prof.back().y});
    size_t n = prof.size();
    // each profile segment's normal in the (radius, y) plane
    std::vector<Vec2> segN(n - 1);
    double total = 0;
    std::vector<double> along(n, 0);
    for (size_t i = 0; i + 1 < n; ++i) {
        double dr = prof[i + 1].x - prof[i].x, dy = prof[i + 1].y - prof[i].y;
        double l = std::sqrt(dr * dr + dy * dy);
        segN[i] = l > 1e-12 ? Vec2{dy / l, -dr / l} : Vec2{0, 0};
        total += l;
        along[i + 1] = total;
    }
    auto ring = [&](double radius, double y, double angle) {
        return Vec3{radius * std::cos(angle), y, radius * std::sin(angle)};
    };
    auto angleOf = [&](int k) { return startAngle + 2 * kPi * k / segments; };
    for (size_t s = 0; s + 1 < n; ++s) {
        if (segN[s].x == 0 && segN[s].y == 0) continue;
        // normals at both ends of this segment, shared with a neighbour when
        // the profile bends only a little there
        Vec2 end[2];
        for (int e = 0; e < 2; ++e) {
            size_t other = e == 0 ? s - 1 : s + 1;
            bool has = e == 0 ? s > 0 : s + 1 < n - 1;
            Vec2 a = segN[s];
            end[e] = a;
            if (smooth && has) {
                Vec2 b = segN[other];
                if (a.x * b.x + a.y * b.y > kCreaseCos) {
                    double l = std::hypot(a.x + b.x, a.y + b.y);
                    end[e] = {(a.x + b.x) / l, (a.y + b.y) / l};
                }
            }
        }
        const Vec2& p0 = prof[s];
        const Vec2& p1 = prof[s + 1];
        if (faceted) {
            for (int k = 0; k < segments; ++k) {
                double a0 = angleOf(k), a1 = angleOf(k + 1), am = (a0 + a1) / 2;
                Vec3 q[4] = {ring(p0.x, p0.y, a0), ring(p0.x, p0.y, a1), ring(p1.x, p1.y, a1),
                             ring(p1.x, p1.y, a0)};
                Vec3 ref = ring(segN[s].x, segN[s].y, am);
                Vec3 fn = Cross(q[1] - q[0], q[2] - q[0]);
                if (Length(fn) < 1e-12) fn = Cross(q[2] - q[0], q[3] - q[0]);
                fn = Normalize(fn);
                if (Dot(fn, ref) < 0) fn = fn * -1.0;
                int i0 = mesh.AddVertex(q[0], fn, {double(k) / segments, along[s] / total});
                int i1 = mesh.AddVertex(q[1], fn, {double(k + 1) / segments, along[s] / total});
                int i2 = mesh.AddVertex(q[2], fn, {double(k + 1) / segments, along[s + 1] / total});
                int i3 = mesh.AddVertex(q[3], fn, {double(k) / segments, along[s + 1] / total});
                mesh.AddQuad(i0, i1, i2, i3);
            }
            continue;
        }
        int base = static_cast<int>(mesh.vertices.size());
        for (int k = 0; k <= segments; ++k) {
            double a = angleOf(k);
            double u = double(k) / segments;
            mesh.AddVertex(ring(p0.x, p0.y, a), ring(end[0].x, end[0].y, a), {u, along[s] / total});
            mesh.AddVertex(ring(p1.x, p1.y, a), ring(end[1].x, end[1].y, a), {u, along[s + 1] / total});
        }
        for (int k = 0; k < segments; ++k) {
            int a = base + 2 * k;
            mesh.AddQuad(a, a + 2, a + 3, a + 1);
        }
    }
    return mesh;
}

Mesh Sphere(double radius, int slices, int stacks) {
    Mesh mesh;
    for (int i = 0; i <= stacks; ++i) {
        double phi = kPi * i / stacks;
        for (int j = 0; j <= slices; ++j) {
            double theta = kPi + 2 * kPi * j / slices;  // the seam lies at -x
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            if (i == 0 || i == stacks) n = {0, i == 0 ? 1.0 : -1.0, 0};
            // poles: one vertex per slice, its u in the middle of the slice
            double u = (i == 0 || i == stacks) ? (j + 0.5) / slices : double(j) / slices;
            mesh.AddVertex(n * radius, n, {u, double(i) / stacks});
        }
    }
    int row = slices + 1;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            int a = i * row + j;
            mesh.AddQuad(a, a + 1, a + row + 1, a + row);
        }
    return mesh;
}

namespace {

double SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

double Turn(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Turn(a, b, p) >= -1e-12 && Turn(b, c, p) >= -1e-12 && Turn(c, a, p) >= -1e-12;
}

// Ear clipping of a counter-clockwise simple polygon: triangles as index triples.
std::vector<int> Triangulate(const std::vector<Vec2>& p) {
    std::vector<int> idx(p.size()), tris;
    for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            if (Turn(p[a], p[b], p[c]) <= 1e-12) continue;
            bool ear = true;
            for (int k : idx)
                if (k != a && k != b && k != c && Inside(p[k], p[a], p[b], p[c])) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            tris.insert(tris.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) {  // rounding left no clean ear: drop a straight vertex
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return tris;
}

Vec2 EdgeNormal(Vec2 a, Vec2 b) {
    double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    return l > 1e-12 ? Vec2{dy / l, -dx / l} : Vec2{0, 0};
}

// Moves every corner of a counter-clockwise outline inwards by d.
std::vector<Vec2> Inset(const std::vector<Vec2>& p, double d) {
    size_t n = p.size();
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = EdgeNormal(p[(i + n - 1) % n], p[i]), b = EdgeNormal(p[i], p[(i + 1) % n]);
        double mx = a.x + b.x, my = a.y + b.y, ml = std::hypot(mx, my);
        if (ml < 1e-9) {
            out[i] = p[i];
            continue;
        }
        mx /= ml;
        my /= ml;
        double c = mx * b.x + my * b.y;
        double dist = std::min(d / std::max(c, 1e-3), 2.5 * d);
        out[i] = {p[i].x - mx * dist, p[i].y - my * dist};
    }
    return out;
}

// A band of quads between two rings of the same outline; the normal at each
// corner is that of its edge, or shared with the next edge where the outline
// bends only a little. zn is the normal's z for both rings.
void Band(Mesh& mesh, const std::vector<Vec2>& r0, double z0, double zn0, const std::vector<Vec2>& r1,
          double z1, double zn1, const std::vector<Vec2>& shape) {
    size_t n = shape.size();
    std::vector<Vec2> en(n);
    for (size_t i = 0; i < n; ++i) en[i] = EdgeNormal(shape[i], shape[(i + 1) % n]);
    auto cornerNormal = [&](size_t edge, size_t corner, double zn) {
        Vec2 a = en[edge];
        size_t other = corner == edge ? (edge + n - 1) % n : (edge + 1) % n;
        Vec2 b = en[other];
        Vec2 m = a;
        if (a.x * b.x + a.y * b.y > kCreaseCos) {
            double l = std::hypot(a.x + b.x, a.y + b.y);
            m = {(a.x + b.x) / l, (a.y + b.y) / l};
        }
        double side = std::sqrt(std::max(0.0, 1 - zn * zn));
        return Vec3{m.x * side, m.y * side, zn};
    };
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        int a = mesh.AddVertex({r0[i].x, r0[i].y, z0}, cornerNormal(i, i, zn0));
        int b = mesh.AddVertex({r0[j].x, r0[j].y, z0}, cornerNormal(i, j, zn0));
        int c = mesh.AddVertex({r1[j].x, r1[j].y, z1}, cornerNormal(i, j, zn1));
        int d = mesh.AddVertex({r1[i].x, r1[i].y, z1}, cornerNormal(i, i, zn1));
        mesh.AddQuad(a, b, c, d);
    }
}

void Cap(Mesh& mesh, const std::vector<Vec2>& p, double z, double nz) {
    int base = static_cast<int>(mesh.vertices.size());
    for (const Vec2& v : p) mesh.AddVertex({v.x, v.y, z}, {0, 0, nz});
    std::vector<int> t = Triangulate(p);
    for (size_t i = 0; i + 2 < t.size(); i += 3) mesh.AddTriangle(base + t[i], base + t[i + 1], base + t[i + 2]);
}

}  // namespace

Mesh Extrude(const std::vector<Vec2>& outline, double z0, double z1, double bevel) {
    std::vector<Vec2> p = outline;
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    Mesh mesh;
    const double kChamferZ = 0.70710678118654752;
    if (bevel > 0) {
        std::vector<Vec2> in = Inset(p, bevel);
        Cap(mesh, in, z0, -1);
        Cap(mesh, in, z1, 1);
        Band(mesh, in, z0, -kChamferZ, p, z0 + bevel, -kChamferZ, p);
        Band(mesh, p, z0 + bevel, 0, p, z1 - bevel, 0, p);
        Band(mesh, p, z1 - bevel, kChamferZ, in, z1, kChamferZ, p);
    } else {
        Cap(mesh, p, z0, -1);
        Cap(mesh, p, z1, 1);
        Band(mesh, p, z0, 0, p, z1, 0, p);
    }
    return mesh;
}

Mesh Tube(const std::vector<Vec2>& path, double r, int sides, bool closed) {
    Mesh mesh;
    size_t n = path.size();
    auto dir = [&](size_t a, size_t b) {
        return Normalize({path[b].x - path[a].x, path[b].y - path[a].y, 0});
    };
    std::vector<Vec3> side(n);
    std::vector<double> miter(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
        Vec3 t;
        bool first = i == 0 && !closed, last = i == n - 1 && !closed;
        Vec3 tin = first ? dir(0, 1) : dir((i + n - 1) % n, i);
        Vec3 tout = last ? dir(n - 2, n - 1) : dir(i, (i + 1) % n);
        t = Normalize(tin + tout);
        side[i] = {t.y, -t.x, 0};
        double c = Dot(side[i], Vec3{tout.y, -tout.x, 0});
        miter[i] = 1.0 / std::max(c, 0.5);
    }
    size_t rings = closed ? n + 1 : n;
    int base = static_cast<int>(mesh.vertices.size());
    for (size_t k = 0; k < rings; ++k) {
        size_t i = k % n;
        Vec3 c{path[i].x, path[i].y, 0};
        for (int s = 0; s <= sides; ++s) {
            double a = 2 * kPi * s / sides;
            Vec3 nrm = side[i] * std::cos(a) + Vec3{0, 0, std::sin(a)};
            Vec3 off = side[i] * (std::cos(a) * r * miter[i]) + Vec3{0, 0, std::sin(a) * r};
            mesh.AddVertex(c + off, nrm, {double(s) / sides, double(k) / (rings - 1)});
        }
    }
    int row = sides + 1;
    for (size_t k = 0; k + 1 < rings; ++k)
        for (int s = 0; s < sides; ++s) {
            int a = base + static_cast<int>(k) * row + s;
            mesh.AddQuad(a, a + 1, a + row + 1, a + row);
        }
    if (!closed) {
        for (int e = 0; e < 2; ++e) {
            size_t i = e == 0 ? 0 : n - 1;
            Vec3 t = e == 0 ? dir(0, 1) * -1.0 : dir(n - 2, n - 1);
            Vec3 c{path[i].x, path[i].y, 0};
            int centre = mesh.AddVertex(c, t);
            int first = static_cast<int>(mesh.vertices.size());
            for (int s = 0; s < sides; ++s) {
                double a = 2 * kPi * s / sides;
                Vec3 off = side[i] * (std::cos(a) * r * miter[i]) + Vec3{0, 0, std::sin(a) * r};
                mesh.AddVertex(c + off, t);
            }
            for (int s = 0; s < sides; ++s) mesh.AddTriangle(centre, first + s, first + (s + 1) % sides);
        }
    }
    return mesh;
}

Mesh Quad(double hx, double hy, int nx, int ny) {
    Mesh mesh;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            double u = double(i) / nx, v = double(j) / ny;
            mesh.AddVertex({-hx + 2 * hx * u, hy - 2 * hy * v, 0}, {0, 0, -1}, {u, v});
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            int a = j * (nx + 1) + i;
            mesh.AddQuad(a, a + 1, a + nx + 2, a + nx + 1);
        }
    return mesh;
}

std::vector<Vec2> Circle(double cx, double cy, double r, int n, double startAngle) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        double a = startAngle + 2 * kPi * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<Vec2> Arc(double cx, double cy, double r, double from, double to, int n) {
    std::vector<Vec2> p;
    for (int i = 0; i <= n; ++i) {
        double a = from + (to - from) * i / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<Vec2> RoundedRect(double hx, double hy, double r, int steps) {
    std::vector<Vec2> p;
    const double cx[4] = {hx - r, -(hx - r), -(hx - r), hx - r};
    const double cy[4] = {hy - r, hy - r, -(hy - r), -(hy - r)};
    for (int c = 0; c < 4; ++c) {
        std::vector<Vec2> a = Arc(cx[c], cy[c], r, c * kPi / 2, (c + 1) * kPi / 2, steps);
        p.insert(p.end(), a.begin(), a.end());
    }
    return p;
}

}  // namespace kit

#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9.h"

namespace {
D3DXMATRIX Rows(std::initializer_list<float> v) {
    D3DXMATRIX m;
    auto it = v.begin();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = *it++;
    return m;
}

void ExpectMatrixNear(const D3DXMATRIX& expect, const D3DXMATRIX& actual) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expect.m[r][c], actual.m[r][c], 1e-5f) << "m[" << r << "][" << c << "]";
}

D3DXMATRIX Make(D3DXMATRIX* (*fn)(D3DXMATRIX*, FLOAT), FLOAT a) {
    D3DXMATRIX m;
    fn(&m, a);
    return m;
}
} // namespace

TEST(D3DXMath, MatricesMatchHandComputedValues) {
    const float h = D3DX_PI / 2;
    D3DXMATRIX m[16];
    D3DXMatrixIdentity(&m[0]);
    D3DXMatrixTranslation(&m[1], 1, 2, 3);
    D3DXMatrixScaling(&m[2], 2, 3, 4);
    const D3DXVECTOR3 longZ(0, 0, 2), diagonal(1, 1, 0);
    D3DXMatrixRotationAxis(&m[3], &longZ, h);
    D3DXMatrixRotationAxis(&m[4], &diagonal, D3DX_PI);
    D3DXMatrixRotationYawPitchRoll(&m[5], h, 0, 0);
    D3DXMatrixRotationYawPitchRoll(&m[6], 0, h, 0);
    D3DXMatrixRotationYawPitchRoll(&m[7], 0, 0, h);
    D3DXMatrixRotationYawPitchRoll(&m[8], h, h, 0);
    D3DXMATRIX t, rz;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&rz, h);
    D3DXMatrixMultiply(&m[9], &t, &rz);
    m[10] = rz * t;
    const D3DXVECTOR3 eyeBehind(0, 0, -10), eyeFront(0, 0, 180), origin(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&m[11], &eyeBehind, &origin, &up);
    D3DXMatrixLookAtLH(&m[12], &eyeFront, &origin, &up);
    D3DXMatrixPerspectiveFovLH(&m[13], h, 2.0f, 1.0f, 101.0f);
    m[14] = t;
    D3DXMatrixMultiply(&m[14], &m[14], &rz); // the output may be an input
    // About each axis in turn the rotation is the axis's own; about x = y by
    // a quarter turn every sine term shows its sign.
    const D3DXVECTOR3 axisX(3, 0, 0), axisY(0, 0.5f, 0);
    D3DXMatrixRotationAxis(&m[15], &axisX, 0.3f);
    D3DXMATRIX aboutY, quarterDiagonal;
    D3DXMatrixRotationAxis(&aboutY, &axisY, 0.3f);
    D3DXMatrixRotationAxis(&quarterDiagonal, &diagonal, h);
    const float r = std::sqrt(0.5f);

    struct Case {
        const char* name;
        D3DXMATRIX actual;
        D3DXMATRIX expect;
    };
    const Case cases[] = {
        {"identity", m[0], Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"translation in row 4", m[1], Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
        {"scaling", m[2], Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
        {"rotation x", Make(D3DXMatrixRotationX, h), Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"rotation y", Make(D3DXMatrixRotationY, h), Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"rotation z", Make(D3DXMatrixRotationZ, h), Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"axis is normalised", m[3], Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"half turn about x = y", m[4], Rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1})},
        {"about the x axis", m[15], Make(D3DXMatrixRotationX, 0.3f)},
        {"about the y axis", aboutY, Make(D3DXMatrixRotationY, 0.3f)},
        {"quarter turn about x = y", quarterDiagonal,
         Rows({0.5f, 0.5f, -r, 0, 0.5f, 0.5f, r, 0, r, -r, 0, 0, 0, 0, 0, 1})},
        {"yaw alone is rotation y", m[5], Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"pitch alone is rotation x", m[6], Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"roll alone is rotation z", m[7], Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"pitch applied before yaw", m[8], Rows({0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"translate then rotate", m[9], Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1})},
        {"rotate then translate", m[10], Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1})},
        {"multiply in place", m[14], Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1})},
        {"look along +z", m[11], Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1})},
        {"look back along -z", m[12], Rows({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 180, 1})},
        {"perspective", m[13], Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMatrixNear(c.expect, c.actual);
    }
}

TEST(D3DXMath, VectorsMatchHandComputedValues) {
    D3DXMATRIX proj, move, half;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 101.0f);
    D3DXMatrixTranslation(&move, 1, 1, 1);
    D3DXMatrixIdentity(&half);
    half._44 = 2.0f;

    struct Case {
        const char* name;
        D3DXVECTOR3 in;
        const D3DXMATRIX* m; // null: normalise instead
        D3DXVECTOR3 expect;
    };
    const Case cases[] = {
        {"normalise divides by the length", {3, 0, 4}, nullptr, {0.6f, 0, 0.8f}},
        {"normalise of zero is zero", {0, 0, 0}, nullptr, {0, 0, 0}},
        {"transform adds the translation", {1, 2, 3}, &move, {2, 3, 4}},
        {"transform divides by w", {2, 4, 6}, &half, {1, 2, 3}},
        {"near plane has depth 0", {0, 0, 1}, &proj, {0, 0, 0}},
        {"far plane has depth 1", {0, 0, 101}, &proj, {0, 0, 1}},
        {"x maps into the frustum", {50, 0, 50}, &proj, {1, 0, 0.9898f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 out;
        if (c.m) {
            D3DXVec3TransformCoord(&out, &c.in, c.m);
        } else {
            D3DXVec3Normalize(&out, &c.in);
        }
        EXPECT_NEAR(c.expect.x, out.x, 1e-5f);
        EXPECT_NEAR(c.expect.y, out.y, 1e-5f);
        EXPECT_NEAR(c.expect.z, out.z, 1e-5f);
    }
}

TEST(D3DXMath, ColourConvertsToAndFromArgb) {
    const D3DXCOLOR c(0x80FF4000u);
    EXPECT_FLOAT_EQ(1.0f, c.r);
    EXPECT_FLOAT_EQ(64.0f / 255.0f, c.g);
    EXPECT_FLOAT_EQ(0.0f, c.b);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, c.a);
    EXPECT_EQ(0x80FF4000u, static_cast<DWORD>(c));
    EXPECT_EQ(0xFF00FF00u, static_cast<DWORD>(D3DXCOLOR(-1.0f, 2.0f, 0.0f, 1.5f)));
    // Each channel rounds to the nearest byte: 127.5 -> 128, 63.75 -> 64,
    // 25.5 -> 26, 254.75 -> 255; 0.4 -> 0 and 0.6 -> 1.
    EXPECT_EQ(0xFF80401Au, static_cast<DWORD>(D3DXCOLOR(0.5f, 0.25f, 0.1f, 0.999f)));
    EXPECT_EQ(0x00000100u, static_cast<DWORD>(D3DXCOLOR(0.4f / 255.0f, 0.6f / 255.0f, 0.0f, 0.0f)));
}

// Ball::Update and the two helpers of its contacts: BackOut and Reflect.
#include <cmath>

#include "app/globals.h"
#include "game/ball_hits.h"
#include "game/ball_manager.h"
#include "game/safe_math.h"

namespace {
constexpr float PUSH_OUT = 1.05f;     // times r: field clamps, blocks, right squeeze
constexpr float SQUEEZE_OUT = 2.05f;  // times r
constexpr float FALLBACK_OUT = 1.2f;  // times r, after BackOut gave up
constexpr float LOST_GRAVITY = 0.02f; // on d.z once per frame, whatever dt is
constexpr float LOST_HOP = 0.3f;
constexpr float LOST_SPEED = 50.0f;
constexpr float LOST_SLOW_DOWN = 30.0f;  // units per second, each second
constexpr float LOST_TRAIL_PACE = 30.0f; // trail step of a lost ball, units per second
constexpr float TIP_THRESHOLD = 0.995f;  // a ball running almost level ...
constexpr float TIP_PUSH = 0.1f;         // ... is tipped up the field
constexpr float AIM_BELOW = 16.0f;       // the paddle aims from this far below its centre
constexpr float BACKOUT_STEP = 0.005f;   // times v
constexpr int BACKOUT_MAX_STEPS = 200;
constexpr float HEAD_ON_TOLERANCE = 0.003f;
constexpr float STRAIGHT_BACK_TOLERANCE = 0.005f;

void Normalise(D3DXVECTOR3& d) {
    d = SafeNormalize(d);
}

CollisionRect PaddleRect() {
    return CollisionRect{g_paddle.position.x, g_paddle.position.y, g_paddle.position.z, g_paddle.halfWidth,
                         g_paddle.halfHeight};
}
} // namespace

void Ball::Update(float dt) {
    const float W = g_plane.halfWidth, H = g_plane.halfHeight;
    D3DXVECTOR3& d = direction;
    D3DXVECTOR3& p = position;
    const float r = radius;
    Normalise(d);

    // The field clamps; on the edge counts as outside.
    if (p.x >= W) {
        p.x = W - PUSH_OUT * r;
        if (d.x > 0.0f) d.x = -d.x;
    }
    if (p.x <= -W) {
        p.x = -W + PUSH_OUT * r;
        if (d.x < 0.0f) d.x = -d.x;
    }
    if (p.y >= H) {
        p.y = H - PUSH_OUT * r;
        if (d.y > 0.0f) d.y = -d.y;
    }
    if (inPlay && p.y <= -H) {
        p.y = -H + PUSH_OUT * r;
        if (d.y < 0.0f) d.y = -d.y;
    }

    // A lost ball falls away and bounces at the level of the board.
    if (!inPlay) {
        d.z += LOST_GRAVITY;
        if (p.z > 0.0f) d.z = -d.z;
        Normalise(d);
        if (speed > 0.0f)
            speed -= LOST_SLOW_DOWN * dt;
        else
            speed = 0.0f;
    }

    for (int i = WALL_TOP; i <= WALL_LEFT; ++i) {
        const EdgeSegment& wall = g_plane.walls[i];
        if (!CollideBallEdge(AsSphere(), wall)) continue;
        if (std::fabs(d.x) >= TIP_THRESHOLD) {
            d.y += TIP_PUSH;
            Normalise(d);
        }
        if (i == WALL_BOTTOM) {
            if (inPlay) {
                g_audio.Play(SOUND_WALL_HIT, false);
                BackOut(BACKOUT_EDGE, wall);
            }
            // Lost: it hops towards the camera and falls until the towers' shot removes it.
            speed = LOST_SPEED;
            inPlay = 0;
            g_island.ballShotReady = 1;
            d.z -= LOST_HOP;
            Normalise(d);
        } else {
            g_audio.Play(SOUND_WALL_HIT, false);
            BackOut(BACKOUT_EDGE, wall);
            Reflect(wall.normal);
            held = 0;
        }
    }

    if (held) {
        p.x += g_paddle.velocityX; // the held ball follows the paddle
    } else {
        HitBlocks(*this);
        BouncePaddle();
        p += d * speed * dt;
    }
    // A lost ball's trail runs at its own pace, whatever the ball's speed.
    trace.Update(inPlay ? speed * dt : LOST_TRAIL_PACE * dt, position);
}

void Ball::BouncePaddle() {
    D3DXVECTOR3& d = direction;
    D3DXVECTOR3& p = position;
    const float r = radius;
    const CollisionRect paddle = PaddleRect();
    if (CollideBallRect(AsSphere(), paddle) == RECT_SIDE_NONE) return;
    g_audio.Play(SOUND_PADDLE_HIT, false);
    if (!unaimed) d = D3DXVECTOR3(paddle.x - p.x, paddle.y - AIM_BELOW - p.y, paddle.z - p.z);
    Normalise(d);
    // Squeezed between the paddle and a side wall: put on the paddle's end.
    EdgeSegment right = g_plane.walls[WALL_RIGHT];
    right.position[0] -= r;
    if (CollideBallEdge(AsSphere(), right)) {
        p.x = paddle.x + paddle.halfWidth - SQUEEZE_OUT * r;
        p.y = paddle.y + g_paddle.bounce + PUSH_OUT * r;
    }
    EdgeSegment left = g_plane.walls[WALL_LEFT];
    left.position[0] += r;
    if (CollideBallEdge(AsSphere(), left)) {
        p.x = paddle.x - paddle.halfWidth + SQUEEZE_OUT * r;
        p.y = paddle.y + SQUEEZE_OUT * r;
    }
    BackOut(BACKOUT_RECT, paddle);
    // Aimed: away from the point below the paddle, through the ball's centre.
    if (!unaimed) d = -d;
    unaimed = 0;
    held = g_paddle.magnetOn;
    g_paddle.bounceDir = -1;
}

void Ball::BackOut(int mode, const EdgeSegment& edge) {
    if (mode != BACKOUT_EDGE) return;
    const D3DXVECTOR3 step = -direction * (BACKOUT_STEP * speed);
    for (int steps = 1;; ++steps) {
        position += step;
        if (steps > BACKOUT_MAX_STEPS || !CollideBallEdge(AsSphere(), edge)) return;
    }
}

void Ball::BackOut(int mode, const CollisionRect& rect) {
    if (mode != BACKOUT_RECT) return;
    const D3DXVECTOR3 step = -direction * (BACKOUT_STEP * speed);
    for (int steps = 1;; ++steps) {
        position += step;
        if (steps > BACKOUT_MAX_STEPS) break;
        if (CollideBallRect(AsSphere(), rect) == RECT_SIDE_NONE) return;
    }
    // Still stuck after every step: keep it inside the field at least.
    const float W = g_plane.halfWidth, H = g_plane.halfHeight;
    if (position.x >= W) position.x = W - FALLBACK_OUT * radius;
    if (position.x <= -W) position.x = -W + FALLBACK_OUT * radius;
    if (position.y >= H) position.y = H - FALLBACK_OUT * radius;
    if (position.y <= -H) {
        // Out of play below the field: the towers remove it as at the bottom wall.
        inPlay = 0;
        g_island.ballShotReady = 1;
    }
}

void Ball::Reflect(const float n[3]) {
    D3DXVECTOR3& d = direction;
    if (std::fabs(d.x) - std::fabs(n[0]) < HEAD_ON_TOLERANCE &&
        std::fabs(d.y) - std::fabs(n[1]) < HEAD_ON_TOLERANCE &&
        std::fabs(d.z) - std::fabs(n[2]) < HEAD_ON_TOLERANCE) {
        d = -d;
        Normalise(d);
        return;
    }
    // In the x-y plane, d.z kept: the mirror image about the wall, unless
    // that choice would send the ball straight back.
    const float c = -(n[0] * d.x + n[1] * d.y);
    float s = SafeSqrt(1.0f - c * c);
    if (std::fabs(d.x + c * n[0] + s * n[1]) < STRAIGHT_BACK_TOLERANCE &&
        std::fabs(d.y + c * n[1] - s * n[0]) < STRAIGHT_BACK_TOLERANCE)
        s = -s;
    d.x = c * n[0] + s * n[1];
    d.y = c * n[1] - s * n[0];
    Normalise(d);
}

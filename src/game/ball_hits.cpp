#include "game/ball_hits.h"

#include <cmath>

#include "app/globals.h"
#include "game/ball_manager.h"
#include "game/special_blocks.h"
#include "scene/explosion.h"

namespace {
constexpr float HALF_WIDTH = 6.0f, HALF_HEIGHT = 3.0f; // every block is one cell
constexpr float SAME_DEPTH = 6.0f;                     // a ball only meets blocks nearer than this in z
constexpr float NO_DEPTH = 1000.0f;
constexpr float PUSH_OUT = 1.05f; // times r
constexpr D3DCOLOR REVEALED_ALPHA = 0x78000000;
constexpr int BURST_SPRITE = 2;

bool IsInvisible(const CBlock& b) {
    return b.colour < 0x01000000;
}

// A fragile block stays in play until it bursts and can be hit again
// meanwhile: its bonus falls only the first time.
void DropBonus(CBlock& b) {
    g_bonuses.DropFromBlock(g_app.g_device, b.position.x, b.position.y, b.position.z, b.bonus, false);
    b.bonus = -1;
}

// The block's own burst in its colour, and its bonus.
void Destroy(CBlock& b) {
    g_explosions.Add(g_app.g_device, b.position.x, b.position.y, b.position.z, b.colour, EXPLOSION_BLOCK,
                     BURST_SPRITE);
    DropBonus(b);
}

void Bounce(Ball& ball, const CBlock& k, int face) {
    D3DXVECTOR3& p = ball.position;
    D3DXVECTOR3& d = ball.direction;
    const float r = ball.radius;
    switch (face) {
    case 0:
        p.x = k.position.x - HALF_WIDTH - PUSH_OUT * r;
        if (d.x > 0.0f) d.x = -d.x;
        break;
    case 1:
        p.x = k.position.x + HALF_WIDTH + PUSH_OUT * r;
        if (d.x < 0.0f) d.x = -d.x;
        break;
    case 2:
        p.y = k.position.y - HALF_HEIGHT - PUSH_OUT * r;
        if (d.y > 0.0f) d.y = -d.y;
        break;
    default:
        p.y = k.position.y + HALF_HEIGHT + PUSH_OUT * r;
        if (d.y < 0.0f) d.y = -d.y;
        break;
    }
}

// A small blue ball's hit on a block that is neither fragile: true when the
// block is destroyed by it.
bool Damage(CBlock& k) {
    const bool invisible = IsInvisible(k);
    if (k.hits > 0) {
        if (k.code == CODE_FIRE_BIG && invisible) {
            ++k.hits; // the hit that reveals it gives it its third hit back
        } else {
            --k.hits;
            if (k.code == CODE_FIRE_BIG && k.hits > 0) g_explosions.RetuneBlockEmitters();
        }
        if (k.mesh != MESH_INDESTRUCTIBLE) k.partCount = k.hits;
    }
    if (k.mesh == MESH_INDESTRUCTIBLE) {
        k.angularSpeed = std::fabs(k.angularSpeed);
        k.wobbling = 1;
    }
    if (invisible) k.SetColour((k.colour & 0x00FFFFFF) | REVEALED_ALPHA);
    if (k.hits > 0) {
        g_audio.Play(SOUND_BLOCK_HIT, false);
        return false;
    }
    Destroy(k);
    return true;
}
} // namespace

int BlockFaceHit(float x, float y, float r, const CBlock& k) {
    const float left = k.position.x - HALF_WIDTH, right = k.position.x + HALF_WIDTH;
    const float bottom = k.position.y - HALF_HEIGHT, top = k.position.y + HALF_HEIGHT;
    const bool acrossY = y + r >= bottom && y - r <= top;
    const bool acrossX = x + r >= left && x - r <= right;
    float depth[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (left <= x + r && x + r <= right && acrossY) depth[0] = std::fabs(x + r - left);
    if (left <= x - r && x - r <= right && acrossY) depth[1] = std::fabs(x - r - right);
    if (bottom <= y + r && y + r <= top && acrossX) depth[2] = std::fabs(y + r - bottom);
    if (bottom <= y - r && y - r <= top && acrossX) depth[3] = std::fabs(y - r - top);
    float best = NO_DEPTH;
    int face = -1;
    for (int i = 0; i < 4; ++i) {
        if (depth[i] > 0.0f && depth[i] < best) {
            best = depth[i];
            face = i;
        }
    }
    return face;
}

void HitBlocks(Ball& ball) {
    CList* blocks = g_blockField.blocks;
    if (!blocks) return;
    CBlock* hit = nullptr;
    int face = -1;
    for (CListNode* node = blocks->head; node && !hit; node = node->next) {
        CBlock* k = static_cast<CBlock*>(node->data);
        if (k->dyingTime <= 0.0f) continue;
        if (!(std::fabs(ball.position.z - k->position.z) < SAME_DEPTH)) continue;
        face = BlockFaceHit(ball.position.x, ball.position.y, ball.radius, *k);
        if (face >= 0) hit = k;
    }
    if (!hit) return;

    const int kind = g_balls.kind;
    if (!IsBigKind(kind)) Bounce(ball, *hit, face); // big balls plough through

    int removals = 0;
    bool destroyed = false;
    if (kind != BALL_SMALL_BLUE || IsFragileBlock(*hit)) {
        // Gone at once; the removal makes the burst and the sound.
        hit->dyingTime = 0.0f;
        hit->hits = 0;
        destroyed = true;
        DropBonus(*hit);
    } else {
        destroyed = Damage(*hit);
    }
    if (destroyed) ++removals;

    if (destroyed && (IsRedKind(kind) || IsFragileBlock(*hit))) {
        for (CListNode* node = blocks->head; node; node = node->next) {
            CBlock* n = static_cast<CBlock*>(node->data);
            if (n->hits <= 0 || !IsNeighbourCell(n->cell, hit->cell)) continue;
            n->hits = 0; // a fragile neighbour keeps its dying time and bursts later
            ++removals;
            Destroy(*n);
        }
    }
    for (int i = 0; i < removals; ++i)
        g_blockField.RemoveDestroyedBlock();
}

// The paddle's projectiles in flight: moved straight up, ended at the top of
// the field, and each hitting at most one block of the bottom layer a frame.
#include <cmath>

#include "app/globals.h"
#include "game/block_codes.h"
#include "game/collision.h"
#include "game/paddle.h"

namespace {
constexpr D3DCOLOR OUT_BURST = 0xFFFF4400; // a projectile leaving at the top
constexpr DWORD ALPHA_MASK = 0xFF000000;
constexpr DWORD HALF_VISIBLE = 0x78000000;   // an invisible block a bullet found
constexpr int CODE_OLD_INDESTRUCTIBLE = 164; // older level files mark it by code

bool IsIndestructible(const CBlock& b) {
    return b.mesh == MESH_INDESTRUCTIBLE || b.code == CODE_OLD_INDESTRUCTIBLE;
}

// The first block of the list the projectile touches from below: alive, of
// the bottom layer, not far above it, its bottom edge within reach.
CBlock* FirstHitBlock(const Projectile& p) {
    if (!g_blockField.blocks) return nullptr;
    const Sphere sphere{p.position.x, p.position.y, p.position.z, p.size};
    for (CListNode* n = g_blockField.blocks->head; n; n = n->next) {
        CBlock* b = static_cast<CBlock*>(n->data);
        if (!(b->dyingTime > 0.0f)) continue;
        if (b->position.y - 3.0f - 6.0f > p.position.y) continue;
        if (b->cell.z != 0.0f) continue;
        EdgeSegment bottom;
        bottom.position[0] = b->position.x;
        bottom.position[1] = b->position.y - 3.0f;
        bottom.position[2] = b->position.z;
        bottom.normal[1] = -1.0f;
        bottom.orientation = EDGE_HORIZONTAL;
        bottom.halfLength = 6.0f;
        if (CollideBallEdge(sphere, bottom)) return b;
    }
    return nullptr;
}
} // namespace

// A destroyed block bursts in its colour and drops its bonus; it stays listed
// until the removal calls at the end of the projectile's turn.
void CPaddle::DestroyBlock(CBlock* b) {
    g_explosions.Add(g_app.g_device, b->position.x, b->position.y, b->position.z, b->colour, EXPLOSION_BLOCK,
                     2);
    g_bonuses.DropFromBlock(g_app.g_device, b->position.x, b->position.y, b->position.z, b->bonus, false);
    b->bonus = -1; // a fragile block hit again before it bursts drops nothing more
}

// A shell's blast: the cells below, above, right, left and on top of the hit
// cell, compared exactly.
void CPaddle::BlastAround(const CBlock* hit, int& kills) {
    const D3DXVECTOR3 c = hit->cell;
    const D3DXVECTOR3 around[5] = {{c.x, c.y + 1.0f, c.z},
                                   {c.x, c.y - 1.0f, c.z},
                                   {c.x + 1.0f, c.y, c.z},
                                   {c.x - 1.0f, c.y, c.z},
                                   {c.x, c.y, c.z + 1.0f}};
    for (CListNode* n = g_blockField.blocks->head; n; n = n->next) {
        CBlock* b = static_cast<CBlock*>(n->data);
        if (b->hits == 0) continue;
        for (const D3DXVECTOR3& cell : around) {
            if (b->cell.x != cell.x || b->cell.y != cell.y || b->cell.z != cell.z) continue;
            b->hits = 0;
            ++kills;
            DestroyBlock(b);
            break;
        }
    }
}

void CPaddle::UpdateProjectiles(float dt) {
    if (!projectiles) return;
    const float h = g_plane.halfHeight;
    int stopped = 0, shellHits = 0, shellCount = 0;
    for (CListNode* n = projectiles->head; n; n = n->next) {
        Projectile* p = static_cast<Projectile*>(n->data);
        if (!p->active) continue;
        if (p->type == PROJECTILE_SHELL && shellHits == 0) ++shellCount;
        p->position += p->direction * (dt * p->speed);
        if (p->position.y > h - p->size) {
            g_audio.Play(p->type == PROJECTILE_BULLET ? SOUND_BALL_LOST : SOUND_PROJECTILE_OUT, false);
            g_explosions.Add(g_app.g_device, p->position.x, p->position.y, p->position.z, OUT_BURST,
                             EXPLOSION_BLOCK, 0);
            p->active = 0;
            ++stopped;
            continue;
        }
        int kills = 0;
        bool shellHit = false;
        CBlock* b = FirstHitBlock(*p);
        if (b) {
            if (p->type == PROJECTILE_MISSILE) {
                b->dyingTime = 0.0f;
                b->hits = 0;
                ++kills;
                DestroyBlock(b);
            } else if (p->type == PROJECTILE_SHELL) {
                p->active = 0;
                ++stopped;
                ++shellHits;
                b->dyingTime = 0.0f;
                b->hits = 0;
                ++kills;
                shellHit = true;
                DestroyBlock(b);
            } else {
                p->active = 0;
                ++stopped;
                if (b->hits != 0) {
                    if (b->code == CODE_FIRE_BIG && b->colour < 0x01000000) {
                        b->hits += 1; // an invisible burning block gains a hit
                    } else {
                        b->hits -= 1;
                        if (b->code == CODE_FIRE_BIG && b->hits != 0) g_explosions.RetuneBlockEmitters();
                    }
                    if (!IsIndestructible(*b)) b->partCount = b->hits;
                }
                if (IsIndestructible(*b)) {
                    b->wobbling = 1;
                    b->angularSpeed = std::fabs(b->angularSpeed);
                }
                if ((b->colour & ALPHA_MASK) == 0) b->SetColour((b->colour & 0x00FFFFFF) | HALF_VISIBLE);
                if (b->hits == 0) {
                    b->dyingTime = 0.0f;
                    ++kills;
                    DestroyBlock(b);
                } else {
                    g_audio.Play(SOUND_BLOCK_HIT, false);
                }
            }
        }
        if (p->type != PROJECTILE_SHELL && kills > 0) g_blockField.Update(dt);
        if (shellHit) BlastAround(b, kills);
        for (int i = 0; i < kills; ++i)
            g_blockField.RemoveDestroyedBlock();
    }
    for (int i = 0; i < stopped; ++i) {
        for (CListNode* n = projectiles->head; n; n = n->next) {
            Projectile* p = static_cast<Projectile*>(n->data);
            if (p->active) continue;
            projectiles->Remove(n);
            delete p;
            break;
        }
    }
    MoveEmitters(dt, shellHits, shellCount);
}

// Muzzle emitters stand at half scale, so they rise at half the speed of
// what they follow, and stop once past the top.
void CPaddle::MoveEmitters(float dt, int shellHits, int shellCount) {
    if (!effects.systems) return;
    const float h = g_plane.halfHeight;
    for (CListNode* n = effects.systems->head; n; n = n->next) {
        CExplosion* e = static_cast<CExplosion*>(n->data);
        if (e->kind == EMITTER_LAUNCHER) e->position.y += 37.5f * dt;
        if (e->kind == EMITTER_MORTAR && e->startTime > 0.0f) e->position.y += 75.0f * dt;
        if (IsEmitterKind(e->kind) && e->position.y > h * 0.5f) e->startTime = EMITTER_STOPPED;
    }
    if (shellHits == 0) return;
    // The shell that hit was the k-th still flying; shells and their
    // emitters are made in pairs, so the k-th running mortar emitter is its.
    int running = 0;
    for (CListNode* n = effects.systems->head; n; n = n->next) {
        CExplosion* e = static_cast<CExplosion*>(n->data);
        if (e->kind != EMITTER_MORTAR || !(e->startTime > 0.0f)) continue;
        if (++running == shellCount) {
            e->startTime = EMITTER_STOPPED;
            break;
        }
    }
}

void CPaddle::ClearProjectiles() {
    for (CListNode* n = projectiles->head; n; n = n->next)
        delete static_cast<Projectile*>(n->data);
    projectiles->Clear();
}

void CPaddle::Reset() {
    if (projectiles) ClearProjectiles();
    effects.Clear();
}

bool CPaddle::DestroyDevice() {
    meshes.Clear();
    if (projectiles) {
        ClearProjectiles();
        delete projectiles;
        projectiles = nullptr;
    }
    effects.Clear();
    effects.DestroyDevice();
    return true;
}

#pragma once
// The balls in play: their shared kind, speed and tuning, the two ball meshes
// and the ball material. Each Ball moves itself once a frame (ball_motion.cpp).
#include "engine/list.h"
#include "game/collision.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"
#include "scene/trace.h"

// Ball kinds; one kind for all balls at a time.
constexpr BYTE BALL_SMALL_BLUE = 1;
constexpr BYTE BALL_BIG_BLUE = 2;
constexpr BYTE BALL_SMALL_RED = 4;
constexpr BYTE BALL_BIG_RED = 8;

// Codes of ChangeKind: the colour or the size to take.
constexpr int BALL_MAKE_BLUE = 1;
constexpr int BALL_MAKE_BIG = 2;
constexpr int BALL_MAKE_RED = 4;
constexpr int BALL_MAKE_SMALL = 22;

// Modes of SetHeldAll.
constexpr int BALLS_RELEASE = 0;
constexpr int BALLS_HOLD = 1;
constexpr int BALLS_SPARK = 2;

// Shapes of Ball::BackOut.
constexpr int BACKOUT_EDGE = 1;
constexpr int BACKOUT_RECT = 2;

constexpr float NEW_BALL_RADIUS = 2.5f; // every new ball, whatever the kind

inline bool IsBigKind(int kind) {
    return kind == BALL_BIG_BLUE || kind == BALL_BIG_RED;
}
inline bool IsRedKind(int kind) {
    return kind == BALL_SMALL_RED || kind == BALL_BIG_RED;
}
// Trail styles 0..3 go with the kinds 1, 2, 4, 8.
inline int TraceStyleOf(int kind) {
    return kind == BALL_BIG_BLUE ? 1 : kind == BALL_SMALL_RED ? 2 : kind == BALL_BIG_RED ? 3 : 0;
}

// One ball. The leading position and radius are the sphere of the contact tests.
struct Ball {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f}; // centre; in play it moves in the x-y plane
    float radius = NEW_BALL_RADIUS;
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f}; // unit vector of motion
    float rollAngle = 0.0f;                  // radians, advanced while drawing
    float speed = 0.0f;                      // units per second
    BYTE held = 0;                           // sits on the paddle and moves with it
    BYTE inPlay = 1;                         // 0 once it crossed the bottom edge
    BYTE unaimed = 1;                        // until its first paddle contact
    CTrace trace;                            // its trail

    // One frame: field clamps, falling away, walls, the held ball, blocks,
    // the paddle, the move.
    void Update(float dt);
    // Steps back along the motion until the shape is no longer touched;
    // a mode that does not match the shape does nothing.
    void BackOut(int mode, const EdgeSegment& edge);
    void BackOut(int mode, const CollisionRect& rect);
    // Turns the direction about a wall's normal.
    void Reflect(const float normal[3]);
    // Bounces off the paddle, aimed by where it struck.
    void BouncePaddle();

    Sphere AsSphere() const { return Sphere{position.x, position.y, position.z, radius}; }
};

extern float g_ballLossTime; // absolute seconds when the ball list was first found empty; 0 = no wait

class CBallManager {
public:
    CBallManager(); // reads data\balls.ini
    ~CBallManager();
    CBallManager(const CBallManager&) = delete;
    CBallManager& operator=(const CBallManager&) = delete;

    bool AddBall(const D3DXVECTOR3& direction, const D3DXVECTOR3& position, BYTE held);
    void SplitBall();
    void ChangeKind(int code);
    void ChangeSpeed(bool faster);
    void SetHeldAll(int mode);
    void RemoveLostBall();
    void Clear();
    void Update(float dt);
    void Render(float dt);
    void RenderTraces();

    void InitMaterial();
    bool CreateDevice();
    bool RestoreDevice();
    bool DestroyDevice();

    // The radius of the current kind.
    float KindRadius() const { return IsBigKind(kind) ? radius2 : radius1; }

    D3DMATERIAL9 material{};
    ID3DXMesh* smallMesh = nullptr; // ball_1.x; owned, never drawn when null
    ID3DXMesh* bigMesh = nullptr;   // ball_2.x
    CList balls;                    // Ball records in the order they were added; owned
    int ballCount = 0;              // balls in the list; a byte would read 256 balls as none
    BYTE kind = BALL_SMALL_BLUE;
    BYTE ballPlaced = 0;      // a ball was put on the paddle; its arrival effect runs
    float speed = 0.0f;       // given to new balls, units per second
    float startSpeed = 80.0f; // at each level start and life loss
    float incSpeed = 20.0f;   // steps of ChangeSpeed
    float decSpeed = 20.0f;
    float maxSpeed = 200.0f; // bounds of ChangeSpeed
    float minSpeed = 30.0f;
    float radius1 = 2.5f;       // small kinds
    float radius2 = 3.5f;       // big kinds
    float lifeLossDelay = 0.5f; // seconds from an empty list to the life loss

private:
    bool LoadMeshes();
    void ReleaseMeshes();
    void FreeBalls();
};

#pragma once
// The common base of every point-sprite effect: a list of particles copied each
// frame into one dynamic vertex buffer and drawn as one point list.
#include "engine/list.h"
#include "platform/d3d9.h"
#include "platform/d3dx9.h"

// One vertex of a particle buffer: position, point size, diffuse colour.
struct ParticleVertex {
    float x, y, z;
    float size;      // point size
    D3DCOLOR colour; // ARGB
};
static_assert(sizeof(ParticleVertex) == 20, "particle buffers hold 20-byte vertices");

constexpr DWORD PARTICLE_FVF = D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE; // 0x62
constexpr DWORD PARTICLE_USAGE =
    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS | D3DUSAGE_SOFTWAREPROCESSING; // 0x258
constexpr UINT PARTICLE_STRIDE = sizeof(ParticleVertex);
// More particles than this in one system is a broken setting, not an effect:
// its buffer is refused like one the device cannot make.
constexpr int MAX_SYSTEM_PARTICLES = 65535;
// The most particles a settings file may give one burst, trail or laser
// shot: each is appended by walking the list, so tens of thousands would
// stall the game for seconds at every block hit. The shipped effects use at
// most 40.
constexpr int MAX_SETTING_PARTICLES = 1000;

// One particle, owned by its system. The constructor sets nothing.
struct Particle {
    D3DXVECTOR3 position;  // in the system's own frame
    D3DXVECTOR3 direction; // normally of unit length
    D3DCOLOR colour;       // ARGB; the alpha byte is rewritten every step
    float size;            // point size
    float birthTime;       // absolute seconds when an emitter gave it off
};

// Creates a point buffer of the given number of vertices with the particle
// usage, format and pool; null when the device refuses it or the number lies
// outside 0 .. MAX_SYSTEM_PARTICLES.
IDirect3DVertexBuffer9* CreateParticleBuffer(IDirect3DDevice9* device, int vertices);

class CParticleSystem {
public:
    CParticleSystem();
    virtual ~CParticleSystem(); // frees what an owner left: particles, buffer, list
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // A new buffer on g_device with room for every particle the system can
    // hold; the old one is released first. True on success.
    virtual bool RestoreDevice();
    virtual void ReleaseDevice() {}
    virtual bool DestroyDevice() { return true; }

    // Releases the old buffer and makes one on the device with room for
    // every particle the system can hold. True on success.
    bool CreateVertexBuffer(IDirect3DDevice9* device);
    void ReleaseVertexBuffer();
    void FreeParticles(); // deletes every particle and empties the list
    // Appends a particle the system now owns.
    void AddParticle(Particle* particle);
    // Copies the particles, in list order, into the vertex buffer (at most
    // vertexRoom of them): the number written, or -1 when the buffer is
    // missing or cannot be locked.
    int WriteVertices();

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    int count = 0;              // bursts: the particles; emitters: the live ones
    CList* particles = nullptr; // Particle records, in the order they were made
    int vertexRoom = 0;         // vertices the buffer holds; never more are written

protected:
    // How many vertices the buffer holds: the count, or an emitter's capacity.
    virtual int BufferRoom() const { return count; }
};

// The additive point-sprite pass that explosions, ball trails and laser shots
// share: textured points blended onto the scene without writing depth, sized
// by distance (scale C). End puts back the states the rest of the frame expects.
void BeginPointSpritePass(IDirect3DDevice9* device, float pointSize, float scaleC);
void EndPointSpritePass(IDirect3DDevice9* device);

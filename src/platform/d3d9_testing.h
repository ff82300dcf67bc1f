#pragma once
// Hooks into the Direct3D 9 stand-in for tests and screenshots: which backend
// draws, what the adapter offers, forced device loss, the log of draws and
// reading the back buffer. The game itself calls none of these.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9.h"

// --- backend -----------------------------------------------------------------
// AUTO draws with OpenGL when a window system and a GL 3.3 context can be had
// and falls back to the null backend otherwise; NULL never opens a window or
// touches GL (every call succeeds, the state mirror is kept and draws are
// logged). Applies to objects created after the call.
enum D3D9Backend { D3D9_BACKEND_AUTO, D3D9_BACKEND_GL, D3D9_BACKEND_NULL };
void D3D9Test_SetBackend(D3D9Backend backend);
// True when the device draws nothing (null backend).
bool D3D9Test_IsNullDevice(IDirect3DDevice9* device);

// --- adapter -------------------------------------------------------------------
// Replaces the synthetic mode list by exactly these modes, in this order; each
// format's list is the entries of that format. An empty list restores the
// synthetic one.
void D3D9Test_SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);
// CheckDeviceType refuses this back-buffer format (any display format).
void D3D9Test_RefuseDeviceType(D3DFORMAT backBufferFormat, bool refuse);
// CreateDevice refuses behaviour flags that contain all of these bits.
void D3D9Test_RefuseCreateDevice(DWORD behaviorFlags, bool refuse);
// Caps.MaxTextureWidth/Height report this instead of the GL limit (0: the GL limit).
void D3D9Test_SetMaxTextureSize(UINT size);
// Back to the synthetic list, no refusals, no texture-size override.
void D3D9Test_ResetAdapter();

// --- device loss -----------------------------------------------------------------
// The device becomes lost as if its full-screen window had lost the focus,
// whether it is full-screen or not.
void D3D9Test_ForceDeviceLoss(IDirect3DDevice9* device);
// Reports a focus change of the device's window the way the window system
// would: losing it loses a full-screen device, regaining it moves a lost
// device on to "not reset".
void D3D9Test_SetWindowFocus(IDirect3DDevice9* device, bool focused);

// --- draws ---------------------------------------------------------------------
// One draw as the device saw it. On the null backend the log holds the draws
// since the last BeginScene; a device that draws with OpenGL keeps none.
struct D3D9DrawRecord {
    D3DPRIMITIVETYPE primitiveType;
    UINT primitiveCount;
    bool indexed;
    bool userPointer;    // DrawPrimitiveUP / DrawIndexedPrimitiveUP
    UINT startVertex;    // DrawPrimitive
    INT baseVertexIndex; // indexed draws
    UINT minVertexIndex, numVertices, startIndex;
    DWORD fvf;
    UINT stride;
    IDirect3DVertexBuffer9* vertexBuffer; // null for UP draws
    IDirect3DIndexBuffer9* indexBuffer;
    IDirect3DBaseTexture9* textures[2]; // stages 0 and 1
    D3DMATRIX world;
    D3DMATERIAL9 material;
    std::array<DWORD, D3DRS_COUNT> renderStates;
    std::array<DWORD, D3DTSS_COUNT> stage0, stage1;
};
const std::vector<D3D9DrawRecord>& D3D9Test_GetDrawLog(IDirect3DDevice9* device);
// A device that draws with OpenGL logs its draws too while this is on (for
// benchmarks that redraw a scene the game drew); the null backend always logs.
void D3D9Test_RecordDraws(IDirect3DDevice9* device, bool record);
// What the scene since the last BeginScene asked for and what reached OpenGL.
struct D3D9SceneStats {
    UINT draws = 0;      // Direct3D draw calls that drew
    UINT primitives = 0; // their primitives
    UINT glDraws = 0;    // OpenGL draw calls issued for them (0 on the null backend)
};
D3D9SceneStats D3D9Test_GetSceneStats(IDirect3DDevice9* device);
// Consecutive draws that differ only in world matrix and material go to
// OpenGL as one multi-draw (on by default; KORVANEL_MERGE_DRAWS=0 turns it
// off at start). Off, every draw is its own GL draw.
void D3D9Test_SetDrawMerging(bool merge);

// --- back buffer -----------------------------------------------------------------
// The back buffer as 0xAARRGGBB pixels, top row first (alpha is 0xFF for a back
// buffer without alpha). False on the null backend.
bool D3D9Test_ReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>& pixels, UINT& width,
                             UINT& height);
// Writes the back buffer as an RGB PNG (to a temporary file renamed into place).
bool D3D9Test_SaveBackBufferPng(IDirect3DDevice9* device, const char* path);

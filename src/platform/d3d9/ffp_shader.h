#pragma once
// Direct3D's fixed-function pipeline as GLSL: a small key of the states that
// change the program, the program generated for a key, and a cache of them.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/d3d9/state_mirror.h"

namespace d3d9 {

constexpr int kMaxLights = 8;
constexpr int kShaderStages = 4;
// Merged draws: at most this many in one multi-draw, each with its world-view
// and normal matrices and its material as attributes that step once a draw
// (floats per draw; attribute locations: four world-view columns, three
// normal-matrix columns, diffuse, ambient, specular, emissive and power).
constexpr int kMaxMergedDraws = 256;
constexpr int kDrawDataFloats = 48;
constexpr int kDrawDataLocations = 12;
// Draws of more vertices (or indices) than this are never merged.
constexpr unsigned kMaxMergedVertices = 96;

// Material colour sources after COLORVERTEX and the vertex format are taken
// into account.
enum ColorSource : uint8_t { SOURCE_MATERIAL = 0, SOURCE_DIFFUSE = 1, SOURCE_SPECULAR = 2 };

struct StageKey {
    uint8_t colorOp, colorArg0, colorArg1, colorArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t hasTexture, texCoord; // texCoord 0xFF: the vertex has no such set
};

// Every field is a byte so that the key has no padding and compares by bytes.
struct FfpKey {
    uint8_t rhw, hasNormal, hasPointSize, hasDiffuse, hasSpecular, texCoordCount;
    uint8_t lighting, lightCount, specularEnable, localViewer, normalizeNormals;
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
    uint8_t lightTypes[kMaxLights];
    uint8_t flat, points, pointSprite, pointScale;
    uint8_t alphaFunc; // 0: no alpha test
    uint8_t stageCount;
    StageKey stages[kShaderStages];
    uint8_t drawData; // world and material per draw of a multi-draw, not uniforms

    bool operator==(const FfpKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct FfpKeyHash {
    size_t operator()(const FfpKey& key) const;
};

// Uniform locations of one generated program.
struct FfpProgram {
    GLuint program = 0;
    GLint worldView = -1, projection = -1, normalMatrix = -1, viewport = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    GLint ambient = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1,
          lightDirection = -1, lightAttenuation = -1, lightSpot = -1;
    GLint pointSize = -1, pointScale = -1, textureFactor = -1, stageConstant = -1, alphaRef = -1;
    // What was last uploaded, so unchanged values are not sent again.
    uint64_t lastDevice = 0; // serial number of the device, never reused
    uint64_t lastTransforms = ~0ull, lastMaterial = ~0ull, lastLights = ~0ull, lastMisc = ~0ull;
};

// The attribute locations of a merged draw's per-draw values: the first of
// the 16 locations every OpenGL 3.3 has that the key's vertex format leaves
// free. False when there are not enough (such a batch goes draw by draw).
bool DrawDataLocations(const FfpKey& key, int (&locations)[kDrawDataLocations]);

std::string GenerateVertexShader(const FfpKey& key);
std::string GenerateFragmentShader(const FfpKey& key);

class FfpCache {
public:
    // The program for a key, compiled on first use; null if it fails to build.
    FfpProgram* Get(const FfpKey& key);
    size_t Size() const { return programs_.size(); }

private:
    std::unordered_map<FfpKey, std::unique_ptr<FfpProgram>, FfpKeyHash> programs_;
};

} // namespace d3d9

#pragma once
// Small stand-ins for the scenery's meshes, written into a scratch game
// folder: a turret of four parts, a tower base of two and a skybox cube
// whose six faces look inwards.
#include <filesystem>

#include "game/playfield_meshes.h"

namespace scenery_meshes {
using playfield_meshes::QuadMesh;

// Small quads side by side, subset i made of i + 1 of them, so that a draw's
// triangle count tells which subset it drew.
inline void WriteParts(const std::filesystem::path& file, int parts) {
    QuadMesh mesh;
    for (int i = 0; i < parts; ++i)
        for (int k = 0; k <= i; ++k)
            mesh.Quad({static_cast<float>(i) * 3.0f, 0.01f * static_cast<float>(k), 0}, {0, 0, -1}, {0, 1, 0}, 1,
                      1, i);
    playfield_meshes::Write(file, mesh.Text(parts));
}

inline void WriteTowerMeshes(const std::filesystem::path& gameDir) {
    WriteParts(gameDir / "graphics/models/scene/dot.x", 4);
    WriteParts(gameDir / "graphics/models/scene/tower.x", 2);
}

// A unit cube seen from inside: subsets 0, 2, 3, 4, 5 are the faces -z, -x,
// +x, +y, -y; subset 1 is modelled on -z too, and the skybox draws it turned
// half round onto +z.
inline void WriteSkybox(const std::filesystem::path& gameDir) {
    QuadMesh mesh;
    mesh.Quad({0, 0, -1}, {0, 0, 1}, {0, 1, 0}, 1, 1, 0);
    mesh.Quad({0, 0, -1}, {0, 0, 1}, {0, 1, 0}, 1, 1, 1);
    mesh.Quad({-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 2);
    mesh.Quad({1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 1, 1, 3);
    mesh.Quad({0, 1, 0}, {0, -1, 0}, {0, 0, 1}, 1, 1, 4);
    mesh.Quad({0, -1, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 5);
    playfield_meshes::Write(gameDir / "graphics/models/scene/skybox_cube.x", mesh.Text(6));
}
} // namespace scenery_meshes

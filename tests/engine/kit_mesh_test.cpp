#include <gtest/gtest.h>

#include "engine/kit_mesh.h"
#include "platform/d3dx9_test_support.h"
#include "platform/win32_temp_dir.h"

namespace {

// One triangle of each of two materials; the first names a texture by a path
// that only exists by its bare name, the second one that does not exist.
const char kPair[] = R"(xof 0303txt 0032
Mesh {
  4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;
  2; 3;0,1,2;, 3;2,1,3;;
  MeshMaterialList { 2; 2; 1, 0;;
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "graphics\\textures\\red.png"; } }
    Material { 0;1;0;1;; 10; 0;0;0;; 0;0;0;; TextureFilename { "lost.png"; } }
  }
})";

} // namespace

TEST(KitMesh, CreateFindsTheFileAndKeepsMaterialsAndTextures) {
    Win32TempDir dir;
    dir.Write("pair.x", kPair);
    WriteRgbaPng((dir.root() / "red.png").string(), 2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    D3DXTestDevice device(D3D9_BACKEND_NULL);

    struct Case {
        const char* name;
        const char* file;
        bool found;
    };
    const Case cases[] = {
        {"as given", "pair.x", true},
        {"by its bare name", "graphics\\models\\pair.x", true},
        {"nowhere", "graphics\\models\\none.x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKitMesh mesh;
        EXPECT_STREQ("CD3DFile_Mesh", mesh.name);
        EXPECT_EQ(c.found, SUCCEEDED(mesh.Create(device.get(), c.file)));
        EXPECT_EQ(c.found, SUCCEEDED(mesh.RestoreDeviceObjects(device.get())));
        EXPECT_EQ(c.found, SUCCEEDED(mesh.DrawSubset(0)));
        if (!c.found) {
            EXPECT_EQ(nullptr, mesh.sysMemMesh);
            continue;
        }
        ASSERT_EQ(2u, mesh.numMaterials);
        EXPECT_FLOAT_EQ(1.0f, mesh.materials[0].Diffuse.r);
        EXPECT_FLOAT_EQ(10.0f, mesh.materials[1].Power);
        EXPECT_NE(nullptr, mesh.textures[0]); // found by its bare name
        EXPECT_EQ(nullptr, mesh.textures[1]); // missing: left empty
        EXPECT_EQ(mesh.sysMemMesh->GetFVF(), mesh.localMesh->GetFVF());
        EXPECT_EQ(DWORD(D3DXMESH_SYSTEMMEM), mesh.sysMemMesh->GetOptions());
        mesh.Destroy();
        EXPECT_EQ(nullptr, mesh.localMesh);
        EXPECT_EQ(nullptr, mesh.textures);
        EXPECT_EQ(0u, mesh.numMaterials);
        EXPECT_EQ(E_FAIL, mesh.DrawSubset(0));
    }
}

TEST(KitMesh, SubsetsAreDrawnFromTheDrawableCopy) {
    Win32TempDir dir;
    dir.Write("pair.x", kPair);
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    IDirect3DDevice9* d = device.get();
    CKitMesh mesh("pair");
    ASSERT_EQ(D3D_OK, mesh.Create(d, "pair.x"));
    ASSERT_EQ(D3D_OK, mesh.RestoreDeviceObjects(d));
    ASSERT_EQ(D3D_OK, mesh.RestoreDeviceObjects(d)); // after a reset: a fresh copy

    d->BeginScene();
    EXPECT_EQ(D3D_OK, mesh.DrawSubset(1));
    EXPECT_EQ(D3D_OK, mesh.DrawSubset(4)); // no such subset: nothing drawn
    d->EndScene();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(d);
    ASSERT_EQ(1u, log.size());
    // The faces were sorted by id: the file's first triangle (material 1) comes second.
    EXPECT_EQ(3u, log[0].startIndex);
    EXPECT_EQ(1u, log[0].primitiveCount);
    IDirect3DVertexBuffer9* drawable = nullptr;
    mesh.localMesh->GetVertexBuffer(&drawable);
    EXPECT_EQ(drawable, log[0].vertexBuffer);
    drawable->Release();
}

// Texture names in a mesh file lead nowhere outside the game folder, even to
// a picture that is there.
TEST(KitMesh, TexturesOutsideTheGameFolderAreNotOpened) {
    Win32TempDir dir;
    dir.MakeDir("a/game/graphics");
    const std::vector<D3DCOLOR> red(4, 0xFFFF0000);
    WriteRgbaPng((dir.root() / "x.png").string(), 2, 2, red);
    WriteRgbaPng((dir.root() / "a/game/graphics/x.png").string(), 2, 2, red);
    const std::string outside = (dir.root() / "x.png").string();
    dir.Write("a/game/three.x", R"(xof 0303txt 0032
Mesh {
  4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;
  3; 3;0,1,2;, 3;2,1,3;, 3;0,2,3;;
  MeshMaterialList { 3; 3; 0, 1, 2;;
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "../../x.png"; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { ")" + outside + R"("; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "graphics\\..\\graphics\\x.png"; } }
  }
})");
    std::filesystem::current_path(dir.root() / "a/game");
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    CKitMesh mesh;
    ASSERT_TRUE(SUCCEEDED(mesh.Create(device.get(), "three.x")));
    ASSERT_EQ(3u, mesh.numMaterials);
    EXPECT_EQ(nullptr, mesh.textures[0]) << "climbs out of the folder";
    EXPECT_EQ(nullptr, mesh.textures[1]) << "absolute";
    EXPECT_NE(nullptr, mesh.textures[2]) << "stays inside";
    mesh.Destroy();
    std::filesystem::current_path(dir.root());
}

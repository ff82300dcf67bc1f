/*
 * Loads small text .x meshes from a temporary folder into CKitMesh on a null Direct3D device, and
 * checks how files and textures are found, what is kept and what is drawn. Create reads the file
 * into a system-memory mesh with its materials and textures, RestoreDeviceObjects makes the
 * drawable copy from it, and DrawSubset draws from that copy, so the calls have to come in this
 * order. Destroy empties the object again.
 */
#include <gtest/gtest.h>

#include "engine/data_faults.h"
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
    // The picture lies in the root while the mesh asks for it under graphics\textures, so it can
    // be found by its bare name alone.
    WriteRgbaPng((dir.root() / "red.png").string(), 2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    D3DXTestDevice device(D3D9_BACKEND_NULL);

    struct Case {
        const char* name;
        const char* file;
        bool found;
        const char* expectLine; // on standard error
    };
    const Case cases[] = {
        {"as given", "pair.x", true, ""},
        {"by its bare name", "graphics\\models\\pair.x", true, ""},
        {"nowhere", "graphics\\models\\none.x", false, "graphics/models/none.x: missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run before each case so that faults noted by an earlier one cannot affect the standard
        // error text expected here.
        ForgetDataFaults();
        CKitMesh mesh;
        EXPECT_STREQ("CD3DFile_Mesh", mesh.name);
        // Captures the output of Create alone. The two found cases expect no text although
        // lost.png is absent, so a missing texture must neither print a line nor make Create fail.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.found, SUCCEEDED(mesh.Create(device.get(), c.file)));
        EXPECT_EQ(c.expectLine, testing::internal::GetCapturedStderr());
        // When Create found no file there is nothing to copy or draw, and both calls must return a
        // failure.
        EXPECT_EQ(c.found, SUCCEEDED(mesh.RestoreDeviceObjects(device.get())));
        EXPECT_EQ(c.found, SUCCEEDED(mesh.DrawSubset(0)));
        // A failed load leaves no materials or textures to index, so the checks below are skipped.
        if (!c.found) {
            EXPECT_EQ(nullptr, mesh.sysMemMesh);
            continue;
        }
        ASSERT_EQ(2u, mesh.numMaterials);
        // Materials keep the order of the file's list, even though the first triangle uses
        // material 1: index 0 is the red one and index 1 the one with power 10.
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
        // Drawing after Destroy is an error to be returned, not a crash.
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
    // An unknown subset still returns D3D_OK, so the draw log is what shows that nothing was
    // drawn: two calls, one record.
    EXPECT_EQ(D3D_OK, mesh.DrawSubset(4)); // no such subset: nothing drawn
    d->EndScene();
    const std::vector<D3D9DrawRecord>& log = D3D9Test_GetDrawLog(d);
    // The face list "1, 0" gives the first triangle material 1 and the second material 0. Sorted
    // by material, subset 0 takes indices 0 to 2 and subset 1 starts at index 3 with one triangle.
    ASSERT_EQ(1u, log.size());
    // The faces were sorted by id: the file's first triangle (material 1) comes second.
    EXPECT_EQ(3u, log[0].startIndex);
    EXPECT_EQ(1u, log[0].primitiveCount);
    // Comparing buffers proves that the draw used localMesh and not the system-memory mesh.
    // GetVertexBuffer adds a reference, which the Release below gives back.
    IDirect3DVertexBuffer9* drawable = nullptr;
    mesh.localMesh->GetVertexBuffer(&drawable);
    EXPECT_EQ(drawable, log[0].vertexBuffer);
    drawable->Release();
}

// Texture names in a mesh file lead nowhere outside the game folder, even to
// a picture that is there; such a name is looked up by its bare name inside.
TEST(KitMesh, TexturesNamedOutsideTheGameFolderAreTakenByTheirBareNameInside) {
    Win32TempDir dir;
    dir.MakeDir("a/game/graphics");
    // The size of a picture tells which file was opened: 2 pixels wide outside the game folder, 4
    // directly in it, 8 in its graphics folder. y.png exists outside only, so it has no
    // counterpart to fall back on.
    WriteRgbaPng((dir.root() / "x.png").string(), 2, 2, std::vector<D3DCOLOR>(4, 0xFFFF0000));
    WriteRgbaPng((dir.root() / "y.png").string(), 2, 2, std::vector<D3DCOLOR>(4, 0xFFFF0000));
    WriteRgbaPng((dir.root() / "a/game/x.png").string(), 4, 4, std::vector<D3DCOLOR>(16, 0xFF00FF00));
    WriteRgbaPng((dir.root() / "a/game/graphics/x.png").string(), 8, 8,
                 std::vector<D3DCOLOR>(64, 0xFF0000FF));
    // These absolute paths depend on the temporary folder, so they are spliced into the mesh text
    // at run time.
    const std::string outside = (dir.root() / "x.png").string();
    const std::string outsideOnly = (dir.root() / "y.png").string();
    const std::string windowsOutside = "C:\\models\\x.png";
    dir.Write("a/game/five.x", R"(xof 0303txt 0032
Mesh {
  4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;
  5; 3;0,1,2;, 3;2,1,3;, 3;0,2,3;, 3;0,1,3;, 3;1,2,3;;
  MeshMaterialList { 5; 5; 0, 1, 2, 3, 4;;
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "../../x.png"; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { ")" + outside + R"("; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { ")" + windowsOutside + R"("; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { ")" + outsideOnly + R"("; } }
    Material { 1;0;0;1;; 20; 1;1;1;; 0;0;0;; TextureFilename { "graphics\\..\\graphics\\x.png"; } }
  }
})");
    // Makes a/game the game folder for the lookups and must come before Create. From here
    // "../../x.png" leads to the 2-pixel picture in the root, which must not be the one loaded.
    std::filesystem::current_path(dir.root() / "a/game");
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    CKitMesh mesh;
    ASSERT_TRUE(SUCCEEDED(mesh.Create(device.get(), "five.x")));
    ASSERT_EQ(5u, mesh.numMaterials);
    auto width = [&](DWORD i) -> UINT {
        // A texture that was not found is a null entry, reported as width 0, which no real picture
        // has.
        if (mesh.textures[i] == nullptr) return 0;
        D3DSURFACE_DESC desc{};
        mesh.textures[i]->GetLevelDesc(0, &desc);
        return desc.Width;
    };
    EXPECT_EQ(4u, width(0)) << "climbs out: the game folder's x.png";
    EXPECT_EQ(4u, width(1)) << "absolute: the game folder's x.png";
    EXPECT_EQ(4u, width(2)) << "a Windows drive: the game folder's x.png";
    EXPECT_EQ(0u, width(3)) << "absolute, and not in the game folder: none";
    // A ".." is not refused in itself: graphics\..\graphics\x.png resolves to graphics\x.png,
    // still inside, so the 8-pixel picture is used and not the 4-pixel one its bare name would
    // give.
    EXPECT_EQ(8u, width(4)) << "stays inside: opened as given";
    mesh.Destroy();
    // Steps out of a/game before `dir` goes out of scope.
    std::filesystem::current_path(dir.root());
}

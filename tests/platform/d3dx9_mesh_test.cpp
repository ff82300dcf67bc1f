#include <cstring>
#include <filesystem>

#include "platform/d3dx9/mesh_data.h"
#include "platform/d3dx9/x_file.h"
#include "platform/d3dx9_test_support.h"
#include "platform/win32_temp_dir.h"

namespace {

// A board in two frames (scale 2, then a move of 10 along x): a quad of
// material 0 and a triangle of material 1, the normals with their own index
// lists, a template and a comment to skip, material 1 named at the top level.
const char kBoard[] = R"(xof 0303txt 0032
// exported by hand
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
Material Shared {
  0.0;0.0;1.0;1.0;;
  10.0;
  0.0;0.0;0.0;;
  0.0;0.0;0.0;;
}
Frame Root {
  FrameTransformMatrix {
    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,10.0,0.0,0.0,1.0;;
  }
  Frame Child {
    FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
    Mesh Board {
      5;
      -1.0;-1.0;0.0;, -1.0;1.0;0.0;, 0.0;1.0;0.0;, 0.0;-1.0;0.0;, 1.0;0.0;0.0;;
      2;
      4;0,1,2,3;,
      3;3,2,4;;
      MeshNormals {
        2;
        0.0;0.0;-1.0;,
        0.0;0.0;1.0;;
        2;
        4;0,0,0,0;,
        3;1,1,1;;
      }
      MeshTextureCoords {
        5;
        0.0;1.0;, 0.0;0.0;, 0.5;0.0;, 0.5;1.0;, 1.0;0.5;;
      }
      MeshMaterialList {
        2;
        2;
        0,
        1;;
        Material Red {
          1.0;0.0;0.0;1.0;;
          5.0;
          1.0;1.0;1.0;;
          0.0;0.0;0.0;;
          TextureFilename { "red.png"; }
        }
        { Shared }
      }
    }
  }
}
)";

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct LoadedMesh {
    ID3DXMesh* mesh = nullptr;
    LPD3DXBUFFER adjacency = nullptr, materials = nullptr;
    DWORD numMaterials = 0;
    HRESULT result = E_FAIL;

    LoadedMesh(const char* file, IDirect3DDevice9* device) {
        result = D3DXLoadMeshFromXA(file, D3DXMESH_SYSTEMMEM, device, &adjacency, &materials, nullptr,
                                    &numMaterials, &mesh);
    }
    ~LoadedMesh() {
        if (mesh) mesh->Release();
        if (adjacency) adjacency->Release();
        if (materials) materials->Release();
    }
    const D3DXMATERIAL* Material(DWORD i) const {
        return static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) + i;
    }
    const DWORD* Adjacency() const { return static_cast<const DWORD*>(adjacency->GetBufferPointer()); }
};

std::vector<D3DXATTRIBUTERANGE> Table(ID3DXMesh* mesh) {
    DWORD size = 0;
    mesh->GetAttributeTable(nullptr, &size);
    std::vector<D3DXATTRIBUTERANGE> table(size);
    if (size) mesh->GetAttributeTable(table.data(), &size);
    return table;
}

std::vector<Vertex> Vertices(ID3DXMesh* mesh) {
    void* p = nullptr;
    EXPECT_EQ(D3D_OK, mesh->LockVertexBuffer(D3DLOCK_READONLY, &p));
    std::vector<Vertex> v(mesh->GetNumVertices());
    std::memcpy(v.data(), p, v.size() * sizeof(Vertex));
    mesh->UnlockVertexBuffer();
    return v;
}

void ExpectRange(const D3DXATTRIBUTERANGE& r, DWORD id, DWORD faceStart, DWORD faceCount, DWORD vertexStart,
                 DWORD vertexCount) {
    EXPECT_EQ(id, r.AttribId);
    EXPECT_EQ(faceStart, r.FaceStart);
    EXPECT_EQ(faceCount, r.FaceCount);
    EXPECT_EQ(vertexStart, r.VertexStart);
    EXPECT_EQ(vertexCount, r.VertexCount);
}

// Draws the subsets inside a scene and returns what the device logged.
std::vector<D3D9DrawRecord> DrawSubsets(IDirect3DDevice9* device, ID3DXMesh* mesh, std::vector<DWORD> ids) {
    device->BeginScene();
    for (DWORD id : ids)
        EXPECT_EQ(D3D_OK, mesh->DrawSubset(id)) << "subset " << id;
    device->EndScene();
    return D3D9Test_GetDrawLog(device);
}

} // namespace

TEST(D3DXMesh, TwoMaterialsGiveTwoSubsets) {
    Win32TempDir dir;
    dir.Write("board.x", kBoard);
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    LoadedMesh loaded("board.x", device.get());
    ASSERT_EQ(D3D_OK, loaded.result);
    ID3DXMesh* mesh = loaded.mesh;

    EXPECT_EQ(DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), mesh->GetFVF());
    EXPECT_EQ(32u, mesh->GetNumBytesPerVertex());
    EXPECT_EQ(3u, mesh->GetNumFaces());    // the quad is split into two triangles
    EXPECT_EQ(7u, mesh->GetNumVertices()); // the shared corners split: another normal, another subset

    ASSERT_EQ(2u, loaded.numMaterials);
    EXPECT_FLOAT_EQ(1.0f, loaded.Material(0)->MatD3D.Diffuse.r);
    EXPECT_FLOAT_EQ(5.0f, loaded.Material(0)->MatD3D.Power);
    EXPECT_STREQ("red.png", loaded.Material(0)->pTextureFilename);
    EXPECT_FLOAT_EQ(1.0f, loaded.Material(1)->MatD3D.Diffuse.b); // by reference to the named material
    EXPECT_EQ(nullptr, loaded.Material(1)->pTextureFilename);

    const std::vector<D3DXATTRIBUTERANGE> table = Table(mesh);
    ASSERT_EQ(2u, table.size());
    ExpectRange(table[0], 0, 0, 2, 0, 4);
    ExpectRange(table[1], 1, 2, 1, 4, 3);

    // Scaled by the inner frame first, then moved by the outer one.
    const std::vector<Vertex> v = Vertices(mesh);
    EXPECT_FLOAT_EQ(8.0f, v[0].x);
    EXPECT_FLOAT_EQ(-2.0f, v[0].y);
    EXPECT_FLOAT_EQ(-1.0f, v[0].nz); // normals stay unit length under the scale
    const Vertex& tip = v[6];        // position 4, the triangle's own normal
    EXPECT_FLOAT_EQ(12.0f, tip.x);
    EXPECT_FLOAT_EQ(1.0f, tip.nz);
    EXPECT_FLOAT_EQ(1.0f, tip.u);
    EXPECT_FLOAT_EQ(0.5f, tip.v);

    // The two triangles of the quad share an edge, and the triangle meets
    // the quad's second half.
    const DWORD none = 0xFFFFFFFF;
    const DWORD expectAdjacency[9] = {none, none, 1, 0, 2, none, 1, none, none};
    ASSERT_EQ(sizeof expectAdjacency, loaded.adjacency->GetBufferSize());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expectAdjacency[i], loaded.Adjacency()[i]) << "entry " << i;
}

TEST(D3DXMesh, DrawSubsetDrawsOnlyThatAttributeGroup) {
    Win32TempDir dir;
    dir.Write("board.x", kBoard);
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    LoadedMesh loaded("board.x", device.get());
    ASSERT_EQ(D3D_OK, loaded.result);

    const std::vector<D3D9DrawRecord> log = DrawSubsets(device.get(), loaded.mesh, {1, 7});
    ASSERT_EQ(1u, log.size()); // subset 7 has no faces: nothing drawn, no error
    EXPECT_TRUE(log[0].indexed);
    EXPECT_EQ(D3DPT_TRIANGLELIST, log[0].primitiveType);
    EXPECT_EQ(6u, log[0].startIndex);
    EXPECT_EQ(1u, log[0].primitiveCount);
    EXPECT_EQ(4u, log[0].minVertexIndex);
    EXPECT_EQ(3u, log[0].numVertices);
    EXPECT_EQ(loaded.mesh->GetFVF(), log[0].fvf);
    IDirect3DVertexBuffer9* vb = nullptr;
    loaded.mesh->GetVertexBuffer(&vb);
    EXPECT_EQ(vb, log[0].vertexBuffer);
    vb->Release();
}

TEST(D3DXMesh, MergedMeshesNumberTheirMaterialsInFileOrder) {
    const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
    const std::string material = "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }";
    Win32TempDir dir;
    dir.Write("merged.x", "xof 0303txt 0032\n"
                          "Mesh A { " +
                              triangle + " MeshMaterialList { 1; 1; 0;; " + material +
                              " } }\n"
                              "Mesh B { 3; 0;0;0;, 1;0;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,1;, 3;1,0,2;;"
                              " MeshMaterialList { 2; 2; 1, 0;; " +
                              material + material +
                              " } }\n"
                              "Mesh C { " +
                              triangle + " }\n");
    dir.Write("plain.x", "xof 0303txt 0032\nMesh { " + triangle + " }\n");
    D3DXTestDevice device(D3D9_BACKEND_NULL);

    LoadedMesh merged("merged.x", device.get());
    ASSERT_EQ(D3D_OK, merged.result);
    EXPECT_EQ(4u, merged.numMaterials); // A's one, B's two, and a plain one for C
    EXPECT_EQ(DWORD(D3DFVF_XYZ), merged.mesh->GetFVF());
    const std::vector<D3DXATTRIBUTERANGE> table = Table(merged.mesh);
    ASSERT_EQ(4u, table.size());
    // B's short list gives its last entry (material 0, id 1) to its third face.
    ExpectRange(table[0], 0, 0, 1, 0, 3);
    ExpectRange(table[1], 1, 1, 2, 3, 3);
    ExpectRange(table[2], 2, 3, 1, 6, 3);
    ExpectRange(table[3], 3, 4, 1, 9, 3);

    LoadedMesh plain("plain.x", device.get());
    ASSERT_EQ(D3D_OK, plain.result);
    EXPECT_EQ(0u, plain.numMaterials);
    EXPECT_EQ(nullptr, plain.materials);
    ASSERT_EQ(1u, Table(plain.mesh).size());
    EXPECT_EQ(0u, Table(plain.mesh)[0].AttribId);
}

TEST(D3DXMesh, BadFilesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string header = "xof 0303txt 0032\n";
    std::string deepFrames = header;
    for (int i = 0; i < 300; ++i)
        deepFrames += "Frame {";
    const Case cases[] = {
        {"not a .x file", "hello"},
        {"binary .x file", "xof 0303bin 0032 binary"},
        {"no mesh", header + "template Empty { <00000000-0000-0000-0000-000000000000> }"},
        {"index out of range", header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }"},
        {"face of two corners", header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }"},
        {"truncated", header + "Mesh { 3; 0;0;0;, 1;0;"},
        {"not a number", header + "Mesh { 3; 0;0;0;, 1;x;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"normal faces do not match", header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { "
                                               "1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }"},
        {"material out of range",
         header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; "
                  "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"frames nested too deeply", deepFrames},
        {"unknown material",
         header +
             "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }"},
    };
    Win32TempDir dir;
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("bad.x", c.text);
        LoadedMesh loaded("bad.x", device.get());
        EXPECT_EQ(D3DXERR_INVALIDDATA, loaded.result);
        EXPECT_EQ(nullptr, loaded.mesh);
        EXPECT_EQ(nullptr, loaded.materials);
    }
    LoadedMesh missing("missing.x", device.get());
    EXPECT_EQ(D3DERR_NOTFOUND, missing.result);
    // The one line on standard error names the file as the player's system
    // names it, whatever separators the game wrote.
    dir.Write("models/bad.x", "hello");
    const std::pair<const char*, const char*> reports[] = {
        {"models\\bad.x", "D3DXLoadMeshFromX: models/bad.x: "},
        {"models\\scene\\missing.x", "D3DXLoadMeshFromX: cannot read models/scene/missing.x\n"},
    };
    for (auto [file, report] : reports) {
        SCOPED_TRACE(file);
        testing::internal::CaptureStderr();
        LoadedMesh failed(file, device.get());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, said.find(report)) << said;
        EXPECT_EQ(1, std::count(said.begin(), said.end(), '\n')) << said;
    }
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXLoadMeshFromXA("missing.x", 0, nullptr, nullptr, nullptr, nullptr, nullptr, &mesh));
}

TEST(D3DXMesh, EveryTruncationIsRefusedCleanly) {
    const std::string whole = kBoard;
    const size_t lastBrace = whole.rfind('}');
    for (size_t length = 0; length <= lastBrace; ++length) {
        std::vector<XMesh> meshes;
        MeshData data;
        std::string error;
        const bool parsed = ParseXFile(whole.substr(0, length), meshes, error);
        EXPECT_FALSE(parsed && BuildMeshData(meshes, data, error)) << "cut after " << length << " bytes";
    }
}

TEST(D3DXMesh, CloneChangesTheVertexFormat) {
    Win32TempDir dir;
    dir.Write("board.x", kBoard);
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    LoadedMesh loaded("board.x", device.get());
    ASSERT_EQ(D3D_OK, loaded.result);

    ID3DXMesh* same = nullptr;
    ASSERT_EQ(D3D_OK,
              loaded.mesh->CloneMeshFVF(D3DXMESH_MANAGED, loaded.mesh->GetFVF(), device.get(), &same));
    const std::vector<Vertex> a = Vertices(loaded.mesh), b = Vertices(same);
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)));
    EXPECT_EQ(2u, Table(same).size());
    EXPECT_EQ(DWORD(D3DXMESH_MANAGED), same->GetOptions());
    same->Release();

    ID3DXMesh* positions = nullptr;
    ASSERT_EQ(D3D_OK, loaded.mesh->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ, device.get(), &positions));
    EXPECT_EQ(12u, positions->GetNumBytesPerVertex());
    void* p = nullptr;
    positions->LockVertexBuffer(D3DLOCK_READONLY, &p);
    EXPECT_FLOAT_EQ(12.0f, static_cast<const float*>(p)[6 * 3]);
    positions->UnlockVertexBuffer();
    positions->Release();

    ID3DXMesh* refused = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, loaded.mesh->CloneMeshFVF(0, D3DFVF_XYZRHW, device.get(), &refused));
}

TEST(D3DXMesh, AttributeSortFollowsChangedIds) {
    Win32TempDir dir;
    dir.Write("board.x", kBoard);
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    LoadedMesh loaded("board.x", device.get());
    ASSERT_EQ(D3D_OK, loaded.result);
    ID3DXMesh* mesh = loaded.mesh;

    DWORD* ids = nullptr;
    ASSERT_EQ(D3D_OK, mesh->LockAttributeBuffer(0, &ids));
    ids[0] = 1, ids[1] = 0, ids[2] = 1;
    mesh->UnlockAttributeBuffer();
    EXPECT_TRUE(Table(mesh).empty()); // out of date until sorted
    // Unsorted, subset 1 is drawn run by run.
    std::vector<D3D9DrawRecord> log = DrawSubsets(device.get(), mesh, {1});
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(0u, log[0].startIndex);
    EXPECT_EQ(6u, log[1].startIndex);

    DWORD adjacency[9], faceRemap[3];
    LPD3DXBUFFER vertexRemap = nullptr;
    ASSERT_EQ(D3D_OK,
              mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                    loaded.Adjacency(), adjacency, faceRemap, &vertexRemap));
    const DWORD expectRemap[3] = {1, 0, 2}; // stable within an id
    const DWORD none = 0xFFFFFFFF;
    const DWORD expectAdjacency[9] = {1, 2, none, none, none, 0, 0, none, none};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expectRemap[i], faceRemap[i]);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expectAdjacency[i], adjacency[i]) << "entry " << i;
    ASSERT_EQ(7u, vertexRemap->GetBufferSize() / sizeof(DWORD)); // every vertex is used
    vertexRemap->Release();

    const std::vector<D3DXATTRIBUTERANGE> table = Table(mesh);
    ASSERT_EQ(2u, table.size());
    ExpectRange(table[0], 0, 0, 1, 0, 4);
    ExpectRange(table[1], 1, 1, 2, 0, 7);
    log = DrawSubsets(device.get(), mesh, {1});
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(3u, log[0].startIndex);
    EXPECT_EQ(2u, log[0].primitiveCount);
}

TEST(D3DXMesh, SubsetsDrawTheirOwnPixels) {
    // Left half of the screen is subset 0, right half subset 1 (clip space).
    const char* halves = R"(xof 0303txt 0032
Mesh {
  6;
  -1;-1;0.5;, -1;1;0.5;, 0;1;0.5;, 0;-1;0.5;, 1;1;0.5;, 1;-1;0.5;;
  4;
  3;0,1,2;, 3;0,2,3;, 3;3,2,4;, 3;3,4,5;;
  MeshMaterialList { 2; 4; 0,0,1,1;;
    Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }
    Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } }
})";
    D3DXTestDevice device(D3D9_BACKEND_GL);
    if (!device.draws()) GTEST_SKIP() << "no OpenGL here";
    Win32TempDir dir;
    dir.Write("halves.x", halves);
    LoadedMesh loaded("halves.x", device.get());
    ASSERT_EQ(D3D_OK, loaded.result);

    IDirect3DDevice9* d = device.get();
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    D3DMATERIAL9 red{};
    red.Emissive = D3DCOLORVALUE{1, 0, 0, 1};
    d->SetMaterial(&red);
    EXPECT_EQ(D3D_OK, loaded.mesh->DrawSubset(0)); // lit: the emissive colour
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(D3D_OK, loaded.mesh->DrawSubset(1)); // unlit without vertex colours: white
    d->EndScene();

    std::vector<uint32_t> pixels;
    UINT w = 0, h = 0;
    ASSERT_TRUE(D3D9Test_ReadBackBuffer(d, pixels, w, h));
    EXPECT_TRUE(ColourNear(0xFFFF0000, pixels[32 * w + 16], 2)) << std::hex << pixels[32 * w + 16];
    EXPECT_TRUE(ColourNear(0xFFFFFFFF, pixels[32 * w + 48], 2)) << std::hex << pixels[32 * w + 48];
}

// The game's own models, once the data build has made them.
TEST(D3DXMesh, GameModelsLoad) {
    const std::filesystem::path models = std::filesystem::path(KORVANEL_GAME_DIR) / "graphics" / "models";
    if (!std::filesystem::is_directory(models)) GTEST_SKIP() << "no models in the game folder";
    D3DXTestDevice device(D3D9_BACKEND_NULL);
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(models)) {
        if (entry.path().extension() != ".x") continue;
        SCOPED_TRACE(entry.path().string());
        LoadedMesh loaded(entry.path().string().c_str(), device.get());
        ASSERT_EQ(D3D_OK, loaded.result);
        EXPECT_GT(loaded.mesh->GetNumFaces(), 0u);
        ++count;
    }
    EXPECT_GT(count, 0);
}

#include "engine/kit_mesh.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data_faults.h"
#include "engine/game_folder.h"
#include "platform/win32.h"

namespace {

bool CanOpen(const std::string& fileName) {
    FILE* f = Win32_fopen(fileName.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// A media file: the name as given (relative to the current directory), else
// its bare name in the current directory. A name that is absolute or climbs
// out of the game folder is not opened as given, but its bare name is still
// looked for in the folder: exporters often write absolute texture paths.
// Empty when neither opens.
std::string FindMediaFile(const char* fileName) {
    if (!fileName || !*fileName) return std::string();
    if (IsInGameFolder(fileName) && CanOpen(fileName)) return fileName;
    const char* bare = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') bare = p + 1;
    if (*bare && bare != fileName && IsInGameFolder(bare) && CanOpen(bare)) return bare;
    return std::string();
}

} // namespace

CKitMesh::CKitMesh(const char* meshName) {
    std::snprintf(name, sizeof name, "%s", meshName ? meshName : "");
}

CKitMesh::~CKitMesh() {
    Destroy();
}

HRESULT CKitMesh::Create(LPDIRECT3DDEVICE9 device, const char* fileName) {
    Destroy();
    const std::string path = FindMediaFile(fileName);
    if (path.empty()) {
        // A missing mesh leaves holes in the scene with no box to say why.
        ReportDataFault(ShownPath(fileName).c_str(), "missing", "missing");
        return D3DERR_NOTFOUND;
    }

    LPD3DXBUFFER adjacency = nullptr, materialBuffer = nullptr;
    HRESULT hr = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, device, &adjacency, &materialBuffer,
                                    nullptr, &numMaterials, &sysMemMesh);
    if (FAILED(hr)) return hr;

    hr = sysMemMesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                     static_cast<const DWORD*>(adjacency->GetBufferPointer()), nullptr,
                                     nullptr, nullptr);
    adjacency->Release();
    if (FAILED(hr)) {
        if (materialBuffer) materialBuffer->Release();
        Destroy();
        return hr;
    }

    if (materialBuffer && numMaterials > 0) {
        const D3DXMATERIAL* loaded = static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
        materials = new D3DMATERIAL9[numMaterials];
        textures = new LPDIRECT3DTEXTURE9[numMaterials];
        for (DWORD i = 0; i < numMaterials; ++i) {
            materials[i] = loaded[i].MatD3D;
            textures[i] = nullptr;
            const std::string texturePath = FindMediaFile(loaded[i].pTextureFilename);
            if (!texturePath.empty() &&
                FAILED(D3DXCreateTextureFromFileA(device, texturePath.c_str(), &textures[i])))
                textures[i] = nullptr;
        }
    }
    if (materialBuffer) materialBuffer->Release();
    return D3D_OK;
}

HRESULT CKitMesh::RestoreDeviceObjects(LPDIRECT3DDEVICE9 device) {
    if (localMesh) {
        localMesh->Release();
        localMesh = nullptr;
    }
    if (!sysMemMesh) return E_FAIL;
    return sysMemMesh->CloneMeshFVF(D3DXMESH_MANAGED, sysMemMesh->GetFVF(), device, &localMesh);
}

HRESULT CKitMesh::DrawSubset(DWORD subset) {
    if (!localMesh) return E_FAIL;
    return localMesh->DrawSubset(subset);
}

HRESULT CKitMesh::Destroy() {
    if (localMesh) localMesh->Release();
    localMesh = nullptr;
    for (DWORD i = 0; textures && i < numMaterials; ++i)
        if (textures[i]) textures[i]->Release();
    delete[] textures;
    textures = nullptr;
    delete[] materials;
    materials = nullptr;
    numMaterials = 0;
    if (sysMemMesh) sysMemMesh->Release();
    sysMemMesh = nullptr;
    return D3D_OK;
}

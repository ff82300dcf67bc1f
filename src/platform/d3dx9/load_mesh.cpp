// D3DXLoadMeshFromXA: the file's meshes merged into one ID3DXMesh, with its
// materials and adjacency.
#include <cstdio>
#include <cstring>

#include "platform/d3dx9/file_access.h"
#include "platform/d3dx9/mesh_object.h"
#include "platform/win32/path_map.h"

namespace {

HRESULT MakeMaterialBuffer(const std::vector<XMaterial>& materials, LPD3DXBUFFER* buffer) {
    // The records first, then the texture names they point at.
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const XMaterial& m : materials)
        if (m.hasTexture) size += m.textureFile.size() + 1;
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(size), buffer);
    if (FAILED(hr)) return hr;
    BYTE* base = static_cast<BYTE*>((*buffer)->GetBufferPointer());
    D3DXMATERIAL* records = reinterpret_cast<D3DXMATERIAL*>(base);
    char* names = reinterpret_cast<char*>(base + materials.size() * sizeof(D3DXMATERIAL));
    for (size_t i = 0; i < materials.size(); ++i) {
        records[i].MatD3D = materials[i].material;
        records[i].pTextureFilename = nullptr;
        if (materials[i].hasTexture) {
            std::memcpy(names, materials[i].textureFile.c_str(), materials[i].textureFile.size() + 1);
            records[i].pTextureFilename = names;
            names += materials[i].textureFile.size() + 1;
        }
    }
    return D3D_OK;
}

HRESULT MakeDwordBuffer(const std::vector<DWORD>& values, LPD3DXBUFFER* buffer) {
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(values.size() * sizeof(DWORD)), buffer);
    if (SUCCEEDED(hr) && !values.empty())
        std::memcpy((*buffer)->GetBufferPointer(), values.data(), values.size() * sizeof(DWORD));
    return hr;
}

void Release(LPD3DXBUFFER* buffer) {
    if (buffer && *buffer) {
        (*buffer)->Release();
        *buffer = nullptr;
    }
}

} // namespace

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR fileName, DWORD options, LPDIRECT3DDEVICE9 device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials,
                                  LPD3DXBUFFER* effectInstances, DWORD* numMaterials, LPD3DXMESH* mesh) {
    if (!fileName || !device || !mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (effectInstances) *effectInstances = nullptr;
    if (numMaterials) *numMaterials = 0;

    std::string text;
    if (!ReadWholeFile(fileName, text)) {
        std::fprintf(stderr, "D3DXLoadMeshFromX: cannot read %s\n", MapPath(fileName).c_str());
        return D3DERR_NOTFOUND;
    }
    std::vector<XMesh> parts;
    MeshData data;
    std::string error;
    if (!ParseXFile(text, parts, error) || !BuildMeshData(parts, data, error)) {
        std::fprintf(stderr, "D3DXLoadMeshFromX: %s: %s\n", MapPath(fileName).c_str(), error.c_str());
        return D3DXERR_INVALIDDATA;
    }

    ID3DXMesh* made = nullptr;
    HRESULT hr = CreateMeshObject(device, options, data, &made);
    if (SUCCEEDED(hr) && adjacency) hr = MakeDwordBuffer(ComputeAdjacency(data), adjacency);
    if (SUCCEEDED(hr) && materials && !data.materials.empty())
        hr = MakeMaterialBuffer(data.materials, materials);
    if (FAILED(hr)) {
        if (made) made->Release();
        Release(adjacency);
        Release(materials);
        return hr;
    }
    if (numMaterials) *numMaterials = static_cast<DWORD>(data.materials.size());
    *mesh = made;
    return D3D_OK;
}

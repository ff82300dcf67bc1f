// A .x mesh the way the game loads every model: the kit mesh reads it,
// optimises it, looks up its textures and makes its drawable copy, and each
// subset is drawn on a device that draws nothing.
#include "engine/kit_mesh.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

int FuzzXMesh(const uint8_t* data, size_t size) {
    FuzzGameFolder folder;
    folder.Write("graphics/mesh.x", data, size);
    IDirect3DDevice9* device = FuzzNullDevice();
    CKitMesh mesh;
    if (SUCCEEDED(mesh.Create(device, "graphics\\mesh.x")) && SUCCEEDED(mesh.RestoreDeviceObjects(device))) {
        device->BeginScene();
        // One subset past the materials: a subset no face uses draws nothing.
        for (DWORD subset = 0; subset <= mesh.numMaterials; ++subset)
            mesh.DrawSubset(subset);
        device->EndScene();
    }
    mesh.Destroy();
    return 0;
}

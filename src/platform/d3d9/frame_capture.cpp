// Test hooks that look at a device: loss, the draw log, and the back buffer
// read back or written as a PNG.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl_context.h"

namespace d3d9 {

bool Device::ReadBack(std::vector<uint32_t>& pixels, UINT& width, UINT& height) {
    if (!gl_) return false;
    gl_->MakeCurrent(Window());
    FlushDraws();
    width = pp_.BackBufferWidth;
    height = pp_.BackBufferHeight;
    std::vector<uint32_t> rows(size_t(width) * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up; the back buffer's top row comes first.
    pixels.resize(rows.size());
    const bool alpha = pp_.BackBufferFormat == D3DFMT_A8R8G8B8 || pp_.BackBufferFormat == D3DFMT_A1R5G5B5;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            uint32_t p = rows[size_t(height - 1 - y) * width + x];
            pixels[size_t(y) * width + x] = alpha ? p : (p | 0xFF000000u);
        }
    return true;
}

} // namespace d3d9

using d3d9::Device;

namespace {

Device* AsDevice(IDirect3DDevice9* device) {
    return dynamic_cast<Device*>(device);
}

bool WritePng(const char* path, const std::vector<uint32_t>& pixels, UINT width, UINT height) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(size_t(width) * 3);
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (UINT y = 0; y < height; ++y) {
            for (UINT x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * width + x];
                row[x * 3] = png_byte(p >> 16), row[x * 3 + 1] = png_byte(p >> 8),
                        row[x * 3 + 2] = png_byte(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

} // namespace

bool D3D9Test_IsNullDevice(IDirect3DDevice9* device) {
    Device* d = AsDevice(device);
    return !d || d->IsNull();
}

void D3D9Test_ForceDeviceLoss(IDirect3DDevice9* device) {
    if (Device* d = AsDevice(device)) d->ForceLoss();
}

void D3D9Test_SetWindowFocus(IDirect3DDevice9* device, bool focused) {
    if (Device* d = AsDevice(device)) d->FocusChanged(focused);
}

const std::vector<D3D9DrawRecord>& D3D9Test_GetDrawLog(IDirect3DDevice9* device) {
    static const std::vector<D3D9DrawRecord> none;
    Device* d = AsDevice(device);
    return d ? d->DrawLog() : none;
}

void D3D9Test_RecordDraws(IDirect3DDevice9* device, bool record) {
    if (Device* d = AsDevice(device)) d->RecordDraws(record);
}

D3D9SceneStats D3D9Test_GetSceneStats(IDirect3DDevice9* device) {
    Device* d = AsDevice(device);
    return d ? d->SceneStats() : D3D9SceneStats{};
}

void D3D9Test_SetDrawMerging(bool merge) {
    d3d9::GlContext::mergeDraws = merge;
}

bool D3D9Test_ReadBackBuffer(IDirect3DDevice9* device, std::vector<uint32_t>& pixels, UINT& width,
                             UINT& height) {
    Device* d = AsDevice(device);
    return d && d->ReadBack(pixels, width, height);
}

bool D3D9Test_SaveBackBufferPng(IDirect3DDevice9* device, const char* path) {
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    if (!path || !D3D9Test_ReadBackBuffer(device, pixels, width, height)) return false;
    // Written whole beside the target, then renamed into place. The name of
    // the file being written is this process's own, so that test runs sharing
    // a build folder never write into, or rename away, each other's pictures.
    const std::string temporary = std::string(path) + "." + std::to_string(getpid()) + ".tmp";
    if (!WritePng(temporary.c_str(), pixels, width, height)) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

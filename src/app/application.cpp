// The window, the display-mode table and the Direct3D device.
#include "app/application.h"

#include <cstdio>
#include <cstring>

CApplication* CApplication::instance = nullptr;

namespace {
constexpr int ICON_RESOURCE = 107;
constexpr UINT DEFAULT_WIDTH = 1024, DEFAULT_HEIGHT = 768;
constexpr D3DCOLOR OPAQUE_BLACK = 0xFF000000;
} // namespace

unsigned ColorChannelBits(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 8;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        return 4;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8R3G3B2:
        return 2;
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A2R10G10B10:
        return 10;
    default:
        return 0;
    }
}

CApplication::CApplication() {
    instance = this;
}

LRESULT CApplication::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK CApplication::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return instance->WndProc(window, message, wParam, lParam);
}

bool CApplication::Create(HINSTANCE moduleInstance, bool loaded) {
    configLoaded = loaded ? 1 : 0;

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(moduleInstance, MAKEINTRESOURCE(ICON_RESOURCE));
    wc.lpszClassName = title;
    RegisterClassExA(&wc);

    RECT rc{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRect(&rc, style, TRUE);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(width)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(height)) / 2;
    g_window = CreateWindowExA(0, title, title, style, x, y, rc.right - rc.left, rc.bottom - rc.top,
                               GetDesktopWindow(), nullptr, moduleInstance, nullptr);
    active = 0;
    // Without a window (no usable video driver) there is nothing to draw in.
    if (g_window == nullptr) return false;
    style = static_cast<DWORD>(GetWindowLongA(g_window, GWL_STYLE));
    SetActiveWindow(g_window);
    SetFocus(g_window);

    if (FAILED(EnumerateDisplayModes())) return false;
    if (FAILED(CreateDevice(g_window)) || g_device == nullptr) return false;

    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, OPAQUE_BLACK, 1.0f, 0);
    if (SUCCEEDED(g_device->BeginScene())) g_device->EndScene();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

HRESULT CApplication::EnumerateDisplayModes() {
    if (direct3D) direct3D->Release();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D == nullptr) return E_FAIL;

    modeCount = mode16Count = 0;
    if (FAILED(direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8,
                                         FALSE))) {
        if (FAILED(direct3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5,
                                             FALSE))) {
            MessageBoxA(nullptr, "D3DDEVTYPE_HAL is not supported", "full-screen mode", MB_ICONERROR);
            return 0;
        }
        has32Bit = 0;
    }

    const D3DFORMAT formats[2] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
    const int formatCount = has32Bit ? 2 : 1;
    for (int f = 0; f < formatCount; ++f) {
        const UINT n = direct3D->GetAdapterModeCount(D3DADAPTER_DEFAULT, formats[f]);
        bool haveLast = false;
        D3DDISPLAYMODE last{};
        for (UINT m = 0; m < n && modeCount < MAX_MODES; ++m) {
            D3DDISPLAYMODE dm{};
            if (FAILED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, formats[f], m, &dm))) continue;
            if (dm.Width < minWidth || dm.Height < minHeight) continue;
            if (ColorChannelBits(dm.Format) < minBitsPerChannel) continue;
            // Each resolution is listed once per refresh rate: the first one stays.
            if (haveLast && dm.Width == last.Width && dm.Height == last.Height) continue;
            const int j = modeCount;
            modes[j] = dm;
            std::snprintf(modeNames[j], sizeof modeNames[j], "%ux%u", dm.Width, dm.Height);
            modeNumbers[j] = static_cast<int>(m);
            if (dm.Width == DEFAULT_WIDTH && dm.Height == DEFAULT_HEIGHT &&
                ColorChannelBits(dm.Format) == 5 && modeIndex == 0)
                modeIndex = j;
            last = dm;
            haveLast = true;
            if (formats[f] == D3DFMT_R5G6B5) ++mode16Count;
            ++modeCount;
        }
    }
    return 0;
}

// The table entry to use for a back buffer of this format: modeIndex when it
// lies in that format's part of the table, else the entry of the same name in
// that part, else its first 1024 x 768 entry, else its first entry; -1 when
// the part is empty. A config.cfg written on another adapter or depth thus
// still starts in a mode of the right format.
int CApplication::SelectModeIndex(D3DFORMAT format) const {
    const int begin = format == D3DFMT_X8R8G8B8 ? mode16Count : 0;
    const int end = format == D3DFMT_X8R8G8B8 ? modeCount : mode16Count;
    if (begin >= end) return -1;
    if (modeIndex >= begin && modeIndex < end) return modeIndex;
    if (modeIndex >= 0 && modeIndex < modeCount) {
        for (int j = begin; j < end; ++j)
            if (std::strcmp(modeNames[j], modeNames[modeIndex]) == 0) return j;
    }
    for (int j = begin; j < end; ++j)
        if (modes[j].Width == DEFAULT_WIDTH && modes[j].Height == DEFAULT_HEIGHT) return j;
    return begin;
}

HRESULT CApplication::CreateDevice(HWND focusWindow) {
    // A device whose Reset failed, or the previous Direct3D object, is not
    // used again: release them rather than leak them.
    if (g_device) {
        g_device->Release();
        g_device = nullptr;
    }
    if (direct3D) direct3D->Release();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D == nullptr) return E_FAIL;

    backBufferFormat = (want32Bit && has32Bit) ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    const int entry = SelectModeIndex(backBufferFormat);
    if (entry < 0) return E_FAIL;
    modeIndex = entry;
    if (FAILED(direct3D->EnumAdapterModes(D3DADAPTER_DEFAULT, backBufferFormat,
                                          static_cast<UINT>(modeNumbers[modeIndex]), &mode)))
        return E_FAIL;

    presentParams = D3DPRESENT_PARAMETERS{};
    presentParams.BackBufferWidth = mode.Width;
    presentParams.BackBufferHeight = mode.Height;
    presentParams.BackBufferFormat = mode.Format;
    presentParams.BackBufferCount = 1;
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParams.Windowed = windowed;
    presentParams.EnableAutoDepthStencil = TRUE;
    presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    presentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;

    SetCursor(nullptr);
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow,
                                      D3DCREATE_MIXED_VERTEXPROCESSING, &presentParams, &g_device)) &&
        FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParams, &g_device))) {
        g_device = nullptr;
        return 0;
    }

    if (windowed) {
        g_device->GetDisplayMode(0, &desktopMode);
        const int x =
            desktopMode.Width >= mode.Width ? static_cast<int>(desktopMode.Width - mode.Width) / 2 : 0;
        const int y =
            desktopMode.Height >= mode.Height ? static_cast<int>(desktopMode.Height - mode.Height) / 2 : 0;
        SetWindowPos(focusWindow, HWND_TOPMOST, x, y, static_cast<int>(mode.Width),
                     static_cast<int>(mode.Height), SWP_SHOWWINDOW);
    }

    working_ = {modeIndex, want32Bit, windowed};
    haveWorking_ = true;

    g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
        backBuffer->GetDesc(&backBufferDesc);
        backBuffer->Release();
    }
    return 0;
}

HRESULT CApplication::ResetDevice() {
    if (g_device == nullptr) return E_FAIL;
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(g_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
        backBuffer->GetDesc(&backBufferDesc);
        backBuffer->Release();
    }
    HRESULT hr = g_device->Reset(&presentParams);
    if (FAILED(hr)) return hr;
    g_device->Release();
    g_device = nullptr;
    return 0;
}

HRESULT CApplication::RecreateDevice() {
    ResetDevice();
    return CreateDevice(g_window);
}

bool CApplication::ReturnToWorkingSettings() {
    if (!haveWorking_) return false;
    modeIndex = working_.modeIndex;
    want32Bit = working_.want32Bit;
    windowed = working_.windowed;
    return true;
}

void CApplication::ReleaseDevice() {
    if (g_device) {
        g_device->Release();
        g_device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

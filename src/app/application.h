#pragma once
#include "platform/d3d9.h"
#include "platform/win32.h"

// Bits per colour channel of a display or back-buffer format, 0 when unknown.
unsigned ColorChannelBits(D3DFORMAT format);

// The framework base of the one application object: the main window, the
// Direct3D object and device, the accepted display modes and the run loop.
class CApplication {
public:
    static constexpr int MAX_MODES = 100;

    CApplication();
    virtual LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual int Run();
    virtual void Cleanup() {}
    virtual HRESULT Frame() { return 0; }
    virtual void PreFrame() {}
    virtual HRESULT FrameHook() { return 0; }
    virtual void ReleaseDevice();
    virtual ~CApplication() = default;

    // The window, the mode table and the device; false when there is no
    // window or no device to draw with.
    bool Create(HINSTANCE instance, bool configLoaded);
    HRESULT EnumerateDisplayModes();
    HRESULT CreateDevice(HWND focusWindow);
    HRESULT ResetDevice();
    HRESULT RecreateDevice();
    // Puts back the mode, colour depth and windowed flag that last made a
    // device; false when no device was ever made.
    bool ReturnToWorkingSettings();
    // One frame of the run loop: time, statistics, PreFrame, the quit repost,
    // FrameHook and Frame.
    void RunFrame();
    float UpdateFps();
    static LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static CApplication* instance;

    float holdOff = 0.0f;   // seconds; frame times are not sampled while it is 0.1 or more
    BYTE suspended = 0;     // Present reported a lost device
    BYTE configLoaded = 0;  // config.cfg was read at start
    BYTE active = 0;        // the window is active and frames run
    const char* title = ""; // window class name and caption
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    UINT width = 1024, height = 768; // client size of the first window
    D3DSURFACE_DESC backBufferDesc{};
    HWND g_window = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* g_device = nullptr;
    BYTE want32Bit = 0;        // the player wants 32-bit colour
    BYTE has32Bit = 1;         // full-screen X8R8G8B8 is supported
    int modeNumbers[255] = {}; // the adapter's own number of each table entry
    int modeCount = 0;
    int mode16Count = 0; // R5G6B5 entries; the X8R8G8B8 ones follow them
    int modeIndex = 0;   // the selected table entry
    BYTE windowed = 0;
    D3DDISPLAYMODE desktopMode{};
    D3DDISPLAYMODE mode{}; // the selected mode: the screen size of every layout
    D3DDISPLAYMODE modes[MAX_MODES] = {};
    char modeNames[MAX_MODES][50] = {}; // "1024x768"
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    BYTE quit = 0;                                        // the exit was confirmed
    float lastTime = 0.0f, time = 0.0f, frameTime = 0.0f; // seconds
    D3DPRESENT_PARAMETERS presentParams{};
    UINT minBitsPerChannel = 5, minWidth = 640, minHeight = 480;

private:
    int SelectModeIndex(D3DFORMAT format) const;

    struct DeviceSettings {
        int modeIndex;
        BYTE want32Bit, windowed;
    };
    DeviceSettings working_{}; // what the last device was made with
    bool haveWorking_ = false;
};

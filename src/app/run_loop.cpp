// The message loop and the frame timing of CApplication.
#include "app/application.h"
#include "app/frame_stats.h"
#include "app/globals.h"
#include "app/state_report.h"
#include "engine/kit_timer.h"

CFrameStats g_frameStats;
CFpsCounter g_fpsCounter;

namespace {
constexpr DWORD LOST_DEVICE_SLEEP_MS = 100;

bool SamplesFrameTimes(int gameState) {
    return gameState == STATE_PLAYING || gameState == STATE_MENU || gameState == STATE_PAUSED;
}
} // namespace

float CFrameStats::Apply(float d, float holdOff, int gameState) {
    if (!SamplesFrameTimes(gameState)) return d;
    const float limit = CLAMP_FACTOR * average;
    if (samples >= CLAMP_SAMPLES && d > limit) {
        // A spike is never sampled; only a level in play is slowed down by it.
        return gameState == STATE_PLAYING ? limit : d;
    }
    if (holdOff < MAX_HOLD_OFF && d >= MIN_SAMPLE) {
        sum = sum - ring[next] + d;
        ring[next] = d;
        next = (next + 1) % RING_SIZE;
        if (samples < RING_SIZE) ++samples;
        average = sum / static_cast<float>(samples);
    }
    return d;
}

int CApplication::Run() {
    MSG msg{};
    while (msg.message != WM_QUIT) {
        BOOL got = active ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
        if (got) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (suspended) Sleep(LOST_DEVICE_SLEEP_MS);
        if (active) RunFrame();
    }
    return static_cast<int>(msg.wParam);
}

void CApplication::RunFrame() {
    time = static_cast<float>(CKitTimer::GetAbsoluteTime());
    frameTime = time - lastTime;
    holdOff -= frameTime;
    frameTime = g_frameStats.Apply(frameTime, holdOff, g_app.g_gameState);
    PreFrame();
    // Repeated every frame until the window is gone.
    if (quit) PostMessageA(g_window, WM_CLOSE, 0, 0);
    FrameHook();
    Frame();
    ReportState();
    lastTime = time;
}

float CApplication::UpdateFps() {
    const float now = static_cast<float>(CKitTimer::GetAbsoluteTime());
    ++g_fpsCounter.frames;
    const float elapsed = now - g_fpsCounter.lastFpsTime;
    if (elapsed > 1.0f) {
        g_fpsCounter.fps = static_cast<float>(g_fpsCounter.frames) / elapsed;
        g_fpsCounter.frames = 0;
        g_fpsCounter.lastFpsTime = now;
    }
    return g_fpsCounter.fps;
}

// The CPU side of a full 20 x 20 x 20 block field: loading its level file and
// one frame of block drawing on the null device (list walk, matrices, state).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/globals.h"
#include "full_level.h"
#include "game/block_codes.h"
#include "platform/d3d9_testing.h"

namespace {
// A scratch folder holding levels\full\level_1.bbl with every cell filled.
class FullLevelFolder {
public:
    FullLevelFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvanel_bench_XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        std::filesystem::create_directories(root_ / "levels/full");
        WriteFullLevel(root_ / "levels/full/level_1.bbl");
    }
    ~FullLevelFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_, previous_;
};

void BM_LoadFullLevel(benchmark::State& state) {
    FullLevelFolder folder;
    for (auto _ : state) {
        g_blockField.Clear();
        benchmark::DoNotOptimize(g_files.LoadLevel("levels\\full\\", 0));
    }
    g_blockField.Clear();
}
BENCHMARK(BM_LoadFullLevel)->Unit(benchmark::kMillisecond);

void BM_RenderFullFieldNullDevice(benchmark::State& state) {
    FullLevelFolder folder;
    D3D9Test_SetBackend(D3D9_BACKEND_NULL);
    if (g_app.EnumerateDisplayModes() != 0 || g_app.CreateDevice(nullptr) != 0) {
        state.SkipWithError("no device");
        return;
    }
    g_blockField.Clear();
    g_files.LoadLevel("levels\\full\\", 0);
    g_app.g_gameState = STATE_PLAYING;
    for (auto _ : state) {
        g_app.g_device->BeginScene();
        g_blockField.Render(0.016f);
        g_app.g_device->EndScene();
    }
    g_blockField.Clear();
    g_app.ReleaseDevice();
}
BENCHMARK(BM_RenderFullFieldNullDevice)->Unit(benchmark::kMillisecond);
} // namespace

#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/music_manager.h"
#include "platform/d3d9_testing.h"
#include "platform/win32_testing.h"
#include "tests/platform/present_params.h"

namespace fs = std::filesystem;

namespace {
constexpr DWORD AUDIO_CHANNELS = 64;
const char* const FOLDERS[] = {"data", "levels/ep", "saves", "graphics"};

// One folder for the process, with the game's folders below it, made once and
// removed when the process ends. Making and removing folders for every input
// cost more than most readers do.
struct ScratchRoot {
    fs::path path;
    ScratchRoot() {
        std::string pattern = (fs::temp_directory_path() / "korvanel_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("korvanel fuzz: mkdtemp");
            std::abort();
        }
        path = pattern;
        for (const char* folder : FOLDERS)
            fs::create_directories(path / folder);
    }
    ~ScratchRoot() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& Root() {
    static ScratchRoot root;
    return root.path;
}

// True for the game's folders and the folders that lead to them.
bool IsGameFolder(const fs::path& relative) {
    const std::string name = relative.generic_string();
    for (const char* folder : FOLDERS) {
        const std::string_view path = folder;
        if (path == name || (path.size() > name.size() && path.substr(0, name.size()) == name &&
                             path[name.size()] == '/'))
            return true;
    }
    return false;
}

// Removes whatever an earlier input or its readers left below `relative`,
// keeping the game's folders themselves (emptied).
void Empty(const fs::path& relative) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root() / relative, ignored)) {
        const fs::path inner = relative / entry.path().filename();
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored) && IsGameFolder(inner))
            Empty(inner);
        else
            fs::remove_all(entry.path(), ignored);
    }
}
} // namespace

FuzzGameFolder::FuzzGameFolder() : previous_(fs::current_path().string()) {
    const fs::path& root = Root();
    Empty(fs::path());
    // A reader that removed one of the game's folders gets it back.
    for (const char* folder : FOLDERS)
        if (!fs::is_directory(root / folder)) fs::create_directories(root / folder);
    fs::current_path(root);
    // Message boxes of bad files are answered at once instead of shown.
    Win32Test_CaptureMessageBoxes(true);
}

FuzzGameFolder::~FuzzGameFolder() {
    Win32Test_TakeMessageBoxes();
    Win32Test_CaptureMessageBoxes(false);
    fs::current_path(previous_);
}

void FuzzGameFolder::Write(const std::string& relative, const uint8_t* data, size_t size) const {
    const fs::path file = Root() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    static int64_t stamp = 1000000000000; // milliseconds; a millisecond further each write
    ++stamp;
    const timespec times[2] = {
        {static_cast<time_t>(stamp / 1000), static_cast<long>(stamp % 1000) * 1000000},
        {static_cast<time_t>(stamp / 1000), static_cast<long>(stamp % 1000) * 1000000}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

std::string FuzzGameFolder::Read(const std::string& relative) const {
    std::ifstream in(Root() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzKeepAudioOpen() {
    static CDXMusicManager* audio = [] {
        auto* made = new CDXMusicManager;
        FuzzExpect(SUCCEEDED(made->Initialize(nullptr, AUDIO_CHANNELS, DMUS_APATH_DYNAMIC_STEREO)),
                   "no audio on the dummy driver");
        return made;
    }();
    (void)audio;
}

IDirect3DDevice9* FuzzNullDevice() {
    static IDirect3DDevice9* device = [] {
        D3D9Test_SetBackend(D3D9_BACKEND_NULL);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = TestPresentParams(64, 64);
        IDirect3DDevice9* made = nullptr;
        if (d3d) d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &made);
        D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
        FuzzExpect(made != nullptr, "no device on the null backend");
        return made;
    }();
    return device;
}

void FuzzExpect(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "korvanel fuzz: %s\n", what);
    std::abort();
}

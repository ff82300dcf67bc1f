#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/music_manager.h"
#include "platform/d3d9_testing.h"
#include "platform/win32_testing.h"
#include "tests/platform/present_params.h"

namespace fs = std::filesystem;

namespace {
constexpr DWORD AUDIO_CHANNELS = 64;
const char* const FOLDERS[] = {"data", "levels/ep", "saves", "graphics"};

// The game's folders and the folders that lead to them, relative to the root.
const char* const WATCHED[] = {"", "data", "levels", "levels/ep", "saves", "graphics"};

// What appeared in the game's folders since the last look, as the kernel
// reports it (inotify): emptying the folders then removes just that, where
// listing every folder for every input cost more than many readers do.
class FolderWatch {
public:
    ~FolderWatch() { Stop(); }

    void Start(const fs::path& root) {
        Stop();
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) return;
        for (const char* folder : WATCHED) {
            const int watch = inotify_add_watch(fd_, (root / folder).c_str(),
                                                IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
            if (watch < 0) {
                Stop();
                return;
            }
            folders_[watch] = folder;
        }
    }

    // Adds the names that appeared (relative to the root) to `appeared`.
    // False when the watch lost track: no watch, a full event queue, or a
    // game folder itself moved or removed. Every folder must then be listed.
    bool TakeAppeared(std::vector<fs::path>& appeared) {
        if (fd_ < 0) return false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got < 0) return errno == EAGAIN;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return false;
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end() || event->len == 0) return false;
                appeared.push_back(folder->second / event->name);
            }
        }
    }

private:
    void Stop() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        folders_.clear();
    }
    int fd_ = -1;
    std::unordered_map<int, fs::path> folders_; // watch descriptor -> folder relative to the root
};

// One folder for the process, with the game's folders below it, made once and
// removed when the process ends. Making and removing folders for every input
// cost more than most readers do.
struct ScratchRoot {
    fs::path path;
    FolderWatch watch;
    // The game's own files the folder holds between inputs (relative path,
    // bytes), and those of them something wrote over since they were put there.
    std::map<std::string, std::string> kept;
    std::set<std::string> spoilt;
    ScratchRoot() {
        std::string pattern = (fs::temp_directory_path() / "korvanel_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("korvanel fuzz: mkdtemp");
            std::abort();
        }
        path = pattern;
        for (const char* folder : FOLDERS)
            fs::create_directories(path / folder);
        watch.Start(path);
    }
    ~ScratchRoot() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

ScratchRoot& TheRoot() {
    static ScratchRoot root;
    return root;
}

const fs::path& Root() {
    return TheRoot().path;
}

// True for the game's folders and the folders that lead to them.
bool IsGameFolder(const fs::path& relative) {
    const std::string name = relative.generic_string();
    for (const char* folder : WATCHED)
        if (name == folder) return true;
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

// Back to the game's folders, empty: what appeared since the last time is
// removed, or, when the watch lost track, everything but the folders.
void EmptyGameFolders() {
    ScratchRoot& root = TheRoot();
    std::vector<fs::path> appeared;
    std::error_code ignored;
    if (root.watch.TakeAppeared(appeared)) {
        for (const fs::path& relative : appeared) {
            if (root.kept.count(relative.generic_string()))
                root.spoilt.insert(relative.generic_string()); // put there, or replaced since
            else if (!IsGameFolder(relative))
                fs::remove_all(root.path / relative, ignored);
        }
        return;
    }
    Empty(fs::path());
    root.kept.clear();
    root.spoilt.clear();
    for (const char* folder : FOLDERS)
        if (!fs::is_directory(root.path / folder)) fs::create_directories(root.path / folder);
    root.watch.Start(root.path);
}
} // namespace

namespace {
// Writes the bytes to a path relative to the root, with a modification time
// of their own.
void WriteStamped(const std::string& relative, const char* data, size_t size) {
    const fs::path file = Root() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(data, std::streamsize(size));
    static int64_t stamp = 1000000000000; // milliseconds; a millisecond further each write
    ++stamp;
    const timespec times[2] = {
        {static_cast<time_t>(stamp / 1000), static_cast<long>(stamp % 1000) * 1000000},
        {static_cast<time_t>(stamp / 1000), static_cast<long>(stamp % 1000) * 1000000}};
    utimensat(AT_FDCWD, file.c_str(), times, 0);
}

std::string GameFileBytes(const std::string& relative) {
    std::ifstream in(fs::path(KORVANEL_GAME_DIR) / relative, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FuzzExpect(!bytes.empty(), "a game file the target keeps beside its input is missing from the game folder");
    return bytes;
}

// The game files asked for are in the folder as the game ships them; those
// an earlier input kept and this one does not ask for are gone.
void KeepGameFiles(std::initializer_list<const char*> gameFiles) {
    ScratchRoot& root = TheRoot();
    const std::set<std::string> wanted(gameFiles.begin(), gameFiles.end());
    std::error_code ignored;
    for (auto kept = root.kept.begin(); kept != root.kept.end();) {
        if (wanted.count(kept->first)) {
            ++kept;
            continue;
        }
        fs::remove(root.path / kept->first, ignored);
        root.spoilt.erase(kept->first);
        kept = root.kept.erase(kept);
    }
    for (const std::string& relative : wanted) {
        auto kept = root.kept.find(relative);
        if (kept == root.kept.end())
            kept = root.kept.emplace(relative, GameFileBytes(relative)).first;
        else if (!root.spoilt.count(relative))
            continue;
        WriteStamped(relative, kept->second.data(), kept->second.size());
    }
    root.spoilt.clear();
}
} // namespace

FuzzGameFolder::FuzzGameFolder(std::initializer_list<const char*> gameFiles)
    : previous_(fs::current_path().string()) {
    EmptyGameFolders();
    KeepGameFiles(gameFiles);
    fs::current_path(Root());
    // Message boxes of bad files are answered at once instead of shown.
    Win32Test_CaptureMessageBoxes(true);
}

FuzzGameFolder::~FuzzGameFolder() {
    // What the INI reader parsed goes with the input: the next input's files
    // are new anyway, and memory held from one input to the next makes the
    // fuzzer run the input again to look for a leak.
    Win32Test_ForgetIniFiles();
    Win32Test_TakeMessageBoxes();
    Win32Test_CaptureMessageBoxes(false);
    fs::current_path(previous_);
}

void FuzzGameFolder::Write(const std::string& relative, const uint8_t* data, size_t size) const {
    ScratchRoot& root = TheRoot();
    if (root.kept.count(relative)) root.spoilt.insert(relative);
    WriteStamped(relative, reinterpret_cast<const char*>(data), size);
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

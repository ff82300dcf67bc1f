// Putting written files and renames on the disk (fsync), for the files the
// game replaces through a temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/win32/file_commit.h"
#include "platform/win32_testing.h"

namespace {
struct CommitLog {
    bool on = false;
    std::vector<std::string> steps;
};

CommitLog& TheLog() {
    static CommitLog log;
    return log;
}

// Puts what was written to the file or folder on the disk. The fuzz build
// writes thousands of files a second into a scratch folder nobody keeps, and
// there waiting for the disk would be most of the time an input takes.
int SyncToDisk(int fd) {
#ifdef KORVANEL_FUZZ_NO_DISK_SYNC
    (void)fd;
    return 0;
#else
    return fsync(fd);
#endif
}

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void Note(const char* what, const std::string& first, const std::string& second) {
    if (!TheLog().on) return;
    std::string step = what;
    for (const std::string* part : {&first, &second}) {
        if (part->empty()) continue;
        step += ' ';
        step += *part;
    }
    TheLog().steps.push_back(step);
}
} // namespace

BOOL Win32_CommitFile(FILE* stream) {
    if (!stream || std::fflush(stream) != 0) return FALSE;
    const int fd = fileno(stream);
    if (fd < 0) return FALSE;
    if (TheLog().on) {
        std::error_code ignored;
        const std::string path =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
        struct stat st {};
        fstat(fd, &st);
        Note("commit", NameOf(path), std::to_string(st.st_size));
    }
    return SyncToDisk(fd) == 0 ? TRUE : FALSE;
}

void Win32_NoteMove(const std::string& from, const std::string& to, bool writeThrough) {
    Note("move", NameOf(from), NameOf(to));
    if (!writeThrough) return;
    const std::filesystem::path parent = std::filesystem::path(to).parent_path();
    const int fd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    // The file's data is already on the disk; this makes its new name lasting.
    if (SyncToDisk(fd) == 0) Note("commit folder", "", "");
    close(fd);
}

void Win32Test_RecordFileCommits(bool record) {
    TheLog() = CommitLog{};
    TheLog().on = record;
}

std::vector<std::string> Win32Test_TakeFileCommits() {
    std::vector<std::string> steps;
    steps.swap(TheLog().steps);
    return steps;
}

// Whole-file reads and the write-then-rename of the game's own files.
#include "game/file_replace.h"

#include <cstdio>
#include <string>

#include "platform/win32.h"

bool ReadFileBytes(const char* file, std::vector<uint8_t>& bytes) {
    FILE* stream = Win32_fopen(file, "rb");
    if (!stream) return false;
    bytes.clear();
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = !std::ferror(stream);
    std::fclose(stream);
    return ok;
}

bool ReplaceFileBytes(const char* file, const void* data, size_t size) {
    const std::string temporary = std::string(file) + ".tmp";
    DeleteFileA(temporary.c_str());
    FILE* stream = Win32_fopen(temporary.c_str(), "wb");
    if (!stream) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, stream) == size;
    // The new bytes are on the disk before the name moves to them, and the
    // move itself is made lasting: a power cut leaves the old file or the
    // new one, whole.
    ok = Win32_CommitFile(stream) && ok;
    ok = std::fclose(stream) == 0 && ok;
    if (ok && MoveFileExA(temporary.c_str(), file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

void RemoveLeftoverTemporaries() {
    DeleteFileA("config.cfg.tmp");
    DeleteFileA("HighScores.dat.tmp");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("saves\\s_*.dat.tmp", &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileA((std::string("saves\\") + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32.h"
#include "platform/win32/path_map.h"

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string cwd;
    for (size_t size = 256;; size *= 2) {
        cwd.resize(size);
        if (getcwd(cwd.data(), size)) break;
        if (errno != ERANGE) return 0;
    }
    cwd.resize(std::strlen(cwd.c_str()));
    // Too small a buffer gets nothing and the size it needs, terminator included.
    if (!buffer || bufferLength < cwd.size() + 1) return static_cast<DWORD>(cwd.size() + 1);
    std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
    return static_cast<DWORD>(cwd.size());
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    if (!pathName || !*pathName) return FALSE;
    return chdir(MapPath(pathName).c_str()) == 0 ? TRUE : FALSE;
}

FILE* Win32_fopen(const char* windowsPath, const char* mode) {
    if (!windowsPath || !mode) return nullptr;
    return std::fopen(MapPath(windowsPath).c_str(), mode);
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    if (!existingFileName || !newFileName) return FALSE;
    std::string from = MapPath(existingFileName);
    std::string to = MapPath(newFileName);
    struct stat st;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && stat(to.c_str(), &st) == 0) return FALSE;
    return std::rename(from.c_str(), to.c_str()) == 0 ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
    if (!pathName || !*pathName) return FALSE;
    return mkdir(MapPath(pathName).c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName) return FALSE;
    return unlink(MapPath(fileName).c_str()) == 0 ? TRUE : FALSE;
}

#include "engine/game_folder.h"

#include "platform/win32.h"

std::string CurrentDirectory() {
    // Asked once for its size, the platform answers with the terminator counted.
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return std::string();
    std::string directory(size, '\0');
    const DWORD length = GetCurrentDirectoryA(size, directory.data());
    if (length == 0 || length >= size) return std::string();
    directory.resize(length);
    return directory;
}

std::string DataIniPath(const char* file) {
    return CurrentDirectory() + "\\data\\" + (file ? file : "");
}

bool IsInGameFolder(const char* path) {
    if (!path) return false;
    if (path[0] == '\\' || path[0] == '/') return false;
    const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (letter && path[1] == ':') return false; // a drive, even "C:file"
    int depth = 0;
    const char* p = path;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\\' && *end != '/')
            ++end;
        const size_t length = static_cast<size_t>(end - p);
        if (length == 2 && p[0] == '.' && p[1] == '.') {
            if (--depth < 0) return false;
        } else if (length > 0 && !(length == 1 && p[0] == '.')) {
            ++depth;
        }
        p = *end ? end + 1 : end;
    }
    return true;
}

CInDataDirectory::CInDataDirectory() : previous_(CurrentDirectory()) {
    if (previous_.empty()) return;
    switched_ = SetCurrentDirectoryA((previous_ + "\\data").c_str()) != FALSE;
}

CInDataDirectory::~CInDataDirectory() {
    if (switched_) SetCurrentDirectoryA(previous_.c_str());
}

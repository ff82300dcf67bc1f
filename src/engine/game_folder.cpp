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

CInDataDirectory::CInDataDirectory() : previous_(CurrentDirectory()) {
    if (previous_.empty()) return;
    switched_ = SetCurrentDirectoryA((previous_ + "\\data").c_str()) != FALSE;
}

CInDataDirectory::~CInDataDirectory() {
    if (switched_) SetCurrentDirectoryA(previous_.c_str());
}

#include <unistd.h>

#include <string>

#include "platform/win32.h"
#include "platform/win32/game_folder.h"

HMODULE GetModuleHandleA(LPCSTR) {
    static int module;
    return reinterpret_cast<HMODULE>(&module);
}

std::string Win32_ModuleDirectory() {
    std::string file;
    for (size_t size = 256;; size *= 2) {
        file.resize(size);
        const ssize_t length = readlink("/proc/self/exe", file.data(), size);
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < size) {
            file.resize(static_cast<size_t>(length));
            break;
        }
    }
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

bool Win32_EnterModuleDirectory() {
    const std::string directory = Win32_ModuleDirectory();
    return !directory.empty() && chdir(directory.c_str()) == 0;
}

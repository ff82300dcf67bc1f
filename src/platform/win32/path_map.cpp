#include "platform/win32/path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/win32/no_case.h"

namespace {
// "graphics\\textures//ball.jpg" -> "graphics/textures/ball.jpg".
std::string NormaliseSeparators(const char* windowsPath) {
    std::string out;
    out.reserve(std::strlen(windowsPath));
    for (const char* p = windowsPath; *p; ++p) {
        char c = (*p == '\\') ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool Exists(const std::string& path, struct stat* st) {
    return stat(path.c_str(), st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of `dir` spelled like `name` but for case; of several, the one
// first in byte order, so the choice never depends on the directory's order.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* entry = readdir(d)) {
        std::string candidate = entry->d_name;
        if (EqualNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    closedir(d);
    return best;
}

// The game maps the same path many times in a row (once for every value it
// reads from an INI file): the last path normalised is kept with its result.
const std::string& NormalisedSeparators(const char* windowsPath) {
    thread_local std::string lastWindowsPath, lastResult;
    if (lastWindowsPath != windowsPath) {
        lastResult = NormaliseSeparators(windowsPath);
        lastWindowsPath = windowsPath;
    }
    return lastResult;
}
} // namespace

std::string MapPath(const char* windowsPath) {
    struct stat ignored;
    return MapPath(windowsPath, &ignored);
}

std::string MapPath(const char* windowsPath, struct stat* found) {
    found->st_mode = 0;
    if (!windowsPath) return {};
    std::string path = NormalisedSeparators(windowsPath);
    if (path.empty()) return path;
    if (Exists(path, found)) return path;
    found->st_mode = 0;

    std::vector<std::string> components;
    size_t start = (path[0] == '/') ? 1 : 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }

    std::string result = (path[0] == '/') ? "/" : "";
    bool resolving = true;
    struct stat st;
    for (const std::string& component : components) {
        std::string candidate = Join(result, component);
        if (resolving && !Exists(candidate, &st)) {
            std::string match = FindNoCase(result, component);
            if (match.empty())
                resolving = false; // nothing below a missing directory can exist either
            else
                candidate = Join(result, match);
            if (resolving && !Exists(candidate, &st)) resolving = false; // gone since the listing
        }
        result = candidate;
    }
    if (resolving) *found = st;
    return result;
}

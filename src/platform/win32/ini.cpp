#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win32.h"
#include "platform/win32_testing.h"
#include "platform/win32/ini_file.h"
#include "platform/win32/no_case.h"
#include "platform/win32/path_map.h"

namespace {
struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// Which file was parsed, and as it was: a file replaced by another (a new
// inode), or written again (a new size or modification time), is parsed anew.
struct IniFile {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    int64_t size = 0;
    std::vector<IniSection> sections;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

std::vector<IniSection> Parse(const std::string& text) {
    std::vector<IniSection> sections;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            std::string_view name =
                line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            sections.push_back({std::string(Trim(name)), {}});
            continue;
        }
        size_t equals = line.find('=');
        // Lines before the first section belong to none the game can name.
        if (equals == std::string_view::npos || sections.empty()) continue;
        sections.back().keys.emplace_back(std::string(Trim(line.substr(0, equals))),
                                          std::string(Unquote(Trim(line.substr(equals + 1)))));
    }
    return sections;
}

std::unordered_map<std::string, IniFile>& IniCache() {
    static std::unordered_map<std::string, IniFile> cache;
    return cache;
}

// The parsed file, fresh from disk when it changed; null when it cannot be
// read. One look at the file's status for each value the game asks for.
const IniFile* LoadIni(const char* windowsPath) {
    std::unordered_map<std::string, IniFile>& cache = IniCache();
    struct stat st;
    const std::string path = MapPath(windowsPath, &st);
    if (!S_ISREG(st.st_mode)) {
        cache.erase(path);
        return nullptr;
    }
    int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    auto found = cache.find(path);
    if (found != cache.end() && found->second.device == st.st_dev && found->second.inode == st.st_ino &&
        found->second.mtimeNs == mtimeNs && found->second.size == st.st_size)
        return &found->second;

    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    std::fclose(f);

    IniFile& file = cache[path];
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.mtimeNs = mtimeNs;
    file.size = st.st_size;
    file.sections = Parse(text);
    return &file;
}

// Windows reads the number from a 30-character copy of the value, with an
// optional sign, then a 0x, 0o or 0b prefix, and wraps to 32 bits; reading
// stops at the first character that is not a digit of the base.
UINT ParseProfileInt(const std::string& value) {
    constexpr size_t kNumberBuffer = 30;
    std::string_view s = std::string_view(value).substr(0, kNumberBuffer - 1);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    uint32_t base = 10;
    if (s.size() >= 2 && s[0] == '0') {
        char p = FoldUpper(s[1]);
        if (p == 'X') base = 16;
        if (p == 'O') base = 8;
        if (p == 'B') base = 2;
        if (base != 10) s.remove_prefix(2);
    }
    uint32_t result = 0;
    for (char c : s) {
        char u = FoldUpper(c);
        uint32_t digit;
        if (u >= '0' && u <= '9')
            digit = static_cast<uint32_t>(u - '0');
        else if (u >= 'A' && u <= 'F')
            digit = static_cast<uint32_t>(u - 'A' + 10);
        else
            break;
        if (digit >= base) break;
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}
} // namespace

void Win32_ForgetIniFiles() {
    IniCache().clear();
}

void Win32Test_ForgetIniFiles() {
    Win32_ForgetIniFiles();
}

namespace {
std::optional<std::string> ValueIn(const IniFile* file, const char* section, const char* key) {
    if (!file) return std::nullopt;
    for (const IniSection& s : file->sections) {
        if (!EqualNoCase(s.name, section)) continue;
        for (const auto& [name, value] : s.keys)
            if (EqualNoCase(name, key)) return value;
        return std::nullopt; // a later section of the same name is never read
    }
    return std::nullopt;
}
} // namespace

std::optional<std::string> ReadIniValue(const char* fileName, const char* section, const char* key) {
    if (!fileName || !section || !key) return std::nullopt;
    return ValueIn(LoadIni(fileName), section, key);
}

namespace {
UINT ProfileIntOf(const std::optional<std::string>& value, INT defaultValue) {
    if (!value || value->empty()) return static_cast<UINT>(defaultValue);
    return ParseProfileInt(*value);
}

DWORD CopyProfileString(std::string_view source, LPSTR returned, DWORD size) {
    if (!returned || size == 0) return 0;
    size_t n = std::min<size_t>(source.size(), size - 1);
    std::memcpy(returned, source.data(), n);
    returned[n] = '\0';
    return static_cast<DWORD>(n);
}
} // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    return ProfileIntOf(ReadIniValue(fileName, section, key), defaultValue);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                               LPCSTR fileName) {
    if (!returned || size == 0) return 0;
    std::optional<std::string> value = ReadIniValue(fileName, section, key);
    std::string_view source;
    if (value) {
        source = *value;
    } else {
        // The default loses its trailing blanks, as Windows documents.
        source = defaultValue ? defaultValue : "";
        while (!source.empty() && IsBlank(source.back()))
            source.remove_suffix(1);
    }
    return CopyProfileString(source, returned, size);
}

namespace {
DWORD ProfileValueIn(const IniFile* file, LPCSTR section, LPCSTR key, INT defaultValue, LPSTR returned,
                     DWORD size, Win32_ProfileValue* read) {
    std::optional<std::string> value = key ? ValueIn(file, section, key) : std::nullopt;
    if (read) {
        read->fileRead = file ? TRUE : FALSE;
        read->found = value ? TRUE : FALSE;
        read->number = ProfileIntOf(value, defaultValue);
    }
    return CopyProfileString(value ? std::string_view(*value) : std::string_view(""), returned, size);
}
} // namespace

DWORD Win32_GetPrivateProfileValue(LPCSTR section, LPCSTR key, INT defaultValue, LPSTR returned, DWORD size,
                                   Win32_ProfileValue* read, LPCSTR fileName) {
    const IniFile* file = fileName && section && key ? LoadIni(fileName) : nullptr;
    return ProfileValueIn(file, section, key, defaultValue, returned, size, read);
}

void Win32_GetPrivateProfileValues(LPCSTR section, Win32_ProfileKey* keys, DWORD count, LPCSTR fileName) {
    if (!keys || count == 0) return;
    const IniFile* file = fileName && section ? LoadIni(fileName) : nullptr;
    for (DWORD i = 0; i < count; ++i) {
        Win32_ProfileKey& k = keys[i];
        k.length = ProfileValueIn(file, section, k.key, k.defaultValue, k.returned, k.size, &k.read);
    }
}

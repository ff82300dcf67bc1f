#include "engine/data_faults.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/win32.h"

namespace {
constexpr DWORD VALUE_SIZE = 256;
constexpr size_t SHOWN_VALUE_LIMIT = 40;

std::set<std::string>& Said() {
    static std::set<std::string> said;
    return said;
}

// Every settings file lies in data\ of the game folder, and is named so.
std::string ShownSettingsFile(const char* path) {
    const char* name = path ? path : "";
    for (const char* p = name; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return std::string("data/") + name;
}

bool FileOpens(const char* path) {
    FILE* f = Win32_fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void SayMissingFile(const char* path) {
    const std::string file = ShownSettingsFile(path);
    ReportDataFault(file.c_str(), "missing", "missing; the defaults are used");
}

// Random bytes in a value are shown as escapes, and only its start.
std::string Printable(const char* value) {
    std::string shown;
    for (size_t i = 0; value[i] != '\0' && i < SHOWN_VALUE_LIMIT; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    if (std::strlen(value) > SHOWN_VALUE_LIMIT) shown += "...";
    return shown;
}

int DigitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The whole value is a number the profile reader reads: a sign, then digits,
// or 0x, 0o or 0b and digits of that base.
bool IsNumber(const char* value) {
    const char* p = value;
    if (*p == '+' || *p == '-') ++p;
    int base = 10;
    if (p[0] == '0' && p[1] != '\0') {
        const char prefix = static_cast<char>(p[1] | 0x20);
        if (prefix == 'x') base = 16;
        if (prefix == 'o') base = 8;
        if (prefix == 'b') base = 2;
        if (base != 10) p += 2;
    }
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p)
        if (DigitOf(*p) >= base) return false;
    return true;
}

// Whether the key read has a value; when not, says why: the file is missing,
// or it lacks the key or the key's value.
bool HasValue(const char* path, const char* section, const char* key, const Win32_ProfileValue& read,
              const char* value) {
    if (read.found && value[0] != '\0') return true;
    // A file the profile reader read opens; of one it did not, only opening tells.
    if (!read.fileRead && !FileOpens(path)) {
        SayMissingFile(path);
        return false;
    }
    const std::string file = ShownSettingsFile(path);
    char what[160];
    std::snprintf(what, sizeof what, "cut short or damaged: [%s] %s %s; the defaults are used", section, key,
                  read.found ? "has no value" : "is missing");
    ReportDataFault(file.c_str(), "cut", what);
    return false;
}
} // namespace

std::string ShownPath(const char* path) {
    std::string shown;
    for (const char* p = path ? path : ""; *p != '\0'; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !shown.empty() && shown.back() == '/') continue;
        shown += c;
    }
    return shown;
}

void ReportDataFault(const char* file, const char* kind, const std::string& what) {
    if (!Said().insert(std::string(file) + '\n' + kind).second) return;
    std::fprintf(stderr, "%s: %s\n", file, what.c_str());
}

void ForgetDataFaults() {
    Said().clear();
}

namespace {
// The number read, after saying what is wrong with the key's value.
UINT SaidNumber(const char* path, const char* section, const char* key, const Win32_ProfileValue& read,
                const char* value) {
    if (HasValue(path, section, key, read, value) && !IsNumber(value)) {
        const std::string file = ShownSettingsFile(path);
        char what[200];
        std::snprintf(what, sizeof what, "[%s] %s=\"%s\" is no number; read as %d", section, key,
                      Printable(value).c_str(), static_cast<int>(read.number));
        ReportDataFault(file.c_str(), "number", what);
    }
    return read.number;
}
} // namespace

UINT ReadSetting(const char* path, const char* section, const char* key, int fallback) {
    char value[VALUE_SIZE];
    Win32_ProfileValue read;
    Win32_GetPrivateProfileValue(section, key, fallback, value, VALUE_SIZE, &read, path);
    return SaidNumber(path, section, key, read, value);
}

void ReadSettingGroup(const char* path, const char* section, SettingKey* keys, size_t count) {
    constexpr size_t kAtOnce = 16;
    char values[kAtOnce][VALUE_SIZE];
    Win32_ProfileKey read[kAtOnce];
    for (size_t first = 0; first < count; first += kAtOnce) {
        const size_t n = std::min(kAtOnce, count - first);
        for (size_t i = 0; i < n; ++i)
            read[i] = {keys[first + i].key, keys[first + i].fallback, values[i], VALUE_SIZE, {}, 0};
        Win32_GetPrivateProfileValues(section, read, static_cast<DWORD>(n), path);
        for (size_t i = 0; i < n; ++i)
            keys[first + i].value = SaidNumber(path, section, read[i].key, read[i].read, values[i]);
    }
}

int ReadSettingCount(const char* path, const char* section, const char* key, int fallback, int limit) {
    const int count = static_cast<int>(ReadSetting(path, section, key, fallback));
    if (count >= 0 && count <= limit) return count;
    const std::string file = ShownSettingsFile(path);
    char what[160];
    std::snprintf(what, sizeof what, "[%s] %s=%d lies outside 0..%d; %d is used", section, key, count, limit,
                  fallback);
    ReportDataFault(file.c_str(), "count", what);
    return fallback;
}

DWORD ReadSettingText(const char* path, const char* section, const char* key, const char* fallback,
                      char* returned, DWORD size) {
    char value[VALUE_SIZE];
    Win32_ProfileValue read;
    // The caller's buffer holds the value's first byte, which tells whether it has one.
    const bool direct = returned && size >= 2;
    const DWORD length = Win32_GetPrivateProfileValue(section, key, 0, direct ? returned : value,
                                                      direct ? size : VALUE_SIZE, &read, path);
    HasValue(path, section, key, read, direct ? returned : value);
    if (read.found && direct) return length;
    return GetPrivateProfileStringA(section, key, fallback, returned, size, path);
}

bool CheckSettingsFile(const char* path) {
    if (FileOpens(path)) return true;
    SayMissingFile(path);
    return false;
}

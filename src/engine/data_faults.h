#pragma once
// What is wrong with the game's data files, said on standard error as one
// line "<file>: <what>", so that a player or a packager can tell a damaged
// install from a fault of the game. The file is named with '/' separators,
// relative to the game folder, as this system names it. A sound install says
// nothing, and a fault is said once a run however often its file is read.
#include <cstddef>
#include <string>

#include "platform/windef.h"

// The path with every '\' as '/' and repeated separators as one.
std::string ShownPath(const char* path);

// Prints "<file>: <what>" unless this file has already had a line of this
// kind (`kind` groups the faults of a file: one line for each group).
void ReportDataFault(const char* file, const char* kind, const std::string& what);

// Forgets what has been said, as at the start of a run.
void ForgetDataFaults();

// The settings files of data\. `path` is the full path the game reads them
// by (DataIniPath). Each read gives exactly what the profile call gives and
// says, once a file, when the file is missing, a section or key it should
// hold is missing (a file cut short), or a number is no number.

// GetPrivateProfileIntA.
UINT ReadSetting(const char* path, const char* section, const char* key, int fallback);
// ReadSetting for each of `keys` in turn, with one look at the file for them
// all: the same numbers, and the same lines said in the same order.
struct SettingKey {
    const char* key;
    int fallback;
    UINT value; // what was read
};
void ReadSettingGroup(const char* path, const char* section, SettingKey* keys, size_t count);
// A count of things a loop makes one by one, read as a signed number: outside
// 0 .. limit it is a damaged value whose loop could stall the game, so the
// fallback is used and said.
int ReadSettingCount(const char* path, const char* section, const char* key, int fallback, int limit);
// GetPrivateProfileStringA.
DWORD ReadSettingText(const char* path, const char* section, const char* key, const char* fallback,
                      char* returned, DWORD size);
// For a list read until its first missing key: says when the file itself is
// missing. True when it is there.
bool CheckSettingsFile(const char* path);

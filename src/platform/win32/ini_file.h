#pragma once
// Inside the platform only: reading one value of an INI file the way Windows'
// profile functions do. Parsed files are kept and read again only when the
// file is another one (device and inode) or its size or modification time
// changes, since the game asks for the same keys of the same files again and
// again.
#include <optional>
#include <string>

// The value of `key` in `section` (both matched without regard to case; the
// first section and the first key of that name win), trimmed of surrounding
// blanks and of one pair of matching quotes. Empty when the file, the section
// or the key is missing. `fileName` is a Windows path.
std::optional<std::string> ReadIniValue(const char* fileName, const char* section, const char* key);

// Drops every parsed file, so the next read goes to the disk (test reset).
void Win32_ForgetIniFiles();

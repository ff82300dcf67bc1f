#pragma once
// Inside the platform only: the one mapping from the game's Windows paths to
// this machine's. Backslashes become slashes, repeated separators collapse, and
// each component whose exact spelling is missing is looked up case-insensitively
// in its directory. Components that do not exist at all are kept as written, so
// a file about to be created keeps its name.
#include <sys/stat.h>

#include <string>

std::string MapPath(const char* windowsPath);

// The same, and the status of what the mapped path names, as stat() gives it;
// its st_mode is 0 when nothing is there. Readers that look at the file anyway
// save a second look this way.
std::string MapPath(const char* windowsPath, struct stat* found);

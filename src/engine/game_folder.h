#pragma once
// The game folder: the current directory while the game runs, holding data\,
// the episode directories, graphics\, the music and the sounds.
#include <string>

// The current directory, however long; empty when it cannot be read.
std::string CurrentDirectory();

// "<current directory>\data\<file>", the full path every INI file is read by.
std::string DataIniPath(const char* file);

// Whether a path named by the game's data stays inside the game folder: it is
// relative (no leading separator, no drive) and its ".." never climbs above
// the folder. Anything else is treated as missing by whoever reads it.
bool IsInGameFolder(const char* path);

// Makes the data directory current for the life of the object and puts the
// previous directory back afterwards; isIn() tells whether the switch worked.
class CInDataDirectory {
public:
    CInDataDirectory();
    ~CInDataDirectory();
    CInDataDirectory(const CInDataDirectory&) = delete;
    CInDataDirectory& operator=(const CInDataDirectory&) = delete;
    bool isIn() const { return switched_; }

private:
    std::string previous_;
    bool switched_ = false;
};

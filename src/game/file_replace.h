#pragma once
// Whole-file reads and writes of the game's own files. A file the game
// rewrites is written in full to a temporary file beside it and then renamed
// over the old one, so a failed write never leaves a half-written file.
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads every byte of the file; false when it cannot be opened or read.
bool ReadFileBytes(const char* file, std::vector<uint8_t>& bytes);

// Writes the bytes to "<file>.tmp", puts them on the disk, then renames that
// over the file and puts the rename on the disk. False,
// with the file as it was and no temporary left behind, when any step fails.
// A temporary file that a killed write left behind is removed first.
bool ReplaceFileBytes(const char* file, const void* data, size_t size);

// Removes the temporary files that writes cut off by a kill left beside
// config.cfg, HighScores.dat and the save slots (a folder of such a name
// stays). Called at start, before any of them is read.
void RemoveLeftoverTemporaries();

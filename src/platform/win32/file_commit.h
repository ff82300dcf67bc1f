#pragma once
// Inside the platform only: the part of MoveFileExA that makes a rename
// lasting, shared with Win32_CommitFile's record for tests.
#include <string>

// After a rename: with writeThrough, the folder that now holds the file is
// put on the disk too, so the new name survives a power cut.
void Win32_NoteMove(const std::string& from, const std::string& to, bool writeThrough);

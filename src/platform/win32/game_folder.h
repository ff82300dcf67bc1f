#pragma once
// Inside the platform only: the game folder is the folder of the program file
// itself, wherever the program was started from.
#include <string>

// The directory of the running program file, symbolic links resolved; empty
// when the system does not tell.
std::string Win32_ModuleDirectory();

// Makes the program's own folder the current directory; false, with the
// current directory left alone, when that folder cannot be found or entered.
bool Win32_EnterModuleDirectory();

// The process entry: hands control to the game's WinMain once static
// construction of the game's globals is over.
#include "platform/win32.h"
#include "platform/win32/game_folder.h"

namespace {
// The game's globals read their INI files while they are constructed, before
// main, and everything the game opens is relative to its folder: that folder
// becomes current before any of them, whatever directory the game was
// started from.
struct CEnterGameFolder {
    CEnterGameFolder() { Win32_EnterModuleDirectory(); }
};
__attribute__((init_priority(101))) CEnterGameFolder enterGameFolder;
} // namespace

int main(int, char**) { return WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWNORMAL); }

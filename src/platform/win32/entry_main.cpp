// The process entry: hands control to the game's WinMain once static
// construction of the game's globals is over. The same executable also shows
// the game's message boxes on the desktop, one box a process.
#include <cstring>

#include "platform/win32.h"
#include "platform/win32/game_folder.h"
#include "platform/win32/message_box_process.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], MESSAGE_BOX_ARGUMENT) == 0)
        return Win32_RunMessageBoxProcess(argc, argv);
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWNORMAL);
#if defined(__SANITIZE_ADDRESS__)
    // The game has let go of everything it frees itself: what it lost is a
    // leak now. Checked here, while the driver's and SDL's threads are still
    // parked, because at exit they end one by one while the checker has
    // stopped them to scan the process, and it gives up on them.
    __lsan_do_leak_check();
#endif
    return status;
}

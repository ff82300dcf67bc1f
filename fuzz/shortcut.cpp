// An Internet shortcut the way the game opens "website.url" from the logo
// button: only a web address may come out of it, and nothing is launched
// (the run is headless, so an accepted address is only noted).
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "platform/win32.h"
#include "platform/win32_testing.h"

namespace {
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool IsWebAddress(const std::string& url) {
    const size_t scheme = StartsWithNoCase(url, "http://") ? 7 : StartsWithNoCase(url, "https://") ? 8 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
} // namespace

int FuzzShortcut(const uint8_t* data, size_t size) {
    // A browser must never start from a fuzzed shortcut.
    setenv("KORVANEL_HEADLESS", "1", 1);
    FuzzGameFolder folder;
    folder.Write("website.url", data, size);
    Win32Test_TakeShellOpens();
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "website.url", nullptr, nullptr, SW_SHOWNORMAL));
    FuzzExpect(result <= 32, "a shortcut was opened with nothing to open it");
    const std::vector<std::string> opened = Win32Test_TakeShellOpens();
    FuzzExpect(opened.size() <= 1, "one shortcut opened more than one address");
    for (const std::string& url : opened)
        FuzzExpect(IsWebAddress(url), "a shortcut handed on something other than a web address");
    return 0;
}

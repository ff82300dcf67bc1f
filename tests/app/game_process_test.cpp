// The game as a player starts it: the built executable in its game folder,
// on SDL's offscreen driver. A request from outside to stop (SIGTERM) ends it
// cleanly wherever it is, and without a usable video driver it says so and
// ends at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32_temp_dir.h"

extern char** environ;

namespace {
constexpr auto GIVE_UP = std::chrono::seconds(60);
constexpr auto POLL = std::chrono::milliseconds(20);

class GameProcess {
public:
    // Starts the game in a copy of its folder, from a directory (that folder
    // unless told), with these variables added to ours; its standard error
    // goes to a file. The copy is the game's alone: the game clears leftovers
    // of its own files at start, and the play tests write those files in the
    // shipped folder at the same time.
    GameProcess(const std::vector<std::string>& variables, const std::filesystem::path& errors,
                const std::filesystem::path& startIn = {}) {
        folder_ = errors.parent_path() / ("game_" + std::to_string(getpid()) + "_" + errors.stem().string());
        std::filesystem::remove_all(folder_);
        std::filesystem::copy(KORVANEL_GAME_DIR, folder_, std::filesystem::copy_options::recursive);
        const std::string program = (folder_ / "korvanel").string();
        std::vector<std::string> environment = variables;
        for (char** e = environ; *e != nullptr; ++e)
            environment.push_back(*e); // the first of a name wins, so ours come first
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(startIn.empty() ? folder_ : startIn);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        std::filesystem::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    pid_t pid() const { return pid_; }
    // True once the process has its own handler for the signal (SDL's, which
    // turns it into a quit request).
    bool Handles(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
        return false;
    }
    bool WaitUntilHandled(int signal) {
        const auto end = std::chrono::steady_clock::now() + GIVE_UP;
        while (std::chrono::steady_clock::now() < end) {
            if (Handles(signal)) return true;
            if (Ended()) return false;
            std::this_thread::sleep_for(POLL);
        }
        return false;
    }
    // Waits for the end; false when the process is still running.
    bool WaitForEnd() {
        const auto end = std::chrono::steady_clock::now() + GIVE_UP;
        while (std::chrono::steady_clock::now() < end) {
            if (Ended()) return true;
            std::this_thread::sleep_for(POLL);
        }
        return false;
    }
    int status() const { return status_; }

private:
    bool Ended() {
        if (ended_) return true;
        ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return ended_;
    }
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path ErrorsFile(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(KORVANEL_BINARY_DIR) / "test_tmp";
    std::filesystem::create_directories(folder);
    return folder / name;
}
} // namespace

TEST(GameProcess, SigtermEndsTheGameCleanly) {
    const std::filesystem::path errors = ErrorsFile("sigterm_errors.txt");
    GameProcess game({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "KORVANEL_HEADLESS=1"}, errors);
    ASSERT_GT(game.pid(), 0);
    ASSERT_TRUE(game.WaitUntilHandled(SIGTERM)) << ReadAll(errors);
    kill(game.pid(), SIGTERM);
    ASSERT_TRUE(game.WaitForEnd()) << "SIGTERM did not end the game";
    ASSERT_TRUE(WIFEXITED(game.status())) << "ended by the signal itself, not by the game";
    EXPECT_EQ(0, WEXITSTATUS(game.status()));
    EXPECT_EQ("", ReadAll(errors)) << "the shipped game folder is whole: its start says nothing";
}

TEST(GameProcess, WithoutAUsableVideoDriverTheGameSaysSoAndEnds) {
    const std::filesystem::path errors = ErrorsFile("no_video_errors.txt");
    GameProcess game({"SDL_VIDEODRIVER=no_such_driver", "SDL_AUDIODRIVER=dummy", "KORVANEL_HEADLESS=1"},
                     errors);
    ASSERT_GT(game.pid(), 0);
    ASSERT_TRUE(game.WaitForEnd()) << "the game runs on without a window";
    ASSERT_TRUE(WIFEXITED(game.status()));
    EXPECT_EQ(1, WEXITSTATUS(game.status()));
    EXPECT_NE(std::string::npos, ReadAll(errors).find("The game window could not be made"))
        << ReadAll(errors);
}

// Started from another directory, the game still finds its data: it starts
// without a word and ends on request. Whatever it could not find it would
// have reported in a box, printed to standard error as "caption: text".
TEST(GameProcess, StartedFromAnotherDirectoryTheGameFindsItsData) {
    const std::filesystem::path errors = ErrorsFile("elsewhere_errors.txt");
    const Win32TempDir elsewhere;
    {
        GameProcess game({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "KORVANEL_HEADLESS=1"}, errors,
                         elsewhere.root());
        ASSERT_GT(game.pid(), 0);
        ASSERT_TRUE(game.WaitUntilHandled(SIGTERM)) << ReadAll(errors);
        // The request is heard in the run loop, once the start-up has loaded everything.
        kill(game.pid(), SIGTERM);
        ASSERT_TRUE(game.WaitForEnd()) << "SIGTERM did not end the game";
        ASSERT_TRUE(WIFEXITED(game.status()));
    }
    const std::string said = ReadAll(errors);
    EXPECT_TRUE(said.empty()) << said.substr(0, 300);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.root())) << "the game wrote where it was started";
}

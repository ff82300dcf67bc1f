// The reset behind NewFreshProcessListener. A program-wide value the game adds
// belongs in KeepStartValues; a global subsystem object in RenewSubsystems.
#include "fresh_process.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <type_traits>
#include <vector>

#include "app/frame_stats.h"
#include "app/game_texts.h"
#include "app/globals.h"
#include "app/state_report.h"
#include "engine/data_faults.h"
#include "frontend/menu_pages.h"
#include "game/game_flow.h"
#include "platform/crt_rand.h"
#include "platform/d3d9_testing.h"
#include "platform/dinput_testing.h"
#include "platform/win32_testing.h"
#include "scene/camera.h"

namespace {
// Plain values copied byte for byte when the program starts and put back
// after every test.
class StartValues {
public:
    template <class T> void Keep(T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values are copied back");
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        saved_.push_back({&value, std::vector<unsigned char>(bytes, bytes + sizeof(T))});
    }
    void Restore() const {
        for (const Saved& s : saved_)
            std::memcpy(s.address, s.bytes.data(), s.bytes.size());
    }

private:
    struct Saved {
        void* address;
        std::vector<unsigned char> bytes;
    };
    std::vector<Saved> saved_;
};

void KeepStartValues(StartValues& v) {
    // frame and intro
    v.Keep(g_frameStats);
    v.Keep(g_fpsCounter);
    v.Keep(g_pausedView);
    v.Keep(g_pausedCameraDistance);
    v.Keep(g_pausedFromState);
    v.Keep(g_introGrey);
    v.Keep(g_promptAlpha);
    v.Keep(g_promptDirection);
    // texts read at start-up
    v.Keep(g_emptyName);
    v.Keep(g_creditsTexts);
    v.Keep(g_infoTexts);
    v.Keep(g_bonusTexts);
    v.Keep(g_versionTexts);
    v.Keep(g_panelTexts);
    v.Keep(g_loadTexts);
    v.Keep(g_saveTexts);
    // camera and light
    v.Keep(g_light);
    v.Keep(g_viewYaw);
    v.Keep(g_viewPitch);
    v.Keep(g_viewRoll);
    v.Keep(g_cameraDistance);
    v.Keep(g_cameraTargetDistance);
    v.Keep(g_levelCameraDistance);
    // game flow
    v.Keep(g_level);
    v.Keep(g_lives);
    v.Keep(g_score);
    v.Keep(g_levelStartScore);
    v.Keep(g_shownScore);
    v.Keep(g_hudLevelText);
    v.Keep(g_hudLivesText);
    v.Keep(g_hudScoreText);
    v.Keep(g_freshGame);
    v.Keep(g_gameOver);
    v.Keep(g_delayAfterLevel);
    v.Keep(g_delayAfterGame);
    v.Keep(g_endDelay);
    v.Keep(g_burstTimer);
    v.Keep(g_introPreset);
    v.Keep(g_countdownMessageArmed);
    v.Keep(g_ballLossTime);
    // what an outside driver is told
    v.Keep(g_stateReport);
    // high-score name entry
    v.Keep(g_nameCursorAlpha);
    v.Keep(g_nameCursorDir);
}

// A subsystem object destroyed and built again where it stands, as a new
// process would construct it.
template <class T> void Destroy(T& object) {
    object.~T();
}
template <class T> void Construct(T& object) {
    new (&object) T();
}

template <class T> void DeleteFont(T*& font) {
    delete font;
    font = nullptr;
}

// The game's own quit releases every device object, the input devices and the
// audio; then the objects are rebuilt in their construction order (destroyed
// in the reverse one).
void RenewSubsystems() {
    CApplication::instance = &g_app;
    g_app.Cleanup();
    delete g_menu;
    g_menu = nullptr;
    DeleteFont(g_menuFont);
    DeleteFont(g_editorFont);
    DeleteFont(g_loadingFont);

    Destroy(g_font);
    Destroy(g_app);
    Destroy(g_messages);
    Destroy(g_environment);
    Destroy(g_explosions);
    Destroy(g_bonusShowcase);
    Destroy(g_bonuses);
    Destroy(g_blockField);
    Destroy(g_lasers);
    Destroy(g_balls);
    Destroy(g_editor);
    Destroy(g_paddle);
    Destroy(g_audio);
    Destroy(g_island);
    Destroy(g_input);
    Destroy(g_plane);
    Destroy(g_files);
    Destroy(g_editorField);

    Construct(g_editorField);
    Construct(g_files);
    Construct(g_plane);
    Construct(g_input);
    Construct(g_island);
    Construct(g_audio);
    Construct(g_paddle);
    Construct(g_editor);
    Construct(g_balls);
    Construct(g_lasers);
    Construct(g_blockField);
    Construct(g_bonuses);
    Construct(g_bonusShowcase);
    Construct(g_explosions);
    Construct(g_environment);
    Construct(g_messages);
    Construct(g_app);
    Construct(g_font);
}

void ResetPlatform() {
    Win32Test_TakeMessageBoxes();
    Win32Test_CaptureMessageBoxes(false);
    Win32Test_ShowMessageBoxesWith(nullptr);
    Win32Test_FailWindowCreation(false);
    // Draws merge unless the environment turned that off, as in a new process.
    const char* merge = std::getenv("KORVANEL_MERGE_DRAWS");
    D3D9Test_SetDrawMerging(!(merge && std::strcmp(merge, "0") == 0));
    Win32Test_TakeShellOpens();
    DInputTest_Reset();
    Win32Test_Reset();
    D3D9Test_SetBackend(D3D9_BACKEND_AUTO);
    D3D9Test_ResetAdapter();
    Win32Test_UseRealClock();
    srand(1); // as a program that never seeded
}

class FreshProcessListener : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest&) override {
        startDirectory_ = std::filesystem::current_path();
        KeepStartValues(startValues_);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        CFont::splashFrameHook = nullptr;
        // The game objects read their INI files relative to where the program
        // started, so they are rebuilt there.
        std::filesystem::current_path(startDirectory_);
        Win32Test_CaptureMessageBoxes(true); // anything the quit reports stays out of the log
        // Rebuilt where no game folder is, the objects find their settings
        // files missing and say so: that is no news of the test's.
        testing::internal::CaptureStderr();
        RenewSubsystems();
        testing::internal::GetCapturedStderr();
        startValues_.Restore();
        ResetPlatform();
        ForgetDataFaults(); // what the data files told is said again, as in a new run
    }

private:
    std::filesystem::path startDirectory_;
    StartValues startValues_;
};
} // namespace

testing::TestEventListener* NewFreshProcessListener() {
    return new FreshProcessListener;
}

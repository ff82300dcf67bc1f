#include <gtest/gtest.h>

#include "platform/dinput.h"
#include "platform/dinput/scancodes.h"
#include "platform/dinput_testing.h"

namespace {
HWND FakeWindow() {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// Two devices set up as the game's input does: exclusive foreground, acquired.
class DirectInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        DInputTest_Reset();
        ASSERT_EQ(DI_OK, DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                            reinterpret_cast<void**>(&di_), nullptr));
        ASSERT_EQ(DI_OK, di_->CreateDevice(GUID_SysKeyboard, &keyboard_, nullptr));
        ASSERT_EQ(DI_OK, di_->CreateDevice(GUID_SysMouse, &mouse_, nullptr));
        ASSERT_EQ(DI_OK, keyboard_->SetDataFormat(&c_dfDIKeyboard));
        ASSERT_EQ(DI_OK, mouse_->SetDataFormat(&c_dfDIMouse2));
        for (IDirectInputDevice8* d : {keyboard_, mouse_}) {
            ASSERT_EQ(DI_OK, d->SetCooperativeLevel(FakeWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND));
            ASSERT_EQ(DI_OK, d->Acquire());
        }
    }
    void TearDown() override {
        for (IDirectInputDevice8* d : {mouse_, keyboard_}) {
            d->Unacquire();
            d->Release();
        }
        di_->Release();
        DInputTest_Reset();
    }
    HRESULT ReadKeys(BYTE (&keys)[256]) {
        std::memset(keys, 0, sizeof keys);
        return keyboard_->GetDeviceState(sizeof keys, keys);
    }
    DIMOUSESTATE2 ReadMouse(HRESULT expected = DI_OK) {
        DIMOUSESTATE2 state = {};
        EXPECT_EQ(expected, mouse_->GetDeviceState(sizeof state, &state));
        return state;
    }
    IDirectInput8* di_ = nullptr;
    IDirectInputDevice8* keyboard_ = nullptr;
    IDirectInputDevice8* mouse_ = nullptr;
};
} // namespace

TEST(DirectInputScancodes, PhysicalKeysMapToTheirScanCodes) {
    struct Case {
        SDL_Scancode key;
        BYTE dik;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
        {SDL_SCANCODE_1, DIK_1},
        {SDL_SCANCODE_4, DIK_4},
        {SDL_SCANCODE_0, DIK_0},
        {SDL_SCANCODE_MINUS, DIK_MINUS},
        {SDL_SCANCODE_EQUALS, DIK_EQUALS},
        {SDL_SCANCODE_BACKSPACE, DIK_BACK},
        {SDL_SCANCODE_TAB, DIK_TAB},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_W, 0x11},
        {SDL_SCANCODE_T, 0x14},
        {SDL_SCANCODE_U, 0x16},
        {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_O, 0x18},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_S, 0x1F},
        {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_J, 0x24},
        {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_B, 0x30},
        {SDL_SCANCODE_N, 0x31},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F3, 0x3D},
        {SDL_SCANCODE_F4, 0x3E},
        {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_F20, DIK_UNLABELED}, // no code of its own, still a key
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(c.dik, DInput_DikFromScancode(c.key));
    }
}

TEST(DirectInputScancodes, EveryKeyHasACodeAndEveryCodeItsMainKey) {
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_MEDIASELECT; ++s) {
        if (SDL_GetScancodeName(static_cast<SDL_Scancode>(s))[0] == '\0') continue; // a gap in SDL's list
        EXPECT_NE(0, DInput_DikFromScancode(static_cast<SDL_Scancode>(s)))
            << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    }
    // The first key listed for a code is the one injected input presses.
    EXPECT_EQ(SDL_SCANCODE_BACKSLASH, DInput_ScancodeFromDik(DIK_BACKSLASH));
    EXPECT_EQ(SDL_SCANCODE_PRINTSCREEN, DInput_ScancodeFromDik(DIK_SYSRQ));
    EXPECT_EQ(SDL_SCANCODE_UNKNOWN, DInput_ScancodeFromDik(0x00));
}

TEST_F(DirectInputTest, InjectedKeysAreHeldUntilReleased) {
    ASSERT_TRUE(DInputTest_SetKey(DIK_SPACE, true));
    ASSERT_TRUE(DInputTest_SetKey(DIK_LEFT, true));
    BYTE keys[256];
    ASSERT_EQ(DI_OK, ReadKeys(keys));
    for (int k = 0; k < 256; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ((k == DIK_SPACE || k == DIK_LEFT) ? 0x80 : 0x00, keys[k]);
    }
    // Immediate state: a held key stays held on every read.
    ASSERT_EQ(DI_OK, ReadKeys(keys));
    EXPECT_EQ(0x80, keys[DIK_SPACE]);
    DInputTest_SetKey(DIK_SPACE, false);
    ASSERT_EQ(DI_OK, ReadKeys(keys));
    EXPECT_EQ(0x00, keys[DIK_SPACE]);
    EXPECT_EQ(0x80, keys[DIK_LEFT]);
}

TEST_F(DirectInputTest, MouseMotionAccumulatesAndResetsPerRead) {
    DInputTest_MoveMouse(3, -2);
    DInputTest_MoveMouse(4, 5);
    DInputTest_TurnWheel(1);
    DInputTest_TurnWheel(2, /*flipped=*/true); // still away from the user
    DInputTest_SetButton(0, true);
    DInputTest_SetButton(1, true);
    DInputTest_SetButton(4, true);
    DIMOUSESTATE2 s = ReadMouse();
    EXPECT_EQ(7, s.lX);
    EXPECT_EQ(3, s.lY);
    EXPECT_EQ(360, s.lZ);
    const BYTE expected[8] = {0x80, 0x80, 0, 0, 0x80, 0, 0, 0};
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(expected[b], s.rgbButtons[b]) << "button " << b;

    // The next read reports only what happened since: no motion, buttons still held.
    s = ReadMouse();
    EXPECT_EQ(0, s.lX);
    EXPECT_EQ(0, s.lY);
    EXPECT_EQ(0, s.lZ);
    EXPECT_EQ(0x80, s.rgbButtons[0]);
    DInputTest_TurnWheel(-1);
    DInputTest_SetButton(0, false);
    s = ReadMouse();
    EXPECT_EQ(-120, s.lZ);
    EXPECT_EQ(0, s.rgbButtons[0]);
}

TEST_F(DirectInputTest, ATapBetweenTwoReadsShowsAsHeldOnce) {
    DInputTest_SetButton(0, true);
    DInputTest_SetButton(0, false);
    EXPECT_EQ(0x80, ReadMouse().rgbButtons[0]) << "pressed and released since the last read";
    EXPECT_EQ(0, ReadMouse().rgbButtons[0]) << "and only on that read";

    // Two taps before one read are one press; a tap while held changes nothing.
    DInputTest_SetButton(1, true);
    DInputTest_SetButton(1, false);
    DInputTest_SetButton(1, true);
    DInputTest_SetButton(1, false);
    EXPECT_EQ(0x80, ReadMouse().rgbButtons[1]);
    EXPECT_EQ(0, ReadMouse().rgbButtons[1]);

    // A tap while the device was let go is not reported when it is taken again.
    ASSERT_EQ(DI_OK, mouse_->Unacquire());
    DInputTest_SetButton(0, true);
    DInputTest_SetButton(0, false);
    ReadMouse(DIERR_NOTACQUIRED);
    ASSERT_EQ(DI_OK, mouse_->Acquire());
    EXPECT_EQ(0, ReadMouse().rgbButtons[0]);
}

TEST_F(DirectInputTest, FocusLossReportsInputLostOnceThenNotAcquired) {
    DInputTest_SetKey(DIK_A, true);
    DInputTest_MoveMouse(10, 0);
    DInputTest_SetButton(0, true);
    DInputTest_SetButton(1, true);
    DInputTest_SetFocus(false);
    BYTE keys[256];
    EXPECT_EQ(DIERR_INPUTLOST, ReadKeys(keys));
    EXPECT_EQ(DIERR_NOTACQUIRED, ReadKeys(keys));
    EXPECT_EQ(DIERR_NOTACQUIRED, ReadKeys(keys));
    ReadMouse(DIERR_INPUTLOST);
    ReadMouse(DIERR_NOTACQUIRED);
    // Another window has the focus: a foreground device cannot be taken back.
    EXPECT_EQ(DIERR_OTHERAPPHASPRIO, keyboard_->Acquire());

    DInputTest_SetFocus(true);
    ReadMouse(DIERR_NOTACQUIRED); // pumps the focus event
    EXPECT_EQ(DI_OK, keyboard_->Acquire());
    EXPECT_EQ(DI_NOEFFECT, keyboard_->Acquire());
    EXPECT_EQ(DI_OK, mouse_->Acquire());
    ASSERT_EQ(DI_OK, ReadKeys(keys));
    EXPECT_EQ(0x00, keys[DIK_A]) << "a key held through a focus change is released";
    const DIMOUSESTATE2 mouse = ReadMouse();
    EXPECT_EQ(0, mouse.lX) << "motion from before the loss is dropped";
    EXPECT_EQ(0, mouse.rgbButtons[0]) << "so are buttons held through it";
    EXPECT_EQ(0, mouse.rgbButtons[1]);
}

TEST_F(DirectInputTest, BackgroundDevicesKeepReadingWithoutFocus) {
    // The exit confirmation's switch: unacquire, non-exclusive background, acquire.
    for (IDirectInputDevice8* d : {mouse_, keyboard_}) {
        EXPECT_EQ(DI_OK, d->Unacquire());
        EXPECT_EQ(DI_OK, d->SetCooperativeLevel(FakeWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND));
        EXPECT_EQ(DI_OK, d->Acquire());
    }
    DInputTest_SetFocus(false);
    DInputTest_MoveMouse(1, 1);
    EXPECT_EQ(1, ReadMouse().lX);
}

TEST_F(DirectInputTest, CallsOutsideTheContractFail) {
    BYTE keys[256];
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard_->GetDeviceState(255, keys));
    EXPECT_EQ(DIERR_ACQUIRED, keyboard_->SetDataFormat(&c_dfDIKeyboard));
    EXPECT_EQ(DIERR_INVALIDPARAM,
              keyboard_->SetCooperativeLevel(FakeWindow(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE));
    keyboard_->Unacquire();
    EXPECT_EQ(DI_NOEFFECT, keyboard_->Unacquire());
    EXPECT_EQ(DIERR_INVALIDPARAM, keyboard_->SetDataFormat(&c_dfDIMouse2));
    EXPECT_EQ(DIERR_NOTACQUIRED, ReadKeys(keys));

    IDirectInputDevice8* unknown = nullptr;
    EXPECT_EQ(DIERR_DEVICENOTREG, di_->CreateDevice(IID_IDirectInput8A, &unknown, nullptr));
    EXPECT_EQ(nullptr, unknown);
    void* old = nullptr;
    EXPECT_EQ(DIERR_OLDDIRECTINPUTVERSION,
              DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &old, nullptr));
}

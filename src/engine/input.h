#pragma once
#include "platform/dinput.h"

// Axes of CInput::GetMouseAxis.
constexpr int MOUSE_AXIS_X = 1;
constexpr int MOUSE_AXIS_Y = 2;
constexpr int MOUSE_AXIS_WHEEL = 4;

// Typed-character results besides the characters themselves.
constexpr unsigned char TYPED_NOTHING = 0;
constexpr unsigned char TYPED_NO_CHARACTER = 1;
constexpr unsigned char TYPED_BACKSPACE = 14;

// The only reader of the keyboard and the mouse: both are polled once a frame
// and every question is answered from that frame's state.
class CInput {
public:
    HRESULT Create(HWND window);
    void PollKeyboard();
    void PollMouse();
    bool IsKeyDown(int scanCode) const { return (keys[scanCode & 0xFF] & 0x80) != 0; }
    bool IsMouseButtonDown(int button) const { return (mouseState.rgbButtons[button & 7] & 0x80) != 0; }
    float GetMouseAxis(int axis) const;
    // Pressed, with the auto-repeat that all keys share: at once, again after
    // 0.5 s, then every 0.05 s.
    bool IsKeyPressed(int scanCode);
    // Once per press of the button.
    bool IsMouseClicked(int button);
    // The character of the lowest held scan code, typed at once and every 0.2 s.
    unsigned char GetTypedChar();
    void ReleaseMouse();
    void ReleaseKeyboard();

    IDirectInput8* mouseInput = nullptr;
    IDirectInput8* keyboardInput = nullptr;
    IDirectInputDevice8* mouse = nullptr;
    IDirectInputDevice8* keyboard = nullptr;
    BYTE keys[256] = {};                  // bit 7 set = held
    DIMOUSESTATE2 mouseState = {};        // motion since the last read and the buttons
    float cursorX = 0.0f, cursorY = 0.0f; // pixels of the current display mode
    float wheel = 0.0f;                   // wheel motion since a consumer last set it to 0

private:
    struct Repeat {
        int lastKey = 0;       // scan code last reported, 0 none
        float lastTime = 0.0f; // seconds
        float repeatDelay = 0.0f;
        bool started = false;
    };
    Repeat pressRepeat_;
    Repeat typeRepeat_;
    int lastButton_ = -1; // button last reported as clicked, -1 none
};

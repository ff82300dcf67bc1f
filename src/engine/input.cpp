#include "engine/input.h"

#include <cstring>

#include "app/globals.h"
#include "engine/kit_timer.h"
#include "platform/win32.h"

namespace {
constexpr float CURSOR_SPEED = 1.5f;     // pixels per mouse count
constexpr float REPEAT_START = 0.5f;     // seconds before a held key repeats
constexpr float KEY_REPEAT_LEAD = 0.45f; // later repeats come REPEAT_START - this apart
constexpr float TYPE_REPEAT_LEAD = 0.3f;
constexpr int MAX_REACQUIRE = 8; // attempts while the device reports lost input
constexpr int LAST_TYPED_SCAN_CODE = 0x39;

// Characters by scan code for scan codes 0..0x39; 1 = a key without a
// character. Letters are upper case; the Russian row is Windows-1251.
const unsigned char ENGLISH_LAYOUT[LAST_TYPED_SCAN_CODE + 1] = {
    1,   1,   '1', '2',  '3', '4', '5', '6', '7', '8', '9', '0', '-', '+', 14,  1,   'Q', 'W', 'E', 'R',
    'T', 'Y', 'U', 'I',  'O', 'P', '[', ']', 1,   1,   'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ':',
    '"', '~', 1,   '\\', 'Z', 'X', 'C', 'V', 'B', 'N', 'M', '<', '>', '?', 1,   1,   1,   ' '};
const unsigned char RUSSIAN_LAYOUT[LAST_TYPED_SCAN_CODE + 1] = {
    1,    1,    '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  '0',  '-',  '+',  14,
    1,    0xC9, 0xD6, 0xD3, 0xCA, 0xC5, 0xCD, 0xC3, 0xD8, 0xD9, 0xC7, 0xD5, 0xDA, 1,    1,
    0xD4, 0xDB, 0xC2, 0xC0, 0xCF, 0xD0, 0xCE, 0xCB, 0xC4, 0xC6, 0xDD, 0xA8, 1,    '\\', 0xDF,
    0xD7, 0xD1, 0xCC, 0xC8, 0xD2, 0xDC, 0xC1, 0xDE, '?',  1,    1,    1,    ' '};

float Now() {
    return static_cast<float>(CKitTimer::GetAbsoluteTime());
}

void Reacquire(IDirectInputDevice8* device) {
    HRESULT hr = device->Acquire();
    for (int i = 0; hr == DIERR_INPUTLOST && i < MAX_REACQUIRE; ++i)
        hr = device->Acquire();
}

void ReleaseDevice(IDirectInputDevice8*& device, IDirectInput8*& input) {
    if (device) {
        device->Unacquire();
        device->Release();
        device = nullptr;
    }
    if (input) {
        input->Release();
        input = nullptr;
    }
}
} // namespace

HRESULT CInput::Create(HWND window) {
    ReleaseMouse();
    ReleaseKeyboard();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8,
                                    reinterpret_cast<void**>(&mouseInput), nullptr);
    if (FAILED(hr)) return hr;
    hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8,
                            reinterpret_cast<void**>(&keyboardInput), nullptr);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = mouseInput->CreateDevice(GUID_SysMouse, &mouse, nullptr))) return hr;
    if (FAILED(hr = keyboardInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) return hr;
    if (FAILED(hr = mouse->SetDataFormat(&c_dfDIMouse2))) return hr;
    if (FAILED(hr = keyboard->SetDataFormat(&c_dfDIKeyboard))) return hr;
    if (FAILED(hr = keyboard->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return hr;
    keyboard->Acquire();
    if (FAILED(hr = mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return hr;
    mouse->Acquire();
    cursorX = static_cast<float>(g_app.mode.Width) / 2;
    cursorY = static_cast<float>(g_app.mode.Height) / 2;
    wheel = 0.0f;
    return 0;
}

void CInput::PollKeyboard() {
    if (keyboard == nullptr) return;
    std::memset(keys, 0, sizeof keys);
    if (FAILED(keyboard->GetDeviceState(sizeof keys, keys))) {
        std::memset(keys, 0, sizeof keys);
        Reacquire(keyboard);
    }
}

void CInput::PollMouse() {
    if (mouse == nullptr) return;
    mouseState = DIMOUSESTATE2{};
    if (FAILED(mouse->GetDeviceState(sizeof mouseState, &mouseState))) {
        mouseState = DIMOUSESTATE2{};
        Reacquire(mouse);
    }
    cursorX += static_cast<float>(mouseState.lX) * CURSOR_SPEED;
    cursorY += static_cast<float>(mouseState.lY) * CURSOR_SPEED;
    wheel += static_cast<float>(mouseState.lZ) * CURSOR_SPEED;
    const float maxX = static_cast<float>(g_app.mode.Width), maxY = static_cast<float>(g_app.mode.Height);
    if (cursorX < 0.0f) cursorX = 0.0f;
    if (cursorX > maxX) cursorX = maxX;
    if (cursorY < 0.0f) cursorY = 0.0f;
    if (cursorY > maxY) cursorY = maxY;
}

float CInput::GetMouseAxis(int axis) const {
    switch (axis) {
    case MOUSE_AXIS_X:
        return cursorX;
    case MOUSE_AXIS_Y:
        return cursorY;
    case MOUSE_AXIS_WHEEL:
        return wheel;
    default:
        return 0.0f;
    }
}

bool CInput::IsKeyPressed(int scanCode) {
    Repeat& r = pressRepeat_;
    const float now = Now();
    if (!r.started) {
        r.started = true;
        r.lastTime = now;
    }
    if (r.lastKey != 0 && !IsKeyDown(r.lastKey)) r.repeatDelay = 0.0f;
    if (!IsKeyDown(r.lastKey) || now > r.lastTime + REPEAT_START) r.lastKey = 0;
    if (scanCode == r.lastKey || !IsKeyDown(scanCode)) return false;
    r.lastKey = scanCode;
    r.lastTime = now - r.repeatDelay;
    r.repeatDelay = KEY_REPEAT_LEAD;
    return true;
}

bool CInput::IsMouseClicked(int button) {
    if (lastButton_ < 0 || !IsMouseButtonDown(lastButton_)) lastButton_ = -1;
    if (button == lastButton_ || !IsMouseButtonDown(button)) return false;
    lastButton_ = button;
    return true;
}

unsigned char CInput::GetTypedChar() {
    Repeat& r = typeRepeat_;
    const float now = Now();
    if (!r.started) {
        r.started = true;
        r.lastTime = now;
    }
    if (!IsKeyDown(r.lastKey) || now > r.lastTime + REPEAT_START) r.lastKey = 0;
    int lowest = -1;
    for (int code = 0; code < 256; ++code) {
        if (IsKeyDown(code)) {
            lowest = code;
            break;
        }
    }
    if (lowest < 0) return TYPED_NOTHING;
    if (lowest == r.lastKey) return TYPED_NOTHING;
    r.lastKey = lowest;
    r.lastTime = now - TYPE_REPEAT_LEAD;
    if (lowest <= 1 || lowest > LAST_TYPED_SCAN_CODE) return TYPED_NO_CHARACTER;
    return g_app.g_english ? ENGLISH_LAYOUT[lowest] : RUSSIAN_LAYOUT[lowest];
}

void CInput::ReleaseMouse() {
    ReleaseDevice(mouse, mouseInput);
}

void CInput::ReleaseKeyboard() {
    ReleaseDevice(keyboard, keyboardInput);
}

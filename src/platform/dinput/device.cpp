#include "platform/dinput/device.h"

#include <algorithm>
#include <iterator>

#include "platform/dinput/input_state.h"
#include "platform/dinput/scancodes.h"
#include "platform/win32/sdl_bridge.h"

namespace {
template <typename T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

CDInputDevice::CDInputDevice() {
    DInput_State().devices.push_back(this);
}

CDInputDevice::~CDInputDevice() {
    Erase(DInput_State().devices, static_cast<CDInputDevice*>(this));
    DInput_UpdateMouseMode();
}

HRESULT CDInputDevice::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDInputDevice::AddRef() {
    return ++refs_;
}

ULONG CDInputDevice::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT CDInputDevice::SetDataFormat(LPCDIDATAFORMAT format) {
    if (acquired_) return DIERR_ACQUIRED;
    if (!format || !AcceptsFormat(format)) return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

HRESULT CDInputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    bool oneShare = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    bool oneTime = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if (!oneShare || !oneTime) return DIERR_INVALIDPARAM;
    if ((flags & DISCL_FOREGROUND) && !window) return E_HANDLE;
    cooperation_ = flags;
    DInput_UpdateMouseMode();
    return DI_OK;
}

HRESULT CDInputDevice::Acquire() {
    if (!format_) return DIERR_INVALIDPARAM;
    if ((cooperation_ & DISCL_FOREGROUND) && !DInput_State().focused) return DIERR_OTHERAPPHASPRIO;
    if (acquired_) return DI_NOEFFECT;
    acquired_ = true;
    lostPending_ = false;
    OnAcquired();
    DInput_UpdateMouseMode();
    return DI_OK;
}

HRESULT CDInputDevice::Unacquire() {
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    DInput_UpdateMouseMode();
    return DI_OK;
}

HRESULT CDInputDevice::GetDeviceState(DWORD size, LPVOID data) {
    // The start-up splash polls without a message loop: take the events here.
    Win32_PumpSdlEvents();
    if (!acquired_) {
        if (lostPending_) {
            lostPending_ = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }
    if (!data || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
    FillState(size, static_cast<BYTE*>(data));
    return DI_OK;
}

void CDInputDevice::OnFocusLost() {
    if (!acquired_ || !(cooperation_ & DISCL_FOREGROUND)) return;
    acquired_ = false;
    lostPending_ = true;
}

bool CDInputDevice::HoldsMouseExclusively() const {
    return IsMouse() && acquired_ && (cooperation_ & DISCL_EXCLUSIVE) && (cooperation_ & DISCL_FOREGROUND);
}

bool CDInputKeyboard::AcceptsFormat(LPCDIDATAFORMAT format) const {
    return format == &c_dfDIKeyboard;
}

void CDInputKeyboard::FillState(DWORD, BYTE* keys) {
    std::fill(keys, keys + 256, BYTE(0));
    const DInputState& state = DInput_State();
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (!state.keyHeld[s]) continue;
        BYTE dik = DInput_DikFromScancode(static_cast<SDL_Scancode>(s));
        if (dik) keys[dik] = 0x80;
    }
}

CDInputMouse::CDInputMouse() {
    DInput_State().mice.push_back(this);
}

CDInputMouse::~CDInputMouse() {
    Erase(DInput_State().mice, this);
}

bool CDInputMouse::AcceptsFormat(LPCDIDATAFORMAT format) const {
    return format == &c_dfDIMouse2 || format == &c_dfDIMouse;
}

void CDInputMouse::AddMotion(LONG dx, LONG dy, LONG dz) {
    dx_ += dx;
    dy_ += dy;
    dz_ += dz;
}

void CDInputMouse::NotePress(int button) {
    pressed_[button & 7] = true;
}

// Motion and presses made while the device was not acquired are not reported.
void CDInputMouse::OnAcquired() {
    dx_ = dy_ = dz_ = 0;
    std::fill(std::begin(pressed_), std::end(pressed_), false);
}

void CDInputMouse::FillState(DWORD size, BYTE* data) {
    DIMOUSESTATE2 state = {};
    state.lX = dx_;
    state.lY = dy_;
    state.lZ = dz_;
    const DInputState& shared = DInput_State();
    // A tap pressed and released between two reads still shows as held once,
    // so that the game, which reads once a frame, sees every click.
    for (int i = 0; i < 8; ++i)
        state.rgbButtons[i] = (shared.buttonHeld[i] || pressed_[i]) ? 0x80 : 0;
    std::memcpy(data, &state, size); // DIMOUSESTATE is the first 16 bytes of DIMOUSESTATE2
    dx_ = dy_ = dz_ = 0;
    std::fill(std::begin(pressed_), std::end(pressed_), false);
}

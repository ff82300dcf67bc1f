#pragma once
// Inside the platform only: the DirectInput device objects.
#include "platform/dinput.h"

class CDInputDevice : public IDirectInputDevice8A {
public:
    CDInputDevice();
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;

    // The window lost the focus: a foreground device is taken away.
    void OnFocusLost();
    // Held exclusively for the foreground now.
    bool HoldsMouseExclusively() const;

protected:
    ~CDInputDevice() override;
    virtual bool AcceptsFormat(LPCDIDATAFORMAT format) const = 0;
    virtual void OnAcquired() {}
    virtual void FillState(DWORD size, BYTE* data) = 0;
    virtual bool IsMouse() const { return false; }

    LPCDIDATAFORMAT format_ = nullptr;

private:
    ULONG refs_ = 1;
    DWORD cooperation_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool acquired_ = false;
    bool lostPending_ = false; // the next read reports DIERR_INPUTLOST
};

class CDInputKeyboard : public CDInputDevice {
protected:
    bool AcceptsFormat(LPCDIDATAFORMAT format) const override;
    void FillState(DWORD size, BYTE* data) override;
};

class CDInputMouse : public CDInputDevice {
public:
    CDInputMouse();
    void AddMotion(LONG dx, LONG dy, LONG dz);
    // A button went down: the next read reports it held even if it is up again by then.
    void NotePress(int button);

protected:
    ~CDInputMouse() override;
    bool AcceptsFormat(LPCDIDATAFORMAT format) const override;
    void OnAcquired() override;
    void FillState(DWORD size, BYTE* data) override;
    bool IsMouse() const override { return true; }

private:
    LONG dx_ = 0, dy_ = 0, dz_ = 0; // motion since the last read
    bool pressed_[8] = {};          // buttons that went down since the last read
};

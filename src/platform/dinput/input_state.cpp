#include "platform/dinput/input_state.h"

#include "platform/dinput/device.h"
#include "platform/win32/sdl_bridge.h"

namespace {
// SDL's button numbers to DirectInput's order: left, right, middle, X1, X2.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return (sdlButton >= 6 && sdlButton <= 8) ? sdlButton - 1 : -1;
    }
}

void OnFocusLost(DInputState& state) {
    state.focused = false;
    // Keys and buttons released while another window has the focus are never
    // reported to us: nothing stays held across a focus change.
    state.keyHeld.fill(false);
    state.buttonHeld.fill(false);
    for (CDInputDevice* device : state.devices)
        device->OnFocusLost();
}

void Listen(const SDL_Event& event, void* context) {
    DInputState& state = *static_cast<DInputState*>(context);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Scancode s = event.key.keysym.scancode;
        if (s > SDL_SCANCODE_UNKNOWN && s < SDL_NUM_SCANCODES) state.keyHeld[s] = (event.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION:
        for (CDInputMouse* mouse : state.mice)
            mouse->AddMotion(event.motion.xrel, event.motion.yrel, 0);
        break;
    case SDL_MOUSEWHEEL: {
        LONG notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        for (CDInputMouse* mouse : state.mice)
            mouse->AddMotion(0, 0, notches * 120);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int index = ButtonIndex(event.button.button);
        if (index < 0) break;
        state.buttonHeld[index] = (event.type == SDL_MOUSEBUTTONDOWN);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            for (CDInputMouse* mouse : state.mice)
                mouse->NotePress(index);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            OnFocusLost(state);
            DInput_UpdateMouseMode();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            state.focused = true;
            DInput_UpdateMouseMode();
        }
        break;
    default:
        break;
    }
}
} // namespace

DInputState& DInput_State() {
    static DInputState* state = [] {
        auto* s = new DInputState; // lives for the whole run, like the pump's listeners
        Win32_AddEventListener(Listen, s);
        return s;
    }();
    return *state;
}

void DInput_UpdateMouseMode() {
    DInputState& state = DInput_State();
    bool exclusive = false;
    for (CDInputDevice* device : state.devices)
        exclusive = exclusive || device->HoldsMouseExclusively();
    exclusive = exclusive && state.focused;
    static bool current = false;
    if (exclusive == current) return;
    current = exclusive;
    // Relative mode hides the system cursor and gives raw motion; drivers
    // without it (offscreen, dummy) simply keep the cursor as it is.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(exclusive ? SDL_TRUE : SDL_FALSE);
    Win32_SetMouseExclusive(exclusive);
}

#pragma once
// Scripts for the modal loop of dialogs: SDL input pushed for the dialog's
// window, one step each time the loop is idle.

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/DialogBox.h"
#include "platform/win32/Window.h"
#include "tests/platform/win32/SdlTestEvents.h"

namespace win32::test {

// Input as SDL delivers it to the dialog's window.
inline Uint32 WindowId(HWND dialog) { return SDL_GetWindowID(win32::GetSDLWindow(dialog)); }

inline void Type(HWND dialog, const char* text) {
  SDL_Event e = TextEvent(WindowId(dialog), text);
  SDL_PushEvent(&e);
}

inline void Key(HWND dialog, SDL_Scancode code, SDL_Keycode sym) {
  for (bool down : {true, false}) {
    SDL_Event e = KeyEvent(WindowId(dialog), down, code, sym);
    SDL_PushEvent(&e);
  }
}

inline void Click(HWND dialog, POINT p, int clicks = 1) {
  for (bool down : {true, false}) {
    SDL_Event e = ButtonEvent(WindowId(dialog), down, SDL_BUTTON_LEFT, clicks, p.x, p.y);
    SDL_PushEvent(&e);
  }
}

// One step per idle pass; a script that runs out ends the dialog with -99.
inline void Script(std::vector<std::function<void(HWND)>> steps) {
  auto queue = std::make_shared<std::deque<std::function<void(HWND)>>>(steps.begin(), steps.end());
  SetDialogIdleHook([queue](HWND dialog) {
    if (queue->empty()) {
      EndDialog(dialog, -99);
      return;
    }
    auto step = queue->front();
    queue->pop_front();
    step(dialog);
  });
}

}  // namespace win32::test

#pragma once
// Scripts for the modal loop of dialogs: SDL input pushed for the dialog's
// window, one step each time the loop is idle.

#include <SDL.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/DialogBox.h"
#include "platform/win32/Window.h"

namespace win32::test {

// Input as SDL delivers it to the dialog's window.
inline Uint32 WindowId(HWND dialog) { return SDL_GetWindowID(win32::GetSDLWindow(dialog)); }

inline void Type(HWND dialog, const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = WindowId(dialog);
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

inline void Key(HWND dialog, SDL_Scancode code, SDL_Keycode sym) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = WindowId(dialog);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
}

inline void Click(HWND dialog, POINT p, int clicks = 1) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = WindowId(dialog);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = p.x;
    e.button.y = p.y;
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

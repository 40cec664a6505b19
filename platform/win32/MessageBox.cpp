#include "platform/win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Utf8.h"
#include "platform/win32/Window.h"

namespace {

struct Button {
  int id;
  const char* name;
};

constexpr Button kNames[] = {{IDOK, "OK"},         {IDCANCEL, "Cancel"}, {IDABORT, "Abort"}, {IDRETRY, "Retry"},
                             {IDIGNORE, "Ignore"}, {IDYES, "Yes"},       {IDNO, "No"}};

std::vector<int> ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

const char* NameOf(int id) {
  for (const Button& b : kNames)
    if (b.id == id) return b.name;
  return "?";
}

int DefaultOf(UINT type, const std::vector<int>& buttons) {
  size_t index = (type >> 8) & 0xF;
  return buttons[index < buttons.size() ? index : 0];
}

bool Contains(const std::vector<int>& buttons, int id) {
  for (int b : buttons)
    if (b == id) return true;
  return false;
}

// The answer that ALEMBRA_MSGBOX_ANSWER gives for these buttons, or 0.
int AnswerFromEnvironment(const std::vector<int>& buttons) {
  const char* answer = std::getenv("ALEMBRA_MSGBOX_ANSWER");
  if (answer == nullptr || answer[0] == 0) return 0;
  char* end = nullptr;
  const long number = std::strtol(answer, &end, 10);
  if (end != answer && *end == 0) return Contains(buttons, static_cast<int>(number)) ? static_cast<int>(number) : 0;
  std::string word = answer;
  if (word.rfind("ID", 0) == 0 || word.rfind("id", 0) == 0) word.erase(0, 2);
  for (const Button& b : kNames)
    if (SDL_strcasecmp(word.c_str(), b.name) == 0) return Contains(buttons, b.id) ? b.id : 0;
  return 0;
}

bool IsHeadlessDriver(const char* driver) {
  return driver != nullptr && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

bool HasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && x11[0] != 0) || (wayland != nullptr && wayland[0] != 0);
}

// -1 when SDL could not show the box.
int ShowWithSdl(HWND owner, const std::string& text, const std::string& caption, UINT type,
                const std::vector<int>& buttons) {
  std::vector<SDL_MessageBoxButtonData> data;
  const int defaultId = DefaultOf(type, buttons);
  const int escapeId = Contains(buttons, IDCANCEL) ? IDCANCEL : buttons.size() == 1 ? buttons[0] : 0;
  for (int id : buttons) {
    Uint32 flags = 0;
    if (id == defaultId) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (id == escapeId) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, id, NameOf(id)});
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (type & 0xF0) {
    case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  SDL_MessageBoxData box{flags,        win32::GetSDLWindow(owner),    caption.c_str(),
                         text.c_str(), static_cast<int>(data.size()), data.data(),
                         nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) return -1;
  // Closing the box counts as its escape button (or the default one).
  return chosen > 0 ? chosen : (escapeId != 0 ? escapeId : defaultId);
}

int Show(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const std::vector<int> buttons = ButtonsOf(type);
  // A scripted answer is taken also with a display, so that a run on a
  // virtual screen never waits for a click.
  const char* scripted = std::getenv("ALEMBRA_MSGBOX_ANSWER");
  if ((scripted == nullptr || scripted[0] == 0) && HasDisplay()) {
    const int chosen = ShowWithSdl(owner, text, caption, type, buttons);
    if (chosen > 0) return chosen;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  const int answer = AnswerFromEnvironment(buttons);
  return answer != 0 ? answer : DefaultOf(type, buttons);
}

std::wstring Units(LPCWSTR text) {
  std::wstring s;
  for (; text != nullptr && *text != 0; ++text) s += *text;
  return s;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return Show(owner, win32::AnsiToUtf8(text != nullptr ? text : ""),
              win32::AnsiToUtf8(caption != nullptr ? caption : "Error"), type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return Show(owner, win32::Utf16ToUtf8(Units(text)), caption != nullptr ? win32::Utf16ToUtf8(Units(caption)) : "Error",
              type);
}

namespace win32 {
bool DisplayAvailable() { return HasDisplay(); }
}  // namespace win32

#pragma once
// What an edit field asks and tells its owner: Return with the text, and
// three vetoes (a key, a character, the text a key would leave) that allow
// everything by default.

#include <string>

namespace Vireo {

class EditListener {
 public:
  virtual void EditTextEntered(int id, const std::wstring& text) {}
  virtual bool AllowKey(int id, int keyCode) { return true; }
  virtual bool AllowChar(int id, wchar_t c) { return true; }
  virtual bool AllowText(int id, const std::wstring& text) { return true; }

 protected:
  ~EditListener() = default;
};

}  // namespace Vireo

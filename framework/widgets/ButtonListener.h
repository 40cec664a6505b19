#pragma once
// What a button tells its owner, always naming itself by its id.

namespace Vireo {

class ButtonListener {
 public:
  virtual void ButtonPress(int id, int clickCount) { ButtonPress(id); }
  virtual void ButtonPress(int id) {}
  virtual void ButtonDepress(int id) {}
  virtual void ButtonDownTick(int id) {}
  virtual void ButtonMouseEnter(int id) {}
  virtual void ButtonMouseLeave(int id) {}
  virtual void ButtonMouseMove(int id, int x, int y) {}

 protected:
  // Listeners are never deleted through this interface.
  ~ButtonListener() = default;
};

}  // namespace Vireo

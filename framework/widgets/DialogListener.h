#pragma once
// What a dialog tells the application about its two buttons (ids 1000, 1001).

namespace Vireo {

class DialogListener {
 public:
  virtual void DialogButtonPress(int dialogId, int buttonId) {}
  virtual void DialogButtonDepress(int dialogId, int buttonId) {}

 protected:
  ~DialogListener() = default;
};

}  // namespace Vireo

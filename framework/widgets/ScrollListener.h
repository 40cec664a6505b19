#pragma once
// What a scroll bar tells its owner: its position after every change.

namespace Vireo {

class ScrollListener {
 public:
  virtual void ScrollPositionChanged(int id, double position) {}

 protected:
  ~ScrollListener() = default;
};

}  // namespace Vireo

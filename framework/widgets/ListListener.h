#pragma once
// What a list tells its owner: presses on a highlighted line, its removal
// from the manager, and highlight changes.

namespace Vireo {

class ListListener {
 public:
  virtual void ListClicked(int id, int lineIdx, int clickCount) {}
  virtual void ListRemoved(int id) {}
  virtual void ListHighlightChanged(int id, int oldIdx, int newIdx) {}

 protected:
  ~ListListener() = default;
};

}  // namespace Vireo

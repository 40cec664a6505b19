#pragma once
// Internal to framework/widgets (not installed).
// A pointer to a widget that becomes null when the widget is destroyed. The
// walks and the input dispatch hold one across a callback that may delete the
// widget it was made for (a listener deleting its own button), so that they
// stop touching it. Main thread only; watches live on the stack.

namespace Vireo {

class WidgetContainer;

class WidgetWatch {
 public:
  explicit WidgetWatch(WidgetContainer* target);
  ~WidgetWatch();
  WidgetWatch(const WidgetWatch&) = delete;
  WidgetWatch& operator=(const WidgetWatch&) = delete;

  bool Alive() const { return mTarget != nullptr; }
  WidgetContainer* Get() const { return mTarget; }

  // Run by every container's destructor.
  static void Destroyed(WidgetContainer* container);

 private:
  WidgetContainer* mTarget;
  WidgetWatch* mPrev = nullptr;
  WidgetWatch* mNext = nullptr;
};

}  // namespace Vireo

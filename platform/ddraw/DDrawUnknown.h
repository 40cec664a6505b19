#pragma once
// The reference count every DirectDraw object keeps: it starts at the one
// reference its maker hands out, and the last Release deletes the object.
// Interfaces are the COM interfaces the object is seen through; one AddRef
// and one Release serve them all.

#include <atomic>

#include "platform/win32/Unknown.h"

template <class... Interfaces>
class DDrawUnknown : public Interfaces... {
 public:
  ULONG AddRef() override { return ++mRefs; }
  ULONG Release() override {
    const ULONG left = --mRefs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  DDrawUnknown() = default;
  virtual ~DDrawUnknown() = default;

 private:
  std::atomic<ULONG> mRefs{1};
};

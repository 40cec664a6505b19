/*
 * Keeps the live watches in one doubly linked list headed by gHead, so that a container's
 * destructor can find and null each one aimed at it.
 */
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {
WidgetWatch* gHead = nullptr;
}

WidgetWatch::WidgetWatch(WidgetContainer* target) : mTarget(target), mNext(gHead) {
  if (gHead) gHead->mPrev = this;
  gHead = this;
}

// Unlinks from any position, so watches need not go in reverse order of creation.
WidgetWatch::~WidgetWatch() {
  if (mPrev)
    mPrev->mNext = mNext;
  else
    gHead = mNext;
  if (mNext) mNext->mPrev = mPrev;
}

void WidgetWatch::Destroyed(WidgetContainer* container) {
  for (WidgetWatch* w = gHead; w; w = w->mNext)
    if (w->mTarget == container) w->mTarget = nullptr;
}

}  // namespace Vireo

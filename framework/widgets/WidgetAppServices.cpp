/*
 * Keeps one application pointer, not owned here, as the fallback for a null widget, one without a
 * manager, or a manager without an application.
 */
#include "framework/widgets/WidgetAppServices.h"

#include "framework/widgets/WidgetManager.h"

namespace Vireo {

namespace {
WidgetAppServices* gWidgetApp = nullptr;
}

WidgetAppServices* GetWidgetAppServices() { return gWidgetApp; }
void SetWidgetAppServices(WidgetAppServices* app) { gWidgetApp = app; }

WidgetAppServices* GetWidgetAppServices(WidgetContainer* widget) {
  if (widget && widget->mWidgetManager && widget->mWidgetManager->mApp) return widget->mWidgetManager->mApp;
  return gWidgetApp;
}

}  // namespace Vireo

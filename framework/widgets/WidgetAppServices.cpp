#include "framework/widgets/WidgetAppServices.h"

namespace Vireo {

namespace {
WidgetAppServices* gWidgetApp = nullptr;
}

WidgetAppServices* GetWidgetAppServices() { return gWidgetApp; }
void SetWidgetAppServices(WidgetAppServices* app) { gWidgetApp = app; }

}  // namespace Vireo

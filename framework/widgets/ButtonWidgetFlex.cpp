#include "framework/widgets/ButtonWidgetFlex.h"

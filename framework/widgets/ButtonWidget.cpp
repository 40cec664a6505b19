#include "framework/widgets/ButtonWidget.h"

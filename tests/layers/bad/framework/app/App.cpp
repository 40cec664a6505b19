#include "framework/widgets/List.h"
#include "tests/framework/app/frame/TestApp.h"

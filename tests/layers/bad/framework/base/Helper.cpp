#include <SDL.h>
#include <cstdio>
#include "framework/graphics/Rect.h"

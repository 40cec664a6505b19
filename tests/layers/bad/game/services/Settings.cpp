// Bottom-tier code reaching the application object above it.
#include "game/app/GameApp.h"

#include "game/minigames/CMG1Ingredient.h"

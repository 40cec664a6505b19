// A game folder the order does not name.
#include "game/services/GameParams.h"
